/*
 * Turns pointer positions on the row into levels and draws the level it is given. drag() only
 * reports through `change`; the row's own level moves when the owner answers with setLevel(), so
 * without that answer the fill stands still. The percent text follows level_ at once, while the
 * fill follows the animated shown_.
 */
#include "Sections/Sound/AppVolumeRow.h"

#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const Curve interactive = Curve::spring(0.22, 0.86);

} // namespace

AppVolumeRow::AppVolumeRow(const Mixer::App& app, double level, QWidget* parent)
    : QWidget(parent), app_(app), level_(level), shown_(this, std::clamp(level, 0.0, 1.0))
{
    setFixedHeight(26);
}

// Rounds to the nearest whole percent and does not clamp: 0.554 reads "55%".
QString AppVolumeRow::percent(double level) { return QString::number(std::lround(level * 100)) + '%'; }

// The floor of 26 is the row's height, twice the corner radius of 13, so the fill keeps its round
// ends at low levels. On a track of 200, level 0.05 would be 10 wide and is drawn 26 wide.
double AppVolumeRow::fillWidth(double level, double width) { return std::max(std::clamp(level, 0.0, 1.0) * width, 26.0); }

void AppVolumeRow::setLevel(double level)
{
    if (level == level_)
        return;
    level_ = level;
    // A row off screen takes the level without its own curve, so it does not glide from an old
    // level when it appears.
    if (isVisible())
        shown_.set(std::clamp(level, 0.0, 1.0), interactive);
    else
        shown_.set(std::clamp(level, 0.0, 1.0));
    update();
}

double AppVolumeRow::fillOpacity() const { return 0.2 + 0.1 * std::clamp(pressed_.value(), 0.0, 1.0); }

void AppVolumeRow::setDragging(bool dragging)
{
    dragging_ = dragging;
    pressed_.set(dragging ? 1.0 : 0.0, Motion::quick);
}

void AppVolumeRow::drag(double x)
{
    setDragging(true);
    // The divisor is at least 1, so a row narrower than its margins cannot divide by zero or turn
    // the sign. In a row 240 wide the track is 200, and x = 110 reports 0.55. Positions outside
    // the track report 0 or 1.
    change(std::clamp(x / std::max(1.0, trackWidth()), 0.0, 1.0));
}

void AppVolumeRow::mousePressEvent(QMouseEvent* event) { drag(event->position().x()); }
void AppVolumeRow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        drag(event->position().x());
}
void AppVolumeRow::mouseReleaseEvent(QMouseEvent*) { setDragging(false); }

void AppVolumeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double track = trackWidth();
    const QRectF area(0, 0, track, height());
    // Slice by slice, blended on this thread (see Slices): the light behind repaints the rows often.
    Slices::paint(painter, area, Slices::roundRows, [&] {
        painter.setBrush(QColor(255, 255, 255, 20));
        painter.drawRoundedRect(area, 13, 13);
        painter.setBrush(QColor(255, 255, 255, int(std::lround(255 * fillOpacity()))));
        painter.drawRoundedRect(QRectF(0, 0, fillWidth(shown_.value(), track), height()), 13, 13);
    });
    const QRectF icon(6, (height() - 16) / 2.0, 16, 16);
    if (app_.icon.isNull()) {
        painter.setBrush(QColor(255, 255, 255, 77));
        painter.drawRoundedRect(icon, 4, 4);
    } else {
        app_.icon.paint(&painter, icon.toRect());
    }
    painter.setFont(Font::inter(12, QFont::Medium));
    painter.setPen(Qt::white);
    const QRectF name(icon.right() + 7, 0, track - icon.right() - 7 - 8, height());
    // Application names come from outside: drawn as plain text.
    painter.drawText(name, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(app_.name, Qt::ElideRight, int(name.width())));
    painter.setFont(Font::inter(10.5, QFont::Medium));
    // From 0.995 the text rounds to "100%", and there it dims.
    painter.setPen(QColor(255, 255, 255, level_ < 0.995 ? 230 : 128));
    painter.drawText(QRectF(width() - 32, 0, 32, height()), Qt::AlignVCenter | Qt::AlignRight, percent(level_));
}
