/*
 * Renders the widget's rectangle of its window into an image at native resolution and hands that
 * to the window system, or gives up before drawing when a condition fails.
 */
#include "Kit/StraightPaint.h"

#include "Platform/WindowSystem.h"

#include <QImage>
#include <QWidget>
#include <QWindow>

#include <cmath>

bool StraightPaint::show(QWidget* widget)
{
    QWidget* window = widget->window();
    const QWindow* handle = window->windowHandle();
    if (!handle || !widget->isVisible() || !WindowSystem::shared().takesPixels(window))
        return false;
    // At a fractional scale Qt rounds a widget's edges into native pixels its own way.
    const qreal ratio = handle->devicePixelRatio();
    if (ratio != std::round(ratio))
        return false;
    const QRect area(widget->mapTo(window, QPoint()), widget->size());
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // Rendered from the window, not the widget, so what lies behind and over the widget is in the
    // pixels too.
    window->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return WindowSystem::shared().putPixels(window, image, area.topLeft() * ratio);
}
