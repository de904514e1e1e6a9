// The text forms of IPv4 addresses that the client accepts in options and on the command
// line, the list of this machine's own addresses, and the 6-byte archive form of a
// socket address.
//
// Addresses are 32-bit values in network byte order, as a sockaddr_in holds them. The
// numeric form is deliberately lenient (partial forms such as "10" or "10.1", no range
// check of the parts) because existing option files rely on it; anything that is not a
// number is taken as a host name and resolved. Resolution may block; these calls are made
// while connecting, never on the network thread's receive path.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/net/Socket.h"

class Archive;

// Numeric (dotted or partial) form, else a host name made of letters, digits and ".-_".
// On success *address is set (network byte order) and, when end is given, *end points at
// the first character not used.
bool ParseAddress(const char* text, std::uint32_t* address, const char** end = nullptr);

// An address optionally followed by "/" and a mask, either dotted or a prefix length
// ("10.0.0.0/8"). Without a mask (and when none is required) the mask follows from the
// number of dots written ("192.168.1" gives 255.255.255.0). The address comes back masked.
bool ParseAddressWithMask(const char* text, std::uint32_t* address, std::uint32_t* mask, bool requireMask);

// The IPv4 addresses of this machine (network byte order), other interfaces first and
// loopback last. Holding a list keeps one socket use (platform::SocketStartup).
class LocalAddressList {
public:
    LocalAddressList();
    ~LocalAddressList();
    LocalAddressList(const LocalAddressList&) = delete;
    LocalAddressList& operator=(const LocalAddressList&) = delete;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_addresses.size()); }
    std::uint32_t GetAddress(std::uint32_t index) const { return m_addresses[index]; }
    const std::vector<std::uint32_t>& GetAddresses() const { return m_addresses; }

private:
    std::vector<std::uint32_t> m_addresses;
};

// The 6-byte archive form: the 4 address bytes as stored (network order), then the 2 port
// bytes as stored. Reading first clears the address and sets its family.
void SerializeSocketAddress(platform::SocketAddress& address, Archive& archive);
