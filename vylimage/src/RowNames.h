// The row variant of the name-caption model: every group is a row, its
// caption in a caption column at the left and its names running to the
// right, wrapping onto further lines within the names area.
#pragma once

#include "vylimage/src/NameCaptions.h"

namespace vylimage {

class RowNames : public NameCaptions {
public:
    RowNames();
    // Discards the layout fully, then copies the settings and groups.
    void Assign(const RowNames& other) { AssignFrom(other); }

protected:
    const NameGroups& SampleGroups() const override;
    bool LayoutPass(const PassInput& input, double captionSize, double namesSize, bool final) override;
    // Texts are placed by the left ends of their baselines.
    UINT TextAlignment() const override { return TA_BASELINE; }

private:
    void Arrange(const PassInput& input, double totalHeight, double longestLine, double area, double widestCaption);
};

} // namespace vylimage
