// The fuzz targets: each hands one input of outside data to a reader the
// way the station receives such data, then uses what the reader made. A
// crash, a sanitizer report, a hang or a broken round trip is a finding;
// a refusal is the reader doing its work. Each target is built into a
// libFuzzer program of its own (fuzz_<name>) when the build uses clang,
// and the ordinary test suite replays its seeds and found cases.
#pragma once

#include <cstdint>
#include <span>

namespace fuzz {

using Input = std::span<const std::uint8_t>;

struct Target {
    // The name of its program (fuzz_<name>) and of its folders of inputs.
    const char* name;
    void (*run)(Input input);
    // A folder of tests/fixtures whose files seed it too, or null.
    const char* fixtures = nullptr;
};

// Every target. The build reads this table to make the programs: a target
// is a file of targets/ and a row here.
std::span<const Target> Targets();

// The readers, one target each (targets/<Name>.cpp).
void ArchiveValues(Input input);
void JobHeader(Input input);
void JobFile(Input input);
void IccDescription(Input input);
void ImageFiles(Input input);
void PageImages(Input input);
void HiveText(Input input);
void PrinterDescriptions(Input input);
void DevModeMerge(Input input);
void PrintSettings(Input input);
void RpcPdus(Input input);
void VylImage(Input input);
void ProfileRecords(Input input);

} // namespace fuzz
