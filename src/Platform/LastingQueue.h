#pragma once

class QThreadPool;

// A queue that runs one task at a time on a thread of its own, named `name`, and lives as long as
// the process: work that may still wait on another program or the disk when the program ends is
// never waited for. Call once and keep the queue, as in a function's static.
namespace LastingQueue {
QThreadPool& make(const char* name);
}
