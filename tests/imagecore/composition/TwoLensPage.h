// The page of the composition tests: a 2 x 1 inch layout holding two
// lenses, the second turned a quarter, each around a layout that holds one
// bitmap image. Bitmap A is held by its element (and stored with it, since
// it has no id); bitmap B is named by the id "B" and served when wanted.
// The first lens is also kept, unplaced, under the key "image", as a pack's
// composite keeps its lens.
#pragma once

#include "CompositionFixture.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/LayoutImage.h"
#include "platform/com/object.h"
#include "platform/storage/storage.h"

inline constexpr double kPageWidth = 2.0;
inline constexpr double kPageHeight = 1.0;
inline constexpr int kDpi = 300;

struct TwoLensPage {
    ComPtr<ILayoutImage> root;
    ComPtr<IBitmapImage> elementA;
    ComPtr<IBitmapImage> elementB;
    ComPtr<IBitmap> bitmapB;

    static constexpr std::array<Bgr, 4> kQuartersA = {Bgr{60, 60, 200}, Bgr{60, 200, 60}, Bgr{200, 60, 60},
                                                      Bgr{128, 128, 128}};
    static constexpr std::array<Bgr, 4> kQuartersB = {Bgr{210, 150, 30}, Bgr{30, 150, 210}, Bgr{210, 30, 150},
                                                      Bgr{90, 90, 90}};

    // Builds the page with the runtime's classes.
    static TwoLensPage Build();

    IImage* Image() const;
};

// Where the page's parts land on a 300 dpi surface: sample points well
// inside each quarter, and points the clipping must leave white.
struct PagePoint {
    int x;
    int y;
    const char* what;
};
// A's quarters (top left, top right, bottom left, bottom right) in the
// first lens.
inline constexpr PagePoint kPointsA[] = {{90, 110, "A top left"},
                                         {210, 110, "A top right"},
                                         {90, 190, "A bottom left"},
                                         {210, 190, "A bottom right"}};
// B's quarters in the turned lens: turned a quarter counter-clockwise, the
// top left quarter lies bottom left, the top right one top left, and so on.
inline constexpr PagePoint kPointsB[] = {{412, 206, "B top left"},
                                         {412, 94, "B top right"},
                                         {487, 206, "B bottom left"},
                                         {487, 94, "B bottom right"}};
// A covers its lens and is cut at the lens's top and bottom; the turned
// lens leaves white around it.
inline constexpr PagePoint kWhitePoints[] = {{150, 60, "above the first lens"},
                                             {150, 240, "below the first lens"},
                                             {20, 150, "left of the first lens"},
                                             {450, 25, "above the turned lens"},
                                             {365, 150, "left of the turned lens"},
                                             {540, 150, "right of the turned lens"}};

// Serves the bitmaps of bitmap elements from a job's "@Bitmaps" storage,
// as the station does: it registers the elements that carry an id by
// rendering the page into a display list, and loads a bitmap when one is
// wanted.
class BitmapServer final : public com::Object<BitmapServer, oztImage::IImageAccessEvents> {
public:
    explicit BitmapServer(IStorage* bitmaps) : bitmaps_(bitmaps) {}

    void Register(IImage* page);
    // Disconnects from every element (they hold the server until then).
    void Unregister();

    STDMETHOD(OnBitmapWanted)(IImage* element) override;
    STDMETHOD(OnBitmapReleased)(IImage* element) override;
    STDMETHOD(OnReserved)(void*) override { return S_FALSE; }

    int wanted = 0;
    int released = 0;

private:
    struct Registration {
        ComPtr<IImage> element;
        std::u16string id;
        DWORD cookie;
    };
    Registration* Find(IImage* element);

    ComPtr<IStorage> bitmaps_;
    std::vector<Registration> registered_;
};
