/*
 * Routes every move through one animated position, whose change callback moves the widget.
 */
#include "Motion/Glide.h"

#include <QWidget>

Glide::Glide(QWidget* widget) : widget_(widget), spot_(widget)
{
    spot_.onChange([this] { widget_->move(spot_.value().toPoint()); });
}

void Glide::moveTo(const QPoint& spot)
{
    if (placed_ && !widget_->isHidden()) {
        spot_.set(QPointF(spot));
        return;
    }
    // Later calls may animate once shown.
    placed_ = true;
    spot_.snap(QPointF(spot));
}
