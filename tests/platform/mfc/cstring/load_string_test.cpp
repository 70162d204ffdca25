// Texts of the string table loaded into a CString whole, whatever their
// length.
#include <string>

#include <gtest/gtest.h>

#include "platform/mfc/cstring.h"
#include "platform/win32/string_resources.h"

namespace {

TEST(CStringLoadString, LoadsTheWholeTextOrNothing)
{
    const std::u16string lengths[] = {std::u16string(u"same size"), std::u16string(254, u'a'),
                                      std::u16string(255, u'b'), std::u16string(256, u'c'),
                                      std::u16string(1000, u'\u00BD')};
    // Each text gets its own id counting up from 9000, so no registration replaces an earlier one;
    // the lengths sit around 255 and reach 1000 with a non-ASCII character.
    UINT id = 9000;
    for (const std::u16string& text : lengths) {
        const StringResource resource[] = {{id, text.c_str()}};
        win32::AddStringResources(resource);
        CString loaded(u"before");
        EXPECT_TRUE(loaded.LoadString(id)) << text.size();
        EXPECT_EQ(loaded.str(), text) << text.size();
        ++id;
    }
    // 8999 is below every registered id, so the load fails and the earlier contents must survive.
    CString missing(u"before");
    EXPECT_FALSE(missing.LoadString(8999));
    EXPECT_EQ(missing.str(), u"before");
}

} // namespace
