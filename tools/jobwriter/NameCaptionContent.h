// The settings and groups of the image library's column-names and
// row-names elements as a job description gives them ("names" of a library
// element, LibraryProperties.h), and how the writer sets them through the
// elements' kind interfaces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QJsonValue>

#include "oztImage/Image.h"
#include "tools/common/JsonFields.h"

namespace jobwriter {

struct FontContent {
    std::u16string name = u"Times New Roman";
    double points = 14;
    SHORT weight = 400;
    SHORT charset = 1;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
};

struct NameGroupContent {
    std::u16string caption;
    std::vector<std::u16string> names;
};

// What is not given keeps the element's default.
struct NameCaptionContent {
    std::optional<FontContent> captionFont;
    std::optional<FontContent> namesFont;
    std::optional<DWORD> captionColor;
    std::optional<DWORD> namesColor;
    std::optional<short> scaleCaptions;
    std::optional<short> itemSpacing;
    std::optional<short> lineSpacing;
    std::optional<short> fixedSpacing;
    std::optional<int> horizontalAlignment;
    std::optional<int> verticalAlignment;
    std::optional<int> captionAlignment;
    // Row names only.
    std::optional<int> namesAlignment;
    std::optional<std::u16string> separator;
    std::optional<std::u16string> terminator;
    std::optional<short> runTogether;
    std::vector<NameGroupContent> groups;
};

// Reads the "names" object; std::runtime_error names a wrong field.
NameCaptionContent ParseNameCaption(const QJsonValue& value, const tools::Place& at);

// Sets the content on a column-names or row-names element. E_NOINTERFACE
// for an element of another kind; E_INVALIDARG for a names alignment on a
// column-names element; otherwise the first failing call's result.
HRESULT ApplyNameCaption(const NameCaptionContent& content, IImage* image);

} // namespace jobwriter
