// The column variant of the name-caption model: every group is a column,
// its caption on top and its names below it, the columns side by side
// across the frame.
#pragma once

#include "vylimage/src/NameCaptions.h"

namespace vylimage {

class ColumnNames : public NameCaptions {
public:
    ColumnNames();
    // Discards the layout fully, then copies the settings and groups.
    void Assign(const ColumnNames& other) { AssignFrom(other); }

protected:
    const NameGroups& SampleGroups() const override;
    bool LayoutPass(const PassInput& input, double captionSize, double namesSize, bool final) override;
    // Texts are placed by their top-left corners.
    UINT TextAlignment() const override { return TA_LEFT | TA_TOP; }

private:
    void Arrange(const PassInput& input, const std::vector<double>& columnWidths, double sumWidth, double maxY,
                 double gap);
};

} // namespace vylimage
