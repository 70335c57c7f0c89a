/*
 * Sets the application icon only while none is set, so repeated calls change nothing.
 */
#include "Kit/AppIcon.h"

#include <QApplication>
#include <QIcon>

void AppIcon::apply()
{
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon::fromTheme("quillmere", QIcon(":/quillmere.png")));
}
