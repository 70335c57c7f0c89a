#include "Island/NotchPanel.h"

#include "Motion/Ticker.h"
#include "Platform/WindowSystem.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

NotchPanel::NotchPanel() : IslandWindow(panelLevel)
{
    setMouseTracking(true);
    // Qt shows tooltips only in the active window, and hovering never activates the island.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setPassThrough(true);
    windowHandle()->installEventFilter(this);
    Ticker::of(this).setLeavesOutUnseen(true);
}

void NotchPanel::setContent(QWidget* view) { layout()->addWidget(view); }

bool NotchPanel::typingInField() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!isActiveWindow() || !focus || focus->window() != this)
        return false;
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus)
        || qobject_cast<const QPlainTextEdit*>(focus);
}

bool NotchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The press reaches the window before its widgets: the view under it that takes focus by
    // clicking is the one Qt is about to focus, and the panel needs the keyboard for it.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
        QWidget* view = childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        for (; view && view != this; view = view->parentWidget()) {
            if (view->isEnabled() && (view->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
                becomeKey();
                break;
            }
        }
    }
    return false;
}

void NotchPanel::becomeKey()
{
    if (isActiveWindow())
        return;
    if (!lender_)
        lender_ = WindowSystem::shared().keyboardWindow();
    refuseFocus(false);
    activateWindow();
}

void NotchPanel::resignKey()
{
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    refuseFocus(true);
    if (const std::optional<quint64> lender = std::exchange(lender_, std::nullopt); lender && isActiveWindow())
        WindowSystem::shared().giveKeyboard(*lender);
}

void NotchPanel::changeEvent(QEvent* event)
{
    // Once another window has the keyboard, a plain click on the island must not take it back.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && lender_) {
        lender_.reset();
        refuseFocus(true);
    }
    IslandWindow::changeEvent(event);
}

void NotchPanel::refuseFocus(bool on)
{
    // Like pass-through, the window's own flag changes at run time without hiding it.
    windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, on);
}
