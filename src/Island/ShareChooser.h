#pragma once

#include <QList>
#include <QUrl>

// Where shared files go: with one reachable device straight to it, with several to the one the
// user picks from a small menu at the pointer; with none nowhere. Returns whether a device was
// there to take them.
namespace ShareChooser {

bool send(const QList<QUrl>& files);

} // namespace ShareChooser
