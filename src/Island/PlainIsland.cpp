/*
 * Turns the state's size and radius into two animated targets and fills the outline built from
 * their present values. Nothing here listens to the state, so follow() has to be called when it
 * changes.
 */
#include "Island/PlainIsland.h"

#include "Island/NotchState.h"

#include <QPainter>

PlainIsland::PlainIsland(NotchState& state, QWidget* parent) : QWidget(parent), state_(state), body_(this), shape_(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    body_.onChange([this] { Q_EMIT outlineChanged(); });
    shape_.onChange([this] { Q_EMIT outlineChanged(); });
    // Without animation, so that a new island starts at its size.
    withoutAnimation([this] { follow(); });
}

double PlainIsland::earOf(bool open, bool live) { return open ? 12 : live ? 8 : 5; }

void PlainIsland::follow()
{
    const Live live = state_.live();
    const bool open = state_.isOpen();
    const double ear = earOf(open, live != Live::none);
    const QSizeF size = open ? state_.openSize() : state_.closedSize(live);
    // The ears add to the width on both sides: an open width of 400 becomes 400 + 2 × 12 = 424.
    body_.set(QSizeF(size.width() + 2 * ear, size.height()));
    shape_.set(NotchShape{ear, state_.radius(live)});
}

QPainterPath PlainIsland::outline() const
{
    const QSizeF body = body_.value();
    const QRectF rect(state_.centerX() - body.width() / 2, 0, body.width(), body.height());
    return shape_.value().path(rect);
}

void PlainIsland::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(), Qt::black);
}
