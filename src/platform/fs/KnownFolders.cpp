/*
 * Works out folder paths from environment variables, with fallbacks, and the program's own path
 * from /proc. The XDG getters go through XdgFolder, which falls back on GetHomeFolder, which in
 * turn falls back on the user database and finally on "/". Nothing is cached.
 */
#include "platform/fs/KnownFolders.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    // Stops at one character so that "/" survives; "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The variable's value when it is an absolute path, else nothing.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return WithoutTrailingSlashes(value);
}

std::string HomeFromUserDatabase()
{
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small for the entry's strings. It doubles up to 1 MiB, so
    // from 4096 there are at most eight enlargements.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return {};
    return WithoutTrailingSlashes(found->pw_dir);
}

std::string XdgFolder(const char* variable, const char* underHome)
{
    std::string folder = AbsoluteFromEnvironment(variable);
    if (!folder.empty()) return folder;
    std::string home = GetHomeFolder();
    // underHome begins with "/", so a root home is emptied to give "/.config" and not "//.config".
    if (home == "/") home.clear();
    return home + underHome;
}

} // namespace

std::string GetHomeFolder()
{
    std::string home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) home = HomeFromUserDatabase();
    return home.empty() ? std::string("/") : home;
}

std::string GetDocumentsFolder()
{
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string GetLocalAppDataFolder()
{
    return XdgFolder("XDG_STATE_HOME", "/.local/state");
}

std::string GetConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string GetTempFolder()
{
    std::string folder = AbsoluteFromEnvironment("TMPDIR");
    return folder.empty() ? std::string("/tmp") : folder;
}

std::string GetProgramPath()
{
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
        // may mean truncation. A 300-byte path fills the first 256 bytes and is read again with
        // 512.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        if (buffer.size() >= (1u << 16)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetProgramFolder()
{
    std::string path = GetProgramPath();
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace platform
