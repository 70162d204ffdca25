// Base64 text of bytes (RFC 4648), standard or URL-safe alphabet.
#pragma once

#include <cstddef>
#include <string>

std::string Base64Encode(const void* bytes, size_t length, bool urlSafe);
