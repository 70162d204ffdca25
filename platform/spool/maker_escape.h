// The maker's private printer escape: what the station sends through
// ExtEscape and what the maker's driver answers. Every input buffer opens
// with a 20-byte header: the sub-code (32-bit little-endian) and the
// identification value. All numbers are 32-bit little-endian.
//
//   sub-code        input                                   output
//   kIdentify       header                                  16 bytes: kAnswer
//   kJobTextSize    header                                  N: bytes of the kJobText buffer
//   kJobText        header + text, zero-terminated (N)      none
//   kCutter         header + 1                              4 values: unused, unused,
//                                                           positions in direction 1, in direction 2
//   kCutPositions   header + 1 + count 1 + count 2          none
//                   + positions (micrometres) + 4 zero bytes
//
// A result of 0 or below is a failure.
#pragma once

#include <array>
#include <cstddef>

#include "platform/win32/types.h"

namespace spool::maker_escape {

inline constexpr int kEscape = 0x7F00;

inline constexpr DWORD kIdentify = 0x00;
inline constexpr DWORD kJobTextSize = 0x30;
inline constexpr DWORD kJobText = 0x31;
inline constexpr DWORD kCutter = 0x40;
inline constexpr DWORD kCutPositions = 0x41;

inline constexpr size_t kHeaderSize = 20;
inline constexpr size_t kAnswerSize = 16;
inline constexpr size_t kCutterAnswerSize = 16;
// Header, the constant 1 and the two counts; the positions and a closing
// zero word follow.
inline constexpr size_t kCutPositionsFixedSize = kHeaderSize + 12;
// Which cutter the kCutter and kCutPositions calls mean: the one there is.
inline constexpr DWORD kCutterNumber = 1;

// The value every call carries, and the answer to kIdentify that marks the
// maker's driver.
inline constexpr std::array<BYTE, 16> kIdentification = {0x4B, 0x57, 0x5A, 0x45, 0x73, 0x63, 0x61, 0x70,
                                                         0x9E, 0x21, 0x6D, 0x03, 0xB8, 0x5F, 0xC4, 0x17};
inline constexpr std::array<BYTE, 16> kAnswer = {0xD2, 0x0A, 0x91, 0x6C, 0x3B, 0xE7, 0x58, 0x44,
                                                 0xA6, 0x1F, 0x02, 0x9D, 0x70, 0xC5, 0x3E, 0x81};

inline void StoreDword(BYTE* at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

inline DWORD LoadDword(const BYTE* at)
{
    return DWORD(at[0]) | (DWORD(at[1]) << 8) | (DWORD(at[2]) << 16) | (DWORD(at[3]) << 24);
}

} // namespace spool::maker_escape
