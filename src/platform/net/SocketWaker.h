// SocketWaker: lets one thread wake another that waits on a socket.
//
// A network thread with nothing to do waits in WaitForSocketOrWake until a datagram arrives,
// another thread calls Wake (a command was queued, a stop was asked for), or its next timer
// is due, instead of polling the socket on a fixed short sleep. Wake may be called from any
// thread, any number of times: wakes before the wait are kept (the next wait returns at
// once) and several fold into one. Backed by an eventfd; without one (creation failed) the
// wait falls back to its time-out alone, so a caller is never worse off than a timed sleep.
#pragma once

#include "platform/net/Socket.h"

namespace platform {

class SocketWaker {
public:
    SocketWaker();
    ~SocketWaker();
    SocketWaker(const SocketWaker&) = delete;
    SocketWaker& operator=(const SocketWaker&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    // Any thread. Never blocks.
    void Wake();
    // The waiting thread: forgets wakes already seen. Never blocks.
    void Clear();
    int GetHandle() const { return m_fd; }

private:
    int m_fd = -1;
};

// What ended a WaitForSocketOrWake.
enum class SocketWaitResult { Readable, Woken, TimedOut, Failed };

// Waits until the socket has a datagram to read, the waker (may be null) was woken, or
// timeoutMs milliseconds passed (0: only looks). An invalid socket waits on the waker and the
// time-out alone. A wake is consumed by the wait that reports it; interrupted waits return
// TimedOut early, which callers treat as any other return: look at their timers again.
SocketWaitResult WaitForSocketOrWake(SocketHandle socket, SocketWaker* waker, int timeoutMs);

} // namespace platform
