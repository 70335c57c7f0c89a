#include "Island/FloatPanel.h"

#include "Platform/WindowSystem.h"

#include <QVBoxLayout>

FloatPanel::FloatPanel(bool activates)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, !activates);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void FloatPanel::setContent(QWidget* view) { layout()->addWidget(view); }

void FloatPanel::present()
{
    const bool first = !isVisible();
    show();
    if (first)
        WindowSystem::shared().showOnAllDesktops(this);
    raise();
}
