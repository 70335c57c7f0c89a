/*
 * Passes camera pictures from the source's thread to the main thread while users_ is above zero.
 * take() thins out and mirrors them on the delivering thread, then queues publish(), which stores
 * the picture and emits changed(). acquire() and release() count the users, and the source is
 * stopped after a delay that a new acquire() cancels.
 */
#include "Services/Camera.h"

#include <QMetaObject>
#include <QTimer>

Camera& Camera::shared()
{
    static auto* camera = new Camera(CameraSource::shared());
    return *camera;
}

Camera::Camera(CameraSource& source, QObject* parent)
    : QObject(parent), source_(source), status_(source.permission())
{
    // A direct connection runs take() on the emitting thread; a queued one would put the scaling
    // on the main thread.
    connect(&source_, &CameraSource::captured, this, &Camera::take, Qt::DirectConnection);
}

void Camera::acquire()
{
    ++users_;
    stopWork_.cancel();
    if (const Permission now = source_.permission(); now != status_) {
        status_ = now;
        Q_EMIT changed();
    }
    if (status_ == Permission::authorized)
        run();
}

void Camera::release()
{
    users_ = std::max(users_ - 1, 0);
    if (users_ > 0)
        return;
    stopWork_ = Scheduler::shared().after(stopDelay, [this] {
        if (live_) {
            live_ = false;
            Q_EMIT changed();
        }
        source_.stop();
    });
}

void Camera::requestAccess(std::function<void()> action)
{
    status_ = source_.permission();
    Q_EMIT changed();
    if (status_ != Permission::authorized)
        return;
    QTimer::singleShot(0, this, [this, action = std::move(action)] {
        action();
        // Starts capture for users who called acquire() while access was still refused.
        if (users_ > 0)
            run();
    });
}

void Camera::run()
{
    if (!source_.running())
        source_.start();
}

void Camera::take(const QImage& picture, double seconds)
{
    if (picture.isNull())
        return;
    {
        const std::lock_guard lock(gate_);
        // At 120 pictures a second the gap is 0.0083 s, under 0.0156, so every second one passes;
        // at 60 each one does.
        if (lastFrame_ && seconds - *lastFrame_ <= minimumGap)
            return;
        lastFrame_ = seconds;
    }
    QMetaObject::invokeMethod(this, [this, shown = mirrored(picture)] { publish(shown); }, Qt::QueuedConnection);
}

void Camera::publish(const QImage& picture)
{
    // A picture still on its way after the last release is not shown.
    if (users_ < 1)
        return;
    frame_ = picture;
    live_ = true;
    Q_EMIT changed();
}

QImage Camera::mirrored(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // 640 × 480 gives a 480 square starting at x = 80, y = 0.
    const int square = std::min(picture.width(), picture.height());
    const QRect centre((picture.width() - square) / 2, (picture.height() - square) / 2, square, square);
    return picture.copy(centre)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .mirrored(true, false)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
