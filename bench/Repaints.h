#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>

// Adds up what a widget it watches is asked to repaint, in points.
struct Repaints : QObject {
    qint64 area = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                area += qint64(rect.width()) * rect.height();
        return false;
    }
};
