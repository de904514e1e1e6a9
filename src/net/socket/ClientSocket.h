// Opening the UDP socket of a client endpoint: parse the server address text, create the
// socket, pick the local interface and port, grow the receive buffer, go non-blocking.
//
// This is the socket half of ClientNet's connect; the endpoint calls OpenClientSocket and
// keeps the socket and the server address it fills. Failures are the endpoint's network
// result codes below; a socket created before a failure is closed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/socket/NetResult.h"
#include "platform/net/Socket.h"


// Result codes of opening the socket.
constexpr std::uint32_t kNetResultBadServerAddress = 0x0CADD483;
constexpr std::uint32_t kNetResultSocketCreateFailed = 0x0B6A2444;
constexpr std::uint32_t kNetResultBindFailed = 0x058A41C4;

// The logon parameters as far as opening the socket reads them.
struct SocketOpenParams {
    std::string serverAddress;           // "host[:port][,anything]"
    std::uint16_t defaultServerPort = 0; // used when the text names no port (or port 0)
    std::string localAddress;            // bind interface ("" = first local address), may carry a mask
    std::uint16_t localPort = 0;         // used when chooseLocalPort is false
    bool chooseLocalPort = true;
};

// The largest receive buffer the socket is grown to.
constexpr std::int32_t kMaxReceiveBufferSize = 0x20000;

// Creates, binds and prepares the socket. On success the result is {0, 0}, socket holds
// the open non-blocking socket and server the server's address. On failure socket is
// kInvalidSocket. An unparsable server text also prints "Couldn't parse server addr %s\n".
NetResult OpenClientSocket(const SocketOpenParams& params, platform::SocketHandle& socket,
                           platform::SocketAddress& server);

// Splits the server text into host and port (the part before the first "," only; the port
// after ":" read with base 0; a missing or zero port gives the default).
void SplitServerAddress(const std::string& text, std::uint16_t defaultPort, std::string& host, std::uint16_t& port);

// The first port the automatic choice tries after start port S, and the sequence after it:
// S + 256, S + 512, ... (16-bit), skipping ports below 1024, never S itself. Exposed so the
// candidate order can be tested without binding.
std::vector<std::uint16_t> LocalPortCandidates(std::uint32_t localAddressNetworkOrder);

// Grows SO_RCVBUF by bisection towards kMaxReceiveBufferSize, keeping the largest size the
// system accepts. Returns the size in force afterwards (0 when it cannot be read).
std::int32_t GrowReceiveBuffer(platform::SocketHandle socket);
