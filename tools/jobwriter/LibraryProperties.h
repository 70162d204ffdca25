// The properties of the image library's elements that a description may
// give, beyond what every element has: a grid's column and row counts, a
// fill's type, colours, angle, opacity and extra value, the settings and
// groups of column names and row names. Each is set through
// the element's kind interface, so a property its kind lacks fails the
// build with E_NOINTERFACE.
#pragma once

#include <optional>

#include <QJsonObject>

#include "oztImage/Image.h"
#include "platform/gdi/types.h"
#include "tools/common/JsonFields.h"
#include "tools/jobwriter/NameCaptionContent.h"

namespace jobwriter {

struct GridProperties {
    std::optional<short> columns;
    std::optional<short> rows;
};

struct FillProperties {
    std::optional<float> opacity;
    std::optional<LONG> type;
    std::optional<float> angle;
    // COLORREF values, 0x00BBGGRR.
    std::optional<COLORREF> first;
    std::optional<COLORREF> second;
    std::optional<float> extra;
};

struct LibraryProperties {
    std::optional<GridProperties> grid;
    std::optional<FillProperties> fill;
    std::optional<NameCaptionContent> names;
};

// Reads the "grid", "fill" and "names" objects of an element's description.
LibraryProperties ParseLibraryProperties(const QJsonObject& element, const tools::Place& at);

// Sets the properties given on a new element.
HRESULT ApplyLibraryProperties(IImage* image, const LibraryProperties& properties);

} // namespace jobwriter
