// The two profiles of the benchmarks' colour management as files: sRGB,
// the photos' space, and the printer profile the pages are made for.
#pragma once

#include <lcms2.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/printer_profile.h"

namespace bench {

inline void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> SrgbProfileBytes()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    cmsSaveProfileToMem(srgb, bytes.data(), &size);
    cmsCloseProfile(srgb);
    return bytes;
}

inline void WritePrinterProfile(const std::filesystem::path& path)
{
    WriteBytes(path, test_profiles::PrinterProfileBytes());
}

} // namespace bench
