// The signals that end a program from outside, SIGINT, SIGTERM and SIGHUP (a
// terminal closed, a session that ends, a service manager stopping it),
// turned into an ordinary call on the event loop.
#pragma once

#include <functional>

class QObject;

// From now on each of the three signals calls `onSignal` with its number from
// the event loop, in the nested loops of modal windows too; `context` owns
// the watcher. The handler itself only writes the number into a pipe, which
// is all a signal handler may safely do. Returns false (and changes nothing)
// if the pipe cannot be made. Call once.
bool WatchEndSignals(QObject* context, std::function<void(int)> onSignal);

// The first of those signals received, or 0.
int ReceivedEndSignal();
