// The column-names and row-names kinds as objects: their kind interfaces,
// their persisted form, clones, and what a reload draws.
#include "NamesFixture.h"
#include "oztImage/ImageFlags.h"
#include "platform/com/bstr_t.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/win32/hresult.h"

namespace {

using namespace vylimage;

using NamesImageTest = NamesTest;

// Queries the kind interface by its iid and records a failure if the image lacks it.
template <class Interface>
ComPtr<Interface> KindOf(IImage* image)
{
    ComPtr<Interface> kind;
    EXPECT_EQ(image->QueryInterface(Interface::iid, kind.AsVoid()), S_OK);
    return kind;
}

// Returns the source of the thread's error info, or "(none)" when none is set. GetErrorInfo takes
// the info off the thread, so each failure can be read only once.
std::u16string ErrorSource()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return u"(none)";
    BSTR source = nullptr;
    info->GetSource(&source);
    std::u16string text = source ? std::u16string(source, SysStringLen(source)) : u"";
    SysFreeString(source);
    return text;
}

TEST_F(NamesImageTest, ColumnsAndNamesAreAddedByIndex)
{
    auto made = MakeKind<COztColumnNamesImage>();
    ComPtr<IColumnNamesImage> columns = KindOf<IColumnNamesImage>(made.image.Get());
    short index = -1;
    ASSERT_EQ(columns->AddColumn(_bstr_t(u"First").GetBSTR(), &index), S_OK);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(columns->AddColumn(_bstr_t(u"Second").GetBSTR(), &index), S_OK);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(columns->AddName(1, _bstr_t(u"Ann").GetBSTR(), &index), S_OK);
    EXPECT_EQ(index, 0);
    // Index 2 is one past the last column, and 5 and -1 lie outside as well. Error info is cleared
    // before each call, so the source read after it comes from this failure.
    for (short wrong : {short(5), short(2), short(-1)}) {
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(columns->AddName(wrong, _bstr_t(u"Bo").GetBSTR(), &index), E_INVALIDARG) << wrong;
        EXPECT_EQ(ErrorSource(), u"Kallowind.ColumnNamesImage");
    }
    // A null index pointer fails with E_POINTER. The column count below stays 2, so the rejected
    // call added no column.
    EXPECT_EQ(columns->AddColumn(_bstr_t(u"x").GetBSTR(), nullptr), E_POINTER);
    EXPECT_EQ(made.kind->Captions().Groups().size(), 2u);
    ASSERT_EQ(columns->Clear(), S_OK);
    EXPECT_TRUE(made.kind->Captions().Groups().empty());

    // Row indices count the same way, and the error source names the row kind.
    auto rowMade = MakeKind<COztRowNamesImage>();
    ComPtr<IRowNamesImage> rows = KindOf<IRowNamesImage>(rowMade.image.Get());
    ASSERT_EQ(rows->AddRow(_bstr_t(u"Row").GetBSTR(), &index), S_OK);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(rows->AddName(0, _bstr_t(u"a").GetBSTR(), &index), S_OK);
    ASSERT_EQ(rows->AddName(0, _bstr_t(u"b").GetBSTR(), &index), S_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(rows->AddName(-1, _bstr_t(u"c").GetBSTR(), &index), E_INVALIDARG);
    EXPECT_EQ(ErrorSource(), u"Kallowind.RowNamesImage");
}

TEST_F(NamesImageTest, SettingsReadBackAsTheKindInterfaceGivesThem)
{
    auto columnMade = MakeKind<COztColumnNamesImage>();
    auto rowMade = MakeKind<COztRowNamesImage>();
    ComPtr<IColumnNamesImage> columns = KindOf<IColumnNamesImage>(columnMade.image.Get());
    ComPtr<IRowNamesImage> rows = KindOf<IRowNamesImage>(rowMade.image.Get());
    short value = 0;
    // Flags read back as 0 or 1.
    ASSERT_EQ(columns->put_ScaleCaptions(2), S_OK);
    ASSERT_EQ(columns->get_ScaleCaptions(&value), S_OK);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(columns->put_FixedSpacing(-7), S_OK);
    ASSERT_EQ(columns->get_FixedSpacing(&value), S_OK);
    EXPECT_EQ(value, 1);
    // The column kind reduces RunTogether to a flag too, while the row kind starts at 1 and stores
    // 5 as given.
    ASSERT_EQ(columns->put_RunTogether(5), S_OK);
    ASSERT_EQ(columns->get_RunTogether(&value), S_OK);
    EXPECT_EQ(value, 1);
    // The row kind keeps RunTogether as given.
    ASSERT_EQ(rows->get_RunTogether(&value), S_OK);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(rows->put_RunTogether(5), S_OK);
    ASSERT_EQ(rows->get_RunTogether(&value), S_OK);
    EXPECT_EQ(value, 5);
    // Item spacing is signed and keeps a negative value.
    ASSERT_EQ(columns->put_ItemSpacing(-30), S_OK);
    ASSERT_EQ(columns->get_ItemSpacing(&value), S_OK);
    EXPECT_EQ(value, -30);
    int alignment = 0;
    ASSERT_EQ(rows->put_NamesAlignment(2), S_OK);
    ASSERT_EQ(rows->get_NamesAlignment(&alignment), S_OK);
    EXPECT_EQ(alignment, 2);
    ASSERT_EQ(columns->put_CaptionColor(RGB(1, 2, 3)), S_OK);
    COLORREF colour = 0;
    ASSERT_EQ(columns->get_CaptionColor(&colour), S_OK);
    EXPECT_EQ(colour, RGB(1, 2, 3));
    // Setting the separator through the interface also refreshes the model's trimmed form.
    ASSERT_EQ(columns->put_Separator(_bstr_t(u" - ").GetBSTR()), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(columns->get_Separator(&text), S_OK);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u" - ");
    SysFreeString(text);
    EXPECT_EQ(columnMade.kind->Captions().Settings().trimmedSeparator, u" -");
    // A null BSTR is taken as an empty terminator and reads back with length 0.
    ASSERT_EQ(rows->put_Terminator(nullptr), S_OK);
    ASSERT_EQ(rows->get_Terminator(&text), S_OK);
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);

    // Gets with nowhere to write fail.
    EXPECT_EQ(columns->get_ScaleCaptions(nullptr), E_POINTER);
    EXPECT_EQ(rows->get_NamesAlignment(nullptr), E_POINTER);
    EXPECT_EQ(columns->get_Separator(nullptr), E_POINTER);
    EXPECT_EQ(rows->get_CaptionFont(nullptr), E_POINTER);
    EXPECT_EQ(columns->get_CaptionColor(nullptr), E_POINTER);

    // No put marks the image modified.
    ComPtr<IImagePersistStream> persist;
    // None of the puts above leaves the persist interface reporting the image as modified.
    ASSERT_EQ(columnMade.image->QueryInterface(IID_IImagePersistStream, persist.AsVoid()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(NamesImageTest, FontsTravelAsFontObjects)
{
    auto made = MakeKind<COztRowNamesImage>();
    ComPtr<IRowNamesImage> rows = KindOf<IRowNamesImage>(made.image.Get());
    // FONTDESC sizes are CY values, points times 10000, so 95000 is 9.5 points. It is stored
    // unchanged, on the same scale as the default 140000 for 14 points.
    FONTDESC description;
    description.lpstrName = const_cast<LPOLESTR>(u"Arial");
    description.cySize.int64 = 95000;
    description.sWeight = FW_BOLD;
    description.sCharset = 0;
    description.fUnderline = TRUE;
    ComPtr<IFont> arial;
    ASSERT_EQ(OleCreateFontIndirect(&description, IID_IFont, arial.AsVoid()), S_OK);
    ASSERT_EQ(rows->put_NamesFont(arial.Get()), S_OK);
    const FontRecord& stored = made.kind->Captions().Settings().namesFont;
    EXPECT_EQ(stored.face, u"Arial");
    EXPECT_EQ(stored.size, 95000);
    EXPECT_EQ(stored.weight, FW_BOLD);
    EXPECT_EQ(stored.charset, 0);
    EXPECT_NE(stored.underline, 0);
    EXPECT_EQ(stored.italic, 0);

    ComPtr<IFont> back;
    ASSERT_EQ(rows->get_NamesFont(&back), S_OK);
    // The font read back compares equal under IFont::IsEqual to the one put in.
    EXPECT_EQ(back->IsEqual(arial.Get()), S_OK);
    ComPtr<IFont> caption;
    ASSERT_EQ(rows->get_CaptionFont(&caption), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(caption->get_Name(&name), S_OK);
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"Times New Roman");
    SysFreeString(name);
    EXPECT_EQ(rows->put_CaptionFont(nullptr), E_POINTER);
}

// A font object whose character set cannot be read.
class BrokenFont : public com::Object<BrokenFont, IFont> {
public:
    STDMETHOD(get_Name)(BSTR* name) override { return (*name = SysAllocString(u"Broken")) ? S_OK : E_OUTOFMEMORY; }
    STDMETHOD(put_Name)(BSTR) override { return E_NOTIMPL; }
    STDMETHOD(get_Size)(CY* size) override { return size->int64 = 1, S_OK; }
    STDMETHOD(put_Size)(CY) override { return E_NOTIMPL; }
    STDMETHOD(get_Bold)(BOOL*) override { return E_NOTIMPL; }
    STDMETHOD(put_Bold)(BOOL) override { return E_NOTIMPL; }
    STDMETHOD(get_Italic)(BOOL* v) override { return *v = FALSE, S_OK; }
    STDMETHOD(put_Italic)(BOOL) override { return E_NOTIMPL; }
    STDMETHOD(get_Underline)(BOOL* v) override { return *v = FALSE, S_OK; }
    STDMETHOD(put_Underline)(BOOL) override { return E_NOTIMPL; }
    STDMETHOD(get_Strikethrough)(BOOL* v) override { return *v = FALSE, S_OK; }
    STDMETHOD(put_Strikethrough)(BOOL) override { return E_NOTIMPL; }
    STDMETHOD(get_Weight)(SHORT* v) override { return *v = 400, S_OK; }
    STDMETHOD(put_Weight)(SHORT) override { return E_NOTIMPL; }
    // This is the only getter that fails, so a put of this font fails partway through reading it.
    STDMETHOD(get_Charset)(SHORT*) override { return DISP_E_MEMBERNOTFOUND; }
    STDMETHOD(put_Charset)(SHORT) override { return E_NOTIMPL; }
    STDMETHOD(get_hFont)(HFONT*) override { return E_NOTIMPL; }
    STDMETHOD(Clone)(IFont**) override { return E_NOTIMPL; }
    STDMETHOD(IsEqual)(IFont*) override { return E_NOTIMPL; }
    STDMETHOD(SetRatio)(LONG, LONG) override { return E_NOTIMPL; }
    STDMETHOD(QueryTextMetrics)(TEXTMETRICOLE*) override { return E_NOTIMPL; }
    STDMETHOD(AddRefHfont)(HFONT) override { return E_NOTIMPL; }
    STDMETHOD(ReleaseHfont)(HFONT) override { return E_NOTIMPL; }
    STDMETHOD(SetHdc)(HDC) override { return E_NOTIMPL; }
};

TEST_F(NamesImageTest, AFontObjectThatCannotAnswerChangesNothing)
{
    auto made = MakeKind<COztColumnNamesImage>();
    ComPtr<IColumnNamesImage> columns = KindOf<IColumnNamesImage>(made.image.Get());
    ComPtr<IFont> broken = ComPtr<IFont>::Adopt(BrokenFont::Create());
    SetErrorInfo(0, nullptr);
    // The charset getter's failure code comes back unchanged and the error source is the column
    // kind. The caption font stays the default, so no field of the broken font was stored.
    EXPECT_EQ(columns->put_CaptionFont(broken.Get()), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(ErrorSource(), u"Kallowind.ColumnNamesImage");
    EXPECT_EQ(made.kind->Captions().Settings().captionFont, DefaultCaptionFont());
}

TEST_F(NamesImageTest, BothKindsRoundTripByteForByte)
{
    auto columnMade = MakeKind<COztColumnNamesImage>();
    auto rowMade = MakeKind<COztRowNamesImage>();
    // Both models get the same settings and groups, so their records differ only by the row kind's
    // extra field.
    for (NameCaptions* model : {static_cast<NameCaptions*>(&columnMade.kind->Captions()),
                                static_cast<NameCaptions*>(&rowMade.kind->Captions())}) {
        model->SetNamesColor(RGB(0, 0, 255));
        model->SetLineSpacing(35);
        model->SetSeparator(u" \u00B7 ");
        model->AddGroup(u"One");
        model->AddName(0, u"Ann");
        model->AddGroup(u"Two");
    }
    const std::vector<BYTE> columns = SavedBytes(columnMade.image.Get());
    const std::vector<BYTE> rows = SavedBytes(rowMade.image.Get());
    // The common part (schema 0x0200), then the model; rows add NamesAlignment.
    EXPECT_EQ(columns[0], 0x00);
    EXPECT_EQ(columns[1], 0x02);
    EXPECT_EQ(rows.size(), columns.size() + 4);

    // For each kind, a clone loaded with the saved bytes must save the same bytes again.
    for (const auto& [made, bytes] : {std::pair{columnMade.image, columns}, std::pair{rowMade.image, rows}}) {
        ComPtr<IImage> fresh;
        ASSERT_EQ(made->Clone(&fresh), S_OK);
        ComPtr<IImagePersistStream> persist;
        ASSERT_EQ(fresh->QueryInterface(IID_IImagePersistStream, persist.AsVoid()), S_OK);
        // A clone has a new id, so load into it and save again.
        ASSERT_EQ(LoadBytes(fresh.Get(), bytes), S_OK);
        EXPECT_EQ(SavedBytes(fresh.Get()), bytes);
        // The clone must also report a class id.
        CLSID clsid{};
        ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
    }
    // A record of the other kind's schema is refused.
    std::vector<BYTE> oldSchema = columns;
    // Byte 1 is the high byte of the leading schema word, so this turns 0x0200 into 0x0100.
    oldSchema[1] = 0x01;
    EXPECT_TRUE(FAILED(LoadBytes(columnMade.image.Get(), oldSchema)));
}

TEST_F(NamesImageTest, AReloadedCaptionDrawsTheSamePixels)
{
    auto made = MakeKind<COztColumnNamesImage>();
    ComPtr<IColumnNamesImage> columns = KindOf<IColumnNamesImage>(made.image.Get());
    short index = 0;
    // Two columns of one name each, with names run together.
    ASSERT_EQ(columns->put_RunTogether(1), S_OK);
    ASSERT_EQ(columns->AddColumn(_bstr_t(u"Left").GetBSTR(), &index), S_OK);
    ASSERT_EQ(columns->AddName(0, _bstr_t(u"Ann").GetBSTR(), &index), S_OK);
    ASSERT_EQ(columns->AddColumn(_bstr_t(u"Right").GetBSTR(), &index), S_OK);
    ASSERT_EQ(columns->AddName(1, _bstr_t(u"Bo").GetBSTR(), &index), S_OK);
    auto other = MakeKind<COztColumnNamesImage>();
    // The original, a second image loaded from its saved bytes and a clone are drawn the same way
    // and must give identical pictures.
    ASSERT_EQ(LoadBytes(other.image.Get(), SavedBytes(made.image.Get())), S_OK);
    ComPtr<IImage> clone;
    ASSERT_EQ(made.image->Clone(&clone), S_OK);

    const ImageDrawContext context = PageContext(3, 1, 150);
    // A 450 by 150 surface at 150 dpi is 3 by 1 inches. The frame, centred at 1.5 by 0.5 inches
    // and measuring 2.5 by 0.8 inches, or 375 by 120 pixels, sits in its middle.
    const oztImage::Geometry frame = FrameInches(1.5, 0.5, 2.5, 0.8);
    std::vector<BYTE> pictures[3];
    IImage* images[3] = {made.image.Get(), other.image.Get(), clone.Get()};
    for (int i = 0; i < 3; ++i) {
        TestSurface surface(450, 150, 150);
        ASSERT_EQ(images[i]->Draw(surface.Dc(), &context, &frame, nullptr, 0), S_OK);
        pictures[i] = surface.Picture();
    }
    // Any zero byte in the picture is taken as a sign that something was drawn.
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 0), 0) << "nothing drawn";
    EXPECT_EQ(pictures[1], pictures[0]);
    EXPECT_EQ(pictures[2], pictures[0]);
}

TEST_F(NamesImageTest, BothKindsAnswerTheirInterfacesAndTurnThemselves)
{
    auto columns = MakeKind<COztColumnNamesImage>();
    auto rows = MakeKind<COztRowNamesImage>();
    ComPtr<IUnknown> answer;
    EXPECT_EQ(columns.image->QueryInterface(IID_IColumnNamesImage, answer.AsVoid()), S_OK);
    // The column kind does not answer the row interface.
    EXPECT_EQ(columns.image->QueryInterface(IID_IRowNamesImage, answer.AsVoid()), E_NOINTERFACE);
    EXPECT_EQ(rows.image->QueryInterface(IID_IRowNamesImage, answer.AsVoid()), S_OK);
    for (IImage* image : {columns.image.Get(), rows.image.Get()}) {
        EXPECT_EQ(image->QueryInterface(IID_IImageEffectible, answer.AsVoid()), S_OK);
        EXPECT_EQ(image->QueryInterface(IID_IImagePersistStream, answer.AsVoid()), S_OK);
    }
    // Both kinds report the same rotation capability value.
    EXPECT_EQ(columns.kind->GetRotationCaps(), 6);
    EXPECT_EQ(rows.kind->GetRotationCaps(), 6);
}

} // namespace
