#pragma once

#include <QObject>

#include <functional>

// Qt makes the process's connection to the system bus for whoever asks first, and the asker
// waits while it is made: a daemon that takes the connection and never answers (stopped, or
// overloaded) holds it for good. So the bus is first asked, off the main thread, whether it
// answers, and the main thread reaches it only once it has.
namespace SystemBus {

// Runs `work` on the main thread once asking Qt for the system bus no longer waits: the first
// call begins asking in the background (again and again while the bus is silent), and the work
// runs on a later turn; once the bus has answered, at once. Dropped when `context` goes first.
void whenAnswering(QObject* context, std::function<void()> work);

} // namespace SystemBus
