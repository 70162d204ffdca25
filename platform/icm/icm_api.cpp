/*
 * Implements the image colour management calls of a DC on top of its stored IcmState. Each call
 * that changes a DC reads the state with StateOf into a local value, edits that value and writes
 * it back with SetState only after every check has passed, so a failing call leaves the DC as it
 * was. Colour spaces are registered GDI objects that hold the logical description together with
 * the profile made from it.
 */
#include <algorithm>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/icm/color_directory.h"
#include "platform/icm/color_space_object.h"
#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

using namespace icm;

namespace {

bool ValidDC(HDC dc)
{
    return gdi::LookupDC(dc) != nullptr;
}

// A null pointer gives an empty string, which SetICMProfileW rejects as a missing name.
std::u16string TextOf(LPCWSTR text)
{
    return text ? std::u16string(text, WideLength(text)) : std::u16string();
}

} // namespace

int SetICMMode(HDC dc, int mode)
{
    if (!ValidDC(dc))
        return 0;
    // ICM_QUERY reports the mode without writing the state back. ICM_ON is stored only after
    // DeviceProfile yields a profile, so a DC cannot be switched on without one.
    IcmState state = StateOf(dc);
    switch (mode) {
    case ICM_QUERY: return state.on ? ICM_ON : ICM_OFF;
    case ICM_ON:
        if (!DeviceProfile(state))
            return 0;
        state.on = true;
        break;
    case ICM_OFF:
    case ICM_DONE_OUTSIDEDC: state.on = false; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    SetState(dc, std::move(state));
    return 1;
}

HCOLORSPACE CreateColorSpaceW(const LOGCOLORSPACEW* logical)
{
    if (!logical) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The profile is built before any object exists, so a bad signature, an unknown type or an
    // unreadable file yields no handle at all.
    auto profile = ProfileOfSpace(*logical);
    if (!profile)
        return nullptr;
    auto space = std::make_shared<ColorSpaceObject>();
    space->logical = *logical;
    // The stored copy's file name is forced to end within MAX_PATH characters, so later readers of
    // lcsFilename always find a terminator.
    space->logical.lcsFilename[MAX_PATH - 1] = 0;
    space->profile = std::move(profile);
    return static_cast<HCOLORSPACE>(gdi::RegisterObject(space));
}

BOOL DeleteColorSpace(HCOLORSPACE handle)
{
    auto space = gdi::LookupAs<ColorSpaceObject>(handle);
    if (!space)
        return FALSE;
    // The stock sRGB space is never released: deleting it reports success and its handle keeps
    // working.
    if (space->IsStock())
        return TRUE;
    space.reset();
    return gdi::ReleaseObjectHandle(handle) ? TRUE : FALSE;
}

BOOL GetLogColorSpaceW(HCOLORSPACE handle, LOGCOLORSPACEW* buffer, DWORD size)
{
    auto space = gdi::LookupAs<ColorSpaceObject>(handle);
    if (!space)
        return FALSE;
    if (!buffer || size < sizeof(LOGCOLORSPACEW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, &space->logical, sizeof(LOGCOLORSPACEW));
    return TRUE;
}

HCOLORSPACE SetColorSpace(HDC dc, HCOLORSPACE handle)
{
    if (!ValidDC(dc))
        return nullptr;
    auto space = gdi::LookupAs<ColorSpaceObject>(handle);
    if (!space)
        return nullptr;
    IcmState state = StateOf(dc);
    // A DC that never had SetColorSpace holds no space, and the stock sRGB space is reported as
    // its previous one, as GetColorSpace does.
    const auto previous = state.space ? state.space : StockSpace();
    state.space = space;
    SetState(dc, std::move(state));
    return static_cast<HCOLORSPACE>(previous->Handle());
}

HCOLORSPACE GetColorSpace(HDC dc)
{
    if (!ValidDC(dc))
        return nullptr;
    const IcmState state = StateOf(dc);
    return static_cast<HCOLORSPACE>((state.space ? state.space : StockSpace())->Handle());
}

BOOL SetICMProfileW(HDC dc, LPWSTR fileName)
{
    if (!ValidDC(dc))
        return FALSE;
    const std::u16string name = TextOf(fileName);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string path = ResolveProfilePath(name);
    if (path.empty())
        return FALSE;
    // The file must open as an RGB profile. The path and profile are stored together only after
    // that, so a failed call keeps the previous device profile.
    auto profile = ReadProfileFile(path, true);
    if (!profile)
        return FALSE;
    IcmState state = StateOf(dc);
    state.devicePath = path;
    state.device = std::move(profile);
    SetState(dc, std::move(state));
    return TRUE;
}

BOOL GetICMProfileW(HDC dc, DWORD* size, LPWSTR fileName)
{
    if (!ValidDC(dc))
        return FALSE;
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    IcmState state = StateOf(dc);
    // With no profile set, the default path is reported. A 40-character path needs 40 + 1 = 41,
    // and that need is written back both on success and for a small buffer.
    const std::u16string path = state.devicePath.empty() ? DefaultProfilePath() : state.devicePath;
    if (path.empty())
        return FALSE;
    const DWORD needed = static_cast<DWORD>(path.size() + 1);
    if (!fileName || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(path.begin(), path.end(), fileName);
    fileName[path.size()] = 0;
    *size = needed;
    return TRUE;
}

BOOL ColorMatchToTarget(HDC dc, HDC target, DWORD action)
{
    if (!ValidDC(dc))
        return FALSE;
    IcmState state = StateOf(dc);
    switch (action) {
    case CS_ENABLE: {
        if (!ValidDC(target))
            return FALSE;
        // Proofing uses the target's device profile and the intent of the target's colour space,
        // taking the stock sRGB space when the target has none.
        IcmState proof = StateOf(target);
        auto profile = DeviceProfile(proof);
        if (!profile)
            return FALSE;
        state.proof = std::move(profile);
        state.proofIntent = IntentOf((proof.space ? proof.space : StockSpace())->logical.lcsIntent);
        break;
    }
    case CS_DISABLE: state.proof.reset(); break;
    case CS_DELETE_TRANSFORM:
        state.proof.reset();
        // Besides ending proofing here, this empties the shared transform cache for every DC.
        DropTransforms();
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    SetState(dc, std::move(state));
    return TRUE;
}

BOOL GetColorDirectoryW(LPCWSTR machine, LPWSTR buffer, DWORD* size)
{
    // Only the local machine is served. A non-empty machine name gives ERROR_NOT_SUPPORTED even
    // when size is also null, and a null size alone gives ERROR_INVALID_PARAMETER.
    if (!size || (machine && *machine)) {
        SetLastError(machine && *machine ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string folder = ColorDirectory();
    if (folder.empty())
        return FALSE;
    // Here size counts bytes, unlike GetICMProfileW. With two-byte WCHARs, a 30-character folder
    // needs (30 + 1) * 2 = 62.
    const DWORD needed = static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR));
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(folder.begin(), folder.end(), buffer);
    buffer[folder.size()] = 0;
    *size = needed;
    return TRUE;
}

BOOL CreateProfileFromLogColorSpaceW(const LOGCOLORSPACEW* space, std::vector<BYTE>& profile)
{
    // The output is emptied first, so every failure leaves it empty.
    profile.clear();
    if (!space) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto data = ProfileOfSpace(*space);
    if (!data)
        return FALSE;
    profile = data->bytes;
    return TRUE;
}
