// A vylImage element's persisted record, as page images carry them: the
// first byte chooses the kind (the tests' own kind, then every kind the
// library builds, in its table's order), the rest is loaded into a new
// image of that kind, which is then drawn, listed, cloned and saved.
#include <vector>

#include "FuzzEnvironment.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_ptr.h"
#include "vylimage/base/TestKind.h"
#include "vylimage/src/ImageClasses.h"
#include "vylimage/src/ImageFromBytes.h"

namespace fuzz {

namespace {

// The kinds an input can choose. A kind the library builds joins by its
// line in the library's class table.
std::vector<com::ClassFactory::CreateFunction> Kinds()
{
    std::vector<com::ClassFactory::CreateFunction> kinds{CTestKindImage::CreateObject};
    for (const vylimage::ImageClass& c : vylimage::ImageClasses())
        if (c.create)
            kinds.push_back(c.create);
    return kinds;
}

} // namespace

void VylImage(Input input)
{
    if (input.empty())
        return;
    EnsureEnvironment();
    static const std::vector<com::ClassFactory::CreateFunction> kinds = Kinds();
    ComPtr<IUnknown> object;
    if (FAILED(kinds[input[0] % kinds.size()](IID_IUnknown, object.AsVoid())) || !object)
        Fail("an image kind cannot be created");
    if (FAILED(vylimage::LoadImageFromBytes(object.Get(), input.subspan(1))))
        return;
    ComPtr<IImage> image;
    if (FAILED(object.QueryInterface(image)))
        Fail("a loaded element is no image");
    UseImage(image.Get());
}

} // namespace fuzz
