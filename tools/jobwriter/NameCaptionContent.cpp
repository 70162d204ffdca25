/*
 * Reads the "names" object of a library element's description into a NameCaptionContent, and later
 * sets that content on a column-names or row-names element. ParseNameCaption checks each field's
 * type as it reads it and passes a Place naming that field for any failure. Fonts become
 * FontContent, and groups keep their order. ApplyNameCaption finds the element's kind interface
 * and hands the content to Apply. Apply makes one setter call per given field, in a fixed order,
 * through Calls, so the first failing call ends the run and its result is returned; an unset field
 * makes no call.
 */
#include "tools/jobwriter/NameCaptionContent.h"

#include <cmath>

#include "platform/com/bstr_t.h"
#include "platform/com/com_ptr.h"
#include "vylimage/src/NamesImageInterfaces.h"

namespace jobwriter {
namespace {

using tools::ArrayOf;
using tools::BoolOf;
using tools::IntegerOf;
using tools::NumberOf;
using tools::ObjectOf;
using tools::Place;
using tools::ReadIfGiven;
using tools::TextOf;

// A flag: true or false, or a whole number.
void FlagIfGiven(const QJsonObject& o, const char* key, const Place& at, std::optional<short>& field)
{
    // An absent key leaves field untouched, so the element keeps its own default.
    if (!o.contains(key))
        return;
    // JSON true becomes 1 and false 0; any other value goes through IntegerOf<short>, so a
    // description may also write the number itself.
    if (o[key].isBool())
        field = o[key].toBool() ? 1 : 0;
    else
        field = IntegerOf<short>(o[key], at / key);
}

// Starts from FontContent's defaults, so an empty object gives a 14-point font; each key given
// replaces one member.
FontContent FontOf(const QJsonValue& value, const Place& at)
{
    const QJsonObject o = ObjectOf(value, at);
    FontContent font;
    ReadIfGiven(o, "name", at, font.name);
    ReadIfGiven(o, "size", at, font.points);
    // The size later becomes a CY, points times 10000 rounded to a 64-bit integer, so it must be
    // non-negative and small enough for that product to fit. NaN fails too, because every
    // comparison with it is false.
    if (!(font.points >= 0 && font.points * 10000 < 9.2e18))
        (at / "size").Fail("a size in points is needed");
    ReadIfGiven(o, "weight", at, font.weight);
    ReadIfGiven(o, "charset", at, font.charset);
    font.italic = BoolOf(o, "italic", at);
    font.underline = BoolOf(o, "underline", at);
    font.strikethrough = BoolOf(o, "strikethrough", at);
    return font;
}

// Builds an OLE font object from the content; on success font holds it.
HRESULT MakeFont(const FontContent& content, ComPtr<IFont>& font)
{
    FONTDESC description;
    // The name points into content's string, so content must stay alive until the call returns;
    // FONTDESC's field is not const, hence the cast.
    description.lpstrName = const_cast<LPOLESTR>(content.name.c_str());
    // CY is fixed-point with four decimals: 10.5 points gives 105000. The range was checked in
    // FontOf.
    description.cySize.int64 = std::llround(content.points * 10000);
    description.sWeight = content.weight;
    description.sCharset = content.charset;
    description.fItalic = content.italic;
    description.fUnderline = content.underline;
    description.fStrikethrough = content.strikethrough;
    return OleCreateFontIndirect(&description, IID_IFont, font.AsVoid());
}

// Runs the calls in order until one fails.
class Calls {
public:
    // Each call runs at once, but only while no earlier call failed, so a chain stops at the first
    // failure and Result gives that HRESULT.
    template <class Call>
    Calls& operator()(Call&& call)
    {
        if (SUCCEEDED(hr_))
            hr_ = call();
        return *this;
    }
    HRESULT Result() const { return hr_; }

private:
    HRESULT hr_ = S_OK;
};

template <class Kind>
HRESULT Apply(const NameCaptionContent& c, Kind* kind)
{
    Calls calls;
    for (const auto& field : {std::pair{&c.captionFont, &Kind::put_CaptionFont},
                              std::pair{&c.namesFont, &Kind::put_NamesFont}}) {
        // Plain copies, not structured bindings: clang 14 cannot capture those in a lambda.
        const auto font = field.first;
        const auto put = field.second;
        // object is filled by MakeFont in the first lambda and read by the second; if MakeFont
        // fails, the put is skipped along with every later call.
        if (*font) {
            ComPtr<IFont> object;
            calls([&] { return MakeFont(**font, object); })([&] { return (kind->*put)(object.Get()); });
        }
    }
    // Sets one optional member through the given setter; an unset member makes no call.
    const auto set = [&](const auto& value, auto put) {
        if (value)
            calls([&] { return (kind->*put)(*value); });
    };
    set(c.captionColor, &Kind::put_CaptionColor);
    set(c.namesColor, &Kind::put_NamesColor);
    set(c.scaleCaptions, &Kind::put_ScaleCaptions);
    set(c.itemSpacing, &Kind::put_ItemSpacing);
    set(c.lineSpacing, &Kind::put_LineSpacing);
    set(c.fixedSpacing, &Kind::put_FixedSpacing);
    set(c.horizontalAlignment, &Kind::put_HorizontalAlignment);
    set(c.verticalAlignment, &Kind::put_VerticalAlignment);
    set(c.captionAlignment, &Kind::put_CaptionAlignment);
    // Here only IRowNamesImage gets a names alignment. On a column-names element a given one
    // becomes E_INVALIDARG, which also skips every later call.
    if constexpr (std::is_same_v<Kind, IRowNamesImage>)
        set(c.namesAlignment, &Kind::put_NamesAlignment);
    else if (c.namesAlignment)
        calls([] { return E_INVALIDARG; });
    set(c.runTogether, &Kind::put_RunTogether);
    for (const auto& field :
         {std::pair{&c.separator, &Kind::put_Separator}, std::pair{&c.terminator, &Kind::put_Terminator}}) {
        const auto text = field.first;
        const auto put = field.second;
        if (*text)
            calls([&] { return (kind->*put)(_bstr_t((*text)->c_str()).GetBSTR()); });
    }
    for (const NameGroupContent& group : c.groups) {
        short index = 0;
        // AddRow or AddColumn writes the new group's index, which the AddName calls below use; if
        // adding the group fails, its names and everything after are skipped.
        calls([&] {
            const _bstr_t caption(group.caption.c_str());
            if constexpr (std::is_same_v<Kind, IRowNamesImage>)
                return kind->AddRow(caption.GetBSTR(), &index);
            else
                return kind->AddColumn(caption.GetBSTR(), &index);
        });
        for (const std::u16string& name : group.names) {
            short added = 0;
            // added receives the name's index and is not used further.
            calls([&] { return kind->AddName(index, _bstr_t(name.c_str()).GetBSTR(), &added); });
        }
    }
    return calls.Result();
}

} // namespace

NameCaptionContent ParseNameCaption(const QJsonValue& value, const Place& at)
{
    const QJsonObject o = ObjectOf(value, at);
    NameCaptionContent c;
    if (o.contains("captionFont"))
        c.captionFont = FontOf(o["captionFont"], at / "captionFont");
    if (o.contains("namesFont"))
        c.namesFont = FontOf(o["namesFont"], at / "namesFont");
    ReadIfGiven(o, "captionColor", at, c.captionColor);
    ReadIfGiven(o, "namesColor", at, c.namesColor);
    FlagIfGiven(o, "scaleCaptions", at, c.scaleCaptions);
    ReadIfGiven(o, "itemSpacing", at, c.itemSpacing);
    ReadIfGiven(o, "lineSpacing", at, c.lineSpacing);
    FlagIfGiven(o, "fixedSpacing", at, c.fixedSpacing);
    ReadIfGiven(o, "horizontalAlignment", at, c.horizontalAlignment);
    ReadIfGiven(o, "verticalAlignment", at, c.verticalAlignment);
    ReadIfGiven(o, "captionAlignment", at, c.captionAlignment);
    ReadIfGiven(o, "namesAlignment", at, c.namesAlignment);
    ReadIfGiven(o, "separator", at, c.separator);
    ReadIfGiven(o, "terminator", at, c.terminator);
    FlagIfGiven(o, "runTogether", at, c.runTogether);
    // Each group's caption is read through TextOf whether or not the key is present; its names are
    // optional and keep their order.
    if (o.contains("groups")) {
        const QJsonArray groups = ArrayOf(o["groups"], at / "groups");
        for (int i = 0; i < groups.size(); ++i) {
            // g gives this group's position within groups, so a failure inside it points there.
            const Place g = (at / "groups")[i];
            const QJsonObject group = ObjectOf(groups[i], g);
            NameGroupContent content{TextOf(group["caption"], g / "caption"), {}};
            if (group.contains("names")) {
                const QJsonArray names = ArrayOf(group["names"], g / "names");
                for (int n = 0; n < names.size(); ++n)
                    content.names.push_back(TextOf(names[n], (g / "names")[n]));
            }
            c.groups.push_back(std::move(content));
        }
    }
    return c;
}

// Tries the column-names interface first, then row-names; an element with neither gets
// E_NOINTERFACE and no setter is called.
HRESULT ApplyNameCaption(const NameCaptionContent& content, IImage* image)
{
    ComPtr<IColumnNamesImage> columns;
    if (SUCCEEDED(image->QueryInterface(IID_IColumnNamesImage, columns.AsVoid())))
        return Apply(content, columns.Get());
    ComPtr<IRowNamesImage> rows;
    if (SUCCEEDED(image->QueryInterface(IID_IRowNamesImage, rows.AsVoid())))
        return Apply(content, rows.Get());
    return E_NOINTERFACE;
}

} // namespace jobwriter
