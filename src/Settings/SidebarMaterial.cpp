/*
 * Fills the sidebar with a flat colour chosen by theme and by whether its window is active.
 */
#include "Settings/SidebarMaterial.h"

#include "Settings/Ink.h"

#include <QEvent>
#include <QPainter>

SidebarMaterial::SidebarMaterial(QWidget* parent) : QWidget(parent) {}

QColor SidebarMaterial::tint(bool dark, bool active)
{
    if (dark)
        return active ? QColor(44, 44, 48) : QColor(38, 38, 40);
    return active ? QColor(232, 232, 236) : QColor(240, 240, 240);
}

void SidebarMaterial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), tint(Ink::dark(), isActiveWindow()));
}

void SidebarMaterial::changeEvent(QEvent* event)
{
    // Activation changes the tint, so it has to trigger a repaint of its own.
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}
