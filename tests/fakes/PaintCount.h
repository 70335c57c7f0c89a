#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events of the objects it is installed on as an event filter.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};
