/*
 * Resizes 24- and 32-bit bitmaps with FreeImage's filters, as two separate passes, each spread
 * over threads. MakeWeights turns a filter and two sizes into a table that gives each new index a
 * window of source indexes and their weights. FilterAcross applies such a table along each
 * scanline and FilterDown applies it across scanlines; ShareOut gives each thread a run of
 * destination rows. The SSE2 paths handle four rows or eight bytes at a time but add every sum in
 * the same order as the plain loops, so both paths give the same bytes. RescalePicture runs one
 * pass when only one dimension changes, otherwise two passes through a middle bitmap.
 */
#include "engine/rescale.h"

#include "platform/platform.h"
#include "platform/threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The filters, as FreeImage defines them: a width (the support's half) and a value for
// each distance from the centre. The expressions keep FreeImage's order of operations,
// so every weight is the same double.
constexpr double kFilterPi = 3.1415926535897932384626433833;

// Gives sin(pi x) / (pi x), and 1 at zero, where that quotient would be 0 / 0.
double Sinc(double value) {
    if (value != 0) {
        value *= kFilterPi;
        return std::sin(value) / value;
    }
    return 1;
}

// The filter's half-width at scale 1, in source pixels. Any filter not listed gets 0, which
// RescalesOwnWay takes as a filter this code does not handle.
double FilterWidth(FREE_IMAGE_FILTER filter) {
    switch (filter) {
    case FILTER_BOX:
        return 0.5;
    case FILTER_BILINEAR:
        return 1;
    case FILTER_BICUBIC:
    case FILTER_BSPLINE:
    case FILTER_CATMULLROM:
        return 2;
    case FILTER_LANCZOS3:
        return 3;
    }
    return 0;
}

// x is the distance from the window's centre in filter units; every case gives 0 beyond its width.
double FilterValue(FREE_IMAGE_FILTER filter, double x) {
    switch (filter) {
    case FILTER_BOX:
        return std::fabs(x) <= 0.5 ? 1.0 : 0.0;
    case FILTER_BILINEAR:
        x = std::fabs(x);
        return x < 1 ? 1 - x : 0.0;
    case FILTER_BICUBIC: {
        // Mitchell and Netravali's cubic with B = C = 1/3.
        const double b = 1 / 3.0, c = 1 / 3.0;
        // The inner piece has no linear term, so there is no p1. With b = c = 1/3, q0 + 2 q1 + 4
        // q2 + 8 q3 = 16/9 - 20/3 + 8 - 28/9 = 0, so the outer piece reaches 0 at x = 2.
        const double p0 = (6 - 2 * b) / 6;
        const double p2 = (-18 + 12 * b + 6 * c) / 6;
        const double p3 = (12 - 9 * b - 6 * c) / 6;
        const double q0 = (8 * b + 24 * c) / 6;
        const double q1 = (-12 * b - 48 * c) / 6;
        const double q2 = (6 * b + 30 * c) / 6;
        const double q3 = (-b - 6 * c) / 6;
        x = std::fabs(x);
        if (x < 1) return p0 + x * x * (p2 + x * p3);
        if (x < 2) return q0 + x * (q1 + x * (q2 + x * q3));
        return 0;
    }
    case FILTER_BSPLINE:
        x = std::fabs(x);
        if (x < 1) return (4 + x * x * (-6 + 3 * x)) / 6;
        if (x < 2) {
            const double t = 2 - x;
            return t * t * t / 6;
        }
        return 0;
    case FILTER_CATMULLROM:
        // Catmull-Rom is written piece by piece for negative and positive x instead of taking fabs
        // first.
        if (x < -2) return 0;
        if (x < -1) return 0.5 * (4 + x * (8 + x * (5 + x)));
        if (x < 0) return 0.5 * (2 + x * x * (-5 - 3 * x));
        if (x < 1) return 0.5 * (2 + x * x * (-5 + 3 * x));
        if (x < 2) return 0.5 * (4 + x * (-8 + x * (5 - x)));
        return 0;
    case FILTER_LANCZOS3:
        x = std::fabs(x);
        if (x < 3) return Sinc(x) * Sinc(x / 3);
        return 0;
    }
    return 0;
}

// For each index of the new line, the source indexes it is made from (first, count)
// and their weights.
struct Weights {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<size_t> start; // of the index's weights in values
    std::vector<double> values;
};

// For 4 source indexes to 2 new ones with FILTER_BILINEAR: scale 0.5, width 2, filterScale 0.5,
// offset 1. For u = 0 the centre is 1 and the window is [0, 3); the raw weights 0.375, 0.375 and
// 0.125 add up to 0.875 and are each divided by it.
void MakeWeights(FREE_IMAGE_FILTER filter, unsigned dstSize, unsigned srcSize, Weights& table) {
    const double filterWidth = FilterWidth(filter);
    const double scale = double(dstSize) / double(srcSize);
    double width = filterWidth, filterScale = 1.0;
    if (scale < 1.0) { // shrinking: the filter is stretched over the source
        width = filterWidth / scale;
        filterScale = scale;
    }
    // centre = u / scale + offset = (u + 0.5) / scale, which is the middle of new pixel u in
    // source coordinates; source pixel i has its middle at i + 0.5.
    const double offset = 0.5 / scale;
    table.first.resize(dstSize);
    table.count.resize(dstSize);
    table.start.resize(dstSize);
    std::vector<double> line;
    for (unsigned u = 0; u < dstSize; ++u) {
        const double centre = (double)u / scale + offset;
        // The int cast truncates toward zero, so a window starting before index 0 starts at 0.
        // right is clamped to srcSize, so every index in the window is a real source index.
        const int left = std::max(0, (int)(centre - width + 0.5));
        const int right = std::min((int)(centre + width + 0.5), int(srcSize));
        line.clear();
        double total = 0;
        for (int i = left; i < right; ++i) {
            const double weight =
                filterScale * FilterValue(filter, filterScale * ((double)i + 0.5 - centre));
            line.push_back(weight);
            total += weight;
        }
        // Dividing by the total makes windows cut short at an edge still add up to 1. When the
        // total is 0 the weights are left as they are.
        if (total > 0 && total != 1)
            for (double& weight : line)
                weight /= total;
        // Weights of 0 at the end add nothing; they are left out.
        while (!line.empty() && line.back() == 0)
            line.pop_back();
        // first stays at left even when leading weights are 0. A window whose weights are all 0
        // ends with count 0, and its pixel comes out 0.
        table.first[u] = left;
        table.count[u] = static_cast<int>(line.size());
        table.start[u] = table.values.size();
        table.values.insert(table.values.end(), line.begin(), line.end());
    }
}

// Adds 0.5, truncates toward zero, then clamps: 254.6 gives 255, 255.6 gives 256 and is clamped to
// 255, and -0.7 gives (int)(-0.2) = 0.
uint8_t Rounded(double sum) {
    return static_cast<uint8_t>(std::clamp<int>((int)(sum + 0.5), 0, 0xFF));
}

// One row across: each new pixel from the weighted source pixels of its window.
template <int kChannels>
void FilterRow(const uint8_t* src, uint8_t* dst, unsigned dstWidth, const Weights& weights) {
    for (unsigned x = 0; x < dstWidth; ++x) {
        const uint8_t* pixel = src + static_cast<size_t>(weights.first[x]) * kChannels;
        const double* w = weights.values.data() + weights.start[x];
        const int count = weights.count[x];
        double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        for (int i = 0; i < count; ++i, pixel += kChannels) {
            c0 += w[i] * (double)pixel[0];
            c1 += w[i] * (double)pixel[1];
            c2 += w[i] * (double)pixel[2];
            if constexpr (kChannels == 4) c3 += w[i] * (double)pixel[3];
        }
        dst[0] = Rounded(c0);
        dst[1] = Rounded(c1);
        dst[2] = Rounded(c2);
        if constexpr (kChannels == 4) dst[3] = Rounded(c3);
        dst += kChannels;
    }
}

#if defined(__SSE2__)
// Four rows across at once, two to a register: each lane takes exactly the operations
// its sum takes alone (no fused multiply-add, no reordering). The rows are first read
// into doubles, once, since every source pixel serves several new ones: values[4 * i + r]
// is byte i of row r.
constexpr unsigned kRowsAtOnce = 4;

// With three channels, byte c of source pixel j in row r is at values[4 * (3 j + c) + r]. So pixel
// + 2c loads rows 0 and 1 of channel c, and pixel + 2c + 2 loads rows 2 and 3.
template <int kChannels>
void FilterRows(uint8_t* const* src, unsigned srcWidth, uint8_t* const* dst, unsigned dstWidth,
                const Weights& weights, double* values) {
    for (size_t i = 0; i < size_t(srcWidth) * kChannels; ++i)
        for (unsigned r = 0; r < kRowsAtOnce; ++r)
            values[kRowsAtOnce * i + r] = (double)src[r][i];
    const __m128d half = _mm_set1_pd(0.5);
    for (unsigned x = 0; x < dstWidth; ++x) {
        const double* pixel =
            values + static_cast<size_t>(weights.first[x]) * kChannels * kRowsAtOnce;
        const double* w = weights.values.data() + weights.start[x];
        const int count = weights.count[x];
        // Rows 0 and 1, and rows 2 and 3, of each channel.
        __m128d l0 = _mm_setzero_pd(), h0 = l0, l1 = l0, h1 = l0, l2 = l0, h2 = l0, l3 = l0,
                h3 = l0;
        for (int i = 0; i < count; ++i, pixel += kChannels * kRowsAtOnce) {
            const __m128d weight = _mm_set1_pd(w[i]);
            l0 = _mm_add_pd(l0, _mm_mul_pd(weight, _mm_loadu_pd(pixel)));
            h0 = _mm_add_pd(h0, _mm_mul_pd(weight, _mm_loadu_pd(pixel + 2)));
            l1 = _mm_add_pd(l1, _mm_mul_pd(weight, _mm_loadu_pd(pixel + 4)));
            h1 = _mm_add_pd(h1, _mm_mul_pd(weight, _mm_loadu_pd(pixel + 6)));
            l2 = _mm_add_pd(l2, _mm_mul_pd(weight, _mm_loadu_pd(pixel + 8)));
            h2 = _mm_add_pd(h2, _mm_mul_pd(weight, _mm_loadu_pd(pixel + 10)));
            if constexpr (kChannels == 4) {
                l3 = _mm_add_pd(l3, _mm_mul_pd(weight, _mm_loadu_pd(pixel + 12)));
                h3 = _mm_add_pd(h3, _mm_mul_pd(weight, _mm_loadu_pd(pixel + 14)));
            }
        }
        // l3 and h3 stay zero for three channels and are never stored, because the loop below
        // stops at kChannels.
        const __m128d sums[][2] = {{l0, h0}, {l1, h1}, {l2, h2}, {l3, h3}};
        for (int c = 0; c < kChannels; ++c) {
            // (int)(sum + 0.5) for the four rows, then clamped to 0..255 by the packs.
            const __m128i v = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(sums[c][0], half)),
                                                 _mm_cvttpd_epi32(_mm_add_pd(sums[c][1], half)));
            // packs_epi32 saturates to 16 bits and packus_epi16 then to 0..255. Together they
            // clamp the same way Rounded does, and the truncating conversion matches its int cast.
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
            // The low four bytes hold the four rows' results, row r in byte r.
            const uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
            for (unsigned r = 0; r < kRowsAtOnce; ++r)
                dst[r][size_t(x) * kChannels + c] = static_cast<uint8_t>(four >> (8 * r));
        }
    }
}

// Eight values of one new scanline: their sums over the window's source lines, each in
// the order of the lines, as pixel by pixel.
void FilterEight(const uint8_t* const* lines, const double* w, int count, size_t k, uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128d s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
    for (int i = 0; i < count; ++i) {
        const __m128i words = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lines[i] + k)), zero);
        const __m128i low = _mm_unpacklo_epi16(words, zero), high = _mm_unpackhi_epi16(words, zero);
        const __m128d weight = _mm_set1_pd(w[i]);
        s0 = _mm_add_pd(s0, _mm_mul_pd(weight, _mm_cvtepi32_pd(low)));
        s1 = _mm_add_pd(s1, _mm_mul_pd(weight, _mm_cvtepi32_pd(_mm_shuffle_epi32(low, 0xEE))));
        s2 = _mm_add_pd(s2, _mm_mul_pd(weight, _mm_cvtepi32_pd(high)));
        s3 = _mm_add_pd(s3, _mm_mul_pd(weight, _mm_cvtepi32_pd(_mm_shuffle_epi32(high, 0xEE))));
    }
    const __m128d half = _mm_set1_pd(0.5);
    const __m128i a = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(s0, half)),
                                         _mm_cvttpd_epi32(_mm_add_pd(s1, half)));
    const __m128i b = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(s2, half)),
                                         _mm_cvttpd_epi32(_mm_add_pd(s3, half)));
    // a holds values k to k + 3 and b holds k + 4 to k + 7. The two packs clamp them to bytes in
    // that order, and the low eight bytes are stored at out + k.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k),
                     _mm_packus_epi16(_mm_packs_epi32(a, b), zero));
}
constexpr size_t kValuesAtOnce = 8;
#else
constexpr unsigned kRowsAtOnce = 1;
constexpr size_t kValuesAtOnce = 1;
#endif

// Runs work(first, end) over [0, count) in up to `threads` parts: one part on this
// thread, the others on helpers; a part no helper could be started for is done here too.
template <class Work> void ShareOut(unsigned count, int threads, const Work& work) {
    // parts is at least 1 even for count 0, and never more than count or threads. For count 10 and
    // three parts the bounds are 0, 3, 6 and 10; the 64-bit product keeps count * part from
    // overflowing.
    const unsigned parts = std::max(1u, std::min(count, static_cast<unsigned>(threads)));
    const auto bound = [&](unsigned part) {
        return static_cast<unsigned>(uint64_t(count) * part / parts);
    };
    // Helper i does part i + 1.
    auto part = [&](int helper) {
        const unsigned p = static_cast<unsigned>(helper) + 1;
        work(bound(p), bound(p + 1));
    };
    ThreadSet helpers;
    const int helpersWanted = static_cast<int>(parts) - 1;
    // The value Start returns is taken as the number of helpers running. Those helpers do parts 1
    // to started, and this thread does part 0 and then every part from started + 1 on.
    const unsigned started = static_cast<unsigned>(helpers.Start(helpersWanted, part));
    work(0, bound(1));
    for (unsigned p = started + 1; p < parts; ++p)
        work(bound(p), bound(p + 1));
    // Join runs before returning, so the work and everything it captures by reference outlive the
    // helpers.
    helpers.Join();
}

// src across into dst (of the same height), scanline by scanline, or several at once.
template <int kChannels>
bool FilterAcross(FIBITMAP* src, FIBITMAP* dst, const Weights& weights, int threads) {
    const unsigned height = FreeImage_GetHeight(dst), dstWidth = FreeImage_GetWidth(dst);
    [[maybe_unused]] const unsigned srcWidth = FreeImage_GetWidth(src);
    // Atomic because several parts may fail to allocate at once. A failed part leaves its rows
    // unwritten and makes the whole call return false.
    std::atomic<bool> allocated = true;
    ShareOut(height, threads, [&](unsigned first, unsigned end) {
        unsigned y = first;
#if defined(__SSE2__)
        // Each part gets its own scratch of srcWidth * channels * 4 doubles, so parts never share
        // it.
        const std::unique_ptr<double[]> values(
            new (std::nothrow) double[size_t(srcWidth) * kChannels * kRowsAtOnce]);
        if (!values) {
            allocated = false;
            return;
        }
        // Only whole groups of four inside this part are done here; the last zero to three rows go
        // through FilterRow below and come out the same.
        for (; y + kRowsAtOnce <= end; y += kRowsAtOnce) {
            uint8_t* from[kRowsAtOnce];
            uint8_t* to[kRowsAtOnce];
            for (unsigned r = 0; r < kRowsAtOnce; ++r) {
                from[r] = FreeImage_GetScanLine(src, static_cast<int>(y + r));
                to[r] = FreeImage_GetScanLine(dst, static_cast<int>(y + r));
            }
            FilterRows<kChannels>(from, srcWidth, to, dstWidth, weights, values.get());
        }
#endif
        for (; y < end; ++y)
            FilterRow<kChannels>(FreeImage_GetScanLine(src, static_cast<int>(y)),
                                 FreeImage_GetScanLine(dst, static_cast<int>(y)), dstWidth,
                                 weights);
    });
    return allocated;
}

// src down into dst: each new scanline from the weighted source scanlines of its window,
// each value added up in the order of the lines, as pixel by pixel.
bool FilterDown(FIBITMAP* src, FIBITMAP* dst, int channels, const Weights& weights, int threads) {
    const unsigned height = FreeImage_GetHeight(dst);
    const size_t values = static_cast<size_t>(FreeImage_GetWidth(dst)) * channels;
    // The largest window decides the size of each part's line array, so one array serves every
    // row. The max with 1 avoids a zero-length allocation.
    const int widest = *std::max_element(weights.count.begin(), weights.count.end());
    std::atomic<bool> allocated = true;
    ShareOut(height, threads, [&](unsigned first, unsigned end) {
        const std::unique_ptr<const uint8_t*[]> lines(
            new (std::nothrow) const uint8_t*[static_cast<size_t>(std::max(widest, 1))]);
        if (!lines) {
            allocated = false;
            return;
        }
        for (unsigned y = first; y < end; ++y) {
            const double* w = weights.values.data() + weights.start[y];
            const int count = weights.count[y];
            for (int i = 0; i < count; ++i)
                lines[static_cast<size_t>(i)] = FreeImage_GetScanLine(src, weights.first[y] + i);
            uint8_t* out = FreeImage_GetScanLine(dst, static_cast<int>(y));
            size_t k = 0;
#if defined(__SSE2__)
            // Eight bytes at a time only while all eight lie inside the row's width * channels
            // bytes; FilterEight reads exactly those eight from each line.
            for (; k + kValuesAtOnce <= values; k += kValuesAtOnce)
                FilterEight(lines.get(), w, count, k, out);
#endif
            for (; k < values; ++k) {
                double sum = 0;
                for (int i = 0; i < count; ++i)
                    sum += w[i] * (double)lines[static_cast<size_t>(i)][k];
                out[k] = Rounded(sum);
            }
        }
    });
    return allocated;
}

bool FilterAcross(FIBITMAP* src, FIBITMAP* dst, int channels, FREE_IMAGE_FILTER filter,
                  int threads) {
    Weights weights;
    MakeWeights(filter, FreeImage_GetWidth(dst), FreeImage_GetWidth(src), weights);
    return channels == 3 ? FilterAcross<3>(src, dst, weights, threads)
                         : FilterAcross<4>(src, dst, weights, threads);
}

bool FilterDown(FIBITMAP* src, FIBITMAP* dst, int channels, FREE_IMAGE_FILTER filter, int threads) {
    Weights weights;
    MakeWeights(filter, FreeImage_GetHeight(dst), FreeImage_GetHeight(src), weights);
    return FilterDown(src, dst, channels, weights, threads);
}

} // namespace

// Only standard bitmaps of 24 or 32 bits per pixel, with a filter FilterWidth knows, are taken;
// anything else gets an empty Image from RescalePicture.
bool RescalesOwnWay(const Image& image, FREE_IMAGE_FILTER filter) {
    return image && FreeImage_GetImageType(image.get()) == FIT_BITMAP &&
           (image.Bpp() == 24 || image.Bpp() == 32) && FilterWidth(filter) > 0;
}

Image RescalePicture(const Image& image, int width, int height, FREE_IMAGE_FILTER filter,
                     int threads) {
    if (!RescalesOwnWay(image, filter) || width < 1 || height < 1) return Image();
    // A threads value of 0 or less means one thread for each processor ProcessorCount reports.
    if (threads <= 0) threads = ProcessorCount();
    const int bpp = image.Bpp(), channels = bpp / 8;
    const unsigned srcWidth = static_cast<unsigned>(image.Width());
    const unsigned srcHeight = static_cast<unsigned>(image.Height());
    const unsigned dstWidth = static_cast<unsigned>(width),
                   dstHeight = static_cast<unsigned>(height);
    Image result(FreeImage_Allocate(width, height, bpp, 0, 0, 0));
    if (!result) return Image();
    // At the same size the rows are copied unfiltered, width * channels bytes of each row.
    if (dstWidth == srcWidth && dstHeight == srcHeight) {
        for (int y = 0; y < height; ++y)
            std::copy_n(FreeImage_GetScanLine(image.get(), y), size_t(dstWidth) * channels,
                        FreeImage_GetScanLine(result.get(), y));
        return result;
    }
    // FreeImage's order of the passes: across first unless the width grows.
    const bool acrossFirst = dstWidth <= srcWidth;
    if (srcWidth == dstWidth) {
        if (!FilterDown(image.get(), result.get(), channels, filter, threads)) return Image();
    } else if (srcHeight == dstHeight) {
        if (!FilterAcross(image.get(), result.get(), channels, filter, threads)) return Image();
    } else if (acrossFirst) {
        // The middle bitmap has the new width and the old height, so the down pass only changes
        // the height.
        Image middle(FreeImage_Allocate(width, static_cast<int>(srcHeight), bpp, 0, 0, 0));
        if (!middle) return Image();
        if (!FilterAcross(image.get(), middle.get(), channels, filter, threads)) return Image();
        if (!FilterDown(middle.get(), result.get(), channels, filter, threads)) return Image();
    } else {
        Image middle(FreeImage_Allocate(static_cast<int>(srcWidth), height, bpp, 0, 0, 0));
        if (!middle) return Image();
        if (!FilterDown(image.get(), middle.get(), channels, filter, threads)) return Image();
        if (!FilterAcross(middle.get(), result.get(), channels, filter, threads)) return Image();
    }
    return result;
}
