/*
 * The handler writes a signal's number as one byte into a pipe, and a socket notifier on the read
 * end passes the bytes to the callback. FirstSignal can be polled while the event loop is not
 * running.
 */
#include "endsignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

int SignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t FirstSignal = 0;

extern "C" void WriteSignalToPipe(int signal) {
    // The interrupted code may be about to check errno, which write can change.
    const int saved = errno;
    if (!FirstSignal) FirstSignal = signal;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal the loop has not read: nothing lost.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool WatchEndSignals(QObject* context, std::function<void(int)> onSignal) {
    // Non-blocking, so that a full pipe cannot hold up the handler and the read loop ends once the
    // pipe is empty.
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        unsigned char bytes[16];
        ssize_t got;
        while ((got = ::read(SignalPipe[0], bytes, sizeof bytes)) > 0)
            for (ssize_t i = 0; i < got; ++i) onSignal(bytes[i]);
    });
    // The handlers go in last, once the pipe they write to exists.
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    return true;
}

int ReceivedEndSignal() { return FirstSignal; }
