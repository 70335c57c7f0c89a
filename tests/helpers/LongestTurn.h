#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest the main thread went without running a 10 ms timer, from its making.
struct LongestTurn {
    LongestTurn()
    {
        since.start();
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, since.restart()); });
        timer.start(10);
    }
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
};
