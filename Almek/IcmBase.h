// The colour base: colour spaces (the nine built-in RGB spaces and spaces
// given by ICC profiles), the profiles behind them, and IcmBase, which sets
// up the image colour management of a device context for each image drawn
// into it and restores the context's former state afterwards.
//
// Nothing here converts pixels: colour spaces and profiles are selected into
// device contexts, whose drawing converts what is drawn.
#pragma once

#include <memory>
#include <mutex>

#include <QByteArray>

#include "Almek/IccProfileReader.h"
#include "Almek/ProfilePath.h"
#include "oztImage/Bitmap.h"
#include "oztImage/Image.h"
#include "oztImage/RenderIcm.h"
#include "platform/gdi/types.h"
#include "platform/mfc/cstring.h"

// An ICC profile held as a temporary file (prefix "ICM", in the temporary
// folder), kept open for reading and shared for reading only, so that it
// can be neither changed nor deleted while the profile lives. The file is
// deleted with the profile. Shared through std::shared_ptr.
class ColorProfile {
public:
    using Description = IccDescription;

    // Where a reader puts the profile's bytes. Write raises CMyException
    // when the bytes cannot all be written.
    class ProfileStream {
    public:
        virtual void Write(const void* data, DWORD size) = 0;

    protected:
        ~ProfileStream() = default;
    };

    // Pushes a profile's bytes into a stream.
    class ProfileReader {
    public:
        virtual void Read(ProfileStream& stream) = 0;

    protected:
        ~ProfileReader() = default;
    };

    // Both raise CMyException (the system error) when the file cannot be
    // made, written whole or reopened; no file is left behind then.
    explicit ColorProfile(const QByteArray& bytes);
    explicit ColorProfile(ProfileReader& reader);
    ~ColorProfile();
    ColorProfile(const ColorProfile&) = delete;
    ColorProfile& operator=(const ColorProfile&) = delete;

    // The temporary file's path: the name given to the colour calls.
    const CString& GetFileName() const { return m_fileName; }

    // The profile's texts, read on the first call. A profile that is not
    // acceptable raises CMyException with HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE);
    // one that cannot be opened, with the system error.
    const Description& GetDescription() const;

private:
    void Create(ProfileReader& reader);

    CString m_fileName;
    HANDLE m_file = nullptr;
    mutable std::mutex m_descriptionMutex;
    mutable std::unique_ptr<Description> m_description;
};

// A colour space: a shared definition and the colour-space handles made
// from it, one per rendering intent. Shared through std::shared_ptr.
//
// Rendering intents: 0 images (perceptual), 1 graphics (relative
// colorimetric), 2 business (saturation), 3 absolute colorimetric.
class ColorSpace {
public:
    struct Data {
        enum Flags : BYTE {
            kBuiltIn = 0x01,    // builtIn is valid
            kCalibrated = 0x02, // gamma and matrix are valid
            kProfile = 0x04,    // profile is held
        };
        BYTE flags = 0;
        LONG builtIn = 0; // 1..9
        float gamma[3] = {0, 0, 0}; // red, green, blue
        // RGB to XYZ relative to D50, column by column: X, Y, Z of red, then
        // of green, then of blue.
        float matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::shared_ptr<ColorProfile> profile;

        // Whether two definitions describe the same space: the same
        // object; two built-in spaces of one index; two calibrated spaces
        // with bitwise equal values; two profiles of the same profile
        // object or with equal descriptions (letter case aside); a built-in
        // space and a profile whose description is one of its names. An
        // empty description equals nothing. Reading a description may raise.
        bool operator==(const Data& other) const;
    };

    // A new colour space over the shared definition of a built-in space
    // (made once per process); another index raises CMyException
    // (E_INVALIDARG).
    static std::shared_ptr<ColorSpace> GetBuiltIn(int index);
    static std::shared_ptr<ColorSpace> CreateFromProfile(std::shared_ptr<ColorProfile> profile);

    explicit ColorSpace(std::shared_ptr<const Data> data);
    ~ColorSpace();
    ColorSpace(const ColorSpace&) = delete;
    ColorSpace& operator=(const ColorSpace&) = delete;

    // The handle for a rendering intent 0..3, made on first use and kept
    // until the colour space is destroyed. Raises CMyException: E_INVALIDARG
    // for another intent, E_UNEXPECTED for a definition with neither values
    // nor profile, the system error when the handle cannot be made (the
    // next call tries again).
    HCOLORSPACE GetHandle(int intent);

    const std::shared_ptr<const Data>& GetData() const { return m_data; }

private:
    std::shared_ptr<const Data> m_data;
    std::mutex m_mutex;
    HCOLORSPACE m_handles[4] = {nullptr, nullptr, nullptr, nullptr};
};

// What IcmBase asks the caller while it draws an image.
class IcmTransform {
public:
    // True for printer output.
    virtual bool IsPrinter() = 0;
    // True when the image is drawn without colour management.
    virtual bool IsBypassed(IUnknown* image) = 0;
    // The image's source colour space, or null.
    virtual HCOLORSPACE GetSourceSpace(IUnknown* image) = 0;
    // The output profile's file name.
    virtual CString GetOutputProfile() = 0;
    // The file name of the profile of the device being simulated.
    virtual CString GetProofProfile() = 0;
    // The colour space of images without one of their own.
    virtual HCOLORSPACE GetDefaultSpace() = 0;

protected:
    ~IcmTransform() = default;
};

// The image colour management of one device context while images are drawn
// into it. Belongs to the thread that draws with it.
class IcmBase : public oztImage::IRenderIcmCallback {
public:
    // With a DC, its ICM mode is kept (and with colour management its colour
    // space and device profile) to be restored at destruction.
    IcmBase(HDC dc, bool softProof, bool colorManagement);
    ~IcmBase() override;
    IcmBase(const IcmBase&) = delete;
    IcmBase& operator=(const IcmBase&) = delete;

    // Sets up dc for drawing image: ICM off for a bypassed image (and, on a
    // printer, for an image without a source space); otherwise the source
    // space, the output profile and, with soft proofing on a display, the
    // proof target. Exceptions of the transform pass through.
    HRESULT Apply(HDC dc, IUnknown* image, IcmTransform& transform);

    // Draws a bitmap object (IBitmap::Draw's arguments); E_FAIL without a DC.
    HRESULT DrawBitmap(IcmTransform& transform, IBitmap* bitmap, const RECT* target, const RECT* source, DWORD rop);

    // Draws an image element (IImage::Draw's arguments); an element that
    // offers IRenderIcm is drawn element by element through PrepareDC.
    // E_FAIL without a DC.
    HRESULT DrawImage(IcmTransform& transform, IImage* image, const ImageDrawContext* context,
                      const oztImage::Geometry* geometry, const ImageClipFrame* clip, int drawFlags);

    // Called by an element before each of its sub-elements during DrawImage:
    // Apply with the transform of that call. Never throws: a failure becomes
    // its HRESULT and the thread's error information.
    HRESULT PrepareDC(HDC dc, IUnknown* element) override;

private:
    HRESULT Select(HDC dc, HCOLORSPACE source, const CString& output, const CString& proof);

    bool m_softProof;
    HDC m_dc;
    HDC m_proofDC = nullptr;
    bool m_colorManagement;
    IcmTransform* m_transform = nullptr;
    int m_savedMode = 0;
    HCOLORSPACE m_savedSpace = nullptr;
    CString m_savedProfile;
};

// A neutral profile (white endpoints, linear curves) in a temporary file
// that stays open for the life of the process; made once, from whichever
// thread asks first. Raises CMyException (the system error) when it cannot
// be made; the next call tries again.
class NeutralProfile {
public:
    static const CString& GetFileName();
};

// The sRGB profile in a temporary file kept for the life of the process,
// for devices that do not say what their pixels are; made and failing as
// the neutral profile.
class SrgbProfile {
public:
    static const CString& GetFileName();
};
