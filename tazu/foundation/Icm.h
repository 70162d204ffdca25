// The station's colour settings and source spaces.
//
// CColorManagement holds the colour-management settings that come from the
// print server with every refresh; each render device takes a snapshot of
// them when it is made. An IcmSourceSpace answers, for one image element
// being drawn, which colour space its pixels are in: ImageSourceSpace from
// the element's colour-space tag and its job's colour table, sRgbSourceSpace
// sRGB for everything (previews).
//
// Colour-space ids, the same in the settings and in a job's table:
// -2 the ICC profile bytes that come with the id, -1 no colour space (the
// image is drawn without a source space), 1..9 the built-in spaces. 0 and
// any other value are invalid.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Almek/IcmBase.h"
#include "platform/com/unknown.h"
#include "platform/gdi/types.h"
#include "platform/win32/types.h"

class CImageSource;

// The process's colour-management settings. Published settings are never
// changed: a new refresh publishes a new object, and whoever holds a
// snapshot keeps reading the one it took.
class CColorManagement {
public:
    struct Settings {
        bool colorManagement = false; // colour management on
        bool softProof = false;       // soft proof on the display
        int renderingIntent = 0;      // 0..3 (see ColorSpace)
        int defaultSpaceId = 0;       // source space of images of jobs without a colour table
        std::vector<BYTE> profile;    // the ICC profile of id -2
    };
    using SettingsPtr = std::shared_ptr<const Settings>;

    // Publishes new settings (GUI thread, after each fetch). Null raises
    // CMyException (E_INVALIDARG) and keeps the current settings.
    static void SetSettings(SettingsPtr settings);
    // A snapshot of the current settings (any thread); never null. Until
    // the first SetSettings, the defaults above.
    static SettingsPtr GetSettings();

private:
    CColorManagement();

    static CColorManagement& Instance();

    // Held only for the copy of the pointer.
    std::mutex m_lock;
    SettingsPtr m_settings;
};

// Which colour space an image element's pixels are in. Belongs to the
// thread that renders with it; its caches take no lock.
class IcmSourceSpace {
public:
    // The element's source space, or null when it has none (it is drawn
    // without a source space). May raise CMyException.
    virtual std::shared_ptr<ColorSpace> GetImageColorSpace(const CColorManagement::Settings& settings,
                                                           IUnknown* image) = 0;

    virtual ~IcmSourceSpace();

    // The built-in sRGB space, made on the first call and kept.
    const std::shared_ptr<ColorSpace>& GetDefaultSpace();

    // The handle of the element's source space for the settings' rendering
    // intent, or null when it has none.
    HCOLORSPACE GetColorSpaceHandle(const CColorManagement::Settings& settings, IUnknown* image);

    // Whether the element's source space is the same space as `space`
    // (false when it has none). A null space raises CMyException
    // (E_INVALIDARG).
    bool IsSameSpace(const CColorManagement::Settings& settings, IUnknown* image,
                     const std::shared_ptr<ColorSpace>& space);

    // A colour space made from an ICC profile. No bytes raise CMyException
    // with HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE).
    static std::shared_ptr<ColorSpace> getColorSpace(const std::vector<BYTE>& profile);

private:
    std::shared_ptr<ColorSpace> m_defaultSpace;
};

// The source spaces of one job's images, for the rendering of one page.
// With a colour table, each image names its entry in the integer tag
// "_Almek_IcmTransform"; an image without that tag (or with 0 in it) is
// taken to be sRGB. Without a table, every image is in the default source
// space of the settings.
class ImageSourceSpace final : public IcmSourceSpace {
public:
    // A null job raises CMyException (E_INVALIDARG).
    explicit ImageSourceSpace(std::shared_ptr<CImageSource> job);

    // Raises CMyException: E_UNEXPECTED when the entry found (or the
    // settings' default) has an invalid id, or the table has neither the
    // image's key nor key 0; HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE) for
    // id -2 without profile bytes; E_INVALIDARG for a built-in id above 9;
    // the failure of the element's QueryInterface; the failures of making a
    // profile. A failure is not kept: the next image of that key tries again.
    std::shared_ptr<ColorSpace> GetImageColorSpace(const CColorManagement::Settings& settings,
                                                   IUnknown* image) override;

private:
    std::shared_ptr<ColorSpace> TableSpace(int key);
    std::shared_ptr<ColorSpace> SettingsSpace(const CColorManagement::Settings& settings);

    const WCHAR* m_tagName; // null when the job has no colour table
    std::shared_ptr<CImageSource> m_job;
    // By tag key (key 0 holds the settings' space for a job without a
    // table); an entry may hold null: that key has no source space.
    std::unordered_map<int, std::shared_ptr<ColorSpace>> m_cache;
};

// sRGB for every element: previews of bitmaps.
class sRgbSourceSpace final : public IcmSourceSpace {
public:
    std::shared_ptr<ColorSpace> GetImageColorSpace(const CColorManagement::Settings& settings,
                                                   IUnknown* image) override;
};

// The colour space of an id (see above) with its profile bytes; null for -1.
// Raises CMyException: E_UNEXPECTED for 0 and ids below -2,
// HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE) for -2 without bytes,
// E_INVALIDARG for ids above 9.
std::shared_ptr<ColorSpace> MakeColorSpace(int id, const std::vector<BYTE>& profile);

// Reads an integer tag of a bitmap image element of the runtime into value.
// False when the element is no bitmap image, offers no IImage, or the tag
// reads as 0 or as something that is no number; true with value set when
// it reads as another number; true with value unchanged when the tag cannot
// be read or its number does not fit. A QueryInterface that fails other
// than with E_NOINTERFACE raises CMyException with its HRESULT. A null
// element has no tag.
bool GetImageIntTag(IUnknown* image, const WCHAR* name, int& value);
