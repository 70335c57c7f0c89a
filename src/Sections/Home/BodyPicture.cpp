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
    if (!live_ && refresh_.pending()) {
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
    if (refresh_.pending())
        return;
    refresh_ = Scheduler::shared().after(refreshSeconds, [this] {
        picture_ = body_.grab();
        Q_EMIT refreshed();
    });
}
