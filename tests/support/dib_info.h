// The header of a 24-bit DIB, as the tests make their pictures.
#pragma once

#include "platform/gdi/dib_info.h"
