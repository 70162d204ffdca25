/*
 * Lays out a settings block in a fixed order: the stamp, the colour part, the output part, the
 * output profile when colour management is on, the handling fields, then the trailing bytes,
 * optionally cut short. Several fields appear only when an earlier byte or the stamp calls for
 * them. A reader of the block therefore has to apply the same conditions to find where each field
 * starts.
 */
#include "tools/settingswriter/SettingsEncoder.h"

namespace settingswriter {

bool HasRotation(const SettingsContent& block)
{
    // With withRotation unset, a kStampRotation or kStampSharpen block carries the rotation
    // fields; an explicit false turns them off even for those stamps.
    return block.withRotation.value_or(block.stamp == kStampRotation || block.stamp == kStampSharpen);
}

bool HasSharpen(const SettingsContent& block) { return block.withSharpen.value_or(block.stamp == kStampSharpen); }

void SettingsEncoder::Counted(const CountedBytes& run)
{
    // An explicit length is written as given, so length 10 with 4 bytes writes the DWORD 10
    // followed by only 4 bytes.
    Dword(run.length.value_or(static_cast<DWORD>(run.bytes.size())));
    Raw(run.bytes);
}

void SettingsEncoder::Colour(const SettingsContent& block)
{
    Byte(block.colourMode);
    // Mode 0 means no intent, source or profile follows, and EncodeSettingsBlock also leaves out
    // the output profile.
    if (block.colourMode == 0)
        return;
    Byte(block.intentCode);
    Byte(block.sourceCode);
    // Any other source code writes nothing further here.
    if (block.sourceCode == kSourceProfile)
        Counted(block.sourceProfile);
    else if (block.sourceCode == kSourceSkipped)
        for (DWORD value : block.skippedValues)
            Dword(value);
}

void SettingsEncoder::Output(const SettingsContent& block)
{
    Byte(block.outputKind);
    // Every kind other than image files, not only kOutputPrinter, gets the printer name and the
    // DEVMODE run.
    if (block.outputKind != kOutputImageFiles) {
        String(block.printerName);
        Counted(block.devMode);
        return;
    }
    String(block.targetPrinterName);
    Word(block.resolution);
    Word(block.imageFormat);
    Word(block.imageQuality);
    Byte(block.rotation);
    if (HasRotation(block)) {
        Float(block.rotationLimit);
        Byte(block.rotationFlags);
    }
    if (HasSharpen(block)) {
        Word(block.sharpenKernel);
        Word(block.sharpenStrength);
    }
}

void SettingsEncoder::Handling(const SettingsContent& block)
{
    Byte(block.paperCode);
    Byte(block.flagByte);
    Byte(block.bitmapPlacement);
    Byte(block.jobPlacement);
    Byte(block.bitmapIndexLine);
    Byte(block.jobIndexLine);
    Byte(block.partsByte);
    Byte(block.ignoredByte);
    String(block.outputFolder);
    String(block.fileNamePrefix);
    Byte(block.namingCode);
    String(block.fileNameSuffix);
    String(block.fileExtension);
    String(block.lutName);
}

std::vector<BYTE> EncodeSettingsBlock(const SettingsContent& block)
{
    SettingsEncoder out;
    out.Dword(block.stamp);
    out.Colour(block);
    out.Output(block);
    // Tied to the same mode test as Colour, so a mode of 0 drops both profiles.
    if (block.colourMode != 0)
        out.Counted(block.outputProfile);
    out.Handling(block);
    out.Raw(block.trailing);
    std::vector<BYTE> bytes = out.Data();
    // For example, 120 encoded bytes with truncateTo 100 keeps the first 100; truncateTo 200
    // leaves all 120.
    if (block.truncateTo && *block.truncateTo < bytes.size())
        bytes.resize(*block.truncateTo);
    return bytes;
}

} // namespace settingswriter
