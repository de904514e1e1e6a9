/*
 * Checks an address by its text alone and, if it passes, hands a copy to the installed opener.
 * OpenExternalUrl makes the check before it fetches the opener; Open does not repeat it, so a
 * direct caller must check first. The opener is one shared pointer, and while it is null a
 * recording object takes the calls and no process starts.
 */
#include "platform/shellopen/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform {

namespace {

// Not owned: nothing here deletes it, so the object must outlive its use as the opener.
ExternalUrlOpener* g_opener = nullptr;

// Only text is folded to lower case, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The authority after the scheme: a host name or a bracketed address, then an optional port.
bool IsValidAuthority(std::string_view authority)
{
    std::size_t at = 0;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        // "[]" puts close at 1 and is refused as empty.
        if (close == std::string_view::npos || close < 2) return false;
        for (std::size_t i = 1; i < close; ++i) {
            const char c = authority[i];
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex && c != ':' && c != '.') return false;
        }
        at = close + 1;
    } else {
        while (at < authority.size() && IsHostCharacter(authority[at]))
            ++at;
        if (at == 0 || authority[0] == '.' || authority[0] == '-') return false;
    }
    if (at == authority.size()) return true;
    // For "host:8080", at is 4 and four digits remain. A character other than ':' fails here, so
    // "user@host" is refused.
    if (authority[at] != ':' || at + 1 == authority.size() || authority.size() - at - 1 > 5) return false;
    for (std::size_t i = at + 1; i < authority.size(); ++i)
        if (authority[i] < '0' || authority[i] > '9') return false;
    return true;
}

} // namespace

bool IsExternalWebAddress(std::string_view address)
{
    if (address.size() > kMaxExternalUrl) return false;
    std::size_t rest = 0;
    if (StartsWithNoCase(address, "https://"))
        rest = 8;
    else if (StartsWithNoCase(address, "http://"))
        rest = 7;
    else
        return false;
    // Without the cast, bytes above 0x7F would be negative where char is signed, and be refused.
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    const std::size_t end = address.find_first_of("/?#", rest);
    return IsValidAuthority(address.substr(rest, end == std::string_view::npos ? std::string_view::npos : end - rest));
}

bool IsSecureWebAddress(std::string_view address)
{
    return StartsWithNoCase(address, "https://") && IsExternalWebAddress(address);
}

bool XdgExternalUrlOpener::Open(const std::string& address)
{
    // argv needs writable char pointers, hence the local copies.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // The handler may outlive the call by far; a waiter reaps it so no zombie stays behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    // True means the process started, not that the address opened.
    return true;
}

void SetExternalUrlOpener(ExternalUrlOpener* opener)
{
    g_opener = opener;
}

ExternalUrlOpener& GetExternalUrlOpener()
{
    static NullExternalUrlOpener recording;
    return g_opener != nullptr ? *g_opener : recording;
}

bool OpenExternalUrl(std::string_view address)
{
    if (!IsExternalWebAddress(address)) return false;
    return GetExternalUrlOpener().Open(std::string(address));
}

} // namespace platform
