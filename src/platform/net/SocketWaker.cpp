/*
 * Pairs an eventfd with a socket so that one poll can be ended by either. Wake adds one to the
 * eventfd's counter, WaitForSocketOrWake polls that descriptor beside the socket, and Clear reads
 * the counter back to zero. A failed creation leaves the descriptor negative, and the other
 * methods then leave it alone.
 */
#include "platform/net/SocketWaker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

SocketWaker::SocketWaker() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SocketWaker::~SocketWaker()
{
    if (m_fd >= 0) ::close(m_fd);
}

void SocketWaker::Wake()
{
    if (m_fd < 0) return;
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) still reads as woken, so the failure needs no handling.
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
}

void SocketWaker::Clear()
{
    if (m_fd < 0) return;
    // One read takes the whole count, so three wakes before a wait are gone after one Clear.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
}

SocketWaitResult WaitForSocketOrWake(SocketHandle socket, SocketWaker* waker, int timeoutMs)
{
    pollfd fds[2];
    nfds_t count = 0;
    int socketIndex = -1, wakerIndex = -1;
    if (IsValidSocket(socket)) {
        socketIndex = static_cast<int>(count);
        fds[count++] = pollfd{socket, POLLIN, 0};
    }
    if (waker != nullptr && waker->IsValid()) {
        wakerIndex = static_cast<int>(count);
        fds[count++] = pollfd{waker->GetHandle(), POLLIN, 0};
    }
    // poll would take a negative time-out as endless, so it becomes 0 and the call just looks.
    const int ready = ::poll(count != 0 ? fds : nullptr, count, timeoutMs < 0 ? 0 : timeoutMs);
    if (ready < 0) return errno == EINTR ? SocketWaitResult::TimedOut : SocketWaitResult::Failed;
    if (ready == 0) return SocketWaitResult::TimedOut;
    bool woken = false;
    if (wakerIndex >= 0 && (fds[wakerIndex].revents & POLLIN) != 0) {
        waker->Clear();
        woken = true;
    }
    // Errors on the socket read as readable: the receive that follows reports them.
    if (socketIndex >= 0 && fds[socketIndex].revents != 0) return SocketWaitResult::Readable;
    return woken ? SocketWaitResult::Woken : SocketWaitResult::TimedOut;
}

} // namespace platform
