// The reason of a code as other texts embed it: the table's wording without
// its line end, or the code itself in the form its kind is written in.
#include <gtest/gtest.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/messages.h"

TEST(Messages, AReasonIsOneLineOrTheCodeItself)
{
    std::u16string tableText;
    ASSERT_TRUE(FormatSystemMessageW(ERROR_ACCESS_DENIED, tableText));
    StripTrailingNewlines(tableText);
    const struct {
        DWORD code;
        std::u16string expected;
    } cases[] = {
        {ERROR_ACCESS_DENIED, tableText},
        {54321, u"error 54321"},
        {0xA0123456, u"error 0xA0123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SystemReasonText(c.code), c.expected);
    }
}
