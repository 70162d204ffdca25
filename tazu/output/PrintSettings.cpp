#include "tazu/output/PrintSettings.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Source-space codes of the block and the ids they give.
constexpr BYTE kSourceNone = 0;
constexpr BYTE kSourceSkipped = 128;
constexpr BYTE kSourceProfile = 255;
constexpr int kSpaceProfile = -2;
constexpr int kSpaceNone = -1;
constexpr int kSpaceNotGiven = 0;
constexpr BYTE kOutputImageFiles = 2;

bool IsKnownStamp(DWORD stamp)
{
    return stamp == PrintSettings::kStampFirst || stamp == PrintSettings::kStampSecond ||
           stamp == PrintSettings::kStampRotation || stamp == PrintSettings::kStampSharpen;
}

BYTE ReadByte(Archive& in)
{
    BYTE value = 0;
    in >> value;
    return value;
}

WORD ReadWord(Archive& in)
{
    WORD value = 0;
    in >> value;
    return value;
}

CString ReadString(Archive& in)
{
    CString value;
    in >> value;
    return value;
}

// A 32-bit length and that many bytes; a length beyond the bytes left
// raises EndOfFile before more than those bytes are taken.
std::vector<BYTE> ReadCountedBytes(Archive& in)
{
    DWORD length = 0;
    in >> length;
    return in.ReadBytes(length);
}

void ReadColour(Archive& in, BYTE mode, CColorManagement::Settings& colour)
{
    colour.colorManagement = mode != 0;
    colour.softProof = mode == 2;
    if (mode == 0)
        return;
    const BYTE intent = ReadByte(in);
    colour.renderingIntent = intent >= 1 && intent <= 4 ? intent - 1 : 0;
    const BYTE source = ReadByte(in);
    if (source == kSourceNone) {
        colour.defaultSpaceId = kSpaceNone;
    } else if (source == kSourceProfile) {
        colour.defaultSpaceId = kSpaceProfile;
        colour.profile = ReadCountedBytes(in);
    } else if (source >= 1 && source <= 9) {
        colour.defaultSpaceId = source;
    } else {
        if (source == kSourceSkipped) {
            BYTE skipped[9 * 4];
            in.ReadExact(skipped, sizeof(skipped));
        }
        colour.defaultSpaceId = kSpaceNotGiven;
    }
}

// The limit is a float from the print server; only a finite value that a
// 32-bit integer holds can be truncated to one.
LONG RotationLimit(float inches)
{
    if (!std::isfinite(inches) || inches <= -2147483648.0f || inches >= 2147483648.0f)
        throw Archive::Exception("The rotation limit from the print server is not a finite 32-bit number of inches",
                                 __FILE__, __LINE__);
    return static_cast<LONG>(inches);
}

void ReadPrinter(Archive& in, OutputSettings& output)
{
    PrinterSelection printer(ReadString(in));
    const std::vector<BYTE> devMode = ReadCountedBytes(in);
    printer.SetDevMode(devMode.data(), devMode.size());
    output.SetPrinter(printer);
}

void ReadImageFiles(Archive& in, DWORD stamp, OutputSettings& output)
{
    output.targetPrinterName = ReadString(in);
    output.resolution = ReadWord(in);
    output.imageFormat = ReadWord(in);
    output.imageQuality = ReadWord(in);
    output.rotation = ReadByte(in);
    output.rotationLimit = 0;
    output.rotationFlags = 0;
    if (stamp == PrintSettings::kStampRotation || stamp == PrintSettings::kStampSharpen) {
        float limit = 0;
        in >> limit;
        output.rotationLimit = RotationLimit(limit);
        output.rotationFlags = static_cast<signed char>(ReadByte(in));
    }
    if (stamp == PrintSettings::kStampSharpen) {
        output.sharpen.On = 1;
        output.sharpen.Kernel = ReadWord(in);
        output.sharpen.Strength = ReadWord(in);
    }
}

// Prefix, suffix and extension become parts of output file names, joined
// to the batch number and the output folder; the print server must not be
// able to place files elsewhere through them. Dots alone cannot leave the
// folder ("Proof..v2" names a file in it); only a part that is a folder
// reference by itself ("." or "..") or holds a separator could.
void CheckFileNamePart(const CString& part, const char* what)
{
    const std::u16string& text = part.str();
    const char* problem = nullptr;
    if (text.find_first_of(u"/\\") != std::u16string::npos)
        problem = "a path separator";
    else if (text == u"." || text == u"..")
        problem = "a folder reference";
    else
        for (char16_t c : text)
            if (c < 0x20 || c == 0x7F)
                problem = "a control character";
    if (problem)
        throw Archive::Exception(("The " + std::string(what) + " from the print server holds " + problem).c_str(),
                                 __FILE__, __LINE__);
}

// A block holds its stamp's fields and nothing more: bytes after them mean
// the block was written in another layout than its stamp names, and its
// fields were read from the wrong places.
void CheckWholeBlockRead(ArchiveMemory& in, DWORD stamp)
{
    const DWORD left = in.Position() < in.Size() ? in.Size() - in.Position() : 0;
    if (left == 0)
        return;
    char text[120];
    std::snprintf(text, sizeof(text), "The settings block of stamp 0x%06X holds %u bytes after its fields",
                  static_cast<unsigned>(stamp), static_cast<unsigned>(left));
    throw Archive::Exception(text, __FILE__, __LINE__);
}

LONG Placement(BYTE code) { return code >= 1 && code <= 9 ? code : 0; }

} // namespace

PrintSettings::PrintSettings(const void* data, DWORD size) : ArchiveMemory(data, size) {}

PrintSettings::~PrintSettings() = default;

void PrintSettings::Read(CColorManagement::Settings& colour, OutputSettings& output)
{
    DWORD stamp = 0;
    *this >> stamp;
    if (!IsKnownStamp(stamp))
        throw Archive::BadSchema(__FILE__, __LINE__);

    CColorManagement::Settings readColour;
    OutputSettings read;
    const BYTE colourMode = ReadByte(*this);
    ReadColour(*this, colourMode, readColour);

    const bool imageFiles = ReadByte(*this) == kOutputImageFiles;
    read.outputType = imageFiles ? OutputSettings::ImageFiles : OutputSettings::Printer;
    if (imageFiles)
        ReadImageFiles(*this, stamp, read);
    else
        ReadPrinter(*this, read);
    if (colourMode != 0)
        read.outputProfile = ReadCountedBytes(*this);

    const BYTE paper = ReadByte(*this);
    read.paperMode = paper == 3 ? OutputSettings::CustomSize
                     : paper == 1 || paper == 2 ? OutputSettings::PickPaper
                                                : OutputSettings::KeepPaper;
    read.customPapersOnly = paper == 2 ? 1 : 0;
    ReadByte(*this); // carried by the print server, used by nothing here
    read.bitmapPlacement = Placement(ReadByte(*this));
    read.jobPlacement = Placement(ReadByte(*this));
    read.bitmapIndexLine = ReadByte(*this) != 0 ? 1 : 0;
    read.jobIndexLine = ReadByte(*this) != 0 ? 1 : 0;
    const BYTE parts = ReadByte(*this);
    read.splitIntoParts = parts != 0 ? 1 : 0;
    read.repeatedPartsOnce = (parts & 0x02) != 0 ? 1 : 0;
    ReadByte(*this); // ignored
    read.SetOutputFolder(ReadString(*this));
    read.fileNamePrefix = ReadString(*this);
    read.fileNaming = ReadByte(*this) == 2 ? 1 : 0;
    read.fileNameSuffix = ReadString(*this);
    read.fileExtension = ReadString(*this);
    read.lutName = ReadString(*this);
    CheckWholeBlockRead(*this, stamp);

    CheckFileNamePart(read.fileNamePrefix, "file-name prefix");
    CheckFileNamePart(read.fileNameSuffix, "file-name suffix");
    CheckFileNamePart(read.fileExtension, "file extension");

    // The output first: its copy may fail; the colour settings then move
    // in without failing.
    output = read;
    colour = std::move(readColour);
}
