/*
 * Turns names with either kind of slash and any letter case into paths the file system can open.
 * ResolvePathCase converts the slashes, returns at once if the path exists as written, and
 * otherwise rebuilds it one component at a time, reading a folder only where the exact name is
 * missing. The name comparison folds plain ASCII directly and goes through UTF-16 for everything
 * else.
 */
#include "platform/fs/Path.h"

#include <memory>
#include <optional>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/crt/Utf16.h"

namespace platform {

namespace {

bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool AsciiNamesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    return true;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// The entry of `folder` that equals `name` ignoring case, first in byte order.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view name)
{
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        // The whole folder is read, keeping the smallest match: with both "Readme" and "README"
        // present, "readme" gives "README", since "E" sorts before "e".
        if (FileNamesEqualIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
    }
    return best;
}

bool PathExists(const std::string& path)
{
    struct stat st;
    // lstat does not follow a final symbolic link, so a link whose target is gone still counts as
    // an existing name.
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string ToOsPath(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string ToOsPath(std::u16string_view path)
{
    return ToOsPath(Utf16ToUtf8Lossy(path));
}

bool FileNamesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (IsAscii(a) && IsAscii(b)) return AsciiNamesEqualIgnoringCase(a, b);
    std::u16string wa, wb;
    if (!Utf8ToUtf16(a, wa) || !Utf8ToUtf16(b, wb))
        return AsciiNamesEqualIgnoringCase(a, b); // not text: only ASCII letters fold
    // Upper- and lower-case forms may differ in UTF-8 length, so sizes are compared only now.
    if (wa.size() != wb.size()) return false;
    for (std::size_t i = 0; i < wa.size(); ++i)
        if (ToLowerW(wa[i]) != ToLowerW(wb[i])) return false;
    return true;
}

std::string ResolvePathCase(std::string_view path)
{
    std::string converted = ToOsPath(path);
    if (converted.empty() || PathExists(converted)) return converted;

    std::string result;
    std::size_t pos = 0;
    if (converted.front() == '/') {
        result = "/";
        pos = 1;
    }
    // Cleared at the first component without a match; nothing below a missing folder can exist, so
    // the remaining components are copied without touching the disk.
    bool searching = true;
    for (;;) {
        std::size_t end = converted.find('/', pos);
        if (end == std::string::npos) end = converted.size();
        std::string component = converted.substr(pos, end - pos);
        if (searching && !component.empty() && component != "." && component != "..") {
            if (!PathExists(result + component)) {
                // An empty result means the first component of a relative path; opendir needs "."
                // there, as an empty name opens nothing.
                auto match = FindEntryIgnoringCase(result.empty() ? std::string(".") : result, component);
                if (match)
                    component = std::move(*match);
                else
                    searching = false;
            }
        }
        result += component;
        // A trailing "/" leaves one last empty component, so the loop still ends here and the
        // slash is kept.
        if (end == converted.size()) break;
        result += '/';
        pos = end + 1;
    }
    return result;
}

std::string ResolvePathCase(std::u16string_view path)
{
    return ResolvePathCase(ToOsPath(path));
}

} // namespace platform
