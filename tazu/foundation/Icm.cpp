#include "tazu/foundation/Icm.h"

#include <climits>
#include <utility>

#include <QByteArray>

#include "Almek/MyException.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/Image.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant_change.h"
#include "platform/com/variant_t.h"
#include "platform/win32/error_codes.h"
#include "tazu/foundation/ImageSource.h"

namespace {

constexpr int kSpaceProfile = -2;
constexpr int kSpaceNone = -1;
constexpr int kSrgb = 1;

// Asks image for T: null when it does not answer T; another failure raises.
template <class T>
ComPtr<T> QueryOrNull(IUnknown* image)
{
    ComPtr<T> result;
    const HRESULT hr = image->QueryInterface(uuidof<T>(), result.AsVoid());
    if (hr == E_NOINTERFACE)
        return nullptr;
    if (FAILED(hr))
        throw CMyException(hr, nullptr, __FILE__, __LINE__);
    return result;
}

} // namespace

// ---- CColorManagement -------------------------------------------------------------

CColorManagement::CColorManagement() : m_settings(std::make_shared<const Settings>()) {}

CColorManagement& CColorManagement::Instance()
{
    static CColorManagement instance;
    return instance;
}

void CColorManagement::SetSettings(SettingsPtr settings)
{
    if (!settings)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    CColorManagement& self = Instance();
    std::lock_guard lock(self.m_lock);
    // The replaced settings go with the parameter, outside the lock.
    self.m_settings.swap(settings);
}

CColorManagement::SettingsPtr CColorManagement::GetSettings()
{
    CColorManagement& self = Instance();
    std::lock_guard lock(self.m_lock);
    return self.m_settings;
}

// ---- IcmSourceSpace ---------------------------------------------------------------

IcmSourceSpace::~IcmSourceSpace() = default;

const std::shared_ptr<ColorSpace>& IcmSourceSpace::GetDefaultSpace()
{
    if (!m_defaultSpace)
        m_defaultSpace = ColorSpace::GetBuiltIn(kSrgb);
    return m_defaultSpace;
}

HCOLORSPACE IcmSourceSpace::GetColorSpaceHandle(const CColorManagement::Settings& settings, IUnknown* image)
{
    const std::shared_ptr<ColorSpace> space = GetImageColorSpace(settings, image);
    return space ? space->GetHandle(settings.renderingIntent) : nullptr;
}

bool IcmSourceSpace::IsSameSpace(const CColorManagement::Settings& settings, IUnknown* image,
                                 const std::shared_ptr<ColorSpace>& space)
{
    if (!space)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    const std::shared_ptr<ColorSpace> own = GetImageColorSpace(settings, image);
    return own && *own->GetData() == *space->GetData();
}

std::shared_ptr<ColorSpace> IcmSourceSpace::getColorSpace(const std::vector<BYTE>& profile)
{
    // QByteArray counts in int; no profile of that size is a valid one.
    if (profile.empty() || profile.size() > static_cast<size_t>(INT_MAX))
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), nullptr, __FILE__, __LINE__);
    // The profile copies the bytes into its file before the constructor returns.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(profile.data()), static_cast<int>(profile.size()));
    return ColorSpace::CreateFromProfile(std::make_shared<ColorProfile>(bytes));
}

// ---- ImageSourceSpace -------------------------------------------------------------

ImageSourceSpace::ImageSourceSpace(std::shared_ptr<CImageSource> job) : m_tagName(nullptr), m_job(std::move(job))
{
    if (!m_job)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    m_tagName = m_job->GetIcmTagName();
}

std::shared_ptr<ColorSpace> ImageSourceSpace::GetImageColorSpace(const CColorManagement::Settings& settings,
                                                                 IUnknown* image)
{
    if (!m_tagName)
        return SettingsSpace(settings);
    int key = 0;
    if (!GetImageIntTag(image, m_tagName, key))
        return GetDefaultSpace();
    if (const auto cached = m_cache.find(key); cached != m_cache.end())
        return cached->second;
    std::shared_ptr<ColorSpace> space = TableSpace(key);
    m_cache.emplace(key, space);
    return space;
}

std::shared_ptr<ColorSpace> ImageSourceSpace::TableSpace(int key)
{
    const IcmEntry* entry = m_job->FindIcmEntry(key);
    // A key the table does not know falls back on the table's entry 0.
    if (!entry && key != 0)
        entry = m_job->FindIcmEntry(0);
    // Without any entry the id is 0: the table cannot say what the image is.
    return entry ? MakeColorSpace(entry->spaceId, entry->profile) : MakeColorSpace(0, {});
}

std::shared_ptr<ColorSpace> ImageSourceSpace::SettingsSpace(const CColorManagement::Settings& settings)
{
    // Key 0 holds the settings' space: a job without a table has no keys.
    if (const auto cached = m_cache.find(0); cached != m_cache.end())
        return cached->second;
    // Only id -2 needs the profile bytes; a built-in or no default space
    // comes without them.
    std::shared_ptr<ColorSpace> space = MakeColorSpace(settings.defaultSpaceId, settings.profile);
    m_cache.emplace(0, space);
    return space;
}

// ---- sRgbSourceSpace --------------------------------------------------------------

std::shared_ptr<ColorSpace> sRgbSourceSpace::GetImageColorSpace(const CColorManagement::Settings&, IUnknown*)
{
    return GetDefaultSpace();
}

// ---- Free functions ---------------------------------------------------------------

std::shared_ptr<ColorSpace> MakeColorSpace(int id, const std::vector<BYTE>& profile)
{
    if (id == kSpaceProfile)
        return IcmSourceSpace::getColorSpace(profile);
    if (id == kSpaceNone)
        return nullptr;
    if (id > 0)
        return ColorSpace::GetBuiltIn(id);
    throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", __FILE__, __LINE__);
}

bool GetImageIntTag(IUnknown* image, const WCHAR* name, int& value)
{
    if (!image)
        return false;
    // Only the runtime's bitmap images carry the tag.
    if (!QueryOrNull<IBitmapImage>(image))
        return false;
    const ComPtr<IImage> element = QueryOrNull<IImage>(image);
    if (!element)
        return false;
    const _bstr_t tagName(name);
    _variant_t tag;
    if (FAILED(element->GetTag(tagName.GetBSTR(), tag.GetAddress())))
        return true;
    const HRESULT hr = VariantChangeType(&tag, &tag, 0, VT_I4);
    if (FAILED(hr) && hr != DISP_E_TYPEMISMATCH)
        return true;
    if (tag.vt != VT_I4 || tag.lVal == 0)
        return false;
    value = tag.lVal;
    return true;
}
