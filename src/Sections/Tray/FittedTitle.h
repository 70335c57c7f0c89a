#pragma once

#include <QFont>
#include <QString>

// The one-line title of a wide tile of the Tray (an action, a drop place) in the room it has:
// 12.5 semibold when it fits, else shrunk a little, to 70 % at the most, and only then cut.
struct FittedTitle {
    QFont font;
    QString text;

    static FittedTitle of(const QString& title, double room);
};
