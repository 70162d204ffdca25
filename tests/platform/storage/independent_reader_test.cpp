// What we write is read alike by a compound-file reader that shares no code
// with ours: Debian's python3-olefile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "platform/storage/storage.h"
#include "storage_fixture.h"
#include "support/temp_dir.h"

using namespace storage_test;

namespace {

// Lists every element: "D path clsid" for storages, "S path size sum" for
// streams, the sum being that of all bytes.
constexpr const char* kLister = R"(
import sys
import olefile
ole = olefile.OleFileIO(sys.argv[1])
print("R", ole.root.clsid)
for entry in ole.listdir(streams=True, storages=True):
    path = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STORAGE:
        print("D", path, ole.getclsid(entry))
    else:
        data = ole.openstream(entry).read()
        print("S", path, len(data), sum(data))
)";

// Lets unique_ptr close the pipe with pclose, which also waits for the script to finish.
struct PipeCloser {
    void operator()(FILE* pipe) const noexcept { pclose(pipe); }
};

// Bytes are summed as unsigned values, the way Python sums the bytes of a stream.
unsigned long long ByteSum(const std::string& bytes)
{
    unsigned long long sum = 0;
    for (unsigned char c : bytes)
        sum += c;
    return sum;
}

std::string Line(const char* kind, const std::string& path, const std::string& rest)
{
    return std::string(kind) + " " + path + " " + rest;
}

// Size, then sum: the form the script prints after a stream's path.
std::string Sized(const std::string& bytes)
{
    return std::to_string(bytes.size()) + " " + std::to_string(ByteSum(bytes));
}

} // namespace

TEST(StorageIndependentReader, OlefileReadsWhatWeWrite)
{
    constexpr const char* kPython = "/usr/bin/python3";
    // Stops early, with a hint, when the module cannot be imported.
    ASSERT_EQ(std::system((std::string(kPython) + " -c 'import olefile' 2>/dev/null").c_str()), 0)
        << "python3-olefile is missing: run scripts/setup.sh";

    TempDir dir;
    WriteSampleFile(dir.wide("@job.kpj"));
    const std::string script = (dir / "lister.py").string();
    {
        std::ofstream out(script);
        out << kLister;
    }
    const std::string command = std::string(kPython) + " " + script + " " + (dir / "@job.kpj").string();
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    ASSERT_TRUE(pipe);
    // A set, so the order in which olefile lists entries does not matter.
    std::set<std::string> lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line(buffer);
        // Drops the line ending so each line compares equal to its expected string.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.insert(line);
    }

    const std::set<std::string> expected = {
        "R 12345678-9ABC-DEF0-0102-030405060708",
        Line("D", "@Images", "305D0CA6-B6B2-11D0-B5D8-A0332E90214F"),
        Line("D", "@Bitmaps", ""),
        Line("S", "@Header", Sized(Pattern(300, 1))),
        Line("S", "@Images/Page 1", Sized(Pattern(5000, 2))),
        Line("S", "@Images/Page 2", Sized(Pattern(64, 3))),
        Line("S", "@Bitmaps/face", Sized(Pattern(70000, 4))),
        Line("S", "empty", Sized("")),
    };
    EXPECT_EQ(lines, expected);
}
