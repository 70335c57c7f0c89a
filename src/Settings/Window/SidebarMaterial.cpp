#include "Settings/Window/SidebarMaterial.h"

#include "Settings/Window/SettingsPalette.h"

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
    painter.fillRect(rect(), tint(SettingsPalette::dark(), isActiveWindow()));
}

// The window's own change of state reaches a widget inside it as these two events (only the
// window itself gets an activation change).
bool SidebarMaterial::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}
