/*
 * Draws the dashed well and animates it from two inputs, the hot flag and the pointer. Heat and
 * hover are separate animations that paintEvent blends, with heat overriding the hover look. The
 * dash phase has two sources: the frame loop while hot, and a short settling animation afterwards;
 * phase() picks between them by whether the loop is running.
 */
#include "Sections/Tray/DropWell.h"

#include "Kit/Glyph.h"
#include "Kit/Sign.h"
#include "Kit/SmoothCorners.h"
#include "Model/Font.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

DropWell::DropWell(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void DropWell::setHot(bool hot)
{
    if (hot_ == hot)
        return;
    hot_ = hot;
    withAnimation(Motion::quick, [&] { heat_.set(hot ? 1.0 : 0.0); });
    if (hot) {
        settle_.snap(0);
        march_.start();
    } else {
        // The phase must be read before the march stops, because afterwards phase() answers from
        // settle_. Settling then starts exactly where the dashes stood, say at -4.5, and runs to 0
        // without a jump.
        const double from = phase();
        march_.stop();
        settle_.snap(from);
        settle_.set(0, Curve::linear(0.1));
    }
    update();
}

double DropWell::phase() const
{
    // 18 is two periods of the 4 + 5 dash pattern, so the wrap from -18 to 0 cannot be seen. At
    // 0.75 s the remainder is 0.15, which gives -4.5.
    if (march_.running())
        return -18 * std::fmod(march_.elapsed(), 0.6) / 0.6;
    return settle_.value();
}

void DropWell::enterEvent(QEnterEvent* event)
{
    withAnimation(Motion::quick, [&] { hover_.set(1); });
    QAbstractButton::enterEvent(event);
}

void DropWell::leaveEvent(QEvent* event)
{
    withAnimation(Motion::quick, [&] { hover_.set(0); });
    QAbstractButton::leaveEvent(event);
}

void DropWell::paintDashes(QPainter& painter, const QRectF& box, double opacity, double phase)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = 1.5;
    QPen pen(QColor::fromRgbF(1, 1, 1, float(opacity)), line, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dashes are counted in line widths.
    pen.setDashPattern({4 / line, 5 / line});
    pen.setDashOffset(phase / line);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The path is inset by half the line so that the stroke stays inside the box, and the radius
    // shrinks by as much, to 17.25, to keep the corners parallel to the fill's.
    painter.drawPath(SmoothCorners::path(box.adjusted(line / 2, line / 2, -line / 2, -line / 2), 18 - line / 2));
}

void DropWell::paintEvent(QPaintEvent*)
{
    const double heat = std::clamp(heat_.value(), 0.0, 1.0);
    const double hover = std::clamp(hover_.value(), 0.0, 1.0);
    const auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip_.apply(painter, box);

    // Fill and border by heat, over the hover look.
    const double fill = mix(0.05 * hover, 0.12, heat);
    // Hover alone gives 0.05 and full heat 0.12 whatever the hover; hovered at half heat it is
    // 0.085.
    if (fill > 0)
        painter.fillPath(SmoothCorners::path(box, 18), QColor::fromRgbF(1, 1, 1, float(fill)));
    // The kept picture serves only when heat and phase are exactly 0 and the painter is at most
    // translated, since a picture drawn for one size would not suit a scaled painter. Hover does
    // not touch the border, so it needs no other picture.
    const double phase = this->phase();
    // At rest the dashes stand still: copied from a picture rather than stroked anew.
    if (heat == 0 && phase == 0 && painter.transform().type() <= QTransform::TxTranslate)
        restingDashes_.paint(painter, box.topLeft(), box.size(),
            [&](QPainter& into) { paintDashes(into, QRectF(QPointF(0, 0), box.size()), 0.4, 0); });
    else
        paintDashes(painter, box, mix(0.4, 0.85, heat), phase);

    // The glyph over the title, centred together.
    const double ink = mix(mix(0.6, 0.85, hover), 1.0, heat);
    const QFont font = Font::inter(12, QFont::Medium);
    const QRectF textBox = box.adjusted(8, 0, -8, 0);
    const QFontMetricsF metrics(font);
    const QRectF bound = metrics.boundingRect(textBox, Qt::AlignHCenter | Qt::TextWordWrap, text());
    // Height counts for two lines at the most, so a longer title cannot push the glyph further up.
    const double textHeight = std::min(bound.height(), 2 * metrics.lineSpacing());
    const double total = 22 + 8 + textHeight;
    const double top = box.center().y() - total / 2;
    painter.setOpacity(ink * mix(0.8, 1.0, heat));
    // The glyph rises by 2 as the well heats up, while the title stays in place.
    Sign::paint(painter, Glyph::tray, 22, QRectF(box.center().x() - 11, top - 2 * heat, 22, 22), Qt::white);
    painter.setOpacity(ink);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // 30 is the glyph's 22 and the gap of 8.
    painter.drawText(QRectF(textBox.left(), top + 30, textBox.width(), textHeight),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}
