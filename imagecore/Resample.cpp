#include "imagecore/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"

namespace imagecore {

namespace {

// Weights are fixed point with 14 fraction bits: a pixel sum stays within
// 32 bits even after the horizontal pass keeps 8 more bits of precision.
constexpr int kWeightBits = 14;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;
constexpr int kPrecisionBits = 8;

// The source pixels that make one output pixel along one axis.
struct Taps {
    std::vector<std::int32_t> first;  // first source index of each output index
    std::vector<std::int32_t> count;  // how many source indexes follow
    std::vector<std::int32_t> offset; // where its weights begin in `weights`
    std::vector<std::int32_t> weights;
};

// Spreads the rounding remainder onto the largest weight so that every
// output pixel's weights add up to exactly one.
void Normalise(std::vector<double>& w, std::vector<std::int32_t>& out)
{
    double sum = 0;
    for (double v : w)
        sum += v;
    std::int32_t total = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const auto q = static_cast<std::int32_t>(std::lround(w[i] / sum * kWeightOne));
        out.push_back(q);
        total += q;
        if (w[i] > w[largest])
            largest = i;
    }
    out[out.size() - w.size() + largest] += kWeightOne - total;
}

Taps AreaTaps(std::int32_t from, std::int32_t to)
{
    Taps t;
    const double scale = static_cast<double>(from) / to;
    std::vector<double> w;
    for (std::int32_t i = 0; i < to; ++i) {
        const double lo = i * scale;
        const double hi = (i + 1) * scale;
        const auto a = static_cast<std::int32_t>(std::floor(lo));
        const auto b = std::min(from, static_cast<std::int32_t>(std::ceil(hi)));
        w.clear();
        for (std::int32_t j = a; j < b; ++j)
            w.push_back(std::min<double>(hi, j + 1) - std::max<double>(lo, j));
        // Coverage below 1/2^14 of a pixel is rounding noise of the bounds.
        while (w.size() > 1 && w.back() * kWeightOne < 1)
            w.pop_back();
        t.first.push_back(a);
        t.count.push_back(static_cast<std::int32_t>(w.size()));
        t.offset.push_back(static_cast<std::int32_t>(t.weights.size()));
        Normalise(w, t.weights);
    }
    return t;
}

Taps LinearTaps(std::int32_t from, std::int32_t to)
{
    Taps t;
    const double scale = static_cast<double>(from) / to;
    for (std::int32_t i = 0; i < to; ++i) {
        // Pixel centres line up: output centre i + 0.5 sits at source
        // position (i + 0.5) * scale.
        const double pos = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(from - 1));
        const auto a = static_cast<std::int32_t>(std::floor(pos));
        const double frac = pos - a;
        t.first.push_back(a);
        t.offset.push_back(static_cast<std::int32_t>(t.weights.size()));
        if (a + 1 < from && frac > 0) {
            const auto second = static_cast<std::int32_t>(std::lround(frac * kWeightOne));
            t.count.push_back(2);
            t.weights.push_back(kWeightOne - second);
            t.weights.push_back(second);
        } else {
            t.count.push_back(1);
            t.weights.push_back(kWeightOne);
        }
    }
    return t;
}

Taps MakeTaps(std::int32_t from, std::int32_t to)
{
    return to < from ? AreaTaps(from, to) : LinearTaps(from, to);
}

// One source row resampled horizontally, each value times 2^8.
void HorizontalPass(const Taps& tx, const BYTE* in, std::uint16_t* out, std::int32_t width)
{
    constexpr std::int32_t round = 1 << (kWeightBits - kPrecisionBits - 1);
    for (std::int32_t x = 0; x < width; ++x) {
        const BYTE* p = in + 3 * static_cast<std::ptrdiff_t>(tx.first[x]);
        const std::int32_t* w = tx.weights.data() + tx.offset[x];
        std::uint32_t b = 0, g = 0, r = 0;
        for (std::int32_t k = 0; k < tx.count[x]; ++k, p += 3) {
            b += p[0] * static_cast<std::uint32_t>(w[k]);
            g += p[1] * static_cast<std::uint32_t>(w[k]);
            r += p[2] * static_cast<std::uint32_t>(w[k]);
        }
        out[3 * x] = static_cast<std::uint16_t>((b + round) >> (kWeightBits - kPrecisionBits));
        out[3 * x + 1] = static_cast<std::uint16_t>((g + round) >> (kWeightBits - kPrecisionBits));
        out[3 * x + 2] = static_cast<std::uint16_t>((r + round) >> (kWeightBits - kPrecisionBits));
    }
}

// Keeps the two most recent horizontally resampled source rows: along the
// vertical axis each output row shares at most its first source row with
// the row before (area averaging) or both of them (interpolation).
class RowCache {
public:
    RowCache(const Pixels& source, const Taps& tx, std::int32_t width)
        : source_(source), tx_(tx), width_(width)
    {
        for (auto& s : slots_)
            s.values.resize(3 * static_cast<std::size_t>(width));
    }

    const std::uint16_t* Get(std::int32_t y)
    {
        for (auto& s : slots_)
            if (s.row == y)
                return s.values.data();
        Slot& s = slots_[next_];
        next_ ^= 1;
        HorizontalPass(tx_, source_.Row(y), s.values.data(), width_);
        s.row = y;
        return s.values.data();
    }

private:
    struct Slot {
        std::int32_t row = -1;
        std::vector<std::uint16_t> values;
    };
    const Pixels& source_;
    const Taps& tx_;
    std::int32_t width_;
    Slot slots_[2];
    int next_ = 0;
};

// Output rows [first, last) from their source rows.
void ResampleRows(const Pixels& source, const Taps& tx, const Taps& ty, Pixels& out, LONG first, LONG last)
{
    const LONG width = out.Width();
    RowCache cache(source, tx, width);
    std::vector<std::uint32_t> sum(3 * static_cast<std::size_t>(width));
    constexpr std::uint32_t round = 1u << (kWeightBits + kPrecisionBits - 1);
    const std::size_t n = sum.size();
    for (LONG y = first; y < last; ++y) {
        std::fill(sum.begin(), sum.end(), 0u);
        const std::int32_t* w = ty.weights.data() + ty.offset[y];
        for (std::int32_t k = 0; k < ty.count[y]; ++k) {
            const std::uint16_t* row = cache.Get(ty.first[y] + k);
            const auto weight = static_cast<std::uint32_t>(w[k]);
            for (std::size_t i = 0; i < n; ++i)
                sum[i] += row[i] * weight;
        }
        BYTE* dst = out.Row(y);
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = static_cast<BYTE>(std::min<std::uint32_t>(255, (sum[i] + round) >> (kWeightBits + kPrecisionBits)));
    }
}

// Bands of output rows for the processor's threads; small pictures are
// not worth a thread.
int BandCount(const Pixels& source, LONG height)
{
    constexpr std::int64_t kPixelsPerBand = 1 << 20;
    const std::int64_t work = static_cast<std::int64_t>(source.Width()) * source.Height();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp<std::int64_t>(work / kPixelsPerBand, 1, std::min<std::int64_t>({cores, 16, height})));
}

} // namespace

Pixels Resample(const Pixels& source, LONG width, LONG height)
{
    Check(CheckImageSize(width, height), "resampled size");
    if (source.Empty())
        throw ImageError(kNoImage, "no pixels to resample");
    if (width == source.Width() && height == source.Height())
        return source.Copy();
    const Taps tx = MakeTaps(source.Width(), width);
    const Taps ty = MakeTaps(source.Height(), height);
    Pixels out = Pixels::Make(width, height);
    const int bands = BandCount(source, height);
    if (bands == 1) {
        ResampleRows(source, tx, ty, out, 0, height);
        return out;
    }
    // Each band reads the source and writes its own rows only. A failure in
    // any band (memory for its row buffers) fails the whole resample.
    auto bandStart = [&](int b) { return static_cast<LONG>(static_cast<std::int64_t>(height) * b / bands); };
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    auto run = [&](int b) {
        try {
            ResampleRows(source, tx, ty, out, bandStart(b), bandStart(b + 1));
        } catch (...) {
            failures[static_cast<std::size_t>(b)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(static_cast<std::size_t>(bands - 1));
        int started = 1;
        try {
            for (; started < bands; ++started)
                workers.emplace_back(run, started);
        } catch (const std::system_error&) {
            // No more threads to be had: the remaining bands run here.
        }
        run(0);
        for (int b = started; b < bands; ++b)
            run(b);
    } // the workers join here
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return out;
}

} // namespace imagecore
