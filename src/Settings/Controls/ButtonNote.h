#pragma once

#include <QString>

class QAbstractButton;

// A button that has nothing to open here, where the system has no settings pane for what it
// asks: a click says why instead, in a note shown under it.
namespace ButtonNote {
void attach(QAbstractButton* button, const QString& text);
// Where the notifications of other applications come from, for the buttons that would send
// the user to the access they need.
QString notifications();
}
