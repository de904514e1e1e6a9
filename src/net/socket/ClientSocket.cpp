#include "net/socket/ClientSocket.h"

#include <cstdio>
#include <cstdlib>

#include "net/socket/AddressText.h"

using platform::SocketAddress;
using platform::SocketHandle;

void SplitServerAddress(const std::string& text, std::uint16_t defaultPort, std::string& host, std::uint16_t& port)
{
    std::string server = text.substr(0, text.find(','));
    port = defaultPort;
    std::size_t colon = server.find(':');
    if (colon != std::string::npos) {
        unsigned long value = std::strtoul(server.c_str() + colon + 1, nullptr, 0);
        if (value > 0xFFFFFFFFul)
            value = 0xFFFFFFFFul; // the port was read into a 32-bit unsigned long, which saturates
        if (value != 0) port = static_cast<std::uint16_t>(value);
        server.resize(colon);
    }
    host = server;
}

std::vector<std::uint16_t> LocalPortCandidates(std::uint32_t localAddressNetworkOrder)
{
    std::vector<std::uint16_t> candidates;
    const auto start = static_cast<std::uint16_t>(platform::NetworkToHost32(localAddressNetworkOrder) % 64007u);
    for (auto port = static_cast<std::uint16_t>(start + 256); port != start;
         port = static_cast<std::uint16_t>(port + 256)) {
        if (port >= 1024) candidates.push_back(port);
    }
    return candidates;
}

std::int32_t GrowReceiveBuffer(SocketHandle socket)
{
    std::int32_t low = 0;
    if (!platform::GetReceiveBufferSize(socket, low)) return 0;
    std::int32_t high = kMaxReceiveBufferSize;
    // Bisect between what is set and what we want: a size the system trims marks the top.
    while (low < high) {
        const std::int32_t trial = static_cast<std::int32_t>((std::int64_t{low} + high + 1) / 2);
        std::int32_t readBack = 0;
        if (!platform::SetReceiveBufferSize(socket, trial) || !platform::GetReceiveBufferSize(socket, readBack) ||
            readBack < trial)
            high = trial - 1;
        else
            low = trial;
    }
    std::int32_t current = 0;
    platform::GetReceiveBufferSize(socket, current);
    return current;
}

NetResult OpenClientSocket(const SocketOpenParams& params, SocketHandle& socket, SocketAddress& server)
{
    NetResult result;
    socket = platform::kInvalidSocket;

    std::string host;
    std::uint16_t port = 0;
    SplitServerAddress(params.serverAddress, params.defaultServerPort, host, port);
    server = SocketAddress{};
    server.port = platform::HostToNetwork16(port);
    if (!ParseAddress(host.c_str(), &server.address, nullptr)) {
        std::printf("Couldn't parse server addr %s\n", host.c_str());
        std::fflush(stdout);
        result.code = kNetResultBadServerAddress;
        return result;
    }

    if (!platform::CreateSocket(socket, platform::kSocketTypeDatagram) || !platform::IsValidSocket(socket)) {
        socket = platform::kInvalidSocket;
        result.code = kNetResultSocketCreateFailed;
        return result;
    }

    SocketAddress local;
    local.address = platform::HostToNetwork32(0);
    {
        LocalAddressList addresses;
        if (addresses.GetCount() > 0) {
            local.address = addresses.GetAddress(0);
            std::uint32_t wanted = 0;
            std::uint32_t mask = 0;
            if (!params.localAddress.empty() &&
                ParseAddressWithMask(params.localAddress.c_str(), &wanted, &mask, false)) {
                for (std::uint32_t candidate : addresses.GetAddresses()) {
                    if ((candidate & mask) == wanted) {
                        local.address = candidate;
                        break;
                    }
                }
            }
        }
    }

    bool bound = false;
    if (params.chooseLocalPort) {
        for (std::uint16_t candidate : LocalPortCandidates(local.address)) {
            local.port = platform::HostToNetwork16(candidate);
            if (platform::BindSocket(socket, local)) {
                bound = true;
                break;
            }
        }
    } else {
        local.port = platform::HostToNetwork16(params.localPort);
        bound = platform::BindSocket(socket, local);
    }
    if (!bound) {
        platform::CloseSocket(socket);
        result.code = kNetResultBindFailed;
        return result;
    }

    GrowReceiveBuffer(socket);
    platform::SetSocketNonBlocking(socket, true);
    return result;
}
