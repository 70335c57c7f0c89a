#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Placing island windows over the lock screen. Linux lock screens are separate programs that
// no other window can sit above, so an adoption is only recorded.
namespace LockScreen {

// Records `window` as placed over the lock screen while the lockScreen setting is on.
void adopt(QWidget* window);
// The windows adopted so far that still exist, each once.
QList<QWidget*> adopted();

} // namespace LockScreen
