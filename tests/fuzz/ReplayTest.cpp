// Every fuzz target run over its seeds and over the inputs fuzzing found
// (tests/fixtures/fuzz/<target>): each ran into a fault that is mended, and
// must now pass through without a crash or a sanitizer report. The run
// sets a low allocation ceiling, so an input that makes a reader allocate
// far more than its bytes can fill stops the test.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/targets/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const fuzz::Target* target;
    const char* kind; // "seed", "fixture" or "found"
    fs::path file;
};

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const fuzz::Target& target : fuzz::Targets()) {
        const std::pair<const char*, fs::path> folders[] = {
            {"seed", fs::path(RASTELO_FUZZ_SEEDS) / target.name},
            {"fixture", target.fixtures ? fs::path(RASTELO_FIXTURES) / target.fixtures : fs::path()},
            {"found", fs::path(RASTELO_FUZZ_FOUND) / target.name}};
        for (const auto& [kind, folder] : folders) {
            if (folder.empty() || !fs::is_directory(folder))
                continue;
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().filename() != "README.md")
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
                cases.push_back({&target, kind, file});
        }
    }
    return cases;
}

std::vector<std::uint8_t> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Replay : public ::testing::TestWithParam<Case> {};

} // namespace

// A target whose seed folder is misnamed or empty would replay nothing
// and pass.
TEST(FuzzSeeds, EveryTargetHasSome)
{
    for (const fuzz::Target& target : fuzz::Targets()) {
        const fs::path folder = fs::path(RASTELO_FUZZ_SEEDS) / target.name;
        EXPECT_TRUE(fs::is_directory(folder) && !fs::is_empty(folder)) << target.name;
    }
}

TEST_P(Replay, PassesWithoutAFault)
{
    const std::vector<std::uint8_t> input = ReadAll(GetParam().file);
    GetParam().target->run(input);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Replay, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    std::string name =
        std::string(info.param.target->name) + "_" + info.param.kind + "_" + info.param.file.filename().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});
