/*
 * Redirects the process environment into a new folder and puts it back afterwards. The constructor
 * creates the root, saves the old variables, then sets the new ones; the destructor goes back in
 * the opposite order. File helpers build their paths from the same root.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <sys/stat.h>

namespace testsupport {

namespace {

// The variables to save and restore. One that is added to targets in the constructor must be added
// here too, or its change outlives the object.
const char* const kTempHomeVariables[] = {"HOME",           "XDG_DATA_HOME",   "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                          "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};

std::string MakeTempRoot()
{
    // Placed in the temporary folder in force before the test changes it.
    const char* base = std::getenv("TMPDIR");
    // An unset, empty or relative TMPDIR falls back to "/tmp", which keeps the root absolute.
    std::string pattern = (base && *base == '/') ? base : "/tmp";
    pattern += "/qorin-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace

TempHome::TempHome() : m_root(MakeTempRoot())
{
    if (m_root.empty()) {
        ADD_FAILURE() << "could not create a temporary folder";
        // Nothing has been saved or changed yet, so the destructor finds an empty list and an
        // empty root and does nothing.
        return;
    }
    for (const char* name : kTempHomeVariables) {
        const char* value = std::getenv(name);
        // nullopt records an unset variable, as distinct from one set to an empty string.
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    const std::pair<const char*, std::string> targets[] = {{"HOME", Home()},
                                                           {"XDG_DATA_HOME", DataHome()},
                                                           {"XDG_CONFIG_HOME", ConfigHome()},
                                                           {"XDG_STATE_HOME", StateHome()},
                                                           {"XDG_CACHE_HOME", CacheHome()},
                                                           {"XDG_RUNTIME_DIR", RuntimeDir()},
                                                           {"TMPDIR", TempDir()}};
    for (const auto& [name, path] : targets) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) ADD_FAILURE() << "could not create " << path << ": " << ec.message();
        // Set even when creating the folder failed, so the code under test still doesn't reach the
        // user's real folders.
        setenv(name, path.c_str(), 1);
    }
    // The XDG rules ask for a runtime folder that only its owner can access, whatever the umask
    // gave.
    chmod(RuntimeDir().c_str(), 0700);
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    if (!m_root.empty()) {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_root, ec);
    }
}

// Joins as plain text, so a leading "/" does not replace the root as it would with
// filesystem::path.
std::string TempHome::Path(std::string_view relative) const
{
    std::string out = m_root;
    out += '/';
    out += relative;
    return out;
}

bool TempHome::WriteFile(std::string_view relative, std::string_view content) const
{
    std::filesystem::path path = Path(relative);
    std::error_code ec;
    // The error is not checked here, because a missing folder makes the open fail and the stream
    // state reports it below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing first brings buffered write errors into the result.
    return static_cast<bool>(out.flush());
}

std::optional<std::string> TempHome::ReadFile(std::string_view relativeOrAbsolute) const
{
    std::string path = !relativeOrAbsolute.empty() && relativeOrAbsolute.front() == '/'
                           ? std::string(relativeOrAbsolute)
                           : Path(relativeOrAbsolute);
    std::ifstream in(path, std::ios::binary);
    // An empty file passes this test and gives an empty string, not nullopt.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempHome::MakeDirectory(std::string_view relative) const
{
    std::error_code ec;
    std::filesystem::create_directories(Path(relative), ec);
    // Tests the error, not the return value, since create_directories returns false for a folder
    // that already exists.
    return !ec;
}

} // namespace testsupport
