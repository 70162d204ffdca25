// The module's image classes: the nine kinds (ImageClassIds.h), each with
// the function its class factory creates objects with. Every kind is
// registered whether or not this module builds it; only the kinds with a
// creation function are served (DllGetClassObject answers
// CLASS_E_CLASSNOTAVAILABLE for the others).
#pragma once

#include <span>

#include "platform/com/class_factory.h"
#include "vylimage/src/ImageClassIds.h"

namespace vylimage {

struct ImageClass {
    const CLSID* clsid;
    const char16_t* progId;
    // Null for a kind this module does not build.
    com::ClassFactory::CreateFunction create;
};

std::span<const ImageClass> ImageClasses();

// The entry of a class id, or null.
const ImageClass* FindImageClass(REFCLSID clsid);

} // namespace vylimage
