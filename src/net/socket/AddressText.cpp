#include "net/socket/AddressText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/serialize/Archive.h"

namespace {

constexpr const char kHostNameCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_";

// Keeps one socket use for the lifetime of a scope.
struct SocketUse {
    SocketUse() { platform::SocketStartup(); }
    ~SocketUse() { platform::SocketCleanup(); }
};

} // namespace

bool ParseAddress(const char* text, std::uint32_t* address, const char** end)
{
    if (text == nullptr || address == nullptr) return false;
    SocketUse use;

    // Numeric form: up to four numbers joined by dots; missing parts are zero.
    std::uint32_t value = 0;
    const char* cursor = text;
    for (std::uint32_t parts = 0;;) {
        char* after = nullptr;
        long number = std::strtol(cursor, &after, 10);
        if (after == cursor) break; // no digits: try the host name form
        // The parts were read into a 32-bit long, which saturates.
        number = number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : number;
        value |= static_cast<std::uint32_t>(number) << ((3 - parts) * 8);
        cursor = after;
        if (*cursor != '.') {
            *address = platform::HostToNetwork32(value);
            if (end != nullptr) *end = cursor;
            return true;
        }
        ++parts;
        if (parts >= 4) break; // a fourth dot: not an address
        ++cursor;
    }

    // Host name form: the longest prefix of host name characters.
    std::size_t length = std::strspn(text, kHostNameCharacters);
    if (length == 0) return false;
    std::string name(text, length);
    std::uint32_t resolved = 0;
    if (!platform::ResolveHostName(name.c_str(), resolved)) return false;
    *address = resolved;
    if (end != nullptr) *end = text + length;
    return true;
}

bool ParseAddressWithMask(const char* text, std::uint32_t* address, std::uint32_t* mask, bool requireMask)
{
    if (address == nullptr || mask == nullptr) return false;
    *address = 0;
    *mask = 0;
    const char* end = nullptr;
    if (!ParseAddress(text, address, &end)) return false;

    if (*end == '/') {
        const char* rest = end + 1;
        if (!ParseAddress(rest, mask, nullptr)) return false;
        if (std::strchr(rest, '.') == nullptr) {
            // A prefix length: "8" reads as 8.0.0.0, so the length is the top byte.
            std::uint32_t bits = platform::NetworkToHost32(*mask) >> 24;
            if (bits >= 1 && bits <= 32) {
                std::uint32_t hostMask = bits == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> bits);
                *mask = platform::HostToNetwork32(hostMask);
            }
        }
    } else {
        if (requireMask) return false;
        std::uint32_t dots = 0;
        for (const char* p = text; p < end; ++p)
            dots += *p == '.' ? 1 : 0;
        if (dots > 3) return false;
        *mask = platform::HostToNetwork32(0xFFFFFFFFu << ((3 - dots) * 8));
    }
    *address &= *mask;
    return true;
}

LocalAddressList::LocalAddressList()
{
    platform::SocketStartup();
    m_addresses = platform::GetLocalIPv4Addresses();
}

LocalAddressList::~LocalAddressList()
{
    platform::SocketCleanup();
}

void SerializeSocketAddress(platform::SocketAddress& address, Archive& archive)
{
    if (archive.IsReading()) {
        address = platform::SocketAddress{};
        address.family = platform::kAddressFamilyInet;
    }
    std::uint8_t* p = archive.GetBytes(6);
    if (p == nullptr) return;
    // Both fields are kept in network order in memory and go to the stream as stored.
    if (archive.IsWriting()) {
        std::memcpy(p, &address.address, 4);
        std::memcpy(p + 4, &address.port, 2);
    } else {
        std::memcpy(&address.address, p, 4);
        std::memcpy(&address.port, p + 4, 2);
    }
}
