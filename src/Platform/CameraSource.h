#pragma once

#include "Platform/Installable.h"

#include <QImage>
#include <QList>
#include <QObject>

// The machine's default camera as a stream of pictures. Linux asks no permission: the state is
// whether a video device can be opened, probed without starting any capture.
class CameraSource : public QObject, public Installable<CameraSource> {
    Q_OBJECT
public:
    // The values and order of the platform's camera permission.
    enum class Permission { notDetermined, restricted, denied, authorized };

    // One capture format of a camera: its picture size and its highest frame rate.
    struct Format {
        QSize size;
        double maxFrameRate = 0;
    };

    using QObject::QObject;

    // The permission from the video device nodes in `folder` (video0, video1, ...): authorized
    // when one opens, denied when some exist but none opens, restricted when there is none.
    static Permission probe(const QString& folder);
    // The index of the smallest format at least 480 wide that can do 59 frames a second or more
    // (the earlier on a tie), or -1 when none can.
    static int preferSixty(const QList<Format>& formats);

    virtual Permission permission() const = 0;
    // Starts delivering pictures (the first start sets the camera up; without a camera nothing
    // arrives); stop() ends the capture and start() may follow again.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;

Q_SIGNALS:
    // One captured picture and the moment it arrived (seconds of a steady clock), emitted on
    // whatever thread the capture delivers it: receivers connect directly and must not touch
    // main-thread state there.
    void captured(const QImage& picture, double seconds);

private:
    friend class Installable<CameraSource>;
    static CameraSource& system();
};
