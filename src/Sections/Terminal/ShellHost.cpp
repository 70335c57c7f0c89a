/*
 * Holds a borrowed view at its own size, and leaves both resizing and release alone once another
 * parent has taken the view.
 */
#include "Sections/Terminal/ShellHost.h"

ShellHost::ShellHost(QWidget* view, QWidget* parent) : QWidget(parent), view_(view)
{
    view_->setParent(this);
    view_->setGeometry(rect());
    view_->show();
}

ShellHost::~ShellHost()
{
    if (view_ && view_->parentWidget() == this)
        view_->setParent(nullptr);
}

void ShellHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (view_ && view_->parentWidget() == this)
        view_->setGeometry(rect());
}
