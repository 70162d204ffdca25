// Numbers in the kernel's text lists (/proc/locks, /proc/self/mountinfo),
// read strictly: a field is a number only when it is one whole and fits.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

// A number in that base that is the whole of text and fits value.
template <typename Number>
bool ParseWholeNumber(std::string_view text, Number& value, int base = 10)
{
    const auto end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && error == std::errc() && at == end;
}
