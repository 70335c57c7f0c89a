#include "Sections/Home/BodyPicture.h"

#include "Sections/Home/WidgetBody.h"

#include <QPainter>

BodyPicture::BodyPicture(WidgetBody& body, QObject* parent, double scale) : QObject(parent), body_(body), scale_(scale)
{
    connect(&body_, &WidgetBody::changed, this, &BodyPicture::stale);
}

QPixmap BodyPicture::picture()
{
    if (picture_.isNull())
        picture_ = take();
    return picture_;
}

void BodyPicture::setLive(bool live)
{
    if (live == live_)
        return;
    live_ = live;
    if (live_) {
        // Taken now rather than when first drawn: a widget drawn into a picture while its
        // window is being drawn misses some of its parts. It may still be settling: looked at
        // again shortly.
        if (picture_.isNull())
            picture_ = take();
        follow();
    } else if (refresh_.pending()) {
        refresh_.cancel();
        picture_ = QPixmap();
    }
}

void BodyPicture::stale()
{
    if (!live_) {
        picture_ = QPixmap();
        return;
    }
    if (!refresh_.pending())
        follow();
}

void BodyPicture::follow()
{
    refresh_ = Scheduler::shared().after(refreshSeconds, [this] {
        // A change may set the widget moving (a number rolls, a part fades in): new pictures
        // follow until it holds still.
        QPixmap next = take();
        if (next.toImage() == picture_.toImage())
            return;
        picture_ = std::move(next);
        Q_EMIT refreshed();
        follow();
    });
}

QPixmap BodyPicture::take() const
{
    const QRect frame = body_.frame();
    if (scale_ == 1)
        return body_.grab(frame);
    const double ratio = body_.devicePixelRatioF();
    QPixmap picture((QSizeF(frame.size()) * scale_ * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.scale(scale_, scale_);
    body_.render(&painter, QPoint(), QRegion(frame));
    return picture;
}
