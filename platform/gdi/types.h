// Types and constants of the drawing layer: handles, colours, the bitmap,
// font and transform records, and the codes the drawing calls take.
#pragma once

#include "platform/win32/types.h"

// Distinct handle types, so that a brush is never passed where a pen is
// expected; every one of them converts to HGDIOBJ.
#define RASTELO_GDI_HANDLE(name) \
    struct name##__ {            \
        int unused;              \
    };                           \
    using name = name##__*

// Each use of the macro yields its own pointer type, so HDC and HBRUSH cannot be mixed without a
// cast. Since HGDIOBJ is void*, going back from HGDIOBJ to a specific handle type needs an
// explicit cast. The struct is only a tag: handles are stored, compared and passed as pointers.
RASTELO_GDI_HANDLE(HDC);
RASTELO_GDI_HANDLE(HBITMAP);
RASTELO_GDI_HANDLE(HBRUSH);
RASTELO_GDI_HANDLE(HPEN);
RASTELO_GDI_HANDLE(HFONT);
RASTELO_GDI_HANDLE(HRGN);
RASTELO_GDI_HANDLE(HPALETTE);
RASTELO_GDI_HANDLE(HCOLORSPACE);
#undef RASTELO_GDI_HANDLE

using HGDIOBJ = void*;
using COLORREF = DWORD;
using LPARAM = LONG_PTR;

// ---- colours ----------------------------------------------------------------

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    // Red goes in bits 0-7, green in bits 8-15 and blue in bits 16-23, and the top byte stays
    // zero; for example, RGB(0x12, 0x34, 0x56) gives 0x00563412. Each byte is widened to COLORREF
    // before the shift, so the result is an unsigned DWORD.
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// The three getters undo RGB byte by byte and ignore the top byte; for example,
// GetBValue(0x00563412) is 0x56 and GetRValue of it is 0x12.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// RGB always leaves the top byte zero, so no colour it builds can equal CLR_INVALID. GDI_ERROR has
// the same bit pattern but belongs to DWORD results.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

// ---- records -----------------------------------------------------------------

struct XFORM {
    // The transform maps (x, y) to (x*eM11 + y*eM21 + eDx, x*eM12 + y*eM22 + eDy); the identity is
    // 1, 0, 0, 1, 0, 0.
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
};

// The byte order is blue, green, red, reserved, the same as a 32-bit BGRA pixel in memory. This is
// the reverse of COLORREF, which keeps red in the low byte.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// The sizes are 4+4+4+2+2 plus six 4-byte fields, which makes 40 with no padding. The assertion
// fails if LONG or DWORD is not 4 bytes on the target.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// sizeof(BITMAPINFO) counts only one colour entry, so a buffer for n entries needs
// sizeof(BITMAPINFOHEADER) + n * sizeof(RGBQUAD); for 256 entries that is 40 + 1024 = 1064 bytes.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// The three dsBitfields masks go with a dsBmih.biCompression of BI_BITFIELDS, which is defined
// below.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// lopnWidth is a POINT, and only its x member carries the pen width.
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// lbHatch is pointer-sized. With BS_HATCHED it holds one of the HS_ values below.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// The count is in WCHARs and includes the terminating zero, so a face name holds at most 31
// characters.
inline constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
// Five LONGs (20 bytes), eight BYTEs (8 bytes) and 32 two-byte WCHARs (64 bytes) give 92. The
// assertion therefore also requires WCHAR to be 2 bytes.
static_assert(sizeof(LOGFONTW) == 92);

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// The first twenty fields repeat TEXTMETRICW in the same order, and four ntm fields follow.
// FONTENUMPROCW is typed with TEXTMETRICW*.
struct NEWTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    // ntmFlags holds the NTM_ bits defined further down.
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

struct FONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
};

struct NEWTEXTMETRICEXW {
    NEWTEXTMETRICW ntmTm;
    FONTSIGNATURE ntmFontSig;
};

struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    // elfFullName is twice LF_FACESIZE long, while elfStyle and elfScript are one LF_FACESIZE
    // each.
    WCHAR elfFullName[64];
    WCHAR elfStyle[LF_FACESIZE];
    WCHAR elfScript[LF_FACESIZE];
};

struct PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
};

// The outline metrics of a scalable font. The four name fields are offsets
// from the start of the record to the texts that follow it; they are 0 when
// the caller's buffer holds only the record.
struct OUTLINETEXTMETRICW {
    UINT otmSize;
    TEXTMETRICW otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    UINT_PTR otmpFamilyName;
    UINT_PTR otmpFaceName;
    UINT_PTR otmpStyleName;
    UINT_PTR otmpFullName;
};

// abcA and abcC are signed because they can reach outside the glyph cell. The full advance of a
// glyph is abcA + abcB + abcC.
struct ABC {
    int abcA;
    UINT abcB;
    int abcC;
};

struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

// The printer settings record belongs to the printer layer; the drawing
// calls only pass it on.
struct DEVMODEW;

using FONTENUMPROCW = int (*)(const LOGFONTW*, const TEXTMETRICW*, DWORD fontType, LPARAM);
using GRAYSTRINGPROC = BOOL (*)(HDC, LPARAM data, int count);
using ABORTPROC = BOOL (*)(HDC, int error);

// ---- colour spaces -------------------------------------------------------------

using FXPT2DOT30 = LONG;

struct CIEXYZ {
    FXPT2DOT30 ciexyzX;
    FXPT2DOT30 ciexyzY;
    FXPT2DOT30 ciexyzZ;
};

struct CIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
};

struct LOGCOLORSPACEW {
    DWORD lcsSignature;
    DWORD lcsVersion;
    DWORD lcsSize;
    LONG lcsCSType;
    LONG lcsIntent;
    CIEXYZTRIPLE lcsEndpoints;
    DWORD lcsGammaRed;
    DWORD lcsGammaGreen;
    DWORD lcsGammaBlue;
    WCHAR lcsFilename[MAX_PATH];
};
// The fixed part is 20 bytes of DWORD and LONG fields, 36 bytes of endpoints and 12 bytes of gamma
// values, which is 68. The remaining 520 bytes pin MAX_PATH at 260 two-byte WCHARs.
static_assert(sizeof(LOGCOLORSPACEW) == 588);

// ---- object types and stock objects ---------------------------------------------

inline constexpr DWORD OBJ_PEN = 1;
// These values are returned by the objects' Type(); for example, ColorSpaceObject answers
// OBJ_COLORSPACE. Numbers 4, 9, 12 and 13 are not defined here.
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_PAL = 5;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_MEMDC = 10;
inline constexpr DWORD OBJ_EXTPEN = 11;
inline constexpr DWORD OBJ_COLORSPACE = 14;

// These are stock object indices. HOLLOW_BRUSH is the same index as NULL_BRUSH, so the two names
// give one object. Index 9 is not defined.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// ---- device capabilities -----------------------------------------------------------

inline constexpr int DRIVERVERSION = 0;
// These are device-capability indices. From PHYSICALWIDTH on they are consecutive, and before that
// they step by 2. TECHNOLOGY answers one of the DT_ device types, RASTERCAPS a mask of RC_ bits,
// and COLORMGMTCAPS one of the CM_ values.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int CURVECAPS = 28;
inline constexpr int LINECAPS = 30;
inline constexpr int POLYGONALCAPS = 32;
inline constexpr int TEXTCAPS = 34;
inline constexpr int CLIPCAPS = 36;
inline constexpr int RASTERCAPS = 38;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int SCALINGFACTORX = 114;
inline constexpr int SCALINGFACTORY = 115;
inline constexpr int VREFRESH = 116;
inline constexpr int DESKTOPVERTRES = 117;
inline constexpr int DESKTOPHORZRES = 118;
inline constexpr int BLTALIGNMENT = 119;
inline constexpr int SHADEBLENDCAPS = 120;
inline constexpr int COLORMGMTCAPS = 121;

// These device types share the DT_ prefix with the text-drawing flags further down but form a
// separate int domain; for example, DT_PLOTTER and DT_TOP are both 0.
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int DT_RASCAMERA = 3;
inline constexpr int DT_CHARSTREAM = 4;
inline constexpr int DT_METAFILE = 5;
inline constexpr int DT_DISPFILE = 6;

// These are single bits, so test them with &. A RASTERCAPS answer of 0x801, for example, has
// RC_BITBLT and RC_STRETCHBLT.
inline constexpr int RC_BITBLT = 0x1;
inline constexpr int RC_BANDING = 0x2;
inline constexpr int RC_SCALING = 0x4;
inline constexpr int RC_BITMAP64 = 0x8;
inline constexpr int RC_GDI20_OUTPUT = 0x10;
inline constexpr int RC_DI_BITMAP = 0x80;
inline constexpr int RC_PALETTE = 0x100;
inline constexpr int RC_DIBTODEV = 0x200;
inline constexpr int RC_BIGFONT = 0x400;
inline constexpr int RC_STRETCHBLT = 0x800;
inline constexpr int RC_FLOODFILL = 0x1000;
inline constexpr int RC_STRETCHDIB = 0x2000;

inline constexpr int CM_NONE = 0;
inline constexpr int CM_DEVICE_ICM = 1;
inline constexpr int CM_GAMMA_RAMP = 2;

// ---- raster operations and stretching ------------------------------------------------

inline constexpr DWORD SRCCOPY = 0x00CC0020u;
// The raster operation codes are taken as whole DWORDs and must be kept exactly as written.
inline constexpr DWORD SRCPAINT = 0x00EE0086u;
inline constexpr DWORD SRCAND = 0x008800C6u;
inline constexpr DWORD SRCINVERT = 0x00660046u;
inline constexpr DWORD SRCERASE = 0x00440328u;
inline constexpr DWORD NOTSRCCOPY = 0x00330008u;
inline constexpr DWORD NOTSRCERASE = 0x001100A6u;
inline constexpr DWORD MERGECOPY = 0x00C000CAu;
inline constexpr DWORD MERGEPAINT = 0x00BB0226u;
inline constexpr DWORD PATCOPY = 0x00F00021u;
inline constexpr DWORD PATPAINT = 0x00FB0A09u;
inline constexpr DWORD PATINVERT = 0x005A0049u;
inline constexpr DWORD DSTINVERT = 0x00550009u;
inline constexpr DWORD BLACKNESS = 0x00000042u;
inline constexpr DWORD WHITENESS = 0x00FF0062u;

// Each STRETCH_ name is an alias of the older name with the same value, so both spellings select
// modes 1 to 4.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

// These are values for biCompression. The DIB_ values say whether colour-table entries are
// RGBQUADs or palette indices.
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

// ---- pens, brushes, regions ----------------------------------------------------------

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
// The mask keeps only the style from a pen style word that carries other bits; for example,
// 0x10005 & PS_STYLE_MASK is 5, which is PS_NULL.
inline constexpr int PS_STYLE_MASK = 0xF;

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
// BS_HOLLOW is the same value as BS_NULL.
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;

// These hatch values go in LOGBRUSH::lbHatch when lbStyle is BS_HATCHED.
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// These are background modes; 0 is neither of them.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// These are polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Region results (ERROR is spelled RGN_ERROR here; the bare name collides too
// easily).
inline constexpr int RGN_ERROR = 0;
// Every successful region result is above RGN_ERROR, and the value tells the region's shape.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// These are region-combining modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// ---- coordinate spaces -------------------------------------------------------------

inline constexpr int MM_TEXT = 1;
// These are mapping modes; MM_TEXT is 1, not 0.
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// A world transform given as an XFORM takes effect only in GM_ADVANCED.
inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;

// These are the modes for changing the world transform: reset it, or multiply the given XFORM on
// the left or the right of the current one.
inline constexpr DWORD MWT_IDENTITY = 1;
inline constexpr DWORD MWT_LEFTMULTIPLY = 2;
inline constexpr DWORD MWT_RIGHTMULTIPLY = 3;

// ---- fonts and text ------------------------------------------------------------------

inline constexpr int FW_DONTCARE = 0;
// lfWeight takes these values, which are multiples of 100; FW_DONTCARE leaves the choice open.
inline constexpr int FW_THIN = 100;
inline constexpr int FW_EXTRALIGHT = 200;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_EXTRABOLD = 800;
inline constexpr int FW_HEAVY = 900;

// These go in lfCharSet.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;

// These go in lfOutPrecision. CLIP_DEFAULT_PRECIS belongs to lfClipPrecision.
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_STRING_PRECIS = 1;
inline constexpr BYTE OUT_CHARACTER_PRECIS = 2;
inline constexpr BYTE OUT_STROKE_PRECIS = 3;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_DEVICE_PRECIS = 5;
inline constexpr BYTE OUT_RASTER_PRECIS = 6;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE OUT_OUTLINE_PRECIS = 8;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;

// These go in lfQuality.
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;

// Pitch sits in the low bits and family in the high nibble, combined with |; for example,
// FIXED_PITCH | FF_MODERN is 0x31.
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// tmPitchAndFamily bits. TMPF_FIXED_PITCH set means a variable-pitch font.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
// These bits are OR-ed together in tmPitchAndFamily, so test each one with &.
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE TMPF_DEVICE = 0x08;

// These bits arrive in the fontType argument of FONTENUMPROCW.
inline constexpr DWORD RASTER_FONTTYPE = 0x1;
inline constexpr DWORD DEVICE_FONTTYPE = 0x2;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x4;

// These bits arrive in NEWTEXTMETRICW::ntmFlags.
inline constexpr DWORD NTM_ITALIC = 0x1;
inline constexpr DWORD NTM_BOLD = 0x20;
inline constexpr DWORD NTM_REGULAR = 0x40;
inline constexpr DWORD NTM_PS_OPENTYPE = 0x20000;
inline constexpr DWORD NTM_TT_OPENTYPE = 0x40000;
inline constexpr DWORD NTM_TYPE1 = 0x100000;

// The horizontal values 0, 2 and 6 share bits, so align & TA_RIGHT is also nonzero for TA_CENTER.
// Compare align & 6 against a value instead. The same holds vertically: TA_BASELINE (24) contains
// TA_BOTTOM's bit 8.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT TA_RTLREADING = 256;

// These are option bits for extended text output, combined with |.
inline constexpr UINT ETO_OPAQUE = 0x2;
inline constexpr UINT ETO_CLIPPED = 0x4;
inline constexpr UINT ETO_GLYPH_INDEX = 0x10;
inline constexpr UINT ETO_PDY = 0x2000;

// DT_TOP and DT_LEFT are 0, so they cannot be tested for; they apply whenever no other vertical or
// horizontal bit is set.
inline constexpr UINT DT_TOP = 0x0;
inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_BOTTOM = 0x8;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_EXPANDTABS = 0x40;
inline constexpr UINT DT_TABSTOP = 0x80;
inline constexpr UINT DT_NOCLIP = 0x100;
inline constexpr UINT DT_EXTERNALLEADING = 0x200;
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr UINT DT_NOPREFIX = 0x800;
inline constexpr UINT DT_INTERNAL = 0x1000;
inline constexpr UINT DT_EDITCONTROL = 0x2000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
inline constexpr UINT DT_MODIFYSTRING = 0x10000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
inline constexpr UINT DT_HIDEPREFIX = 0x100000;
inline constexpr UINT DT_PREFIXONLY = 0x200000;

// ---- colour management -------------------------------------------------------------

inline constexpr int ICM_OFF = 1;
// These are colour management modes; ICM_QUERY asks for the current mode.
inline constexpr int ICM_ON = 2;
inline constexpr int ICM_QUERY = 3;
inline constexpr int ICM_DONE_OUTSIDEDC = 4;

// These are colour-space control values.
inline constexpr DWORD CS_ENABLE = 1;
inline constexpr DWORD CS_DISABLE = 2;
inline constexpr DWORD CS_DELETE_TRANSFORM = 3;

// StockSpace puts this value in lcsSignature.
inline constexpr DWORD LCS_SIGNATURE = 0x50534F43u; // 'PSOC'
// StockSpace sets lcsCSType to LCS_sRGB.
inline constexpr LONG LCS_CALIBRATED_RGB = 0;
inline constexpr LONG LCS_sRGB = 0x73524742;                // 'sRGB'
inline constexpr LONG LCS_WINDOWS_COLOR_SPACE = 0x57696E20; // 'Win '

// IntentOf maps BUSINESS to saturation, GRAPHICS to relative colorimetric and ABS_COLORIMETRIC to
// absolute colorimetric. IMAGES, like any other value, maps to perceptual.
inline constexpr LONG LCS_GM_BUSINESS = 1;
inline constexpr LONG LCS_GM_GRAPHICS = 2;
inline constexpr LONG LCS_GM_IMAGES = 4;
inline constexpr LONG LCS_GM_ABS_COLORIMETRIC = 8;
