#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Qt makes the process's connection to the session bus for whoever asks first, and the asker
// waits while it is made: a bus whose daemon does not answer holds it until the call times out,
// some 25 s. Qt's accessibility bridge asks when the first window shows. So the start-up first
// sees, off the main thread, whether the bus answers; when it does not, the bridge is kept off
// the bus, and the main thread's own users of the bus wait until it answers (`whenAnswering`).
namespace SessionBus {

// Begins asking the bus whether it answers, on a thread of its own: first thing in main.
void probe();

// Before the first window shows: waits at most until `limit` after probe() began for the bus's
// answer. Without one, Qt's accessibility bridge is made now, off the bus (it stays off for this
// run), and the bus is asked again in the background until it answers.
void settle(std::chrono::milliseconds limit);

// Runs `work` on the main thread once asking Qt for the session bus no longer waits: at once
// when the bus answered at start, else once it answers. Dropped when `context` goes first.
void whenAnswering(QObject* context, std::function<void()> work);

// Whether the bus has not answered since the start.
bool silent();

} // namespace SessionBus
