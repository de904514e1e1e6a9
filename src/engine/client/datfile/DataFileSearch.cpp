/*
 * Tries candidate directories one after another and stops at the first where the file turns up,
 * either directly or through that directory's gamedata.ini. LookForFile splits the path and walks
 * the candidates, Is_File_Here tests one of them, and ReadGameDataIni supplies the redirected
 * directories. Results gather in the caller's DataFileLocator. The registry reader is state shared
 * by all callers and is guarded by its own mutex.
 */
#include "engine/client/datfile/DataFileSearch.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

#include "core/settings/IniFile.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/datfile/DiskController.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/Path.h"

namespace datasearch_detail {

std::mutex g_registryMutex;
std::function<bool(const std::string&, const std::string&, std::string&)> g_registryReader;

// A colon anywhere makes a path count as absolute, so "C:data" is not relative. An empty path is
// not relative either.
bool IsRelative(const std::string& path)
{
    return !path.empty() && path[0] != '\\' && path[0] != '/' && path.find(':') == std::string::npos;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative values, which UTF-8 bytes above 0x7F
    // become where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

} // namespace datasearch_detail

using namespace datasearch_detail;

void SetDataFileRegistryReader(std::function<bool(const std::string&, const std::string&, std::string&)> reader)
{
    // LookForFile calls the reader under this same mutex, so a replacement waits for a running
    // call, and a reader must not call this function itself.
    std::lock_guard<std::mutex> guard(g_registryMutex);
    g_registryReader = std::move(reader);
}

bool DataPathExists(const std::string& path)
{
    if (DiskFile::Exists(Slashes(path))) return true;
    const std::string resolved = platform::ResolvePathCase(platform::Utf8ToUtf16Lossy(Slashes(path)));
    return !resolved.empty() && DiskFile::Exists(resolved);
}

void ReadGameDataIni(const std::string& directory, std::string& dataFileDirectory, std::string& overlayDirectory)
{
    // Both outputs start as the directory itself, so a missing or unloadable ini simply means no
    // redirect.
    dataFileDirectory = directory;
    overlayDirectory = directory;
    const std::string iniPath = JoinDatPath(directory, "gamedata.ini");
    if (!DataPathExists(iniPath)) return;
    IniFile ini;
    if (FAILED(ini.Load(iniPath))) return;
    // A missing key yields the directory itself; present lets the caller tell that case from a key
    // that names the directory.
    auto value = [&](const char16_t* key, bool* present) {
        const std::u16string* found = ini.Find(u"datafiles", key);
        if (present != nullptr) *present = found != nullptr;
        std::string text = found != nullptr ? platform::Utf16ToUtf8Lossy(*found) : directory;
        if (text.size() > 4096) text.resize(4096);
        return Slashes(text);
    };
    std::string dataDir = value(u"datfilePath", nullptr);
    // With directory "/game", a datfilePath of "data" is joined to it, while "/mnt/data" is kept
    // as it stands. The comparison stops the fallback value from being joined to itself when the
    // directory is relative.
    if (!EqualNoCase(dataDir, directory) && IsRelative(dataDir)) dataDir = JoinDatPath(directory, dataDir);
    bool overlayPresent = false;
    std::string overlayDir = value(u"overlayPath", &overlayPresent);
    const bool overlayRelative = IsRelative(overlayDir) && !EqualNoCase(overlayDir, directory);
    if (overlayRelative) overlayDir = JoinDatPath(directory, overlayDir);
    // Without an overlayPath key the overlay follows the data directory, so datfilePath alone
    // moves both.
    if (!overlayRelative && !overlayPresent) overlayDir = dataDir;
    dataFileDirectory = dataDir;
    overlayDirectory = overlayDir;
}

bool Is_File_Here(DataFileLocator& locator, const std::string& name, const std::string& directory)
{
    if (name.empty() || directory.empty()) return false;
    bool found = DataPathExists(JoinDatPath(directory, name));
    // The ini is read even when the file was found directly, because the overlay directory still
    // comes from it; the data directory is taken from it only on a miss.
    if (DataPathExists(JoinDatPath(directory, "gamedata.ini"))) {
        std::string dataDir, overlayDir;
        ReadGameDataIni(directory, dataDir, overlayDir);
        if (!found) locator.dataFileDirectory = dataDir;
        locator.overlayDirectory = overlayDir;
        if (!found) found = DataPathExists(JoinDatPath(dataDir, name));
    }
    if (!found) {
        DatLog(3, "Is_File_Here did NOT find '%s'\n", JoinDatPath(directory, name).c_str());
        return false;
    }
    DatLog(3, "Is_File_Here found '%s' in '%s'\n", name.c_str(), directory.c_str());
    // This is the directory that was asked about, even when the file itself lies in the redirected
    // data directory.
    locator.foundDirectory = directory;
    if (locator.dataFileDirectory.empty()) locator.dataFileDirectory = directory;
    if (locator.overlayDirectory.empty()) locator.overlayDirectory = directory;
    return true;
}

bool LookForFile(DataFileLocator& locator, const std::string& fileName, const std::string& userPath,
                 bool tryEnvironment)
{
    if (fileName.empty()) return false;
    const std::string path = Slashes(userPath.empty() ? fileName : JoinDatPath(userPath, fileName));
    // The separator stays with the directory: "data/a.dat" gives "data/" and "a.dat", and
    // "C:a.dat" gives "C:" and "a.dat". A bare name leaves the directory empty, which skips the
    // user path step.
    const std::size_t cut = path.find_last_of("/:");
    const std::string directory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    locator.foundDirectory.clear();
    if (!directory.empty()) {
        DatLog(3, "LookForFile trying user path '%s'\n", directory.c_str());
        if (Is_File_Here(locator, name, directory)) return true;
    }
    DatLog(3, "LookForFile trying cwd\n");
    char cwd[4096];
    if (::getcwd(cwd, sizeof(cwd)) != nullptr && Is_File_Here(locator, name, cwd)) return true;
    if (tryEnvironment) {
        DatLog(3, "LookForFile trying env var 'PROJECT_DAT'\n");
        const char* value = std::getenv("PROJECT_DAT");
        if (value != nullptr && *value != 0 && Is_File_Here(locator, name, Slashes(value))) return true;
    }
    if (!locator.registryKey.empty() && !locator.registryValue.empty()) {
        DatLog(3, "LookForFile trying reg key '%s' in '%s'\n", locator.registryValue.c_str(), locator.registryKey.c_str());
        std::string value;
        bool read = false;
        {
            // Held during the call so that the reader cannot be replaced while it runs; the file
            // test comes after the lock is released.
            std::lock_guard<std::mutex> guard(g_registryMutex);
            if (g_registryReader) read = g_registryReader(locator.registryKey, locator.registryValue, value);
        }
        if (read && value.size() <= 2048 && Is_File_Here(locator, name, Slashes(value))) return true;
    }
    return false;
}
