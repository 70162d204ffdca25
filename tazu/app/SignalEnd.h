// The orderly end of the program on SIGTERM, SIGINT or SIGHUP: the signal
// handler only writes the signal's number into a pipe; the GUI thread reads
// the pipe through a socket notifier whenever its event loop runs and asks
// for the end it was given, which ends the main dialog as Exit does. So a
// stop from the service manager, Ctrl+C in a terminal or a closed terminal
// saves the settings and gives back the jobs the station had claimed. The
// handler also cancels the print-server calls (call_cancel.h), so that a
// call held by the server does not keep the event loop from the request.
//
// One object at a time; while it lives the three signals no longer end the
// process at once, and a signal that arrives before any event loop runs is
// kept in the pipe until one does (or until Received is asked). A program
// that calls HoldSignals first thing keeps one that comes even before the
// object exists.
#pragma once

#include <array>
#include <csignal>
#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

class CSignalEnd : public QObject {
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

    // Blocks the three signals in the calling thread and in the threads it
    // starts from then on, so that one that arrives before the object is
    // made waits for it instead of ending the process. Called by the
    // thread that makes the object.
    static void HoldSignals();

    // Installs the handlers, then unblocks the signals in the calling
    // thread, so that one held since HoldSignals arrives now. onSignal runs
    // on the GUI thread, inside an event loop, once for each batch of
    // signals read. Needs the Qt application. Throws std::system_error when
    // the pipe or a handler cannot be made; nothing is left installed then,
    // and the signals are unblocked all the same.
    explicit CSignalEnd(std::function<void()> onSignal);
    // Puts back the handlers that were there before.
    ~CSignalEnd() override;
    CSignalEnd(const CSignalEnd&) = delete;
    CSignalEnd& operator=(const CSignalEnd&) = delete;

    // Whether a signal has arrived, reading the pipe first so that one that
    // no event loop has yet seen counts too (onSignal does not run for it).
    bool Received();

private:
    // Puts back the handlers installed so far, closes the pipe and unblocks
    // the signals.
    void Release();
    // Empties the pipe; true when it held anything.
    bool Drain();
    void OnActivated();

    std::function<void()> m_onSignal;
    int m_readFd = -1;
    int m_writeFd = -1;
    std::array<struct sigaction, kSignals.size()> m_previous{};
    size_t m_installed = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_received = false;
};
