// The module quillmere-heif (Module.h): HEIC, HEIF and AVIF files through libheif.
#include "Platform/HeifImage.h"
#include "Platform/Linux/ModuleEntries.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <libheif/heif.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderFree {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;
using Encoder = std::unique_ptr<heif_encoder, EncoderFree>;

QImage decode(heif_image_handle* handle)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image* raw = nullptr;
    if (heif_decode_image(handle, &raw, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return {};
    Image image(raw);
    const int width = heif_image_get_width(raw, heif_channel_interleaved);
    const int height = heif_image_get_height(raw, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    if (!data || width <= 0 || height <= 0 || stride < width * (alpha ? 4 : 3))
        return {};
    // The decoded plane itself, released with the last copy of the picture: a copy of it would
    // double the peak of a large photo.
    QImage out(data, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
        [](void* held) { heif_image_release(static_cast<heif_image*>(held)); }, raw);
    if (!out.isNull())
        image.release();
    return out;
}

// The embedded thumbnail when it covers `fit`, so a large photo is not decoded whole.
Handle thumbnailFor(heif_image_handle* primary, int fit)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0)
        return {};
    heif_item_id ids[8];
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, std::min(count, 8));
    for (int i = 0; i < listed; ++i) {
        heif_image_handle* thumb = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &thumb).code != heif_error_Ok)
            continue;
        Handle handle(thumb);
        if (std::max(heif_image_handle_get_width(thumb), heif_image_handle_get_height(thumb)) >= fit)
            return handle;
    }
    return {};
}

// One large decode at a time in the whole program: each takes a few hundred megabytes at its
// peak, and several photos are often dropped together.
constexpr qint64 largeDecode = 16 * 1024 * 1024;
std::mutex largeDecodes;

// One plane averaged over the cells of a width × height grid, in the plane's sample values. A
// plane with fewer samples than the grid (the chroma of a small 4:2:0 picture) is averaged over a
// grid of its own size, each of whose cells then fills the cells of the asked grid it covers.
std::vector<float> shrunk(const heif_image* image, heif_channel channel, int width, int height)
{
    const int planeWidth = heif_image_get_width(image, channel);
    const int planeHeight = heif_image_get_height(image, channel);
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(image, channel, &stride);
    if (!data || planeWidth <= 0 || planeHeight <= 0)
        return {};
    const int gridWidth = std::min(width, planeWidth);
    const int gridHeight = std::min(height, planeHeight);
    if (gridWidth < width || gridHeight < height) {
        const std::vector<float> coarse = shrunk(image, channel, gridWidth, gridHeight);
        std::vector<float> spread(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            const size_t from = size_t(qint64(y) * gridHeight / height) * size_t(gridWidth);
            for (int x = 0; x < width; ++x)
                spread[size_t(y) * size_t(width) + size_t(x)] = coarse[from + size_t(qint64(x) * gridWidth / width)];
        }
        return spread;
    }
    const bool wide = heif_image_get_bits_per_pixel_range(image, channel) > 8;
    std::vector<int> column(size_t(planeWidth), 0);
    std::vector<quint64> columns(size_t(width), 0);
    for (int x = 0; x < planeWidth; ++x) {
        column[size_t(x)] = int(qint64(x) * width / planeWidth);
        ++columns[size_t(column[size_t(x)])];
    }
    std::vector<quint64> sums(size_t(width) * size_t(height), 0);
    std::vector<quint64> rows(size_t(height), 0);
    for (int y = 0; y < planeHeight; ++y) {
        const int cell = int(qint64(y) * height / planeHeight);
        ++rows[size_t(cell)];
        quint64* out = sums.data() + size_t(cell) * size_t(width);
        const uint8_t* line = data + qsizetype(y) * stride;
        if (wide) {
            const auto* samples = reinterpret_cast<const uint16_t*>(line);
            for (int x = 0; x < planeWidth; ++x)
                out[column[size_t(x)]] += samples[x];
        } else {
            for (int x = 0; x < planeWidth; ++x)
                out[column[size_t(x)]] += line[x];
        }
    }
    std::vector<float> averages(sums.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const quint64 count = rows[size_t(y)] * columns[size_t(x)];
            averages[at] = count ? float(double(sums[at]) / double(count)) : 0.0f;
        }
    }
    return averages;
}

// The luma weights of red and blue for the matrix an image was coded with (BT.601 unless it says
// otherwise, as libheif assumes).
std::pair<float, float> lumaWeights(heif_matrix_coefficients matrix)
{
    switch (matrix) {
    case heif_matrix_coefficients_ITU_R_BT_709_5:
        return {0.2126f, 0.0722f};
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
    case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
        return {0.2627f, 0.0593f};
    case heif_matrix_coefficients_SMPTE_240M:
        return {0.212f, 0.087f};
    default:
        return {0.299f, 0.114f};
    }
}

// A picture fitting within fit × fit made straight from the decoder's planes: converting the
// whole photo to RGB first would take twice its planes again (a 64-megapixel photo: 190 MB more).
QImage fittedFromPlanes(const heif_image_handle* handle, const heif_image* image, int fit)
{
    QSize size(heif_image_get_width(image, heif_channel_Y), heif_image_get_height(image, heif_channel_Y));
    if (size.isEmpty())
        return {};
    if (std::max(size.width(), size.height()) > fit)
        size = size.scaled(fit, fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const std::vector<float> luma = shrunk(image, heif_channel_Y, size.width(), size.height());
    const std::vector<float> blue = shrunk(image, heif_channel_Cb, size.width(), size.height());
    const std::vector<float> red = shrunk(image, heif_channel_Cr, size.width(), size.height());
    if (luma.empty() || blue.empty() || red.empty())
        return {};
    const bool alpha = heif_image_has_channel(image, heif_channel_Alpha);
    const std::vector<float> opacity = alpha ? shrunk(image, heif_channel_Alpha, size.width(), size.height())
                                             : std::vector<float>();

    heif_matrix_coefficients matrix = heif_matrix_coefficients_ITU_R_BT_601_6;
    bool fullRange = true;
    heif_color_profile_nclx* profile = nullptr;
    if (heif_image_get_nclx_color_profile(image, &profile).code == heif_error_Ok
        || heif_image_handle_get_nclx_color_profile(handle, &profile).code == heif_error_Ok) {
        matrix = profile->matrix_coefficients;
        fullRange = profile->full_range_flag;
        heif_nclx_color_profile_free(profile);
    }
    const auto [kr, kb] = lumaWeights(matrix);
    const int bits = heif_image_get_bits_per_pixel_range(image, heif_channel_Y);
    const float top = float((1 << bits) - 1);
    const float step = float(1 << std::max(bits - 8, 0));
    const float lumaFloor = fullRange ? 0.0f : 16 * step;
    const float lumaSpan = fullRange ? top : 219 * step;
    const float chromaSpan = fullRange ? top : 224 * step;
    const float middle = float(1 << (bits - 1));
    const float alphaTop = alpha ? float((1 << heif_image_get_bits_per_pixel_range(image, heif_channel_Alpha)) - 1) : 1;

    QImage out(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const auto byte = [](float value) { return int(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f); };
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const size_t at = size_t(y) * size_t(size.width()) + size_t(x);
            const float l = (luma[at] - lumaFloor) / lumaSpan;
            const float cb = (blue[at] - middle) / chromaSpan;
            const float cr = (red[at] - middle) / chromaSpan;
            float r = 0, g = 0, b = 0;
            if (matrix == heif_matrix_coefficients_RGB_GBR) {
                g = luma[at] / top;
                b = blue[at] / top;
                r = red[at] / top;
            } else {
                r = l + 2 * (1 - kr) * cr;
                b = l + 2 * (1 - kb) * cb;
                g = (l - kr * r - kb * b) / (1 - kr - kb);
            }
            line[x] = qRgba(byte(r), byte(g), byte(b), alpha ? byte(opacity[at] / alphaTop) : 255);
        }
    }
    return out;
}

// The thumbnail of a primary image without one of its own that fits: decoded in the coder's own
// 4:2:0 planes, the smallest form libheif gives, and shrunk from them at once.
QImage thumbnail(heif_image_handle* handle, int fit)
{
    heif_image* raw = nullptr;
    if (heif_decode_image(handle, &raw, heif_colorspace_YCbCr, heif_chroma_420, nullptr).code != heif_error_Ok)
        return {};
    const Image image(raw);
    return fittedFromPlanes(handle, raw, fit);
}

// What decoding the primary image costs, in pixels of 8-bit samples: deeper samples take two bytes.
qint64 decodeCost(const heif_image_handle* handle)
{
    const qint64 pixels = qint64(heif_image_handle_get_width(handle)) * heif_image_handle_get_height(handle);
    return heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ? 2 * pixels : pixels;
}

} // namespace

extern "C" Q_DECL_EXPORT QImage quillmereHeifRead(const QString& path, int fit)
{
    const Context context(heif_context_alloc());
    if (!context || heif_context_read_from_file(context.get(), path.toLocal8Bit().constData(), nullptr).code
            != heif_error_Ok)
        return {};
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        return {};
    const Handle primary(raw);
    if (fit > 0) {
        if (const Handle thumb = thumbnailFor(primary.get(), fit)) {
            const QImage image = decode(thumb.get());
            if (!image.isNull())
                return image.scaled(fit, fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    // Told from the header before anything is decoded: a small file can describe a picture whose
    // decoding takes gigabytes.
    const qint64 cost = decodeCost(primary.get());
    if (cost <= 0 || cost > HeifImage::maxPixels)
        return {};
    if (cost <= largeDecode)
        return fit > 0 ? thumbnail(primary.get(), fit) : decode(primary.get());
    // The C library raises the size from which it maps a block of its own each time such a block
    // is freed, up to 32 MB; the decoder's pieces of a few megabytes then land in the heaps, which
    // keep them, scattered: a second decode peaked 60 MB above the first. Fixed at 2 MB, they are
    // mapped and given back whole, in the whole program from here on.
    static std::once_flag mapped;
    std::call_once(mapped, [] { ::mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024); });
    const std::lock_guard<std::mutex> gate(largeDecodes);
    return fit > 0 ? thumbnail(primary.get(), fit) : decode(primary.get());
}
static_assert(std::is_same_v<decltype(quillmereHeifRead), ModuleEntry::HeifRead>);

extern "C" Q_DECL_EXPORT QByteArray quillmereHeifEncode(const QImage& source, int quality)
{
    if (source.isNull())
        return {};
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const Context context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context
        || heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code
            != heif_error_Ok)
        return {};
    const Encoder encoder(rawEncoder);
    heif_encoder_set_lossy_quality(rawEncoder, quality);
    heif_image* rawImage = nullptr;
    if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage)
            .code
        != heif_error_Ok)
        return {};
    const Image target(rawImage);
    if (heif_image_add_plane(rawImage, heif_channel_interleaved, image.width(), image.height(), 8).code
        != heif_error_Ok)
        return {};
    int stride = 0;
    uint8_t* data = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
    const size_t row = size_t(image.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(data + qsizetype(y) * stride, image.constScanLine(y), row);
    if (heif_context_encode_image(context.get(), rawImage, rawEncoder, nullptr, nullptr).code != heif_error_Ok)
        return {};
    // Into memory: libheif's own file writer does not check its writes, so a full disk would
    // leave a cut file that it calls written. The caller writes the bytes and checks each write.
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* chunk, size_t size, void* into) {
        static_cast<QByteArray*>(into)->append(static_cast<const char*>(chunk), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}
static_assert(std::is_same_v<decltype(quillmereHeifEncode), ModuleEntry::HeifEncode>);
