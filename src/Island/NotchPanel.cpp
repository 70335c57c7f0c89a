#include "Island/NotchPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

NotchPanel::NotchPanel() : IslandWindow(panelLevel)
{
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setPassThrough(true);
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
