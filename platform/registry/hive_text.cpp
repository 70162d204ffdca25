/*
 * Converts a key tree to and from the hive text form. Writing walks the tree depth-first: first
 * the root's values under "[]", only when it has any, then each subkey's header line, its values
 * and its own subkeys. Names and strings pass through AppendText, so special units and lone
 * surrogates become escapes and the rest stays plain UTF-8. Reading first checks the whole text as
 * valid UTF-8, then a Parser takes lines in order: the header must come first, each key line
 * selects the current key, and each value line adds to it. On any failure ParseHiveText empties
 * the tree, so a caller never sees a half-parsed hive.
 */
#include "platform/registry/hive_text.h"

#include <set>

#include "platform/win32/unicode.h"

namespace registry {
namespace {

constexpr std::string_view kHeader = "Rastelo registry hive 1";
constexpr char kHexDigits[] = "0123456789abcdef";
// These match the Windows registry type numbers of REG_SZ, REG_EXPAND_SZ, REG_BINARY and
// REG_DWORD.
constexpr DWORD kRegSz = 1;
constexpr DWORD kRegExpandSz = 2;
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegDword = 4;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Only C0 codes and DEL count, so units such as 0x85 are written as plain text.
bool IsControl(unsigned c) { return c < 0x20 || c == 0x7F; }

void AppendUnitHex(std::string& out, char16_t unit)
{
    // Always four digits, most significant first: unit 0x25 becomes "0025".
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(unit >> shift) & 0xF];
}

// Appends text as UTF-8, handing each unit that needs it (and every lone
// surrogate) to escape. The plain runs between escapes hold only whole
// surrogate pairs, so WideToUtf8 never substitutes anything in them.
template <class NeedsEscape, class Escape>
void AppendText(std::string& out, std::u16string_view text, NeedsEscape needsEscape, Escape escape)
{
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid pair is stepped over as one character and stays in the plain run; e.g. D83D DE00
        // passes through, while D83D followed by 'a' is escaped.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || needsEscape(c)) {
            // The plain run up to this unit goes out first, then the escape, and the next run
            // starts just after the escaped unit.
            out += WideToUtf8(text.substr(runStart, i - runStart));
            escape(out, c);
            runStart = i + 1;
        }
    }
    // The tail run, which may be empty.
    out += WideToUtf8(text.substr(runStart));
}

void AppendKeyName(std::string& out, std::u16string_view name)
{
    // A '%' must itself be escaped, or reading would take it as the start of %XXXX; e.g. "50%" is
    // written "50%0025".
    AppendText(
        out, name, [](char16_t c) { return IsControl(c) || c == u'%'; },
        [](std::string& o, char16_t c) {
            o += '%';
            AppendUnitHex(o, c);
        });
}

void AppendQuoted(std::string& out, std::u16string_view text)
{
    out += '"';
    AppendText(
        out, text, [](char16_t c) { return IsControl(c) || c == u'\\' || c == u'"'; },
        [](std::string& o, char16_t c) {
            switch (c) {
            case u'\\': o += "\\\\"; break;
            case u'"': o += "\\\""; break;
            case u'\n': o += "\\n"; break;
            case u'\r': o += "\\r"; break;
            case u'\t': o += "\\t"; break;
            default:
                o += "\\u";
                AppendUnitHex(o, c);
            }
        });
    out += '"';
}

void AppendHexBytes(std::string& out, const std::vector<BYTE>& data)
{
    for (BYTE b : data) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0xF];
    }
}

// The text of string data stored in the usual way: UTF-16 with exactly one
// terminating zero at the end.
bool CanonicalString(const std::vector<BYTE>& data, std::u16string& text)
{
    // At least the two-byte terminator and whole units are needed; e.g. 3 bytes fail here, and the
    // value is written as hex instead.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    text.clear();
    // The loop stops before the last unit, which must be the terminator. An inner zero fails:
    // bytes 41 00 00 00 give "A", but 41 00 00 00 00 00 stop at the zero at offset 2, so that
    // REG_SZ is written as "hex(1):".
    for (size_t i = 0; i + 2 < data.size(); i += 2) {
        // Units are read little-endian, low byte first.
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            return false;
        text += unit;
    }
    return data[data.size() - 2] == 0 && data[data.size() - 1] == 0;
}

void AppendValue(std::string& out, const Value& value)
{
    // The empty name is the default value and is written as '@', which reading maps back to an
    // empty name.
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    std::u16string text;
    // A string type with data that is not canonical falls through to the hex(N) branch, which
    // keeps its exact bytes.
    if ((value.type == kRegSz || value.type == kRegExpandSz) && CanonicalString(value.data, text)) {
        out += value.type == kRegSz ? "sz:" : "expand_sz:";
        AppendQuoted(out, text);
    } else if (value.type == kRegDword && value.data.size() == 4) {
        // The bytes are taken little-endian and printed as eight hex digits: 0a 00 00 00 gives
        // "dword:0000000a". A dword whose data is not four bytes falls through to "hex(4):".
        const DWORD v = value.data[0] | (DWORD(value.data[1]) << 8) | (DWORD(value.data[2]) << 16) |
                        (DWORD(value.data[3]) << 24);
        out += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHexDigits[(v >> shift) & 0xF];
    } else if (value.type == kRegBinary) {
        out += "hex:";
        AppendHexBytes(out, value.data);
    } else {
        // The type number is written in decimal, so reading restores both the type and the exact
        // bytes of anything not written in a named form.
        out += "hex(" + std::to_string(value.type) + "):";
        AppendHexBytes(out, value.data);
    }
    out += '\n';
}

void AppendKey(std::string& out, const Key& key, const std::string& path)
{
    for (const auto& [name, subkey] : key.Subkeys()) {
        // Each subkey's full path is its parent's path plus a backslash and its escaped name; the
        // root's direct subkeys have no leading backslash.
        std::string subpath = path;
        if (!subpath.empty())
            subpath += '\\';
        AppendKeyName(subpath, subkey->Name());
        // The blank line before each header only separates sections; reading skips empty lines.
        out += "\n[" + subpath + "]\n";
        for (const auto& value : subkey->Values())
            AppendValue(out, value);
        AppendKey(out, *subkey, subpath);
    }
}

// ---- reading ----

bool IsValidUtf8(std::string_view text)
{
    // Only well-formed UTF-8 passes. The lead byte fixes one to three continuation bytes, each of
    // which must be 10xxxxxx. This means that Utf8ToWide later sees only valid scalar values.
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the text; a lead byte cut off at the end
        // fails.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, values past U+10FFFF and encoded surrogates are refused; e.g. C0 80
        // decodes to 0, which is below 0x80.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

int HexValue(char c)
{
    // Both cases are accepted, although the writer emits only lowercase.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Four hex digits at the start of text.
bool ReadUnitHex(std::string_view text, char16_t& unit)
{
    // Exactly four digits are read and anything after them is ignored; the caller advances past
    // them.
    if (text.size() < 4)
        return false;
    unsigned v = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int d = HexValue(text[i]);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    unit = static_cast<char16_t>(v);
    return true;
}

bool ReadHexBytes(std::string_view text, std::vector<BYTE>& data)
{
    // Odd lengths fail; an empty body gives empty data, which is valid.
    if (text.size() % 2 != 0)
        return false;
    data.clear();
    data.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        data.push_back(static_cast<BYTE>((hi << 4) | lo));
    }
    return true;
}

bool ReadDecimal(std::string_view text, DWORD& value)
{
    // At most ten digits, and a 64-bit accumulator, keep the sum from overflowing before the range
    // check; e.g. "4294967296" has ten digits but exceeds 0xFFFFFFFF and fails.
    if (text.empty() || text.size() > 10)
        return false;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFull)
        return false;
    value = static_cast<DWORD>(v);
    return true;
}

// Flushes a run of plain UTF-8 (already validated) into the UTF-16 result.
void FlushRun(std::string_view line, size_t& runStart, size_t end, std::u16string& out)
{
    // The run bounds are byte offsets into the same line; runStart is left at end, so callers
    // reset it past any escape they consume.
    if (end > runStart)
        out += Utf8ToWide(line.substr(runStart, end - runStart));
    runStart = end;
}

// A quoted string starting at pos (which holds the opening quote); pos ends
// after the closing quote.
bool ReadQuoted(std::string_view line, size_t& pos, std::u16string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    size_t i = pos + 1;
    size_t run = i;
    while (i < line.size()) {
        // Bytes are tested raw: UTF-8 continuation and lead bytes are at least 0x80 and are never
        // controls, so only a literal control such as a tab inside quotes fails and must be
        // written \t.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '"') {
            FlushRun(line, run, i, out);
            pos = i + 1;
            return true;
        }
        if (IsControl(c))
            return false;
        if (c != '\\') {
            ++i;
            continue;
        }
        FlushRun(line, run, i, out);
        // A backslash as the last character of the line fails.
        if (i + 1 >= line.size())
            return false;
        const char e = line[i + 1];
        i += 2;
        switch (e) {
        case '\\': out += u'\\'; break;
        case '"': out += u'"'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
            char16_t unit;
            if (!ReadUnitHex(line.substr(i), unit))
                return false;
            out += unit;
            i += 4;
            break;
        }
        default: return false;
        }
        run = i;
    }
    // Reaching the end of the line without a closing quote fails.
    return false;
}

bool ReadKeyName(std::string_view text, std::u16string& name)
{
    name.clear();
    size_t run = 0;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsControl(c))
            return false;
        if (c != '%') {
            ++i;
            continue;
        }
        FlushRun(text, run, i, name);
        char16_t unit;
        // A '%' needs four hex digits after it; e.g. "a%00" fails.
        if (!ReadUnitHex(text.substr(i + 1), unit))
            return false;
        name += unit;
        i += 5;
        run = i;
    }
    FlushRun(text, run, i, name);
    // The check runs on the decoded name, so the length limit counts UTF-16 units, and an escaped
    // backslash such as "%005c" is still refused.
    return IsValidKeyName(name);
}

std::string_view Trim(std::string_view line)
{
    // Trailing '\r' is cut so CRLF files parse; a leading '\r' is not cut and makes the line
    // invalid.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

std::vector<BYTE> StringData(const std::u16string& text)
{
    std::vector<BYTE> data;
    // One terminating zero is always added, so an "sz" line reads back to the canonical form the
    // writer expects.
    data.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        data.push_back(static_cast<BYTE>(c & 0xFF));
        data.push_back(static_cast<BYTE>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

class Parser {
public:
    explicit Parser(Key& root) : root_(root) {}

    bool Parse(std::string_view text)
    {
        if (!IsValidUtf8(text))
            return false;
        bool sawHeader = false;
        size_t start = 0;
        // Using <= lets a last line without a newline be read; when the text ends in '\n', the
        // final empty piece is skipped.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view line = Trim(text.substr(start, end - start));
            start = end + 1;
            // Blank and ';' lines are allowed before the header too.
            if (line.empty() || line.front() == ';')
                continue;
            if (!sawHeader) {
                if (line != kHeader)
                    return false;
                sawHeader = true;
            } else if (!(line.front() == '[' ? KeyLine(line) : ValueLine(line))) {
                return false;
            }
        }
        // Text with only blank or comment lines has no header and fails.
        return sawHeader;
    }

private:
    bool KeyLine(std::string_view line)
    {
        // "[]" is the shortest key line and selects the root.
        if (line.size() < 2 || line.back() != ']')
            return false;
        const std::string_view path = line.substr(1, line.size() - 2);
        Key* key = &root_;
        size_t depth = 0;
        size_t start = 0;
        // "[]" leaves the loop unentered, so the root is selected. Each part is created as needed,
        // so "[a\b]" also creates "a" without declaring it, and a later "[a]" is still accepted.
        while (!path.empty() && start <= path.size()) {
            size_t end = path.find('\\', start);
            if (end == std::string_view::npos)
                end = path.size();
            std::u16string name;
            if (!ReadKeyName(path.substr(start, end - start), name) || ++depth > kMaxKeyDepth)
                return false;
            bool created;
            key = &key->CreateSubkey(name, created);
            start = end + 1;
        }
        // Keys are tracked by address, so a key declared twice fails. This tracking works only
        // because subkeys live behind unique_ptr and the parser removes none.
        if (!declared_.insert(key).second)
            return false;
        current_ = key;
        return true;
    }

    bool ValueLine(std::string_view line)
    {
        // A value line before any key line fails.
        if (!current_)
            return false;
        std::u16string name;
        size_t pos = 0;
        // Only '@' skips quoting; a quoted "" also gives the empty name, so '@' and "" in one key
        // clash as a duplicate.
        if (line.front() == '@') {
            pos = 1;
        } else if (!ReadQuoted(line, pos, name) || name.size() > kMaxValueNameLength) {
            return false;
        }
        // FindValue matches without regard to case, so "Period" and "PERIOD" in one key are a
        // duplicate.
        if (pos >= line.size() || line[pos] != '=' || current_->FindValue(name))
            return false;
        const std::string_view rest = line.substr(pos + 1);
        // The first colon separates kind from body; later colons, e.g. inside a quoted string,
        // belong to the body.
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos)
            return false;
        const std::string_view kind = rest.substr(0, colon);
        const std::string_view body = rest.substr(colon + 1);
        DWORD type;
        std::vector<BYTE> data;
        if (!ReadData(kind, body, type, data))
            return false;
        current_->SetValue(name, type, std::move(data));
        return true;
    }

    static bool ReadData(std::string_view kind, std::string_view body, DWORD& type, std::vector<BYTE>& data)
    {
        if (kind == "sz" || kind == "expand_sz") {
            type = kind == "sz" ? kRegSz : kRegExpandSz;
            std::u16string text;
            size_t pos = 0;
            // Text after the closing quote fails.
            if (!ReadQuoted(body, pos, text) || pos != body.size())
                return false;
            data = StringData(text);
            return true;
        }
        if (kind == "dword") {
            type = kRegDword;
            // One to eight digits always fit in a DWORD; e.g. "a" is stored as 0a 00 00 00.
            if (body.empty() || body.size() > 8)
                return false;
            DWORD v = 0;
            for (char c : body) {
                const int d = HexValue(c);
                if (d < 0)
                    return false;
                v = (v << 4) | static_cast<DWORD>(d);
            }
            data = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                    static_cast<BYTE>(v >> 24)};
            return true;
        }
        if (kind == "hex") {
            type = kRegBinary;
            return ReadHexBytes(body, data);
        }
        // Size above five requires at least one digit inside the parentheses, so "hex()" fails.
        // Any DWORD type number is accepted, 1 to 4 included, which is how "hex(4):0a00" reads
        // back a two-byte dword.
        if (kind.size() > 5 && kind.substr(0, 4) == "hex(" && kind.back() == ')')
            return ReadDecimal(kind.substr(4, kind.size() - 5), type) && ReadHexBytes(body, data);
        return false;
    }

    Key& root_;
    Key* current_ = nullptr;
    std::set<const Key*> declared_;
};

} // namespace

std::string WriteHiveText(const Key& root)
{
    // The header always comes first, even when the tree is empty.
    std::string out(kHeader);
    out += '\n';
    if (!root.Values().empty()) {
        out += "\n[]\n";
        for (const auto& value : root.Values())
            AppendValue(out, value);
    }
    AppendKey(out, root, {});
    return out;
}

bool ParseHiveText(std::string_view text, Key& root)
{
    // Emptied up front, so text refused for size also leaves an empty tree.
    root.Clear();
    if (text.size() > kMaxHiveFileBytes)
        return false;
    if (Parser(root).Parse(text))
        return true;
    // A partly filled tree is discarded on failure.
    root.Clear();
    return false;
}

} // namespace registry
