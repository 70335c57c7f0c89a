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
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    QElapsedTimer clock_;
    QThreadPool worker_;
    std::atomic<bool> busy_ = false;
};
