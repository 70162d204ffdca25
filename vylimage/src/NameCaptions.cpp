/*
 * Keeps the name-caption model's settings and groups, reads and writes them, and manages two
 * caches: a caption measurement keyed by the sample flag and a group revision, and a layout keyed
 * also by the frame size. Setters that change how names fit call DiscardLayout; a new caption font
 * or any change of the groups calls DiscardFully, so the captions are measured again, and group
 * changes also raise the revision both keys carry.
 */
#include "vylimage/src/NameCaptions.h"

#include "platform/mfc/exceptions.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/OztArchive.h"

namespace vylimage {

namespace {

// Only the high byte is checked on reading, so any 0x01xx version is accepted.
constexpr WORD kVersion = 0x0100;
constexpr BYTE kMajorVersion = 0x01;

bool IsTrailingSpace(char16_t c)
{
    // Also the no-break space and the ideographic space.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x00A0 ||
           c == 0x3000;
}

// Index of the last element; called only after a push_back, so size is at least 1.
int ToIndex(size_t size)
{
    return static_cast<int>(size - 1);
}

} // namespace

FontRecord DefaultCaptionFont()
{
    FontRecord font;
    font.size = 140000;
    font.weight = FW_NORMAL;
    font.charset = DEFAULT_CHARSET;
    font.face = u"Times New Roman";
    return font;
}

NameCaptions::NameCaptions(bool rows, const char* source) : rows_(rows), source_(source)
{
    settings_.runTogether = rows ? 1 : 0;
}

void NameCaptions::SetCaptionFont(const FontRecord& font)
{
    settings_.captionFont = font;
    // The caption measurement is keyed only by the sample flag and the revision, so a new caption
    // font must drop it too.
    DiscardFully();
}

void NameCaptions::SetNamesFont(const FontRecord& font)
{
    settings_.namesFont = font;
    // The names font only changes the fitting; the caption measurement is kept.
    DiscardLayout();
}

void NameCaptions::SetScaleCaptions(bool scale)
{
    settings_.scaleCaptions = scale ? 1 : 0;
    DiscardLayout();
}

void NameCaptions::SetItemSpacing(SHORT percent)
{
    settings_.itemSpacing = percent;
    DiscardLayout();
}

void NameCaptions::SetLineSpacing(SHORT percent)
{
    settings_.lineSpacing = percent;
    DiscardLayout();
}

void NameCaptions::SetFixedSpacing(bool fixed)
{
    settings_.fixedSpacing = fixed ? 1 : 0;
    DiscardLayout();
}

void NameCaptions::SetHorizontalAlignment(LONG alignment)
{
    settings_.horizontalAlignment = alignment;
    DiscardLayout();
}

void NameCaptions::SetVerticalAlignment(LONG alignment)
{
    settings_.verticalAlignment = alignment;
    DiscardLayout();
}

void NameCaptions::SetCaptionAlignment(LONG alignment)
{
    settings_.captionAlignment = alignment;
    DiscardLayout();
}

void NameCaptions::SetNamesAlignment(LONG alignment)
{
    settings_.namesAlignment = alignment;
    DiscardLayout();
}

void NameCaptions::SetSeparator(const std::u16string& separator)
{
    settings_.separator = separator;
    size_t end = separator.size();
    // For example, a separator of comma and space is trimmed to the comma alone; one of white
    // space only becomes empty.
    while (end > 0 && IsTrailingSpace(separator[end - 1]))
        --end;
    settings_.trimmedSeparator = separator.substr(0, end);
    DiscardLayout();
}

void NameCaptions::SetTerminator(const std::u16string& terminator)
{
    settings_.terminator = terminator;
    DiscardLayout();
}

void NameCaptions::SetRunTogether(SHORT runTogether)
{
    settings_.runTogether = runTogether;
    DiscardLayout();
}

int NameCaptions::AddGroup(const std::u16string& caption)
{
    groups_.push_back(NameGroup{caption, {}});
    GroupsChanged();
    // Indices count from 0 in the order of adding.
    return ToIndex(groups_.size());
}

int NameCaptions::AddName(int group, const std::u16string& name)
{
    // Checked before anything changes, so a bad index leaves the groups as they were.
    if (group < 0 || static_cast<size_t>(group) >= groups_.size())
        ThrowOleException(E_INVALIDARG, source_, __LINE__);
    std::vector<std::u16string>& names = groups_[static_cast<size_t>(group)].names;
    names.push_back(name);
    GroupsChanged();
    return ToIndex(names.size());
}

void NameCaptions::ClearGroups()
{
    groups_.clear();
    GroupsChanged();
}

COztArchive& NameCaptions::Read(COztArchive& archive)
{
    if (static_cast<BYTE>(archive.ReadWord() >> 8) != kMajorVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    NameCaptionSettings read;
    ReadFontDesc(archive, read.captionFont);
    ReadFontDesc(archive, read.namesFont);
    // Face names follow both records, in Write's order.
    read.captionFont.face = archive.ReadString();
    read.namesFont.face = archive.ReadString();
    read.captionColor = archive.ReadDword();
    read.namesColor = archive.ReadDword();
    read.scaleCaptions = archive.ReadByte();
    // Signed 16-bit values are stored as words and cast back.
    read.itemSpacing = static_cast<SHORT>(archive.ReadWord());
    read.lineSpacing = static_cast<SHORT>(archive.ReadWord());
    read.fixedSpacing = archive.ReadByte();
    read.horizontalAlignment = archive.ReadLong();
    read.verticalAlignment = archive.ReadLong();
    read.captionAlignment = archive.ReadLong();
    // The column variant neither reads nor writes it, so reading leaves it at its default.
    if (rows_)
        read.namesAlignment = archive.ReadLong();
    read.separator = archive.ReadString();
    // The trimmed separator is taken as stored, not derived again from Separator.
    read.trimmedSeparator = archive.ReadString();
    read.terminator = archive.ReadString();
    read.runTogether = static_cast<SHORT>(archive.ReadWord());
    // Groups and names are added as they are read: each costs bytes of the
    // record, so a count larger than the record ends at its end.
    NameGroups groups;
    // A count of zero or less reads no groups.
    const LONG groupCount = archive.ReadLong();
    for (LONG g = 0; g < groupCount; ++g) {
        NameGroup group{archive.ReadString(), {}};
        const LONG nameCount = archive.ReadLong();
        for (LONG n = 0; n < nameCount; ++n)
            group.names.push_back(archive.ReadString());
        groups.push_back(std::move(group));
    }
    // Assigned only once everything was read, so a failing read leaves the model unchanged.
    settings_ = std::move(read);
    groups_ = std::move(groups);
    GroupsChanged();
    return archive;
}

COztArchive& NameCaptions::Write(COztArchive& archive) const
{
    archive.WriteWord(kVersion);
    WriteFontDesc(archive, settings_.captionFont);
    WriteFontDesc(archive, settings_.namesFont);
    archive.WriteString(settings_.captionFont.face);
    archive.WriteString(settings_.namesFont.face);
    archive.WriteDword(settings_.captionColor);
    archive.WriteDword(settings_.namesColor);
    archive.WriteByte(settings_.scaleCaptions);
    archive.WriteWord(static_cast<WORD>(settings_.itemSpacing));
    archive.WriteWord(static_cast<WORD>(settings_.lineSpacing));
    archive.WriteByte(settings_.fixedSpacing);
    archive.WriteLong(settings_.horizontalAlignment);
    archive.WriteLong(settings_.verticalAlignment);
    archive.WriteLong(settings_.captionAlignment);
    if (rows_)
        archive.WriteLong(settings_.namesAlignment);
    archive.WriteString(settings_.separator);
    archive.WriteString(settings_.trimmedSeparator);
    archive.WriteString(settings_.terminator);
    archive.WriteWord(static_cast<WORD>(settings_.runTogether));
    archive.WriteLong(static_cast<LONG>(groups_.size()));
    for (const NameGroup& group : groups_) {
        archive.WriteString(group.caption);
        archive.WriteLong(static_cast<LONG>(group.names.size()));
        for (const std::u16string& name : group.names)
            archive.WriteString(name);
    }
    return archive;
}

void NameCaptions::AssignFrom(const NameCaptions& other)
{
    DiscardFully();
    settings_ = other.settings_;
    groups_ = other.groups_;
    GroupsChanged();
}

void NameCaptions::DiscardLayout()
{
    // Without the key, the next EnsureLayout makes the layout again.
    layoutFor_.reset();
    names_ = MetricsPerPoint{};
    fittedCaption_ = 0;
    fittedNames_ = 0;
    captionTexts_.clear();
    nameTexts_.clear();
}

void NameCaptions::DiscardFully()
{
    DiscardLayout();
    // Without it, the next MakeLayout measures the captions again.
    measuredFor_.reset();
    captions_ = CaptionMeasure{};
}

void NameCaptions::GroupsChanged()
{
    // Both keys carry the revision, so a key made before this change cannot match one made after.
    ++revision_;
    DiscardFully();
}

} // namespace vylimage
