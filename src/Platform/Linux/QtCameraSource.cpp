/*
 * Sets up a Qt capture session on the first start and turns its frames into pictures. A frame
 * arrives through the sink's signal, is stamped, is converted on the single worker thread and
 * leaves through captured. Without a device camera_ stays null, so start and stop do nothing and
 * running is false.
 */
#include "Platform/Linux/QtCameraSource.h"

#include "Platform/Linux/ModuleEntries.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QVideoFrame>

// The entry of the module quillmere-camera (Module.h).
extern "C" Q_DECL_EXPORT QObject* quillmereCameraSource() { return new QtCameraSource; }
static_assert(std::is_same_v<decltype(quillmereCameraSource), ModuleEntry::MakeObject>);

CameraSource::Permission QtCameraSource::permission() const { return probe(QStringLiteral("/dev")); }

void QtCameraSource::configure()
{
    // Attempted once, whatever the outcome: a machine without a camera stays without one.
    configured_ = true;
    clock_.start();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return;
    camera_ = std::make_unique<QCamera>(device);
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<Format> described;
    for (const QCameraFormat& format : formats)
        described.append({format.resolution(), double(format.maxFrameRate())});
    // `described` keeps the order of `formats`, so the index fits both; a negative one leaves the
    // camera's format unset.
    if (const int chosen = preferSixty(described); chosen >= 0)
        camera_->setCameraFormat(formats[chosen]);
    session_ = std::make_unique<QMediaCaptureSession>();
    sink_ = std::make_unique<QVideoSink>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    worker_.setMaxThreadCount(1);
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        // The exchange tests and claims the worker in one step; the claim ends only after captured
        // was emitted.
        if (busy_.exchange(true))
            return;
        // Taken before the hand-over, so the conversion does not delay the time stamp.
        const double arrived = double(clock_.nsecsElapsed()) / 1e9;
        worker_.start([this, frame, arrived] {
            const QImage picture = frame.toImage();
            if (!picture.isNull())
                Q_EMIT captured(picture, arrived);
            busy_ = false;
        });
    }, Qt::DirectConnection);
}

void QtCameraSource::start()
{
    if (!configured_)
        configure();
    if (camera_ && !camera_->isActive())
        camera_->start();
}

void QtCameraSource::stop()
{
    if (camera_ && camera_->isActive())
        camera_->stop();
}

bool QtCameraSource::running() const { return camera_ && camera_->isActive(); }
