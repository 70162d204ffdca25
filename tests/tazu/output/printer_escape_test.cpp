// The station's side of the maker's escape: against the spooler's drivers,
// and against a driver of the test's own whose answers bend the protocol.
#include <cstring>
#include <map>

#include "OutputFixture.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/surface.h"
#include "platform/spool/escape_record.h"
#include "platform/spool/maker_escape.h"
#include "support/pwg_raster.h"
#include "support/temp_dir.h"
#include "tazu/output/PrinterEscape.h"

using namespace spool::maker_escape;

namespace {

// The tests use direction 1 for cuts across and 2 for cuts along, as the cut counts they check
// show; 0 is no direction.
CutMarks::Marks MarksOf(LONG direction, std::vector<float> offsets)
{
    CutMarks::Marks marks;
    marks.direction = direction;
    marks.offsets = std::move(offsets);
    return marks;
}

// A driver that answers the escape as a test sets it, and keeps every
// call it is sent.
class ScriptedDriver : public gdi::PrinterDriver {
public:
    // One escape call as the driver got it: the sub-code from its first four bytes and the whole
    // input.
    struct Sent {
        DWORD subCode;
        std::vector<BYTE> input;
    };

    // Cleared to make the identification answer differ from kAnswer in its first byte; the station
    // then does not take the printer as the maker's driver.
    bool identifies = true;
    // Answers of sub-codes 0x30 and 0x40; a missing one fails the call.
    std::map<DWORD, std::vector<DWORD>> answers{{kJobTextSize, {276}}, {kCutter, {1, 0, 8, 4}}};
    // Every call that passed the escape and size check, in order; SubCodes and Find read it.
    std::vector<Sent> sent;

    std::vector<DWORD> SubCodes() const
    {
        std::vector<DWORD> codes;
        for (const Sent& s : sent)
            codes.push_back(s.subCode);
        return codes;
    }
    // Returns the first call with that sub-code, or null when there is none.
    const Sent* Find(DWORD subCode) const
    {
        for (const Sent& s : sent)
            if (s.subCode == subCode)
                return &s;
        return nullptr;
    }

    int Escape(HDC, int escape, int inputSize, const char* input, int outputSize, char* output) override
    {
        // Any other escape, or an input shorter than the header, gets 0 and is not recorded.
        if (escape != kEscape || inputSize < int(kHeaderSize))
            return 0;
        const auto* bytes = reinterpret_cast<const BYTE*>(input);
        const DWORD subCode = LoadDword(bytes);
        sent.push_back({subCode, std::vector<BYTE>(bytes, bytes + inputSize)});
        if (subCode == kIdentify) {
            auto answer = kAnswer;
            // XOR with 0 leaves kAnswer unchanged; XOR with 1 flips the lowest bit of its first
            // byte.
            answer[0] ^= identifies ? 0 : 1;
            // Copies no more than the caller's output buffer holds.
            std::memcpy(output, answer.data(), std::min<size_t>(size_t(outputSize), answer.size()));
            return 1;
        }
        const auto answer = answers.find(subCode);
        // Job text and cut positions are accepted with 1 whatever they hold; the tests read their
        // bytes back from sent.
        if (subCode == kJobText || subCode == kCutPositions)
            return 1;
        // A sub-code with no scripted answer fails with -1.
        if (answer == answers.end())
            return -1;
        // Answer words are stored one DWORD at a time, stopping at the last word that fits whole
        // in the output buffer.
        for (size_t i = 0; i < answer->second.size() && 4 * i + 4 <= size_t(outputSize); ++i)
            StoreDword(reinterpret_cast<BYTE*>(output) + 4 * i, answer->second[i]);
        return 1;
    }
    // Every document and page call fails, so this driver serves escapes and no print job.
    int StartDoc(HDC, const DOCINFOW&) override { return -1; }
    int StartPage(HDC) override { return -1; }
    int EndPage(HDC) override { return -1; }
    int EndDoc(HDC) override { return -1; }
    int AbortDoc(HDC) override { return -1; }
    bool Reset(HDC, const DEVMODEW*) override { return false; }
};

class ScriptedPrinter {
public:
    // A 100 by 100 page, all of it printable. The driver is shared with the DC so the test can
    // keep reading what it was sent.
    ScriptedPrinter() : driver_(std::make_shared<ScriptedDriver>())
    {
        gdi::PrinterPage page;
        page.physicalWidth = page.printableWidth = 100;
        page.physicalHeight = page.printableHeight = 100;
        dc_.reset(gdi::CreatePrinterDC(page, driver_, true));
    }
    ScriptedDriver& Driver() { return *driver_; }
    // Each call makes a new CPrinterEscape on the same DC, so the driver's record of calls keeps
    // growing across calls.
    CPrinterEscape Escape() const { return CPrinterEscape(dc_.get()); }

private:
    std::shared_ptr<ScriptedDriver> driver_;
    gdi::DcHandle dc_;
};

// Reads every whole four-byte word after the fixed part of a cut-positions input.
std::vector<DWORD> Positions(const std::vector<BYTE>& input)
{
    std::vector<DWORD> words;
    for (size_t at = kCutPositionsFixedSize; at + 4 <= input.size(); at += 4)
        words.push_back(LoadDword(&input[at]));
    return words;
}

} // namespace

using PrinterEscape = OutputTest;

TEST_F(PrinterEscape, TheMakersDriverGetsTheJobTextAndCutsOfThePageItPrints)
{
    // A printer on the spooler's small test driver, given a cutter of three cuts across and the
    // private escape.
    spool::PrinterDescription printer = test_support::SmallPrinter(u"Small Roll");
    printer.driver = u"Small Roll (Z)";
    printer.cutsAcross = 3;
    printer.privateEscape = true;
    ASSERT_EQ(spool::AddPrinter(printer), ERROR_SUCCESS);

    const gdi::DcHandle raster(CreateICW(nullptr, spool::kRasterPrinterName, nullptr, nullptr));
    // The raster printer does not answer as the maker's driver.
    EXPECT_FALSE(CPrinterEscape(raster.get()).IsMakersDriver());

    TempDir dir;
    const std::u16string output = dir.wide("page.pwg");
    const gdi::DcHandle dc(CreateDCW(nullptr, u"Small Roll", nullptr, nullptr));
    ASSERT_TRUE(dc);
    const CPrinterEscape escape(dc.get());
    EXPECT_TRUE(escape.IsMakersDriver());
    DOCINFOW info{20, u"page", output.c_str(), u"RAW", 0};
    ASSERT_GT(StartDocW(dc.get(), &info), 0);
    // One page with cuts, one whose title is longer than the driver takes,
    // one with more cuts than the cutter takes.
    escape.SendCutPositions(MarksOf(1, {1.5f, 3.0f}), 0.25f);
    escape.SendJobText(u"Caf\u00e9 - Page 1");
    ASSERT_GT(StartPage(dc.get()), 0);
    ASSERT_GT(EndPage(dc.get()), 0);
    // The second page gets an explicit empty cut list, so its record holds no cuts.
    escape.SendNoCutPositions();
    // 300 characters exceed what the driver takes; the record keeps the first kMaxJobTextBytes.
    escape.SendJobText(CString(std::u16string(300, u'x')));
    ASSERT_GT(StartPage(dc.get()), 0);
    ASSERT_GT(EndPage(dc.get()), 0);
    escape.SendCutPositions(MarksOf(1, {1, 2, 3, 4}), 0);
    ASSERT_GT(StartPage(dc.get()), 0);
    ASSERT_GT(EndPage(dc.get()), 0);
    ASSERT_GT(EndDoc(dc.get()), 0);

    const auto file = test_support::ReadPwgRaster(dir / "page.pwg");
    ASSERT_EQ(file.pages.size(), 3u);
    spool::EscapeRecord first, second, third;
    ASSERT_TRUE(file.pages[0].Record(first));
    ASSERT_TRUE(file.pages[1].Record(second));
    ASSERT_TRUE(file.pages[2].Record(third));
    // é arrives in the record as the single byte 0xE9.
    EXPECT_EQ(first.jobText, "Caf\xe9 - Page 1");
    // Each offset plus the 0.25 margin, times 25400: 1.75 gives 44450 and 3.25 gives 82550.
    EXPECT_EQ(first.cutsAcross, (std::vector<DWORD>{44450, 82550}));
    EXPECT_EQ(second.jobText, std::string(spool::kMaxJobTextBytes, 'x'));
    EXPECT_TRUE(second.cutsAcross.empty());
    EXPECT_TRUE(third.cutsAcross.empty()) << "four cuts for a cutter of three are not sent";
}

TEST_F(PrinterEscape, ACutDirectionIsRefusedOnlyByTheMakersDriverThatCannotCutThatWay)
{
    const std::vector<BYTE> photo = DriverDevMode(spool::kPhotoPrinterName);
    // A copy of the photo DEVMODE with dmPaperSize changed to 9, used for the row on settings the
    // printer cannot take.
    const auto wrongPaper = [&] {
        std::vector<BYTE> mode = photo;
        reinterpret_cast<DEVMODEW*>(mode.data())->dmPaperSize = 9;
        return mode;
    }();
    struct Case {
        const char* name;
        const char16_t* printer;
        const std::vector<BYTE>* mode;
        LONG direction;
        bool expected;
    };
    const Case cases[] = {
        {"no direction", spool::kPhotoPrinterName, &photo, 0, true},
        {"across the paper", spool::kPhotoPrinterName, &photo, 1, true},
        {"along the paper", spool::kPhotoPrinterName, &photo, 2, false},
        {"without settings", spool::kPhotoPrinterName, nullptr, 2, false},
        {"not the maker's driver", spool::kRasterPrinterName, nullptr, 2, true},
        {"an unknown printer", u"Nobody", nullptr, 2, true},
        {"settings the printer cannot take", spool::kPhotoPrinterName, &wrongPaper, 2, true},
    };
    // CanCut gives false only when the photo printer is asked to cut along (2) with its own
    // settings or with none. No direction, cutting across, another driver, an unknown printer and
    // settings it cannot take all give true.
    for (const Case& c : cases) {
        const DEVMODEW* mode = c.mode ? reinterpret_cast<const DEVMODEW*>(c.mode->data()) : nullptr;
        EXPECT_EQ(CPrinterEscape::CanCut(c.printer, mode, c.direction), c.expected) << c.name;
    }
}

// Each case scripts the driver, sends once, and compares the sub-codes sent, in order. A missing
// answer, a text size of 20 or of 1 << 30, or more cuts than the cutter answer's fourth word
// allows all stop before the data call.
TEST(PrinterEscapeProtocol, WhatIsSentFollowsTheDriversAnswers)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedDriver&)> script;
        std::function<void(const CPrinterEscape&)> send;
        std::vector<DWORD> expected;
    };
    const auto jobText = [](const CPrinterEscape& e) { e.SendJobText(u"Page 1"); };
    const auto noCuts = [](const CPrinterEscape& e) { e.SendNoCutPositions(); };
    const auto fiveAlong = [](const CPrinterEscape& e) { e.SendCutPositions(MarksOf(2, {1, 2, 3, 4, 5}), 0); };
    // With identifies off, every send stops after the identification call.
    const auto noDriver = [](ScriptedDriver& d) { d.identifies = false; };
    const Case cases[] = {
        {"job text", {}, jobText, {kIdentify, kJobTextSize, kJobText}},
        {"job text to a driver that is not the maker's", noDriver, jobText, {kIdentify}},
        {"job text with no size", [](ScriptedDriver& d) { d.answers.erase(kJobTextSize); }, jobText,
         {kIdentify, kJobTextSize}},
        {"job text with room for the header only", [](ScriptedDriver& d) { d.answers[kJobTextSize] = {20}; },
         jobText, {kIdentify, kJobTextSize}},
        {"job text with a size past belief", [](ScriptedDriver& d) { d.answers[kJobTextSize] = {1u << 30}; },
         jobText, {kIdentify, kJobTextSize}},
        {"no cuts", {}, noCuts, {kIdentify, kCutter, kCutPositions}},
        {"no cuts to a driver without a cutter answer", [](ScriptedDriver& d) { d.answers.erase(kCutter); },
         noCuts, {kIdentify, kCutter}},
        {"no cuts to a driver that is not the maker's", noDriver, noCuts, {kIdentify}},
        {"marks without a direction", {},
         [](const CPrinterEscape& e) { e.SendCutPositions(MarksOf(0, {1}), 0); },
         {kIdentify, kCutter, kCutPositions}},
        {"five cuts for a cutter of four", {}, fiveAlong, {kIdentify, kCutter}},
        {"five cuts for a cutter of five", [](ScriptedDriver& d) { d.answers[kCutter] = {1, 0, 0, 5}; },
         fiveAlong, {kIdentify, kCutter, kCutPositions}},
    };
    // Each case gets a new scripted printer, so only that case's calls are compared,
    // identification included.
    for (const Case& c : cases) {
        ScriptedPrinter printer;
        if (c.script)
            c.script(printer.Driver());
        c.send(printer.Escape());
        EXPECT_EQ(printer.Driver().SubCodes(), c.expected) << c.name;
    }
}

TEST(PrinterEscapeProtocol, BuffersCarryTheTextAndPositionsWhereTheDriverLooks)
{
    ScriptedPrinter printer;
    // An answer of 25 leaves 5 bytes after the 20-byte header: Page and a terminating zero.
    printer.Driver().answers[kJobTextSize] = {25};
    printer.Escape().SendJobText(u"Page 12");
    const auto* text = printer.Driver().Find(kJobText);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->input.size(), 25u);
    // The identification bytes follow the four-byte sub-code.
    EXPECT_TRUE(std::equal(kIdentification.begin(), kIdentification.end(), text->input.begin() + 4));
    EXPECT_EQ(std::string(text->input.begin() + 20, text->input.end()), std::string("Page", 4) + '\0');

    // Direction 2 with a 0.5 margin: offsets 1.5, 0 and 2 become 2.0, 0.5 and 2.5, that is 50800,
    // 12700 and 63500.
    printer.Escape().SendCutPositions(MarksOf(2, {1.5f, 0.0f, 2.0f}), 0.5f);
    const auto* cuts = printer.Driver().Find(kCutPositions);
    ASSERT_TRUE(cuts);
    // 36 bytes plus 12, four for each of the three positions.
    EXPECT_EQ(cuts->input.size(), 36u + 12u);
    EXPECT_EQ(LoadDword(&cuts->input[20]), 1u);
    EXPECT_EQ(LoadDword(&cuts->input[24]), 0u) << "count across";
    EXPECT_EQ(LoadDword(&cuts->input[28]), 3u) << "count along";
    EXPECT_EQ(Positions(cuts->input), (std::vector<DWORD>{50800, 12700, 63500, 0}));

    // Micrometres multiplies by 25400: 1.5 gives 38100 and 0.1 gives 2540.
    EXPECT_EQ(CPrinterEscape::Micrometres(1.5f), 38100u);
    EXPECT_EQ(CPrinterEscape::Micrometres(0.1f), 2540u);
    // -0.01 scales to just above -254 in float and truncates to -253, kept as that value's
    // unsigned DWORD; NaN gives 0.
    EXPECT_EQ(CPrinterEscape::Micrometres(-0.01f), static_cast<DWORD>(-253));
    EXPECT_EQ(CPrinterEscape::Micrometres(std::numeric_limits<float>::quiet_NaN()), 0u);
}
