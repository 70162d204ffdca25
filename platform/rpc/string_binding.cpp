/*
 * Converts between StringBindingParts and its text form. Compose puts a backslash before every
 * delimiter in each part. Parse reads one part at a time with ReadPart, which unescapes and stops
 * at the delimiters given, then checks that the expected delimiter follows. The parts go into a
 * local first, so text that fails leaves the caller's parts untouched.
 */
#include "platform/rpc/string_binding.h"

namespace rpc {
namespace {

constexpr char16_t kEscape = u'\\';

bool IsDelimiter(char16_t c)
{
    // The escape counts as a delimiter so that a backslash in a part comes back as itself.
    return c == u'@' || c == u':' || c == u'[' || c == u']' || c == u',' || c == kEscape;
}

void AppendEscaped(std::u16string& out, std::u16string_view part)
{
    for (char16_t c : part) {
        if (IsDelimiter(c))
            out += kEscape;
        out += c;
    }
}

// Reads an escaped part up to the first unescaped character of stops;
// false for an escape with nothing after it.
bool ReadPart(std::u16string_view text, size_t& pos, std::u16string_view stops, std::u16string& part)
{
    part.clear();
    while (pos < text.size()) {
        const char16_t c = text[pos];
        if (c == kEscape) {
            if (pos + 1 >= text.size())
                return false;
            // The escaped character is taken literally, even a stop or another backslash.
            part += text[pos + 1];
            pos += 2;
            continue;
        }
        if (stops.find(c) != std::u16string_view::npos)
            return true;
        part += c;
        ++pos;
    }
    // The end of the text also stops the part, so callers check pos themselves.
    return true;
}

// Whether an unescaped '@' comes before the first unescaped ':'.
bool HasObjectUuid(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        // The escaped character is skipped, so in "x\@y:z" the '@' does not mark an object uuid.
        if (text[i] == kEscape)
            ++i;
        else if (text[i] == u'@')
            return true;
        else if (text[i] == u':')
            return false;
    }
    return false;
}

} // namespace

std::u16string ComposeStringBinding(const StringBindingParts& parts)
{
    std::u16string out;
    // An empty uuid writes no '@', and parsing the result gives an empty uuid back.
    if (!parts.objectUuid.empty()) {
        AppendEscaped(out, parts.objectUuid);
        out += u'@';
    }
    AppendEscaped(out, parts.protSeq);
    out += u':';
    AppendEscaped(out, parts.networkAddress);
    // Options with no endpoint give "[,opts]", which parses back to an empty endpoint.
    if (!parts.endpoint.empty() || !parts.options.empty()) {
        out += u'[';
        AppendEscaped(out, parts.endpoint);
        if (!parts.options.empty()) {
            out += u',';
            AppendEscaped(out, parts.options);
        }
        out += u']';
    }
    return out;
}

RPC_STATUS ParseStringBinding(std::u16string_view text, StringBindingParts& parts)
{
    StringBindingParts read;
    size_t pos = 0;
    if (HasObjectUuid(text)) {
        if (!ReadPart(text, pos, u"@", read.objectUuid))
            return RPC_S_INVALID_STRING_BINDING;
        // Steps over the '@' that ReadPart stopped at.
        ++pos;
    }
    // '@' is a stop as well, so a second unescaped '@' here fails the ':' check.
    if (!ReadPart(text, pos, u"@:[],", read.protSeq) || pos >= text.size() || text[pos] != u':' ||
        read.protSeq.empty())
        return RPC_S_INVALID_STRING_BINDING;
    ++pos;
    // The address may be empty, as in "ncalrpc:".
    if (!ReadPart(text, pos, u"@:[],", read.networkAddress))
        return RPC_S_INVALID_STRING_BINDING;
    if (pos < text.size()) {
        if (text[pos] != u'[')
            return RPC_S_INVALID_STRING_BINDING;
        ++pos;
        if (!ReadPart(text, pos, u"@:[],", read.endpoint) || pos >= text.size())
            return RPC_S_INVALID_STRING_BINDING;
        if (text[pos] == u',') {
            ++pos;
            // ',' is not a stop here, so options may hold unescaped commas: "a:b[e,x,y]" gives the
            // options "x,y".
            if (!ReadPart(text, pos, u"@:[]", read.options) || pos >= text.size())
                return RPC_S_INVALID_STRING_BINDING;
        }
        // The closing bracket must be the last character.
        if (text[pos] != u']' || pos + 1 != text.size())
            return RPC_S_INVALID_STRING_BINDING;
    }
    parts = std::move(read);
    return RPC_S_OK;
}

} // namespace rpc
