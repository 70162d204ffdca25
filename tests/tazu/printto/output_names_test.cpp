// The names of a batch's output: the output-file-name rule with its
// counter, the document names of pages and parts, and the batch title.
#include <functional>

#include "PrintToFixture.h"

namespace {

class OutputNames : public PrintToTest {
protected:
    // An output begun for a batch under the settings as changed.
    std::unique_ptr<CPrintTo> Begun(const std::function<void(OutputSettings&)>& change = {})
    {
        // Starts from default settings with fixed folders, prefix and suffix, and applies the
        // case's change last so it can override any of them.
        Settings([&](OutputSettings& s) {
            s = OutputSettings();
            s.outputType = OutputSettingsRecord::ImageFiles;
            s.printer = PrinterSelection(u"Raster Printer");
            s.imageOutputFolder = u"F";
            s.printerOutputFolder = u"P";
            s.fileNamePrefix = u"pre-";
            s.fileNameSuffix = u"-s";
            if (change)
                change(s);
        });
        auto output = CPrintTo::Create();
        // The output's error text is shown if the batch cannot begin.
        EXPECT_TRUE(output->BeginBatch(Batch(u"Spring"), {}, -1, -1)) << output->GetErrorText().ToUtf8();
        return output;
    }
};

TEST_F(OutputNames, TheRuleJoinsFolderPrefixesPagePartSuffixCopiesAndExtension)
{
    const struct {
        const char* what;
        std::function<void(OutputSettings&)> change;
        const char16_t* pageName;
        int copies;
        int part;
        std::u16string expected; // "{P}" stands for the batch's name prefix
    } cases[] = {
        {"naming 1: the page is \"1\"", {}, u"Page", 2, -1, u"F/pre-{P}1-s(2).jpg"},
        {"a folder ending in a separator", [](OutputSettings& s) { s.imageOutputFolder = u"F/"; }, u"Page", 1, -1,
         u"F/pre-{P}1-s(1).jpg"},
        {"a folder ending in a backslash", [](OutputSettings& s) { s.imageOutputFolder = u"F\\"; }, u"Page", 1, -1,
         u"F\\pre-{P}1-s(1).jpg"},
        {"no folder", [](OutputSettings& s) { s.imageOutputFolder = u""; }, u"Page", 1, -1, u"pre-{P}1-s(1).jpg"},
        {"the printer's folder for printer output",
         [](OutputSettings& s) { s.outputType = OutputSettingsRecord::Printer; }, u"Page", 1, -1,
         u"P/pre-{P}1-s(1).jpg"},
        {"naming 0: the page's name, made a file name", [](OutputSettings& s) { s.fileNaming = 0; },
         u"a/b\\c:d*e?f\"g<h>i|j", 1, -1, u"F/pre-{P}a_b_c_d_e_f_g_h_i_j-s(1).jpg"},
        {"another naming: no page part", [](OutputSettings& s) { s.fileNaming = 2; }, u"Page", 1, -1,
         u"F/pre-{P}-s(1).jpg"},
        {"a part counts from 1", {}, u"Page", 1, 0, u"F/pre-{P}1^1-s(1).jpg"},
        {"the fourth part", {}, u"Page", 3, 3, u"F/pre-{P}1^4-s(3).jpg"},
        {"no extension, no dot", [](OutputSettings& s) { s.fileExtension = u""; }, u"Page", 1, -1,
         u"F/pre-{P}1-s(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto output = Begun(c.change);
        ScriptedPage page;
        page.name = c.pageName;
        std::u16string expected = c.expected;
        // The batch prefix is drawn when the batch begins, so it is put into the expected text
        // here.
        expected.replace(expected.find(u"{P}"), 3, output->GetNamePrefix().str());
        EXPECT_EQ(output->MakeOutputFileName(page, c.copies, c.part).ToUtf8(), CString(expected).ToUtf8());
    }
}

// Five characters: four digits, then an underscore.
TEST_F(OutputNames, ThePrefixIsFourDigitsDrawnForEachBatch)
{
    auto output = Begun();
    const CString prefix = output->GetNamePrefix();
    ASSERT_EQ(prefix.GetLength(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(prefix[i] >= u'0' && prefix[i] <= u'9') << prefix.ToUtf8();
    EXPECT_EQ(prefix[4], u'_');
}

// A name already made in the batch gets "#n" after the suffix, compared without letter case:
// "ANNA" after "Anna" is #2, and "Anna" again is #3.
TEST_F(OutputNames, ANameMadeAgainInTheBatchIsCountedLetterCaseAside)
{
    auto output = Begun([](OutputSettings& s) { s.fileNaming = 0; });
    const CString p = u"F/pre-" + output->GetNamePrefix();
    ScriptedPage first, second, other;
    first.name = u"Anna";
    second.name = u"ANNA";
    other.name = u"Ben";
    EXPECT_EQ(output->MakeOutputFileName(first, 1, -1), p + u"Anna-s(1).jpg");
    EXPECT_EQ(output->MakeOutputFileName(other, 1, -1), p + u"Ben-s(1).jpg");
    EXPECT_EQ(output->MakeOutputFileName(second, 2, -1), p + u"ANNA-s#2(2).jpg");
    EXPECT_EQ(output->MakeOutputFileName(first, 1, -1), p + u"Anna-s#3(1).jpg");
    // Parts are names of their own.
    EXPECT_EQ(output->MakeOutputFileName(first, 1, 0), p + u"Anna^1-s(1).jpg");

    // A new batch counts afresh.
    ASSERT_TRUE(output->EndBatch(true));
    // A new batch restarts the count and draws a new prefix.
    ASSERT_TRUE(output->BeginBatch(Batch(u"Next"), {}, -1, -1));
    EXPECT_EQ(output->MakeOutputFileName(first, 1, -1), u"F/pre-" + output->GetNamePrefix() + u"Anna-s(1).jpg");
}

TEST_F(OutputNames, FileNaming1CountsEveryPage)
{
    // Naming 1 makes every page "1", so from the second page on each is counted.
    auto output = Begun();
    const CString p = u"F/pre-" + output->GetNamePrefix();
    ScriptedPage a, b, c;
    EXPECT_EQ(output->MakeOutputFileName(a, 1, -1), p + u"1-s(1).jpg");
    EXPECT_EQ(output->MakeOutputFileName(b, 1, -1), p + u"1-s#2(1).jpg");
    EXPECT_EQ(output->MakeOutputFileName(c, 1, -1), p + u"1-s#3(1).jpg");
}

TEST_F(OutputNames, DocumentNamesAndTheBatchTitle)
{
    ScriptedPage page;
    page.title = u"Spring: Anna";
    // Index -1 is the whole page; index 0 is shown as Part 1.
    EXPECT_EQ(CPrintTo::GetDocumentName(page, -1), u"Spring: Anna");
    EXPECT_EQ(CPrintTo::GetDocumentName(page, 0), u"Spring: Anna, Part 1");

    auto output = Begun();
    EXPECT_EQ(output->GetBatchTitle(), u"Rastelo - Spring");
    ASSERT_TRUE(output->EndBatch(true));
    // With no batch running, only the application title is left.
    EXPECT_EQ(output->GetBatchTitle(), u"Rastelo") << "no batch after its end";
    // The third argument is shown as the total and the fourth counts from 0, so 3 and 1 read
    // "2/3".
    ASSERT_TRUE(output->BeginBatch(Batch(u"Summer"), {}, 3, 1));
    EXPECT_EQ(output->GetBatchTitle(), u"Rastelo - Summer 2/3");
}

} // namespace
