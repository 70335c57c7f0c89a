#pragma once

#include "Platform/CameraSource.h"

#include <QCamera>
#include <QElapsedTimer>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include <memory>

// The default video input through Qt Multimedia. The camera is set up on the first start only,
// as the platform's capture session would be; pictures leave on the thread the sink delivers on.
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
};
