#include "Sections/Home/BodyPicture.h"

#include "Sections/Home/WidgetBody.h"

BodyPicture::BodyPicture(WidgetBody& body, QObject* parent) : QObject(parent), body_(body)
{
    connect(&body_, &WidgetBody::changed, this, &BodyPicture::stale);
}

QPixmap BodyPicture::picture()
{
    if (picture_.isNull())
        picture_ = body_.grab();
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
            picture_ = body_.grab();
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
        QPixmap next = body_.grab();
        if (next.toImage() == picture_.toImage())
            return;
        picture_ = std::move(next);
        Q_EMIT refreshed();
        follow();
    });
}
