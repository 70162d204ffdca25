// The source-space suite's private folders, ICC profiles made with
// LittleCMS, and image elements whose answers a test chooses.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/variant_t.h"
#include "platform/win32/types.h"
#include "tazu/foundation/IcmTable.h"

class CImageSource;

namespace icm_test {

using Bytes = std::vector<BYTE>;

// TMPDIR (where profiles become temporary files) and
// RASTELO_COLOR_DIRECTORY point here for the whole suite.
std::filesystem::path TempFolder();
// Temporary profile files ("ICM*") left in TempFolder().
size_t ProfileFileCount();

// A version 2 RGB profile whose 'desc' tag reads description.
Bytes RgbProfile(const std::string& description);

// How an element answers.
struct ElementSetup {
    HRESULT bitmapImage = S_OK; // QueryInterface for IBitmapImage
    HRESULT image = S_OK;       // QueryInterface for IImage
    HRESULT getTag = S_OK;      // IImage::GetTag
    _variant_t tag;             // the value GetTag gives when it succeeds
};

// A bitmap image element of the runtime, as far as its tag is concerned.
ComPtr<IUnknown> MakeElement(const ElementSetup& setup);
// An element whose integer tag holds key.
ComPtr<IUnknown> TaggedElement(LONG key);
// An element that is no bitmap image.
ComPtr<IUnknown> PlainElement();
// The tag name the element was last asked for (empty when none).
std::u16string LastTagName(IUnknown* element);

// A job source over a file that does not exist (nothing to dispose of),
// with the given colour table, or none.
std::shared_ptr<CImageSource> Job(const IcmTable* table);

} // namespace icm_test
