// The maker's driver behind its private escape: what it answers, what it
// refuses, and the job text and cut positions it records in the headers of
// the pages that follow.
#include <cstring>

#include "platform/spool/maker_driver_escape.h"
#include "platform/spool/maker_escape.h"
#include "support/pwg_raster.h"
#include "support/temp_dir.h"
#include "spool_fixture.h"

using namespace spool;
using namespace spool::maker_escape;

namespace {

// Builds calls to the maker's private escape and checks three things: which DCs answer the escape
// at all, that every malformed call fails with its own error and leaves the driver's EscapeRecord
// as it was, and that job text and cut positions sent during a document appear in the headers of
// the PWG raster pages that follow. Call lays out every request the same way: sub-code,
// identification, then dwords. JobText widens a request to a fixed-size text buffer, and Send
// passes it through ExtEscape. The last test checks that EncodeEscapeRecord and DecodeEscapeRecord
// reverse each other.
std::vector<BYTE> Call(DWORD subCode, std::initializer_list<DWORD> values = {})
{
    // The input is the fixed header followed by one dword per value, so Call(kCutter,
    // {kCutterNumber}) is kHeaderSize + 4 bytes long.
    std::vector<BYTE> input(kHeaderSize + 4 * values.size());
    StoreDword(input.data(), subCode);
    // The identification bytes follow the 4-byte sub-code; a header whose identification differs
    // is refused.
    std::copy(kIdentification.begin(), kIdentification.end(), input.begin() + 4);
    BYTE* at = input.data() + kHeaderSize;
    for (DWORD value : values) {
        StoreDword(at, value);
        at += 4;
    }
    return input;
}

// The size must be at least kHeaderSize, since size - kHeaderSize is unsigned. Resize zero-fills
// the text area, so a shorter text ends with its zero, while a text that fills the area is copied
// without one.
std::vector<BYTE> JobText(const std::string& text, size_t size)
{
    std::vector<BYTE> input = Call(kJobText);
    input.resize(size, 0);
    std::memcpy(input.data() + kHeaderSize, text.data(), std::min(text.size(), size - kHeaderSize));
    return input;
}

// With no output vector the escape goes out with a zero output size and a null pointer, as calls
// that only hand the driver data need.
int Send(HDC dc, const std::vector<BYTE>& input, std::vector<BYTE>* output = nullptr)
{
    return ExtEscape(dc, kEscape, static_cast<int>(input.size()), reinterpret_cast<LPCSTR>(input.data()),
                     output ? static_cast<int>(output->size()) : 0,
                     output ? reinterpret_cast<LPSTR>(output->data()) : nullptr);
}

// QUERYESCSUPPORT takes the escape number as a 4-byte input and returns nonzero when the DC
// handles that escape.
int QuerySupport(HDC dc, DWORD escape)
{
    BYTE input[4];
    StoreDword(input, escape);
    return ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(input), 0, nullptr);
}

} // namespace

using MakerEscape = SpoolTest;

TEST_F(MakerEscape, OnlyTheMakersDriverKnowsTheEscape)
{
    // Information contexts answer escapes as DCs do.
    const gdi::DcHandle photo(CreateICW(nullptr, kPhotoPrinterName, nullptr, nullptr));
    const gdi::DcHandle raster(CreateICW(nullptr, kRasterPrinterName, nullptr, nullptr));
    EXPECT_GT(QuerySupport(photo.get(), kEscape), 0);
    EXPECT_GT(QuerySupport(photo.get(), QUERYESCSUPPORT), 0);
    // An escape number the driver does not know is answered with zero.
    EXPECT_EQ(QuerySupport(photo.get(), 0x1234), 0);
    // The raster printer's driver lacks the private escape, yet it still answers QUERYESCSUPPORT
    // itself.
    EXPECT_EQ(QuerySupport(raster.get(), kEscape), 0);
    EXPECT_GT(QuerySupport(raster.get(), QUERYESCSUPPORT), 0);
    // The older form asks with a 16-bit number.
    const WORD asked = kEscape;
    EXPECT_GT(Escape(photo.get(), QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&asked), nullptr), 0);

    std::vector<BYTE> answer(kAnswerSize);
    // Sent to a DC whose driver lacks the escape, even the identify call returns zero.
    EXPECT_EQ(Send(raster.get(), Call(kIdentify), &answer), 0);
    ASSERT_GT(Send(photo.get(), Call(kIdentify), &answer), 0);
    EXPECT_TRUE(std::equal(answer.begin(), answer.end(), kAnswer.begin()));
    std::vector<BYTE> size(4);
    ASSERT_GT(Send(photo.get(), Call(kJobTextSize), &size), 0);
    EXPECT_EQ(LoadDword(size.data()), kJobTextBufferSize);
    // The cutter's answer carries the two cut counts as dwords at bytes 8 and 12.
    std::vector<BYTE> cutter(kCutterAnswerSize);
    ASSERT_GT(Send(photo.get(), Call(kCutter, {kCutterNumber}), &cutter), 0);
    EXPECT_EQ(LoadDword(&cutter[8]), 8u) << "cuts across the paper";
    EXPECT_EQ(LoadDword(&cutter[12]), 0u) << "no cuts along it";
}

TEST_F(MakerEscape, CallsThatBreakTheProtocolAreRefusedAndChangeNothing)
{
    // The driver is built straight from a description, without the spooler, so Record() can be
    // read before and after each call.
    PrinterDescription printer = SmallPrinter(u"Cutter");
    printer.driver = u"Test (Z)";
    printer.privateEscape = true;
    printer.cutsAcross = 2;
    printer.cutsAlong = 500; // more than the driver records
    MakerDriverEscape driver(printer);
    // Although cutsAlong is 500, CutLimit(2) is capped at kMaxRecordedCuts.
    ASSERT_EQ(driver.CutLimit(2), kMaxRecordedCuts);
    // A text and one cut position are stored first, so the record each refused call is compared
    // against is not empty and a partial overwrite would show.
    ASSERT_GT(driver.Answer(JobText("kept", 30), 0, nullptr), 0);
    // A cut-position call lists the cutter number, the count across, the count along, the
    // positions themselves and a closing zero dword.
    ASSERT_GT(driver.Answer(Call(kCutPositions, {kCutterNumber, 1, 0, 1000, 0}), 0, nullptr), 0);
    const EscapeRecord before = driver.Record();

    std::vector<BYTE> foreign = Call(kIdentify);
    // Byte 10 lies inside the identification, which starts at byte 4, so only the identification
    // differs from a good identify call.
    foreign[10] ^= 1;
    const std::vector<BYTE> shortHeader(kHeaderSize - 1, 0);
    std::vector<BYTE> trailing = Call(kCutPositions, {kCutterNumber, 1, 0, 1000, 0});
    // The last byte belongs to the closing zero dword, which now reads nonzero.
    trailing.back() = 1;
    struct Case {
        const char* name;
        std::vector<BYTE> input;
        int outputSize;
        int result;
        DWORD error;
    };
    // With 0xFFFFFFFF across and 1 along, the counts add to 0 in 32 bits, the number of positions
    // actually sent, so only a check made without that wrap refuses the call. Only the unknown
    // sub-code answers 0 rather than -1, with ERROR_NOT_SUPPORTED.
    const Case cases[] = {
        {"a header cut short", shortHeader, 16, -1, ERROR_INVALID_PARAMETER},
        {"another identification value", foreign, 16, -1, ERROR_INVALID_PARAMETER},
        {"no room for the answer", Call(kIdentify), 15, -1, ERROR_INSUFFICIENT_BUFFER},
        {"no room for the text size", Call(kJobTextSize), 3, -1, ERROR_INSUFFICIENT_BUFFER},
        {"a text without its zero", JobText("abcdefghij", 25), 0, -1, ERROR_INVALID_PARAMETER},
        {"a text buffer larger than asked for", JobText("x", kJobTextBufferSize + 1), 0, -1,
         ERROR_INVALID_PARAMETER},
        {"a text buffer with no text", Call(kJobText), 0, -1, ERROR_INVALID_PARAMETER},
        {"another cutter", Call(kCutter, {2}), 16, -1, ERROR_INVALID_PARAMETER},
        {"no room for the cutter", Call(kCutter, {kCutterNumber}), 12, -1, ERROR_INSUFFICIENT_BUFFER},
        {"more cuts across than the cutter takes", Call(kCutPositions, {kCutterNumber, 3, 0, 1, 2, 3, 0}), 0, -1,
         ERROR_INVALID_PARAMETER},
        {"more cuts along than recorded", Call(kCutPositions, {kCutterNumber, 0, 103, 0}), 0, -1,
         ERROR_INVALID_PARAMETER},
        {"counts that say more positions than sent", Call(kCutPositions, {kCutterNumber, 2, 0, 5, 0}), 0, -1,
         ERROR_INVALID_PARAMETER},
        {"counts that wrap", Call(kCutPositions, {kCutterNumber, 0xFFFFFFFFu, 1, 0}), 0, -1,
         ERROR_INVALID_PARAMETER},
        {"positions without their closing zero", trailing, 0, -1, ERROR_INVALID_PARAMETER},
        {"an unknown sub-code", Call(0x50), 16, 0, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        // The buffer holds at least one byte so that data() is usable when a case gives an output
        // size of 0.
        std::vector<BYTE> output(size_t(std::max(c.outputSize, 1)), 0xAB);
        // Clearing the error first means each check shows that this refusal set its own error.
        SetLastError(0);
        EXPECT_EQ(driver.Answer(c.input, c.outputSize, output.data()), c.result) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        // A refused call may change nothing, not even part of the record.
        EXPECT_EQ(driver.Record(), before) << c.name;
    }
}

TEST_F(MakerEscape, ThePagesOfADocumentCarryWhatTheDriverWasSent)
{
    PrinterDescription printer = SmallPrinter(u"Small Roll");
    printer.driver = u"Small Roll (Z)";
    printer.privateEscape = true;
    printer.cutsAcross = 4;
    // AddPrinter registers the printer so that PrinterDC opens a real DC whose pages go through
    // the spooler.
    ASSERT_EQ(AddPrinter(printer), ERROR_SUCCESS);
    TempDir dir;
    const std::u16string output = dir.wide("maker.pwg");
    const gdi::DcHandle dc = PrinterDC(u"Small Roll");
    // Text sent before StartDocW is not carried into the document: the first page's expected
    // record is empty.
    ASSERT_GT(Send(dc.get(), JobText("sent before the document", kJobTextBufferSize)), 0);
    // lpszOutput sends the document to the file in the temporary directory, which ReadPwgRaster
    // reads back once EndDoc has finished it.
    DOCINFOW info{20, u"maker", output.c_str(), u"RAW", 0};
    ASSERT_GT(StartDocW(dc.get(), &info), 0);
    const auto page = [&] {
        ASSERT_GT(StartPage(dc.get()), 0);
        ASSERT_GT(EndPage(dc.get()), 0);
    };
    // The first page: nothing sent since the document began.
    page();
    ASSERT_GT(Send(dc.get(), JobText("Batch 7, Page 2", kJobTextBufferSize)), 0);
    // Two cut positions across, none along, then the closing zero.
    ASSERT_GT(Send(dc.get(), Call(kCutPositions, {kCutterNumber, 2, 0, 38100, 76200, 0})), 0);
    page();
    // What the driver holds stays for later pages until replaced.
    ASSERT_GT(Send(dc.get(), Call(kCutPositions, {kCutterNumber, 0, 0, 0})), 0);
    page();
    ASSERT_GT(EndDoc(dc.get()), 0);

    const test_support::PwgFile file = test_support::ReadPwgRaster(dir / "maker.pwg");
    ASSERT_EQ(file.pages.size(), 3u);
    // Page 2 carries both values sent before it; page 3 keeps the text, while the zero counts
    // empty the cut list.
    const EscapeRecord expected[] = {
        {},
        {"Batch 7, Page 2", {38100, 76200}, {}},
        {"Batch 7, Page 2", {}, {}},
    };
    for (size_t i = 0; i < 3; ++i) {
        EscapeRecord record;
        // Record fails when a page header carries no record.
        ASSERT_TRUE(file.pages[i].Record(record)) << "page " << i + 1;
        EXPECT_EQ(record.jobText, expected[i].jobText) << "page " << i + 1;
        EXPECT_EQ(record.cutsAcross, expected[i].cutsAcross) << "page " << i + 1;
        EXPECT_EQ(record.cutsAlong, expected[i].cutsAlong) << "page " << i + 1;
    }
}

TEST(EscapeRecords, ComeBackFromVendorDataAsTheyWentIn)
{
    // The fullest record: the longest job text, and kMaxRecordedCuts positions in each direction,
    // with the ones along at the largest dword.
    const EscapeRecord full{std::string(kMaxJobTextBytes, 'x'), std::vector<DWORD>(kMaxRecordedCuts, 7),
                            std::vector<DWORD>(kMaxRecordedCuts, 0xFFFFFFFFu)};
    for (const EscapeRecord& record : {EscapeRecord{}, EscapeRecord{"Page 1", {25400}, {}}, full}) {
        const std::vector<BYTE> data = EncodeEscapeRecord(record);
        // Even the fullest record fits in the vendor data of a page header.
        EXPECT_LE(data.size(), kVendorDataSize);
        EscapeRecord back;
        ASSERT_TRUE(DecodeEscapeRecord(data, back));
        EXPECT_EQ(back, record);
    }
    std::vector<BYTE> data = EncodeEscapeRecord({"Page 1", {1, 2, 3}, {}});
    EscapeRecord back;
    // Dropping the final byte leaves the last position incomplete.
    EXPECT_FALSE(DecodeEscapeRecord(std::span(data).first(data.size() - 1), back)) << "a position cut off";
    // Writing 200 at byte 8 claims more positions than a record may hold, and the decoder refuses
    // it.
    data[8] = 200;
    EXPECT_FALSE(DecodeEscapeRecord(data, back)) << "more positions than a record holds";
    // Byte 8 goes back to 3 so that only the changed first byte can make the next decode fail.
    data[8] = 3;
    data[0] = 'X';
    EXPECT_FALSE(DecodeEscapeRecord(data, back)) << "not the maker's record";
}
