// PrintSettings: reads the print server's settings block, the archive of
// its output and colour-management settings.
//
// The block opens with a 32-bit stamp naming its form; the rotation limit
// and flags of image output exist from kStampRotation on, the sharpening
// from kStampSharpen on. Then: the colour-management mode byte (0 off, 2 on
// with soft proof, any other on) and, with colour management on, the
// rendering-intent code and the source-space code (255: an ICC profile
// follows; 128: nine 32-bit values follow); the output kind (2 image files,
// any other a printer) with the printer's name and DEVMODE, or the target
// printer name and the image-file fields; with colour management on, the
// output profile; then the paper code, a flag byte, the two placements, the
// two index-line flags, the parts byte, a byte, the output folder, the
// file-name prefix, the naming code, the suffix, the extension and the LUT
// name.
#pragma once

#include "Almek/Archive.h"
#include "tazu/foundation/Icm.h"
#include "tazu/output/OutputSettings.h"

class PrintSettings : public ArchiveMemory {
public:
    static constexpr DWORD kStampFirst = 0x2569E3;
    static constexpr DWORD kStampSecond = 0x256C22;
    static constexpr DWORD kStampRotation = 0x256CC2;
    static constexpr DWORD kStampSharpen = 0x2574CA;

    // Attaches to the block; the caller keeps it alive while reading.
    PrintSettings(const void* data, DWORD size);
    ~PrintSettings() override;

    // Reads the whole block into colour and output, which are changed only
    // when all of it was read and taken: both stay as they were when this
    // raises. Archive::BadSchema for an unknown stamp; Archive::EndOfFile
    // when the block ends early, also inside a length-counted run of bytes;
    // Archive::Exception, with the reason, for bytes left after the fields
    // of the block's stamp, a rotation limit that is no finite 32-bit
    // number of inches, or a file-name prefix, suffix or extension holding
    // a path separator or a control character or being "." or "..".
    void Read(CColorManagement::Settings& colour, OutputSettings& output);
    // The archive's own reads stay in view beside the block's.
    using ArchiveMemory::Read;
};
