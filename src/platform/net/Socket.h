// The UDP socket layer of the network code: the only place that includes the
// operating system's socket headers.
//
// It keeps the shape of the calls the network layer was written against (a process-wide
// start-up count, thin wrappers returning bool, a per-thread "last socket error") over
// POSIX sockets. Addresses are IPv4 only and kept exactly as a sockaddr_in holds them:
// port and address in network byte order. Sockets are plain descriptors; -1 is invalid.
//
// Guarantees:
// - nothing here blocks once a socket has been made non-blocking;
// - errors are classified into SocketError values (see LastSocketError); errno itself is
//   never the interface;
// - name resolution uses getaddrinfo (AF_INET only), which is safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// Socket types as the network layer names them.
constexpr int kSocketTypeStream = 1;   // SOCK_STREAM
constexpr int kSocketTypeDatagram = 2; // SOCK_DGRAM

constexpr std::uint16_t kAddressFamilyInet = 2; // AF_INET

// An IPv4 socket address as sockaddr_in holds it: port and address in network byte
// order. The 6-byte archive form (address bytes as stored, then port bytes as stored)
// is written by the network layer, not here.
struct SocketAddress {
    std::uint16_t family = kAddressFamilyInet;
    std::uint16_t port = 0;    // network byte order
    std::uint32_t address = 0; // network byte order

    friend bool operator==(const SocketAddress& a, const SocketAddress& b)
    {
        return a.family == b.family && a.port == b.port && a.address == b.address;
    }
};

// What went wrong in the last socket call of this thread.
enum class SocketError : std::uint8_t {
    None = 0,
    WouldBlock,         // EAGAIN / EWOULDBLOCK: nothing to read, or no room to send now
    NoBufferSpace,      // ENOBUFS
    ConnectionRefused,  // ECONNREFUSED / ECONNRESET: an earlier datagram was refused; callers ignore it
    NotInitialised,     // EBADF / ENOTSOCK: the socket is closed (WinSock's "not initialised")
    AddressInUse,       // EADDRINUSE
    AddressUnavailable, // EADDRNOTAVAIL
    MessageTooLong,     // EMSGSIZE
    Other,
};

// The error of the last failing socket call on this thread (None after ClearLastSocketError).
SocketError LastSocketError();
// The raw errno value behind LastSocketError, for log lines.
int LastSocketErrno();
void ClearLastSocketError();
// errno value -> SocketError (exposed for tests of the mapping).
SocketError SocketErrorFromErrno(int err);

// The process-wide use count kept for the shape of the original start-up/clean-up pairs.
// POSIX sockets need no start-up, so it only counts (atomically). Returns the new count.
int SocketStartup();
int SocketCleanup();
int SocketUseCount();

// Byte-order helpers (htonl/htons/ntohl/ntohs).
std::uint32_t HostToNetwork32(std::uint32_t value);
std::uint16_t HostToNetwork16(std::uint16_t value);
std::uint32_t NetworkToHost32(std::uint32_t value);
std::uint16_t NetworkToHost16(std::uint16_t value);

// Thin wrappers; each returns true on success and records LastSocketError on failure.
bool CreateSocket(SocketHandle& out, int type); // socket(AF_INET, type, 0); out = kInvalidSocket on failure
bool IsValidSocket(SocketHandle socket);        // not -1
bool BindSocket(SocketHandle socket, const SocketAddress& address);
bool CloseSocket(SocketHandle& socket);                             // closes and sets the handle to kInvalidSocket
bool SetSocketNonBlocking(SocketHandle socket, bool nonBlocking);   // fcntl O_NONBLOCK
bool SetReceiveBufferSize(SocketHandle socket, std::int32_t bytes); // SO_RCVBUF
bool GetReceiveBufferSize(SocketHandle socket, std::int32_t& bytes);
// The address a socket is bound to (to learn the port chosen for port 0).
bool GetSocketName(SocketHandle socket, SocketAddress& address);

// One datagram into buffer (at most capacity bytes). Returns the byte count (0 for an
// empty datagram), or -1 with LastSocketError set (WouldBlock when nothing is waiting).
// from may be null.
int ReceiveFrom(SocketHandle socket, void* buffer, std::size_t capacity, SocketAddress* from);

// One piece of a gathered datagram.
struct SendPiece {
    const void* data;
    std::size_t length;
};
constexpr std::size_t kMaxSendPieces = 75;

// Sends one datagram made of the pieces in order (sendmsg with an iovec list; at most
// kMaxSendPieces pieces, more fail with Other). Returns the bytes sent, or -1 with
// LastSocketError set.
int SendTo(SocketHandle socket, const SendPiece* pieces, std::size_t count, const SocketAddress& to);
inline int SendTo(SocketHandle socket, const void* data, std::size_t length, const SocketAddress& to)
{
    SendPiece piece{data, length};
    return SendTo(socket, &piece, 1, to);
}

// Resolves a host name to its first IPv4 address (network byte order) with getaddrinfo.
bool ResolveHostName(const char* name, std::uint32_t& address);
// gethostname into a caller's buffer (terminated); false when it fails or does not fit.
bool GetHostName(char* buffer, std::size_t size);
// The IPv4 addresses of this machine's interfaces that are up (getifaddrs), network byte
// order: other addresses first in interface order, loopback addresses last, so that a
// caller taking "the first local address" binds a real interface while 127.0.0.1 stays
// available to loopback tests.
std::vector<std::uint32_t> GetLocalIPv4Addresses();

} // namespace platform
