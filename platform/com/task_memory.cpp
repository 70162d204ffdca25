/*
 * Task memory on the C heap; a zero size asks for one byte.
 */
#include <cstdlib>

#include "platform/com/unknown.h"

void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
void* CoTaskMemRealloc(void* block, SIZE_T size) { return std::realloc(block, size ? size : 1); }
void CoTaskMemFree(void* block) { std::free(block); }
