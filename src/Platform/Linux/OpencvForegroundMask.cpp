// The module quillmere-cutout (Module.h): the foreground mask through OpenCV's graph cut.
#include "Platform/Linux/ModuleEntries.h"

#include <QImage>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The cut runs on a copy of at most this side: the graph grows with the pixels, the mask does not
// need them (it is feathered afterwards anyway).
constexpr int workSide = 480;
// A picture whose every channel stays within this many levels is flat: it has nothing to cut
// out, and the graph cut over its equal neighbours would take tens of seconds to say so.
constexpr int flatRange = 8;

bool flat(const QImage& rgb)
{
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* pixel = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width() * 3; ++x) {
            low[x % 3] = std::min<int>(low[x % 3], pixel[x]);
            high[x % 3] = std::max<int>(high[x % 3], pixel[x]);
        }
        if (high[0] - low[0] > flatRange || high[1] - low[1] > flatRange || high[2] - low[2] > flatRange)
            return false;
    }
    return true;
}

} // namespace

extern "C" Q_DECL_EXPORT QImage quillmereForegroundMask(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage small = (std::max(image.width(), image.height()) > workSide
                              ? image.scaled(workSide, workSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image)
                             .convertToFormat(QImage::Format_RGB888);
    const int w = small.width();
    const int h = small.height();
    QImage mask(image.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    // The border band is the background seed; an image too small for one has no foreground.
    const int band = std::max(1, int(std::lround(std::min(w, h) * 0.03)));
    if (w <= 2 * band + 1 || h <= 2 * band + 1 || flat(small))
        return mask;
    cv::Mat pixels(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.ptr(y), small.constScanLine(y), size_t(w) * 3);
    cv::Mat labels;
    cv::Mat background;
    cv::Mat foreground;
    try {
        cv::grabCut(pixels, labels, cv::Rect(band, band, w - 2 * band, h - 2 * band), background, foreground, 5,
            cv::GC_INIT_WITH_RECT);
    } catch (const cv::Exception&) {
        return mask;
    }
    cv::Mat kept = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    cv::Mat full;
    cv::resize(kept, full, cv::Size(image.width(), image.height()), 0, 0, cv::INTER_LINEAR);
    const double sigma = std::max(1.0, std::max(image.width(), image.height()) / 400.0);
    cv::GaussianBlur(full, full, cv::Size(0, 0), sigma);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(mask.scanLine(y), full.ptr(y), size_t(image.width()));
    return mask;
}
static_assert(std::is_same_v<decltype(quillmereForegroundMask), ModuleEntry::Mask>);
