#pragma once

#include "Platform/Scheduler.h"

#include <QObject>
#include <QPixmap>

class WidgetBody;

// A picture of a Home widget for the views that draw the widget themselves: the tiles of the
// row in edit mode and the gallery's cards. It is taken when it goes live (comes on screen), or
// else when first asked for, and kept until the widget changes. While `live`, a change (and
// going live) looks at the widget again after `refreshSeconds`, and so on while each look finds
// it changed, so a widget that changes all the time (a running camera, a playing track)
// refreshes at that modest rate and one that settles is pictured at rest; a change off screen
// only drops the picture. Nothing is scheduled once the widget holds still. A `scale` below 1
// draws the widget small into a small picture, so its text and lines stay sharp where a shrunk
// picture would blur them.
class BodyPicture final : public QObject {
    Q_OBJECT
public:
    BodyPicture(WidgetBody& body, QObject* parent, double scale = 1);

    static constexpr double refreshSeconds = 0.25;

    QPixmap picture();
    void setLive(bool live);
    bool live() const { return live_; }
    // Whether a new picture is due.
    bool refreshing() const { return refresh_.pending(); }

Q_SIGNALS:
    // A new picture was taken for a change of the widget.
    void refreshed();

private:
    void stale();
    // Looks at the widget again after refreshSeconds.
    void follow();
    QPixmap take() const;

    WidgetBody& body_;
    double scale_;
    QPixmap picture_;
    bool live_ = false;
    Scheduler::Handle refresh_;
};
