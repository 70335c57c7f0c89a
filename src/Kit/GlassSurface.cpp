#include "Kit/GlassSurface.h"

#include "Kit/Frosted.h"
#include "Model/Showcase.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

GlassSurface::GlassSurface(double level, QWidget* parent) : QWidget(parent), level_(level)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassSurface::setLevel(double level)
{
    if (level_ == level)
        return;
    level_ = level;
    update();
}

GlassSurface::Shade GlassSurface::shade(double level)
{
    const double l = std::clamp(level, 0.0, 1.0);
    return {1 - 0.6 * l, 0.66 - 0.4 * l, 0.46 - 0.3 * l, 0.34 - 0.22 * l, 0.05 + 0.09 * l};
}

void GlassSurface::paint(QPainter& painter, const QRectF& rect, double level)
{
    const Shade s = shade(level);
    painter.save();
    if (!Showcase::folder()) {
        painter.save();
        painter.setOpacity(painter.opacity() * s.backing);
        QPainterPath area;
        area.addRect(rect);
        Frosted::paint(painter, area);
        painter.restore();
    }
    auto black = [](double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); };
    QLinearGradient shadeGradient(rect.topLeft(), rect.bottomLeft());
    shadeGradient.setColorAt(0, black(s.top));
    shadeGradient.setColorAt(0.4, black(s.middle));
    shadeGradient.setColorAt(1, black(s.bottom));
    painter.fillRect(rect, shadeGradient);
    QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
    sheen.setColorAt(0.55, QColor::fromRgbF(1, 1, 1, 0));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, float(s.sheen)));
    painter.fillRect(rect, sheen);
    painter.restore();
}

void GlassSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), level_);
}
