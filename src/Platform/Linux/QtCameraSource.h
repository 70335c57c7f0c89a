#pragma once

#include "Platform/CameraSource.h"

#include <QCamera>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include <atomic>
#include <memory>

// The default video input through Qt Multimedia. The camera is set up on the first start only,
// as the platform's capture session would be. Each frame becomes a picture on a worker thread of
// its own, never on the main thread; a frame that comes while the worker is busy is dropped.
class QtCameraSource final : public CameraSource {
    Q_OBJECT
public:
    using CameraSource::CameraSource;

    Permission permission() const override;
    void start() override;
    void stop() override;
    bool running() const override;

private:
    void configure();

    bool configured_ = false;
    // Made on the first start: a capture session loads the media back end, which takes a good
    // tenth of a second and would otherwise fall on the first opening of the Home section.
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    QElapsedTimer clock_;
    QThreadPool worker_;
    std::atomic<bool> busy_ = false;
};
