#include "App/BoxBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Sums = std::array<quint32, 4>;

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

// Divides by `count` through a multiply: (sum * scale) >> 32, rounded.
struct Divider {
    explicit Divider(quint32 count) : scale((quint64(1) << 32) / count) {}
    quint32 operator()(quint32 sum) const { return quint32((sum * scale + (quint64(1) << 31)) >> 32); }
    quint64 scale;
};

inline void add(Sums& sums, quint32 pixel)
{
    sums[0] += pixel & 0xff;
    sums[1] += (pixel >> 8) & 0xff;
    sums[2] += (pixel >> 16) & 0xff;
    sums[3] += pixel >> 24;
}

inline void subtract(Sums& sums, quint32 pixel)
{
    sums[0] -= pixel & 0xff;
    sums[1] -= (pixel >> 8) & 0xff;
    sums[2] -= (pixel >> 16) & 0xff;
    sums[3] -= pixel >> 24;
}

inline quint32 pack(const Sums& sums, const Divider& divide)
{
    return divide(sums[0]) | divide(sums[1]) << 8 | divide(sums[2]) << 16 | divide(sums[3]) << 24;
}

void blurRows(const quint32* src, quint32* dst, int width, int height, int radius)
{
    const Divider divide(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        const quint32* in = src + size_t(y) * width;
        quint32* out = dst + size_t(y) * width;
        Sums sums{};
        for (int x = 0; x <= std::min(radius, width - 1); ++x)
            add(sums, in[x]);
        for (int x = 0; x < width; ++x) {
            out[x] = pack(sums, divide);
            if (x + radius + 1 < width)
                add(sums, in[x + radius + 1]);
            if (x - radius >= 0)
                subtract(sums, in[x - radius]);
        }
    }
}

// Walks the rows once, keeping a running sum per column, so memory is read in order.
void blurColumns(const quint32* src, quint32* dst, int width, int height, int radius)
{
    const Divider divide(2 * radius + 1);
    std::vector<Sums> sums(width, Sums{});
    for (int y = 0; y <= std::min(radius, height - 1); ++y) {
        const quint32* in = src + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            add(sums[x], in[x]);
    }
    for (int y = 0; y < height; ++y) {
        quint32* out = dst + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            out[x] = pack(sums[x], divide);
        if (y + radius + 1 < height) {
            const quint32* in = src + size_t(y + radius + 1) * width;
            for (int x = 0; x < width; ++x)
                add(sums[x], in[x]);
        }
        if (y - radius >= 0) {
            const quint32* in = src + size_t(y - radius) * width;
            for (int x = 0; x < width; ++x)
                subtract(sums[x], in[x]);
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
    // 32-bit rows carry no padding, so one pointer walks the whole picture.
    QImage result = premultiplied(image);
    if (result.isNull() || sigma <= 0)
        return result;
    const int width = result.width();
    const int height = result.height();
    std::vector<quint32> scratch(size_t(width) * height);
    auto* pixels = reinterpret_cast<quint32*>(result.bits());
    for (int radius : boxRadii(sigma)) {
        if (radius <= 0)
            continue;
        blurRows(pixels, scratch.data(), width, height, radius);
        blurColumns(scratch.data(), pixels, width, height, radius);
    }
    return result;
}

QImage BoxBlur::shrunk(const QImage& image, int factor)
{
    const QImage source = premultiplied(image);
    if (factor <= 1 || source.isNull())
        return source;
    const int width = (source.width() + factor - 1) / factor;
    const int height = (source.height() + factor - 1) / factor;
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(source.devicePixelRatio() / factor);
    std::vector<Sums> sums(width);
    for (int by = 0; by < height; ++by) {
        std::fill(sums.begin(), sums.end(), Sums{});
        const int top = by * factor;
        const int bottom = std::min(top + factor, source.height());
        for (int y = top; y < bottom; ++y) {
            const auto* in = reinterpret_cast<const quint32*>(source.constScanLine(y));
            for (int bx = 0, x = 0; bx < width; ++bx) {
                const int end = std::min(x + factor, source.width());
                for (; x < end; ++x)
                    add(sums[bx], in[x]);
            }
        }
        auto* out = reinterpret_cast<quint32*>(result.scanLine(by));
        for (int bx = 0; bx < width; ++bx) {
            const int columns = std::min(factor, source.width() - bx * factor);
            out[bx] = pack(sums[bx], Divider(quint32(columns * (bottom - top))));
        }
    }
    return result;
}

BoxBlur::Reduced BoxBlur::reduced(const QImage& image, double sigma)
{
    if (sigma < 0.5)
        return {premultiplied(image), 1};
    // Aim for a spread of about three pixels in the small copy; shrinking itself blurs a
    // little (a box of `factor`), which is taken out of what is left to do.
    const int factor = std::clamp(int(std::lround(sigma / 3)), 2, 8);
    const double rest = std::max(0.0, sigma * sigma - (factor * factor - 1) / 12.0);
    return {blurred(shrunk(image, factor), std::sqrt(rest) / factor), factor};
}
