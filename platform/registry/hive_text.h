// The text form of a hive file: UTF-8, one line per key and per value,
// readable and editable by hand.
//
//   Rastelo registry hive 1
//
//   [Software\Kallowind\Rastelo\General]
//   @=sz:"default value"
//   "Period"=dword:0000000a
//   "Packs"=hex:0100ff
//   "Odd"=hex(7):410000000000
//
// Key lines give the full path below the hive's root ("[]" is the root);
// a character that cannot stand in a key line is written %XXXX (its UTF-16
// code unit in hex). Value names and strings are quoted with the escapes
// \\ \" \n \r \t and \uXXXX. Strings ("sz", "expand_sz") carry their text
// and are stored with one terminating zero; any data that is not exactly
// that, and every other type, is written as hex bytes with its type number.
// Lines that are empty or start with ";" are ignored.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/key_tree.h"

namespace registry {

// A hive file larger than this is refused, and no write makes one.
inline constexpr size_t kMaxHiveFileBytes = 64u << 20;

std::string WriteHiveText(const Key& root);

// Parses a whole hive file into root (emptied first). False for anything
// malformed: a bad header, bad UTF-8, a bad line, a name or depth beyond
// the limits, a key declared twice or a value set twice in one key.
bool ParseHiveText(std::string_view text, Key& root);

} // namespace registry
