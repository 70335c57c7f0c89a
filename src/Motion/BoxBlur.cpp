#include "Motion/BoxBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One pixel's four channels side by side in one register, so that a running sum moves all four
// at once. SSE2 is part of every x86-64; elsewhere the compiler's vector extensions stand in.
#if defined(__SSE2__)
using Sums = __m128i;

inline Sums widen(quint32 pixel)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero), zero);
}

inline Sums sums(const std::array<quint32, 4>& channels)
{
    return _mm_setr_epi32(int(channels[0]), int(channels[1]), int(channels[2]), int(channels[3]));
}

inline Sums plus(Sums a, Sums b) { return _mm_add_epi32(a, b); }
inline Sums minus(Sums a, Sums b) { return _mm_sub_epi32(a, b); }

// The rounded average of `sums` over a window of 1 / `share` pixels, packed back into a pixel.
inline quint32 average(Sums sums, float share)
{
    const __m128 value = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sums), _mm_set1_ps(share)), _mm_set1_ps(0.5f));
    const __m128i whole = _mm_cvttps_epi32(value);
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(whole, whole), whole)));
}
#else
typedef quint8 Channels __attribute__((vector_size(4)));
typedef qint32 Sums __attribute__((vector_size(16)));
typedef float Shares __attribute__((vector_size(16)));

inline Sums widen(quint32 pixel)
{
    Channels channels;
    std::memcpy(&channels, &pixel, sizeof pixel);
    return __builtin_convertvector(channels, Sums);
}

inline Sums sums(const std::array<quint32, 4>& channels)
{
    return Sums{qint32(channels[0]), qint32(channels[1]), qint32(channels[2]), qint32(channels[3])};
}

inline Sums plus(Sums a, Sums b) { return a + b; }
inline Sums minus(Sums a, Sums b) { return a - b; }

inline quint32 average(Sums sums, float share)
{
    const Shares value = __builtin_convertvector(sums, Shares) * share + 0.5f;
    const Channels channels = __builtin_convertvector(__builtin_convertvector(value, Sums), Channels);
    quint32 pixel;
    std::memcpy(&pixel, &channels, sizeof pixel);
    return pixel;
}
#endif

// Radii of three boxes whose combined spread matches a Gaussian of `sigma`.
std::array<int, 3> boxRadii(double sigma)
{
    const int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const int m = int(std::lround((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4)));
    std::array<int, 3> radii;
    for (int i = 0; i < n; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

void blurRows(const quint32* src, quint32* dst, int width, int height, int radius)
{
    const float share = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        const quint32* in = src + size_t(y) * width;
        quint32* out = dst + size_t(y) * width;
        Sums sums = widen(0);
        for (int x = 0; x <= std::min(radius, width - 1); ++x)
            sums = plus(sums, widen(in[x]));
        for (int x = 0; x < width; ++x) {
            out[x] = average(sums, share);
            if (x + radius + 1 < width)
                sums = plus(sums, widen(in[x + radius + 1]));
            if (x - radius >= 0)
                sums = minus(sums, widen(in[x - radius]));
        }
    }
}

// Walks the rows once, keeping a running sum per column, so memory is read in order.
void blurColumns(const quint32* src, quint32* dst, int width, int height, int radius)
{
    const float share = 1.0f / float(2 * radius + 1);
    struct Column {
        Sums sums;
    };
    std::vector<Column> columns(width, Column{widen(0)});
    for (int y = 0; y <= std::min(radius, height - 1); ++y) {
        const quint32* in = src + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            columns[x].sums = plus(columns[x].sums, widen(in[x]));
    }
    for (int y = 0; y < height; ++y) {
        quint32* out = dst + size_t(y) * width;
        const quint32* entering = y + radius + 1 < height ? src + size_t(y + radius + 1) * width : nullptr;
        const quint32* leaving = y - radius >= 0 ? src + size_t(y - radius) * width : nullptr;
        for (int x = 0; x < width; ++x) {
            // Held in a register: the pixel store could alias the column sums otherwise.
            Sums sums = columns[x].sums;
            out[x] = average(sums, share);
            if (entering)
                sums = plus(sums, widen(entering[x]));
            if (leaving)
                sums = minus(sums, widen(leaving[x]));
            columns[x].sums = sums;
        }
    }
}

QImage premultiplied(const QImage& image)
{
    return image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage BoxBlur::blurred(const QImage& image, double sigma)
{
    const QImage source = premultiplied(image);
    std::array<int, 3> radii = boxRadii(std::max(0.0, sigma));
    if (source.isNull() || radii.back() <= 0)
        return source;
    // 32-bit rows carry no padding, so one pointer walks a whole picture.
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(source.devicePixelRatio());
    const int width = source.width();
    const int height = source.height();
    thread_local std::vector<quint32> scratch;
    scratch.resize(size_t(width) * height);
    auto* pixels = reinterpret_cast<quint32*>(result.bits());
    const auto* from = reinterpret_cast<const quint32*>(source.constBits());
    for (int radius : radii) {
        if (radius <= 0)
            continue;
        blurRows(from, scratch.data(), width, height, radius);
        blurColumns(scratch.data(), pixels, width, height, radius);
        from = pixels;
    }
    return result;
}

int BoxBlur::reach(double sigma)
{
    const std::array<int, 3> radii = boxRadii(std::max(0.0, sigma));
    return radii[0] + radii[1] + radii[2];
}

QImage BoxBlur::shrink(const QImage& image, int factor)
{
    // Qt's smooth scaling would do the same, but hands a picture of a transition's size to its
    // thread pool and waits for it, in each frame that needs a new copy.
    Q_ASSERT(factor >= 1 && factor <= 16);
    const int width = (image.width() + factor - 1) / factor;
    const int height = (image.height() + factor - 1) / factor;
    QImage small(width, height, QImage::Format_ARGB32_Premultiplied);
    // The channels of a row of boxes, summed down their rows column by column, sixteen at a
    // time: a box of up to 16 × 16 channels of 255 fits in 16 bits. Past the picture's right
    // edge the columns stay clear.
    typedef quint8 Bytes __attribute__((vector_size(16)));
    typedef quint16 Words __attribute__((vector_size(32)));
    const int bytes = image.width() * 4;
    const int whole = bytes / 16;
    const int chunks = (bytes + 15) / 16;
    std::vector<Words> columns(size_t(std::max(chunks, (width * factor * 4 + 15) / 16)));
    const auto* channels = reinterpret_cast<const quint16*>(columns.data());
    for (int y = 0; y < height; ++y) {
        std::fill(columns.begin(), columns.end(), Words{});
        const int top = y * factor;
        for (int row = top; row < std::min(top + factor, image.height()); ++row) {
            const uchar* line = image.constScanLine(row);
            for (int i = 0; i < whole; ++i) {
                Bytes chunk;
                std::memcpy(&chunk, line + size_t(i) * 16, sizeof chunk);
                columns[size_t(i)] += __builtin_convertvector(chunk, Words);
            }
            if (whole < chunks) {
                Bytes chunk{};
                std::memcpy(&chunk, line + size_t(whole) * 16, size_t(bytes - whole * 16));
                columns[size_t(whole)] += __builtin_convertvector(chunk, Words);
            }
        }
        auto* out = reinterpret_cast<quint32*>(small.scanLine(y));
        for (int box = 0; box < width; ++box) {
            std::array<quint32, 4> sum{};
            const quint16* column = channels + size_t(box) * size_t(factor) * 4;
            for (int x = 0; x < factor; ++x)
                for (int c = 0; c < 4; ++c)
                    sum[size_t(c)] += column[x * 4 + c];
            out[box] = average(sums(sum), 1.0f / float(factor * factor));
        }
    }
    return small;
}

BoxBlur::Reduced BoxBlur::reduced(const QImage& image, double sigma)
{
    Shrunk shrunk{image, {}, {}, {}};
    return reduced(shrunk, sigma);
}

BoxBlur::Reduced BoxBlur::reduced(Shrunk& shrunk, double sigma)
{
    const QImage& image = shrunk.picture;
    if (sigma < 0.5 || image.isNull())
        return {premultiplied(image), QRectF(image.rect()), 1, 0};
    // Shrinking averages boxes of `factor` pixels and drawing back at full size spreads each
    // pixel over a tent twice as wide: together a blur of about factor / 2 already. The blur
    // in the small copy adds only what is still missing, so it is done on few pixels.
    const int factor = std::clamp(int(1.5 * sigma), 2, 8);
    auto [copy, made] = shrunk.copies.try_emplace(factor);
    if (made)
        copy->second = shrink(premultiplied(image), factor);
    const QImage& small = copy->second;
    const QRectF covered(0, 0, double(image.width()) / factor, double(image.height()) / factor);
    // Below about three quarters of a pixel what is missing does not show.
    const double rest = std::sqrt(std::max(0.0, sigma * sigma - factor * factor / 4.0)) / factor;
    if (rest < 0.75)
        return {small, covered, factor, 0};
    return {blurred(small, rest), covered, factor, reach(rest)};
}
