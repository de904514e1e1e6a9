// OpenExternalUrl: the only code that starts a process for an address. It hands an address to
// the desktop's handler (for a web link, the user's own browser) and refuses everything but an
// absolute http or https address with a host and no blanks or control characters, so a page,
// a script or an option can never have a file, a command or another scheme opened. The real
// back end starts `xdg-open` with the address as its one argument, without a shell, and does
// not wait; the null back end, the default, records what it was given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True for "http://host..." or "https://host..." (scheme in any case): a host of letters,
// digits, '.', '-' (or a bracketed address) with an optional port, then nothing below 0x21
// and no 0x7F; at most kMaxExternalUrl bytes.
inline constexpr std::size_t kMaxExternalUrl = 4096;
bool IsExternalWebAddress(std::string_view address);
// The address uses the secure scheme (and is an external web address).
bool IsSecureWebAddress(std::string_view address);

class ExternalUrlOpener {
public:
    virtual ~ExternalUrlOpener() = default;
    // Starts the handler for an address already checked; false when it could not be started.
    virtual bool Open(const std::string& address) = 0;
};

// Records the addresses it was asked to open.
class NullExternalUrlOpener final : public ExternalUrlOpener {
public:
    bool Open(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

// posix_spawnp of "xdg-open" with the address as its only argument; the child is reaped by a
// detached waiter.
class XdgExternalUrlOpener final : public ExternalUrlOpener {
public:
    bool Open(const std::string& address) override;
};

// Null puts the recording default back.
void SetExternalUrlOpener(ExternalUrlOpener* opener);
ExternalUrlOpener& GetExternalUrlOpener();

// False, and nothing started, for an address that is not an external web address.
bool OpenExternalUrl(std::string_view address);

} // namespace platform
