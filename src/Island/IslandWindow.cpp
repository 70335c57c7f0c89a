#include "Island/IslandWindow.h"

#include "Platform/WindowSystem.h"

#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

std::vector<IslandWindow*>& windows()
{
    static std::vector<IslandWindow*> all;
    return all;
}

} // namespace

IslandWindow::IslandWindow(int level)
    // A window manager would frame the window, and a frame takes the pointer even where the
    // window lets it through; island windows stack and take the keyboard by themselves.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint),
      level_(level)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    windows().push_back(this);
}

IslandWindow::~IslandWindow() { std::erase(windows(), this); }

void IslandWindow::present()
{
    if (isVisible()) {
        show();
        restack();
        return;
    }
    // A child that shows with its window reports itself shown before the window maps, and the
    // first such report sets up Qt's accessibility bridge, which reaches the session bus and
    // waits for its answer. The children show once the window is mapped, before its first
    // picture, so the first map waits on nothing of the bus.
    QList<QWidget*> held;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            child->hide();
            held.append(child);
        }
    }
    show();
    WindowSystem::shared().flush();
    for (QWidget* child : held)
        child->show();
    WindowSystem::shared().showOnAllDesktops(this);
    restack();
}

void IslandWindow::setPassThrough(bool on)
{
    if (on == passThrough_ && inputSet_)
        return;
    passThrough_ = on;
    applyInput();
}

void IslandWindow::setHitArea(const QRect& area)
{
    if (area == hitArea_)
        return;
    hitArea_ = area;
    if (passThrough_)
        applyInput();
}

void IslandWindow::applyInput()
{
    if (!windowHandle())
        create();
    inputSet_ = true;
    WindowSystem::shared().setInputArea(this, passThrough_ ? std::optional<QRect>(hitArea_) : std::nullopt);
}

void IslandWindow::restack()
{
    std::vector<IslandWindow*> order = windows();
    std::stable_sort(order.begin(), order.end(), [](const IslandWindow* a, const IslandWindow* b) {
        return a->level() < b->level();
    });
    for (IslandWindow* window : order)
        if (window->isVisible())
            window->raise();
}
