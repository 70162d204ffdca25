// The name-caption model of the column-names and row-names kinds: groups of
// names, each under a caption, with the settings that say how they are
// fitted into a frame and drawn, in two variants (ColumnNames.h,
// RowNames.h). The model works in points; its finished layout is kept in
// hundredths of a point.
//
// Persisted form (the kinds' content), little-endian:
//   uint16 version 0x0100; CaptionFont and NamesFont records (28 bytes each,
//   FontRecord.h); their face names (strings); CaptionColor, NamesColor
//   (uint32); ScaleCaptions (byte); ItemSpacing, LineSpacing (int16);
//   FixedSpacing (byte); HorizontalAlignment, VerticalAlignment,
//   CaptionAlignment (int32); NamesAlignment (int32, row variant only);
//   Separator, TrimmedSeparator, Terminator (strings); RunTogether (int16);
//   int32 number of groups, then per group its caption (string), int32
//   number of names and each name (string).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/types.h"
#include "vylimage/src/FontRecord.h"
#include "vylimage/src/PointSpace.h"

namespace vylimage {

class COztArchive;
class PassInput;

struct NameGroup {
    std::u16string caption;
    std::vector<std::u16string> names;
};
using NameGroups = std::vector<NameGroup>;

// Alignment codes.
inline constexpr LONG kAlignLeft = 0;   // top for VerticalAlignment
inline constexpr LONG kAlignCentre = 1;
inline constexpr LONG kAlignRight = 2;  // bottom for VerticalAlignment
inline constexpr LONG kAlignSpread = 3; // HorizontalAlignment only

// "Times New Roman", 14 points, weight 400, DEFAULT_CHARSET, no styles.
FontRecord DefaultCaptionFont();

struct NameCaptionSettings {
    FontRecord captionFont = DefaultCaptionFont();
    FontRecord namesFont = DefaultCaptionFont();
    COLORREF captionColor = 0;
    COLORREF namesColor = 0;
    // Booleans kept as the bytes they were given or read.
    BYTE scaleCaptions = 1;
    // Percent of the mean average character width of the two fonts.
    SHORT itemSpacing = 100;
    // Percent of a line height.
    SHORT lineSpacing = 20;
    BYTE fixedSpacing = 0;
    LONG horizontalAlignment = kAlignLeft;
    LONG verticalAlignment = kAlignLeft;
    LONG captionAlignment = kAlignLeft;
    // Persisted by the row variant only.
    LONG namesAlignment = kAlignLeft;
    std::u16string separator = u", ";
    // The separator without its trailing white space.
    std::u16string trimmedSeparator = u",";
    std::u16string terminator;
    SHORT runTogether = 0;

    bool operator==(const NameCaptionSettings&) const = default;
};

class NameCaptions {
public:
    virtual ~NameCaptions() = default;
    NameCaptions(const NameCaptions&) = delete;
    NameCaptions& operator=(const NameCaptions&) = delete;

    const NameCaptionSettings& Settings() const { return settings_; }
    const NameGroups& Groups() const { return groups_; }

    // ---- setters; each discards the layout, except the colours ----
    void SetCaptionFont(const FontRecord& font);
    void SetNamesFont(const FontRecord& font);
    void SetCaptionColor(COLORREF color) { settings_.captionColor = color; }
    void SetNamesColor(COLORREF color) { settings_.namesColor = color; }
    void SetScaleCaptions(bool scale);
    void SetItemSpacing(SHORT percent);
    void SetLineSpacing(SHORT percent);
    void SetFixedSpacing(bool fixed);
    void SetHorizontalAlignment(LONG alignment);
    void SetVerticalAlignment(LONG alignment);
    void SetCaptionAlignment(LONG alignment);
    void SetNamesAlignment(LONG alignment);
    // Also sets TrimmedSeparator: the text less its trailing white space.
    void SetSeparator(const std::u16string& separator);
    void SetTerminator(const std::u16string& terminator);
    void SetRunTogether(SHORT runTogether);

    // ---- groups ----
    // The index of the new group.
    int AddGroup(const std::u16string& caption);
    // The index of the new name in its group; a group index outside
    // 0 .. count - 1 raises COztOleException(E_INVALIDARG).
    int AddName(int group, const std::u16string& name);
    void ClearGroups();

    // ---- persistence ----
    // Replaces every setting and all groups once the whole form was read; a
    // version whose high byte is not 1 raises the framework's archive
    // exception (bad schema), a short form the archive's end of file.
    COztArchive& Read(COztArchive& archive);
    COztArchive& Write(COztArchive& archive) const;

    // ---- layout and drawing ----
    // Makes the layout for the frame size (points) unless the one kept was
    // made for that size, the same sample flag and the same groups. False,
    // with the layout discarded, when a font could not be made or selected
    // or the text could not be measured; nothing is raised.
    bool EnsureLayout(bool sample, HDC dc, double width, double height);
    // Draws the layout for the frame size into the device rectangle: the
    // frame's own rectangle on the device before it is turned by the angle
    // (tenths of a degree, anticlockwise) about its centre. The resolution
    // is the device's pixels per inch. A layout that cannot be made, or a
    // resolution that is not finite and positive, draws nothing.
    void DrawNames(HDC dc, double width, double height, const RECT& deviceRect, int angle, Resolution resolution,
                   bool sample);

    // The fitted font sizes in points (0 when no layout is kept).
    double FittedCaptionSize() const { return fittedCaption_; }
    double FittedNamesSize() const { return fittedNames_; }

    // A text of the layout: its position (top-left corner, or the left end
    // of its baseline in the row variant) and the advance of each character,
    // in hundredths of a point from the frame's top-left corner.
    struct PlacedText {
        int x = 0;
        int y = 0;
        std::vector<int> advances;
        std::u16string text;
        // The group it belongs to, and its width in points.
        size_t group = 0;
        double width = 0;
    };
    const std::vector<PlacedText>& CaptionTexts() const { return captionTexts_; }
    const std::vector<PlacedText>& NameTexts() const { return nameTexts_; }

    // What a font measures per point of its size.
    struct MetricsPerPoint {
        double lineHeight = 0;
        double ascent = 0;
        double descent = 0;
        double averageWidth = 0;
    };
    // CaptionFont's metrics and what the captions measure, per point.
    struct CaptionMeasure : MetricsPerPoint {
        std::vector<double> widths;
        std::vector<std::vector<double>> advances;
        double sumWidth = 0;
        double maxWidth = 0;
    };

protected:
    // rows: the row variant (RunTogether 1, NamesAlignment persisted).
    NameCaptions(bool rows, const char* source);

    // Copies another model's settings and groups.
    void AssignFrom(const NameCaptions& other);

    // The drawing's sample groups of the variant.
    virtual const NameGroups& SampleGroups() const = 0;
    // One layout pass at the sizes: a trial answers whether the text fits
    // and stops at the first thing that does not; a final pass records the
    // texts into CaptionTexts and NameTexts (empty when it starts) and
    // arranges them, fitting or not.
    virtual bool LayoutPass(const PassInput& input, double captionSize, double namesSize, bool final) = 0;
    // TA_LEFT | TA_TOP or TA_BASELINE.
    virtual UINT TextAlignment() const = 0;

    std::vector<PlacedText> captionTexts_;
    std::vector<PlacedText> nameTexts_;

private:
    struct LayoutKey {
        double width;
        double height;
        bool sample;
        unsigned revision;
        bool operator==(const LayoutKey&) const = default;
    };
    struct MeasureKey {
        bool sample;
        unsigned revision;
        bool operator==(const MeasureKey&) const = default;
    };

    void DiscardLayout();
    void DiscardFully();
    // Every change of the groups makes the layout and the caption
    // measurement stale.
    void GroupsChanged();
    bool MakeLayout(bool sample, HDC dc, double width, double height);
    bool MeasureCaptions(HDC dc, const LOGFONTW& font, const NameGroups& groups);
    bool Fit(HDC dc, const LOGFONTW& namesFont, const NameGroups& groups, double captionSize, double namesSize,
             double width, double height);

    bool rows_;
    const char* source_;
    NameCaptionSettings settings_;
    NameGroups groups_;
    unsigned revision_ = 0;

    std::optional<MeasureKey> measuredFor_;
    CaptionMeasure captions_;
    std::optional<LayoutKey> layoutFor_;
    MetricsPerPoint names_;
    double fittedCaption_ = 0;
    double fittedNames_ = 0;
};

} // namespace vylimage
