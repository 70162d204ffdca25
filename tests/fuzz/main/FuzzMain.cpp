// The libFuzzer entry of one target's program; the build names the target.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/targets/FuzzTargets.h"

namespace {

void (*TheTarget())(fuzz::Input)
{
    for (const fuzz::Target& target : fuzz::Targets())
        if (std::string_view(target.name) == RASTELO_FUZZ_TARGET)
            return target.run;
    std::fprintf(stderr, "no fuzz target %s\n", RASTELO_FUZZ_TARGET);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static void (*const run)(fuzz::Input) = TheTarget();
    run(fuzz::Input(data, size));
    return 0;
}
