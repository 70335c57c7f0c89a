// The module quillmere-heif (Module.h): HEIC, HEIF and AVIF files through libheif.
#include "Platform/HeifImage.h"
#include "Platform/Linux/ModuleEntries.h"

#include <QImage>
#include <QString>

#include <libheif/heif.h>

#include <cstring>
#include <memory>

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
    QImage image;
    if (fit > 0) {
        if (const Handle thumb = thumbnailFor(primary.get(), fit))
            image = decode(thumb.get());
    }
    // Told from the header before anything is decoded: a small file can describe a picture whose
    // decoding takes gigabytes.
    const qint64 pixels = qint64(heif_image_handle_get_width(primary.get())) * heif_image_handle_get_height(primary.get());
    if (image.isNull() && pixels > 0 && pixels <= HeifImage::maxPixels)
        image = decode(primary.get());
    if (fit > 0 && !image.isNull() && std::max(image.width(), image.height()) > fit)
        image = image.scaled(fit, fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
static_assert(std::is_same_v<decltype(quillmereHeifRead), ModuleEntry::HeifRead>);

extern "C" Q_DECL_EXPORT bool quillmereHeifWrite(const QImage& source, const QString& path, int quality)
{
    if (source.isNull())
        return false;
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const Context context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context
        || heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code
            != heif_error_Ok)
        return false;
    const Encoder encoder(rawEncoder);
    heif_encoder_set_lossy_quality(rawEncoder, quality);
    heif_image* rawImage = nullptr;
    if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage)
            .code
        != heif_error_Ok)
        return false;
    const Image target(rawImage);
    if (heif_image_add_plane(rawImage, heif_channel_interleaved, image.width(), image.height(), 8).code
        != heif_error_Ok)
        return false;
    int stride = 0;
    uint8_t* data = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
    const size_t row = size_t(image.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(data + qsizetype(y) * stride, image.constScanLine(y), row);
    if (heif_context_encode_image(context.get(), rawImage, rawEncoder, nullptr, nullptr).code != heif_error_Ok)
        return false;
    return heif_context_write_to_file(context.get(), path.toLocal8Bit().constData()).code == heif_error_Ok;
}
static_assert(std::is_same_v<decltype(quillmereHeifWrite), ModuleEntry::HeifWrite>);
