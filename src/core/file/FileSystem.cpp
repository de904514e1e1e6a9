/*
 * Answers path questions by turning each path into UTF-8 text, finding the stored spelling with
 * ResolvePathCase where the disk is involved, and then calling the system. The narrow and wide
 * overloads share the helpers in filesystem_detail and differ only in converting arguments and
 * results. FullPath works on text alone apart from reading the current folder, and
 * GetCanonicalPath and IsFileVersionAtLeast build on it before they look at the disk. FindFiles
 * splits its pattern and leaves the walk to the recursive Search.
 */
#include "core/file/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file/DebugTrace.h"
#include "core/file/PathText.h"
#include "core/string/text/TextUtil.h"
#include "core/version/VersionInfo.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/KnownFolders.h"
#include "platform/fs/Path.h"

namespace filesystem_detail {

constexpr int kMaxSearchDepth = 64;

std::string OsPath(const RefString& path)
{
    return platform::ResolvePathCase(path.GetView());
}
std::string OsPath(const RefWString& path)
{
    return platform::ResolvePathCase(path.GetView());
}

RefString Narrow(const std::string& text)
{
    return RefString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}
RefWString Wide(const std::string& text)
{
    const std::u16string wide = platform::Utf8ToUtf16Lossy(text);
    return RefWString::FromChars(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

bool CurrentDirectory(std::string& out)
{
    // getcwd reports ERANGE when the buffer is too small, so it doubles from 1024 bytes. The last
    // size tried is 2 MiB; any other error ends the loop at once.
    std::vector<char> buffer(1024);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            out = buffer.data();
            return true;
        }
        if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
        buffer.resize(buffer.size() * 2);
    }
}

// Joins a relative path to the current folder and folds ".", ".." and repeated separators.
bool FullPath(std::string_view path, std::string& out)
{
    if (path.empty()) return false;
    std::string text = platform::ToOsPath(path);
    if (text[0] != '/') {
        std::string cwd;
        if (!CurrentDirectory(cwd)) return false;
        text = cwd + "/" + text;
    }
    // The parts are views into text, which must therefore stay unchanged until result is built. In
    // the folder "/home/u", the path "../a/./b//c" leaves the parts home, a, b, c and gives
    // "/home/a/b/c".
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            // With no part left to drop, ".." is ignored, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(piece);
    }
    std::string result;
    for (std::string_view piece : parts) {
        result += '/';
        result += piece;
    }
    out = result.empty() ? std::string("/") : result;
    return true;
}

bool Exists(const std::string& osPath)
{
    // lstat does not follow links, so a link whose target is missing still counts as existing.
    struct stat st;
    return lstat(osPath.c_str(), &st) == 0;
}

template <class S> bool MakeDirs(const S& path)
{
    std::string text = platform::ToOsPath(path.GetView());
    // The closing "/" guarantees that the find below always succeeds: "a/b" becomes "a/b/" and is
    // handled as the prefixes "a/" and "a/b/".
    if (text.empty() || text.back() != '/') text += '/';
    std::string prefix;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t slash = text.find('/', start);
        prefix.append(text, start, slash - start + 1);
        start = slash + 1;
        // Each prefix is resolved afresh, so an existing "data" is used for "Data/x" and the new
        // folder goes inside it.
        const std::string resolved = platform::ResolvePathCase(prefix);
        if (access(resolved.c_str(), F_OK) == 0) continue;
        // EEXIST is no failure: another process may have made the folder since the access test.
        // The process's umask can take bits away from 0755.
        if (mkdir(resolved.c_str(), 0755) != 0 && errno != EEXIST) {
            // The character type picks the matching conversion at compile time, "%hs" for narrow
            // paths and "%ls" for UTF-16 ones.
            if constexpr (sizeof(typename S::Char) == 1) {
                DebugTrace("Failed to create '%hs'...\n", prefix.c_str());
            } else {
                const std::u16string wide = platform::Utf8ToUtf16Lossy(prefix);
                DebugTrace("Failed to create '%ls'...\n", wide.c_str());
            }
            return false;
        }
    }
    return true;
}

// F_OK is itself 0, so an unknown mode is marked by -1, which both CheckFileAccess overloads test
// before calling access.
int AccessMode(std::int32_t mode)
{
    switch (mode) {
    case 0: return F_OK;
    case 2: return W_OK;
    case 4: return R_OK;
    case 6: return R_OK | W_OK;
    default: return -1;
    }
}

// Only ASCII letters are folded. Names that differ only in case fall back to byte order, "A.txt"
// before "a.txt"; without that tie-break std::sort could leave them in either order.
bool NameLessIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = platform::ToLowerAscii(a[i]);
        const char y = platform::ToLowerAscii(b[i]);
        // Compared as unsigned, so the bytes of non-ASCII UTF-8 characters sort after ASCII
        // whether or not char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// The directory must be empty or end with a separator, since entry names are joined straight to
// it: "data/" and "a.txt" give "data/a.txt".
void Search(const RefString& directory, const RefString& wildcard, List<RefString>& files, List<RefString>* directories,
            bool recursive, int depth)
{
    std::string osFolder = platform::ResolvePathCase(directory.GetView());
    // Only the system call needs "."; the results for an empty directory stay bare names.
    if (osFolder.empty()) osFolder = ".";
    DIR* dir = opendir(osFolder.c_str());
    if (dir == nullptr) return;
    // All names are read and the handle closed before any subfolder is entered, so deep recursion
    // does not pile up open descriptors.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), NameLessIgnoringCase);

    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        const RefString entryPath = RefString::Concat(directory, Narrow(name));
        if (WildcardMatch(name.c_str(), wildcard.CStr())) files.PushBack(entryPath);
        const std::string osEntry = osFolder + "/" + name;
        struct stat st;
        // stat follows links, so a link to a folder passes as a folder here; the lstat below tells
        // the two apart.
        if (stat(osEntry.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (directories != nullptr) directories->PushBack(entryPath);
        struct stat linkStat;
        const bool isLink = lstat(osEntry.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode);
        // Staying out of links avoids endless walks through a link that points back up. The
        // starting folder has depth 0, so folders at depth 64 are still searched, but none below
        // them.
        if (recursive && !isLink && depth < kMaxSearchDepth) {
            RefString subFolder = entryPath;
            subFolder.Append("/", 1);
            Search(subFolder, wildcard, files, directories, recursive, depth + 1);
        }
    }
}

} // namespace filesystem_detail

using namespace filesystem_detail;

RefString PathToNarrow(const RefWString& path)
{
    return Narrow(platform::Utf16ToUtf8Lossy(path.GetView()));
}

RefWString PathToWide(const RefString& path)
{
    return Wide(std::string(path.GetView()));
}

RefString GetModulePath()
{
    return Narrow(platform::GetProgramPath());
}

// access judges by the real user and group of the process, not the effective ones.
bool CheckFileAccess(const RefString& path, std::int32_t mode)
{
    const int m = AccessMode(mode);
    return m >= 0 && access(OsPath(path).c_str(), m) == 0;
}

bool CheckFileAccess(const RefWString& path, std::int32_t mode)
{
    const int m = AccessMode(mode);
    return m >= 0 && access(OsPath(path).c_str(), m) == 0;
}

bool GetCurrentDirectoryPath(RefString& out, bool forwardSlashes)
{
    std::string cwd;
    if (!CurrentDirectory(cwd)) return false;
    out = Narrow(cwd);
    (void)forwardSlashes; // the system's folder already uses "/", and no "\" goes into it
    return true;
}

bool GetCurrentDirectoryPath(RefWString& out, bool forwardSlashes)
{
    std::string cwd;
    if (!CurrentDirectory(cwd)) return false;
    out = Wide(cwd);
    (void)forwardSlashes;
    return true;
}

bool GetFullPath(const RefString& path, RefString& out)
{
    // Filling a local first leaves out untouched on failure and lets path and out be the same
    // object.
    std::string full;
    if (!FullPath(path.GetView(), full)) return false;
    out = Narrow(full);
    return true;
}

bool GetFullPath(const RefWString& path, RefWString& out)
{
    std::string full;
    if (!FullPath(platform::Utf16ToUtf8Lossy(path.GetView()), full)) return false;
    out = Wide(full);
    return true;
}

bool GetCanonicalPath(const RefString& path, RefString& out)
{
    // ".." is folded before the disk is consulted, so "link/.." gives the folder that holds the
    // link, not the parent of its target.
    std::string full;
    if (!FullPath(path.GetView(), full)) return false;
    const std::string resolved = platform::ResolvePathCase(full);
    if (!Exists(resolved)) return false;
    out = Narrow(resolved);
    return true;
}

bool MakeDirectories(const RefString& path)
{
    return MakeDirs(path);
}
bool MakeDirectories(const RefWString& path)
{
    return MakeDirs(path);
}

bool FindFiles(const RefString& pattern, List<RefString>& files, List<RefString>* directories, bool recursive)
{
    Search(GetPathDirectory(pattern), GetPathFileName(pattern), files, directories, recursive, 0);
    return true;
}

bool GetEnvironmentValue(const RefString& name, RefString& value)
{
    const char* text = std::getenv(std::string(name.GetView()).c_str());
    // A variable that is set but empty is a success with an empty value.
    if (text == nullptr) return false;
    value = RefString(text);
    return true;
}

bool GetEnvironmentValue(const RefWString& name, RefWString& value)
{
    const char* text = std::getenv(platform::Utf16ToUtf8Lossy(name.GetView()).c_str());
    if (text == nullptr) return false;
    value = Wide(text);
    return true;
}

bool IsFileVersionAtLeast(const RefString& fileName, std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                          std::uint16_t revision)
{
    std::string program = platform::GetProgramPath();
    std::string full;
    if (program.empty() || !FullPath(fileName.GetView(), full)) return false;
    // The version record read below belongs to the running program, so any other file has to be
    // turned away here.
    if (platform::ResolvePathCase(full) != program) return false;
    VersionInfo info(platform::GetModuleHandle(nullptr));
    if (!info.HasFixedFileInfo()) return false;
    info.BuildVersionText(); // copies the file-version words out of the record
    const std::uint64_t have = static_cast<std::uint64_t>(info.GetFileVersionHigh()) << 32 | info.GetFileVersionLow();
    const std::uint64_t want = static_cast<std::uint64_t>(major) << 48 | static_cast<std::uint64_t>(minor) << 32 |
                               static_cast<std::uint64_t>(build) << 16 | revision;
    return have >= want;
}
