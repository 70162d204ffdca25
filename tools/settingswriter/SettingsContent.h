// What a settings block holds, as the print server writes it: every field
// can be set to any value, valid or not, and the lengths of the byte runs
// apart from the bytes written, so that tests can write the blocks the
// station must refuse as easily as the ones it must take.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace settingswriter {

// The stamps of the block's forms: rotation fields from kStampRotation on,
// sharpening from kStampSharpen on.
inline constexpr DWORD kStampFirst = 0x2569E3;
inline constexpr DWORD kStampSecond = 0x256C22;
inline constexpr DWORD kStampRotation = 0x256CC2;
inline constexpr DWORD kStampSharpen = 0x2574CA;

inline constexpr BYTE kOutputPrinter = 1;
inline constexpr BYTE kOutputImageFiles = 2;

inline constexpr BYTE kSourceNone = 0;
inline constexpr BYTE kSourceSkipped = 128; // nine 32-bit values follow
inline constexpr BYTE kSourceProfile = 255; // an ICC profile follows

// A 32-bit length and bytes; the length written is length when set.
struct CountedBytes {
    std::vector<BYTE> bytes;
    std::optional<DWORD> length;
};

struct SettingsContent {
    DWORD stamp = kStampSharpen;
    // 0 off, 2 on with soft proof on the display, any other on.
    BYTE colourMode = 0;
    // With colour management on: intent code 1..4 for intents 0..3, and the
    // source-space code (0 none, 1..9 built-in, kSourceSkipped,
    // kSourceProfile).
    BYTE intentCode = 1;
    BYTE sourceCode = kSourceNone;
    CountedBytes sourceProfile;
    std::array<DWORD, 9> skippedValues{};
    // kOutputImageFiles, or any other value for a printer.
    BYTE outputKind = kOutputPrinter;
    // Printer output.
    std::u16string printerName;
    CountedBytes devMode;
    // Image output.
    std::u16string targetPrinterName;
    WORD resolution = 300;
    WORD imageFormat = 10;
    WORD imageQuality = 2;
    BYTE rotation = 0;
    float rotationLimit = 0.0f;
    BYTE rotationFlags = 0xFF; // a signed byte: -1
    WORD sharpenKernel = 3;
    WORD sharpenStrength = 100;
    // Written when set, else as the stamp says.
    std::optional<bool> withRotation;
    std::optional<bool> withSharpen;
    // With colour management on.
    CountedBytes outputProfile;
    // 1 pick a paper, 2 pick a paper of the driver's own numbers, 3 custom
    // size, any other keep the paper.
    BYTE paperCode = 0;
    BYTE flagByte = 0;
    BYTE bitmapPlacement = 1;
    BYTE jobPlacement = 0;
    BYTE bitmapIndexLine = 1;
    BYTE jobIndexLine = 0;
    // Not 0: split into parts; bit 1: repeated parts once.
    BYTE partsByte = 3;
    BYTE ignoredByte = 0;
    std::u16string outputFolder;
    std::u16string fileNamePrefix;
    // 2 names files "1", any other by the page name.
    BYTE namingCode = 2;
    std::u16string fileNameSuffix;
    std::u16string fileExtension = u"jpg";
    std::u16string lutName;
    // Raw bytes after the block, and a cut of the whole to its first bytes.
    std::vector<BYTE> trailing;
    std::optional<size_t> truncateTo;
};

} // namespace settingswriter
