// A fresh, private folder for one test, with the user's folders pointed into it.
//
// While a TempHome lives, HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_STATE_HOME,
// XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR name folders below its root (all created,
// empty), so code that writes settings, logs or temporary files never touches the real
// user's files and sees a clean machine. Destruction restores the variables exactly as
// they were (set, empty or unset) and removes the whole folder.
//
// Environment variables are process-wide: create a TempHome before starting threads that
// read them. TempHomeTest is the same as a GoogleTest fixture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // Absolute paths without a trailing "/".
    const std::string& Root() const { return m_root; }
    std::string Home() const { return m_root + "/home"; }
    std::string DataHome() const { return Home() + "/.local/share"; }
    std::string ConfigHome() const { return Home() + "/.config"; }
    std::string StateHome() const { return Home() + "/.local/state"; }
    std::string CacheHome() const { return Home() + "/.cache"; }
    std::string RuntimeDir() const { return m_root + "/run"; }
    std::string TempDir() const { return m_root + "/tmp"; }

    // Root() + "/" + relative.
    std::string Path(std::string_view relative) const;
    // Writes a file below the root (creating its folders); false when that fails.
    bool WriteFile(std::string_view relative, std::string_view content) const;
    // The file's bytes, or nothing when it cannot be read. Absolute paths are taken as given.
    std::optional<std::string> ReadFile(std::string_view relativeOrAbsolute) const;
    // Creates a folder (and its parents) below the root.
    bool MakeDirectory(std::string_view relative) const;

private:
    std::string m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class TempHomeTest : public ::testing::Test {
protected:
    TempHome m_home;
};

} // namespace testsupport
