/*
 * Encodes bytes as Base64 text, taking each 3 input bytes to 4 characters. The one or two bytes
 * left at the end are padded with "=".
 */
#include "Almek/Base64.h"

std::string Base64Encode(const void* bytes, size_t length, bool urlSafe)
{
    static constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const char* alphabet = urlSafe ? kUrlSafe : kStandard;
    const auto* in = static_cast<const unsigned char*>(bytes);

    std::string out;
    // Room for padded output: 5 bytes take (5 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // The 3 bytes form one 24-bit value, which is cut into four 6-bit indexes into the
        // alphabet.
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    const size_t rest = length - i;
    // One leftover byte gives 2 characters plus "==", and two leftover bytes give 3 plus "=".
    if (rest == 1) {
        const unsigned v = in[i] << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}
