#pragma once

#include "Platform/CameraSource.h"
#include "Platform/Scheduler.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <mutex>
#include <optional>

// The default camera as a small live mirror: while somebody uses it, each picture is cropped to
// its centred square, mirrored and scaled to 240 × 240 on the thread the source delivers it on
// (the camera's worker), then published on the main thread. Capture stops 0.6 s after the last user lets go, so a quick
// off and on keeps it running. Also the camera permission for the views that show it.
class Camera : public QObject {
    Q_OBJECT
public:
    using Permission = CameraSource::Permission;

    static Camera& shared();
    explicit Camera(CameraSource& source, QObject* parent = nullptr);

    Permission status() const { return status_; }
    // The latest picture; it stays after capture stops.
    const QImage& frame() const { return frame_; }
    bool live() const { return live_; }
    int users() const { return users_; }

    void acquire();
    void release();
    // Runs `action` on the main thread once the camera is allowed. Linux has no prompt to show:
    // an allowed camera runs it at once (on the next turn of the event loop); a refused one
    // would need the desktop's privacy settings, which Linux does not have, so nothing happens.
    void requestAccess(std::function<void()> action);

    static constexpr double stopDelay = 0.6;
    static constexpr int side = 240;
    // Pictures closer together than this are dropped (at most 64 a second).
    static constexpr double minimumGap = 1.0 / 64;

    // The centred square of `picture`, mirrored left to right, at side × side.
    static QImage mirrored(const QImage& picture);

Q_SIGNALS:
    // `status`, `frame` or `live` changed.
    void changed();

private:
    void run();
    void take(const QImage& picture, double seconds);
    void publish(const QImage& picture);

    CameraSource& source_;
    Permission status_;
    QImage frame_;
    bool live_ = false;
    int users_ = 0;
    Scheduler::Handle stopWork_;
    // Touched only on the thread the pictures arrive on (one at a time).
    std::mutex gate_;
    std::optional<double> lastFrame_;
};
