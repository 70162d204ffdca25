/*
 * Validates printer descriptions and moves them to and from registry keys. DescriptionToKey writes
 * each scalar as a REG_SZ or REG_DWORD value, papers as numbered subkeys of "Papers" and roll
 * widths as numbered values of "Rolls". DescriptionFromKey reads them back through ValueReader,
 * which keeps only the first problem it meets. It then runs CheckDescription, so a stored printer
 * must pass the same rules as one built in code.
 */
#include "platform/spool/printer_description.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/registry/registry.h"
#include "platform/win32/unicode.h"

namespace spool {
namespace {

bool HasControlCharacter(std::u16string_view text)
{
    // C0 controls and DEL count as control characters; characters above 0x7F pass.
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

bool IsText(std::u16string_view text, size_t maxLength, bool mayBeEmpty)
{
    // Lengths are counted in UTF-16 code units.
    return (mayBeEmpty || !text.empty()) && text.size() <= maxLength && !HasControlCharacter(text);
}

bool InRange(LONG value, LONG low, LONG high) { return value >= low && value <= high; }

std::string CheckPapers(const PrinterDescription& p)
{
    // The checks run in order and return the first message, so a description with several problems
    // reports only one.
    if (p.papers.empty() || p.papers.size() > kMaxPapers)
        return "a printer needs 1 to " + std::to_string(kMaxPapers) + " papers";
    std::set<WORD> numbers;
    for (const Paper& paper : p.papers) {
        const std::string which = "paper " + std::to_string(paper.number);
        if (!InRange(paper.number, 1, kMaxLength))
            return "paper numbers run from 1 to 32767";
        // Duplicates are caught by the set of numbers seen so far, before the paper's own name and
        // size are looked at.
        if (!numbers.insert(paper.number).second)
            return which + " is listed twice";
        if (!IsText(paper.name, kMaxPaperNameLength, false))
            return which + " needs a name of at most 63 characters";
        if (!InRange(paper.width, 1, kMaxLength) || !InRange(paper.length, 1, kMaxLength))
            return which + " has a size outside 1 to 32767 tenths of a millimetre";
        // Margins are checked against every paper: the raster printer's 34 + 34 at left and right
        // leave 1016 - 68 of its narrowest paper.
        if (p.marginLeft + p.marginRight >= paper.width || p.marginTop + p.marginBottom >= paper.length)
            return "the margins leave nothing of " + which;
    }
    if (!p.FindPaper(p.defaultPaper))
        return "the default paper is not one of the printer's papers";
    return {};
}

std::string CheckExtents(const PrinterDescription& p)
{
    for (LONG extent : {p.minWidth, p.minLength, p.maxWidth, p.maxLength})
        if (!InRange(extent, 1, kMaxLength))
            return "paper extents run from 1 to 32767 tenths of a millimetre";
    if (p.minWidth > p.maxWidth || p.minLength > p.maxLength)
        return "a minimum paper extent exceeds its maximum";
    for (LONG margin : {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
        if (!InRange(margin, 0, kMaxLength))
            return "margins run from 0 to 32767 tenths of a millimetre";
    // Margins are checked against the minimum extents too, since a caller's own size may be that
    // small. The photo printer's zero margins pass; margins of 445 + 445 on its 890 minimum would
    // not.
    if (p.marginLeft + p.marginRight >= p.minWidth || p.marginTop + p.marginBottom >= p.minLength)
        return "the margins leave nothing of the smallest paper";
    if (p.rollWidths.size() > kMaxRolls)
        return "a printer takes at most " + std::to_string(kMaxRolls) + " rolls";
    // Each roll must fit the printer's width extents; an empty list is allowed.
    for (LONG roll : p.rollWidths)
        if (!InRange(roll, p.minWidth, p.maxWidth))
            return "a roll width lies outside the paper extents";
    return {};
}

// ---- hive values ----

std::vector<BYTE> StringBytes(std::u16string_view text)
{
    // UTF-16 little-endian with a two-byte terminating zero, as REG_SZ stores it: "A" gives 41 00
    // 00 00.
    std::vector<BYTE> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::vector<BYTE> DwordBytes(DWORD value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

void SetString(registry::Key& key, std::u16string_view name, std::u16string_view text)
{
    key.SetValue(name, REG_SZ, StringBytes(text));
}

void SetDword(registry::Key& key, std::u16string_view name, DWORD value)
{
    key.SetValue(name, REG_DWORD, DwordBytes(value));
}

// Reads the values of one key, remembering the first that is missing or
// of the wrong kind.
class ValueReader {
public:
    explicit ValueReader(const registry::Key& key) : key_(key) {}

    std::u16string String(const char16_t* name)
    {
        const registry::Value* value = key_.FindValue(name);
        // A value is refused outright when it is missing, of another type, of odd length or under
        // two bytes, since no whole terminated text fits then.
        if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ) || value->data.size() % 2 != 0 ||
            value->data.size() < 2) {
            Fail(name, "a text");
            return {};
        }
        // The last two bytes are taken as the terminator and dropped: 6 bytes give a text of 2
        // characters.
        std::u16string text(value->data.size() / 2 - 1, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(value->data[2 * i] | (value->data[2 * i + 1] << 8));
        // A missing terminator or an embedded zero records a problem, but the decoded text is
        // still returned; callers check Problem afterwards.
        if (value->data[value->data.size() - 2] != 0 || value->data.back() != 0 ||
            text.find(u'\0') != std::u16string::npos)
            Fail(name, "a text");
        return text;
    }

    DWORD Dword(const char16_t* name)
    {
        const registry::Value* value = key_.FindValue(name);
        if (!value || value->type != REG_DWORD || value->data.size() != 4) {
            Fail(name, "a dword");
            return 0;
        }
        return DWORD(value->data[0]) | (DWORD(value->data[1]) << 8) | (DWORD(value->data[2]) << 16) |
               (DWORD(value->data[3]) << 24);
    }

    // A dword that must lie in 0..max to be read at all (a larger one would
    // not survive the conversion).
    LONG Number(const char16_t* name, DWORD max = 0x7FFFFFFF)
    {
        // A value above max records a problem and is clamped to max, so the cast to LONG never
        // turns negative: 0x80000000 with the default max gives 0x7FFFFFFF.
        const DWORD value = Dword(name);
        if (value > max)
            Fail(name, "a number up to " + std::to_string(max));
        return static_cast<LONG>(std::min(value, max));
    }

    const std::string& Problem() const { return problem_; }

private:
    void Fail(const char16_t* name, const std::string& what)
    {
        // Only the first failure is kept, so the message names where reading first went wrong.
        if (!problem_.empty())
            return;
        // Appended piece by piece: a text put before a temporary string
        // would move that string's bytes up within itself.
        problem_ = '"';
        problem_ += WideToUtf8(name);
        problem_ += "\" must be ";
        problem_ += what;
    }

    const registry::Key& key_;
    std::string problem_;
};

// A key or value name that is a number in plain decimal: 1..max, no sign,
// no leading zero.
bool ParseNumberName(const std::u16string& name, LONG max, LONG& number)
{
    // Five digits at most keep the sum within a LONG (99999) before the max check. "07", "+7" and
    // "" are refused; "12" gives 12.
    if (name.empty() || name.size() > 5 || name[0] == u'0')
        return false;
    LONG n = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
    }
    if (n > max)
        return false;
    number = n;
    return true;
}

std::u16string NumberName(LONG number) { return Utf8ToWide(std::to_string(number)); }

bool ReadPapers(const registry::Key& key, PrinterDescription& p, std::string& problem)
{
    // The Papers key is required; CheckPapers later also refuses an empty one.
    const registry::Key* papers = key.FindSubkey(u"Papers");
    if (!papers) {
        problem = "the printer has no \"Papers\" key";
        return false;
    }
    // An oversized key is refused before any of its subkeys is parsed.
    if (papers->Subkeys().size() > kMaxPapers) {
        problem = "a printer takes at most " + std::to_string(kMaxPapers) + " papers";
        return false;
    }
    for (const auto& [name, paperKey] : papers->Subkeys()) {
        LONG number = 0;
        if (!ParseNumberName(name, kMaxLength, number)) {
            problem = "paper key \"" + WideToUtf8(name) + "\" is not a paper number";
            return false;
        }
        ValueReader values(*paperKey);
        Paper paper;
        paper.number = static_cast<WORD>(number);
        paper.name = values.String(u"Name");
        paper.width = values.Number(u"Width");
        paper.length = values.Number(u"Length");
        // All three values are read first; the reader's first problem, if any, is reported with
        // the paper's number.
        if (!values.Problem().empty()) {
            problem = "paper " + std::to_string(number) + ": " + values.Problem();
            return false;
        }
        p.papers.push_back(std::move(paper));
    }
    // Papers end up sorted by number whatever order the subkeys come in.
    std::sort(p.papers.begin(), p.papers.end(), [](const Paper& a, const Paper& b) { return a.number < b.number; });
    return true;
}

bool ReadRolls(const registry::Key& key, PrinterDescription& p, std::string& problem)
{
    const registry::Key* rolls = key.FindSubkey(u"Rolls");
    // A missing Rolls key means no rolls; DescriptionToKey writes no such key for an empty list.
    if (!rolls)
        return true;
    if (rolls->Values().size() > kMaxRolls) {
        problem = "a printer takes at most " + std::to_string(kMaxRolls) + " rolls";
        return false;
    }
    std::vector<std::pair<LONG, LONG>> numbered;
    ValueReader values(*rolls);
    for (const registry::Value& value : rolls->Values()) {
        LONG index = 0;
        if (!ParseNumberName(value.name, static_cast<LONG>(kMaxRolls), index)) {
            problem = "roll value \"" + WideToUtf8(value.name) + "\" is not a roll number";
            return false;
        }
        // Widths are read as they come; the reader's problem is checked once, after the loop.
        numbered.emplace_back(index, values.Number(value.name.c_str()));
    }
    if (!values.Problem().empty()) {
        problem = "rolls: " + values.Problem();
        return false;
    }
    // Sorting the pairs orders the widths by value number, and the numbers may have gaps: values
    // "3" = 2032 and "1" = 1270 give rollWidths 1270, 2032.
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [index, width] : numbered)
        p.rollWidths.push_back(width);
    return true;
}

} // namespace

// A linear search that returns the first paper with that number, or null.
const Paper* PrinterDescription::FindPaper(WORD number) const
{
    auto it = std::find_if(papers.begin(), papers.end(), [number](const Paper& p) { return p.number == number; });
    return it == papers.end() ? nullptr : &*it;
}

bool IsValidPrinterName(std::u16string_view name)
{
    return IsText(name, kMaxPrinterNameLength, false) && name.find_first_of(u"\\,") == std::u16string_view::npos;
}

std::string CheckDescription(const PrinterDescription& p)
{
    // Scalar checks come first, then extents and margins, and papers last, since the paper checks
    // rely on margins already in range.
    if (!IsValidPrinterName(p.name))
        return "a printer name has 1 to 220 characters and no backslash, comma or control character";
    if (!IsText(p.driver, kMaxDriverNameLength, false))
        return "the driver name needs 1 to 255 characters and no control character";
    if (!IsText(p.port, kMaxDriverNameLength, true))
        return "the port name has at most 255 characters and no control character";
    if (!InRange(p.resolution, 1, kMaxResolution))
        return "the resolution runs from 1 to " + std::to_string(kMaxResolution) + " dots per inch";
    // Any bit outside kKnownFields makes the description invalid.
    if ((p.fields & ~kKnownFields) != 0)
        return "the driver can only honour the DEVMODE fields it knows";
    if (p.defaultOrientation != 1 && p.defaultOrientation != 2)
        return "the default orientation is 1 (portrait) or 2 (landscape)";
    if (p.landscape != 0 && p.landscape != 90 && p.landscape != 270)
        return "landscape is 0 (none), 90 or 270 degrees";
    // Each direction is checked on its own against kMaxCutPositions; MakerDriverEscape further
    // clamps to what a record holds.
    if (p.cutsAcross > kMaxCutPositions || p.cutsAlong > kMaxCutPositions)
        return "a cutter takes at most " + std::to_string(kMaxCutPositions) + " positions";
    if (std::string problem = CheckExtents(p); !problem.empty())
        return problem;
    return CheckPapers(p);
}

registry::Key DescriptionToKey(const PrinterDescription& p)
{
    // The key is named after the printer; DescriptionFromKey takes the name back from the key
    // rather than from a value.
    registry::Key key(p.name);
    SetString(key, u"Driver", p.driver);
    SetString(key, u"Port", p.port);
    SetDword(key, u"Resolution", static_cast<DWORD>(p.resolution));
    SetDword(key, u"Fields", p.fields);
    SetDword(key, u"DefaultPaper", p.defaultPaper);
    SetDword(key, u"DefaultOrientation", static_cast<DWORD>(p.defaultOrientation));
    SetDword(key, u"Landscape", static_cast<DWORD>(p.landscape));
    SetDword(key, u"MinWidth", static_cast<DWORD>(p.minWidth));
    SetDword(key, u"MinLength", static_cast<DWORD>(p.minLength));
    SetDword(key, u"MaxWidth", static_cast<DWORD>(p.maxWidth));
    SetDword(key, u"MaxLength", static_cast<DWORD>(p.maxLength));
    SetDword(key, u"MarginLeft", static_cast<DWORD>(p.marginLeft));
    SetDword(key, u"MarginTop", static_cast<DWORD>(p.marginTop));
    SetDword(key, u"MarginRight", static_cast<DWORD>(p.marginRight));
    SetDword(key, u"MarginBottom", static_cast<DWORD>(p.marginBottom));
    SetDword(key, u"CutsAcross", p.cutsAcross);
    SetDword(key, u"CutsAlong", p.cutsAlong);
    SetDword(key, u"PrivateEscape", p.privateEscape ? 1 : 0);
    bool created = false;
    registry::Key& papers = key.CreateSubkey(u"Papers", created);
    for (const Paper& paper : p.papers) {
        // Each paper's subkey is its number in plain decimal, the form ParseNumberName accepts
        // back.
        registry::Key& paperKey = papers.CreateSubkey(NumberName(paper.number), created);
        SetString(paperKey, u"Name", paper.name);
        SetDword(paperKey, u"Width", static_cast<DWORD>(paper.width));
        SetDword(paperKey, u"Length", static_cast<DWORD>(paper.length));
    }
    if (!p.rollWidths.empty()) {
        registry::Key& rolls = key.CreateSubkey(u"Rolls", created);
        // Rolls are numbered from 1 in list order, which the sort in ReadRolls restores.
        for (size_t i = 0; i < p.rollWidths.size(); ++i)
            SetDword(rolls, NumberName(static_cast<LONG>(i + 1)), static_cast<DWORD>(p.rollWidths[i]));
    }
    return key;
}

bool DescriptionFromKey(const registry::Key& key, PrinterDescription& printer, std::string& problem)
{
    // Everything is read into a local description, so printer changes only when the whole key
    // passes.
    PrinterDescription p;
    p.name = key.Name();
    ValueReader values(key);
    p.driver = values.String(u"Driver");
    p.port = values.String(u"Port");
    p.resolution = values.Number(u"Resolution");
    p.fields = values.Dword(u"Fields");
    // The bounds here only keep the casts lossless; CheckDescription then enforces the real ones.
    // An orientation of 3, for example, is read but refused there.
    p.defaultPaper = static_cast<WORD>(values.Number(u"DefaultPaper", 0xFFFF));
    p.defaultOrientation = static_cast<SHORT>(values.Number(u"DefaultOrientation", 0x7FFF));
    p.landscape = values.Number(u"Landscape");
    p.minWidth = values.Number(u"MinWidth");
    p.minLength = values.Number(u"MinLength");
    p.maxWidth = values.Number(u"MaxWidth");
    p.maxLength = values.Number(u"MaxLength");
    p.marginLeft = values.Number(u"MarginLeft");
    p.marginTop = values.Number(u"MarginTop");
    p.marginRight = values.Number(u"MarginRight");
    p.marginBottom = values.Number(u"MarginBottom");
    p.cutsAcross = values.Dword(u"CutsAcross");
    p.cutsAlong = values.Dword(u"CutsAlong");
    // PrivateEscape must be 0 or 1; a value of 2 or more records a problem.
    p.privateEscape = values.Number(u"PrivateEscape", 1) != 0;
    problem = values.Problem();
    // Papers and rolls are read only when every scalar value was read, and CheckDescription runs
    // only when both succeed; the first problem wins.
    if (problem.empty() && ReadPapers(key, p, problem) && ReadRolls(key, p, problem))
        problem = CheckDescription(p);
    if (!problem.empty())
        return false;
    printer = std::move(p);
    return true;
}

} // namespace spool
