/*
 * Wraps POSIX IPv4 sockets in small functions that report success through their return value and
 * keep the failure reason per thread. A socket wrapper that fails passes errno to
 * RecordSocketErrno, which stores the raw number and its SocketError class together for the caller
 * to read afterwards. Addresses cross the boundary through ToSockaddr and FromSockaddr without
 * byte swapping, so callers convert ports and addresses themselves. The start-up count is
 * independent of all this: no socket call consults it. Host name and interface queries leave the
 * recorded error alone.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

// Both values are per thread, so a failure on one thread can't overwrite what another is about to
// read. Success doesn't reset them; they mean something only right after a failed call or after
// ClearLastSocketError.
thread_local SocketError tLastSocketError = SocketError::None;
thread_local int tLastSocketErrno = 0;
std::atomic<int> gSocketUseCount{0};

void RecordSocketErrno(int err)
{
    tLastSocketErrno = err;
    tLastSocketError = SocketErrorFromErrno(err);
}

// The family is always AF_INET, whatever address.family holds. Port and address are copied as
// stored, so a caller wanting port 80 must have put HostToNetwork16(80) in the field.
sockaddr_in ToSockaddr(const SocketAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = address.port;
    out.sin_addr.s_addr = address.address;
    return out;
}

SocketAddress FromSockaddr(const sockaddr_in& in)
{
    SocketAddress out;
    out.family = kAddressFamilyInet;
    out.port = in.sin_port;
    out.address = in.sin_addr.s_addr;
    return out;
}

} // namespace

// Unlisted values fall to Other, including the EINVAL and EAFNOSUPPORT that this code records
// itself.
SocketError SocketErrorFromErrno(int err)
{
    switch (err) {
    case 0: return SocketError::None;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two constants differ; with equal values the duplicate case label
    // would not compile.
    case EWOULDBLOCK:
#endif
        return SocketError::WouldBlock;
    case ENOBUFS: return SocketError::NoBufferSpace;
    case ECONNREFUSED:
    case ECONNRESET: return SocketError::ConnectionRefused;
    case EBADF:
    case ENOTSOCK: return SocketError::NotInitialised;
    case EADDRINUSE: return SocketError::AddressInUse;
    case EADDRNOTAVAIL: return SocketError::AddressUnavailable;
    case EMSGSIZE: return SocketError::MessageTooLong;
    default: return SocketError::Other;
    }
}

SocketError LastSocketError()
{
    return tLastSocketError;
}
int LastSocketErrno()
{
    return tLastSocketErrno;
}

void ClearLastSocketError()
{
    tLastSocketError = SocketError::None;
    tLastSocketErrno = 0;
}

// Relaxed order is enough because the counter publishes no other data; fetch_add yields the old
// value, hence the + 1.
int SocketStartup()
{
    return gSocketUseCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int SocketCleanup()
{
    // Never below zero: unbalanced clean-ups are harmless here, as they were on the original.
    int count = gSocketUseCount.load(std::memory_order_relaxed);
    // A failed exchange reloads count, so the zero test is repeated on the fresh value. On exit
    // count holds the value before the decrement: from 2 the result is 1, from 0 nothing is stored
    // and the result is 0.
    while (count > 0 && !gSocketUseCount.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
    }
    return count > 0 ? count - 1 : 0;
}

int SocketUseCount()
{
    return gSocketUseCount.load(std::memory_order_relaxed);
}

std::uint32_t HostToNetwork32(std::uint32_t value)
{
    return htonl(value);
}
std::uint16_t HostToNetwork16(std::uint16_t value)
{
    return htons(value);
}
std::uint32_t NetworkToHost32(std::uint32_t value)
{
    return ntohl(value);
}
std::uint16_t NetworkToHost16(std::uint16_t value)
{
    return ntohs(value);
}

bool CreateSocket(SocketHandle& out, int type)
{
    // -1 marks an unknown type, which is rejected as EINVAL without reaching the system call.
    int osType = type == kSocketTypeStream ? SOCK_STREAM : type == kSocketTypeDatagram ? SOCK_DGRAM : -1;
    if (osType < 0) {
        out = kInvalidSocket;
        RecordSocketErrno(EINVAL);
        return false;
    }
    // SOCK_CLOEXEC is set at creation, so no other thread can fork and exec in between and leak
    // the descriptor to the new program.
    out = ::socket(AF_INET, osType | SOCK_CLOEXEC, 0);
    if (out < 0) {
        RecordSocketErrno(errno);
        out = kInvalidSocket;
        return false;
    }
    return true;
}

// Compares with the sentinel only. A copy of a handle that was closed through another variable
// still passes.
bool IsValidSocket(SocketHandle socket)
{
    return socket != kInvalidSocket;
}

bool BindSocket(SocketHandle socket, const SocketAddress& address)
{
    sockaddr_in in = ToSockaddr(address);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&in), sizeof(in)) != 0) {
        RecordSocketErrno(errno);
        return false;
    }
    return true;
}

// Closing an already reset handle fails with EBADF, which reads back as NotInitialised.
bool CloseSocket(SocketHandle& socket)
{
    if (socket == kInvalidSocket) {
        RecordSocketErrno(EBADF);
        return false;
    }
    int rc = ::close(socket);
    // Reset even if close fails: Linux releases the descriptor regardless, and a retry could close
    // one just handed to another thread.
    socket = kInvalidSocket;
    if (rc != 0) {
        RecordSocketErrno(errno);
        return false;
    }
    return true;
}

bool SetSocketNonBlocking(SocketHandle socket, bool nonBlocking)
{
    int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0) {
        RecordSocketErrno(errno);
        return false;
    }
    // Changes only O_NONBLOCK and writes the other status flags back as they were read.
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(socket, F_SETFL, flags) != 0) {
        RecordSocketErrno(errno);
        return false;
    }
    return true;
}

bool SetReceiveBufferSize(SocketHandle socket, std::int32_t bytes)
{
    int value = bytes;
    if (::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value)) != 0) {
        RecordSocketErrno(errno);
        return false;
    }
    return true;
}

// The kernel may adjust a requested size; Linux doubles it, so setting 65536 can read back as
// 131072. On failure bytes is left unchanged.
bool GetReceiveBufferSize(SocketHandle socket, std::int32_t& bytes)
{
    int value = 0;
    socklen_t length = sizeof(value);
    if (::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &value, &length) != 0) {
        RecordSocketErrno(errno);
        return false;
    }
    bytes = value;
    return true;
}

bool GetSocketName(SocketHandle socket, SocketAddress& address)
{
    sockaddr_in in{};
    socklen_t length = sizeof(in);
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&in), &length) != 0) {
        RecordSocketErrno(errno);
        return false;
    }
    if (in.sin_family != AF_INET) {
        RecordSocketErrno(EAFNOSUPPORT);
        return false;
    }
    address = FromSockaddr(in);
    return true;
}

int ReceiveFrom(SocketHandle socket, void* buffer, std::size_t capacity, SocketAddress* from)
{
    // Large enough for a sender address of any family; the family is checked before it is read as
    // IPv4.
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    ssize_t n = ::recvfrom(socket, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&storage), &length);
    if (n < 0) {
        RecordSocketErrno(errno);
        return -1;
    }
    // A sender that isn't IPv4 yields a default SocketAddress, with port and address 0, while the
    // data is still returned.
    if (from != nullptr) {
        if (storage.ss_family == AF_INET) {
            sockaddr_in in;
            std::memcpy(&in, &storage, sizeof(in));
            *from = FromSockaddr(in);
        } else {
            *from = SocketAddress{};
        }
    }
    return static_cast<int>(n);
}

int SendTo(SocketHandle socket, const SendPiece* pieces, std::size_t count, const SocketAddress& to)
{
    // 75 pieces pass and 76 fail before anything is sent. A count of 0 is accepted, even with null
    // pieces, and sends an empty datagram.
    if (count > kMaxSendPieces || (count > 0 && pieces == nullptr)) {
        RecordSocketErrno(EINVAL);
        return -1;
    }
    iovec vectors[kMaxSendPieces];
    for (std::size_t i = 0; i < count; ++i) {
        // iov_base is not const because receiving shares the type; sendmsg only reads through it.
        vectors[i].iov_base = const_cast<void*>(pieces[i].data);
        vectors[i].iov_len = pieces[i].length;
    }
    sockaddr_in in = ToSockaddr(to);
    msghdr message{};
    message.msg_name = &in;
    message.msg_namelen = sizeof(in);
    message.msg_iov = vectors;
    message.msg_iovlen = count;
    // MSG_NOSIGNAL turns a broken stream connection into an EPIPE error instead of a SIGPIPE,
    // which by default ends the process.
    ssize_t n = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (n < 0) {
        RecordSocketErrno(errno);
        return -1;
    }
    return static_cast<int>(n);
}

bool ResolveHostName(const char* name, std::uint32_t& address)
{
    if (name == nullptr || name[0] == '\0') return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    // getaddrinfo reports its own error codes, so failure shows only in the return value and
    // address keeps its old content.
    if (::getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr) return false;
    bool found = false;
    for (addrinfo* it = result; it != nullptr; it = it->ai_next) {
        if (it->ai_family == AF_INET && it->ai_addr != nullptr && it->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in in;
            std::memcpy(&in, it->ai_addr, sizeof(in));
            address = in.sin_addr.s_addr;
            found = true;
            break;
        }
    }
    ::freeaddrinfo(result);
    return found;
}

bool GetHostName(char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0) return false;
    if (::gethostname(buffer, size) != 0) {
        buffer[0] = '\0';
        return false;
    }
    // A name that exactly fills the buffer may come back without a terminator. With size 4 and the
    // name "host", the buffer becomes "hos" and the result is false.
    if (std::memchr(buffer, '\0', size) == nullptr) {
        buffer[size - 1] = '\0';
        return false;
    }
    return true;
}

std::vector<std::uint32_t> GetLocalIPv4Addresses()
{
    std::vector<std::uint32_t> others;
    std::vector<std::uint32_t> loopback;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return others;
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        // ifa_addr can be null for an interface without an address, so that test must come before
        // the family is read.
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET || (it->ifa_flags & IFF_UP) == 0) continue;
        sockaddr_in in;
        std::memcpy(&in, it->ifa_addr, sizeof(in));
        std::uint32_t address = in.sin_addr.s_addr;
        if (address == 0) continue;
        std::vector<std::uint32_t>& target = (it->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : others;
        bool seen = false;
        for (std::uint32_t a : target)
            seen = seen || a == address;
        if (!seen) target.push_back(address);
    }
    ::freeifaddrs(list);
    others.insert(others.end(), loopback.begin(), loopback.end());
    return others;
}

} // namespace platform
