/*
 * Decides whether a path really lies inside a folder, and reads regular files under a size cap.
 * The three checks share one method: RealPath turns both sides into absolute paths without links
 * or "..", and the folder's path must then be a prefix of the other. ReadRegularFile stands apart
 * and does no containment check, so a caller who needs one makes it first.
 */
#include "platform/fs/ContainedFile.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/Path.h"

namespace platform {

namespace {

// realpath fails unless the whole path exists. It allocates the result, which is freed here after
// copying; out is untouched on failure.
bool RealPath(const std::string& path, std::string& out)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return false;
    out = resolved;
    std::free(resolved);
    return true;
}

} // namespace

bool ResolveRegularFileUnder(std::string_view folder, std::string_view relative, std::string& out)
{
    if (folder.empty() || relative.empty()) return false;
    std::string root;
    if (!RealPath(ResolvePathCase(ToOsPath(folder)), root)) return false;
    std::string joined(folder);
    if (joined.back() != '/') joined += '/';
    joined.append(relative);
    std::string file;
    if (!RealPath(ResolvePathCase(ToOsPath(joined)), file)) return false;
    // The added slash makes the prefix end at a name boundary: "/data/mods" would otherwise also
    // match "/data/mods2/a.txt".
    if (root.back() != '/') root += '/';
    if (file.size() <= root.size() || file.compare(0, root.size(), root) != 0) return false;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = file;
    return true;
}

bool IsRegularFileUnder(std::string_view folder, std::string_view path)
{
    if (folder.empty() || path.empty()) return false;
    std::string root;
    std::string file;
    if (!RealPath(ResolvePathCase(ToOsPath(folder)), root) || !RealPath(ResolvePathCase(ToOsPath(path)), file))
        return false;
    if (root.back() != '/') root += '/';
    if (file.size() <= root.size() || file.compare(0, root.size(), root) != 0) return false;
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolderUnder(std::string_view folder, std::string_view path)
{
    if (folder.empty() || path.empty()) return false;
    std::string root;
    if (!RealPath(ResolvePathCase(ToOsPath(folder)), root)) return false;
    std::string existing = ResolvePathCase(ToOsPath(path));
    std::string real;
    // Drops the last component until something exists. For "/data/mods/a/b" with just "/data/mods"
    // present, the third try succeeds. The climb gives up before reaching "/", and also when a
    // relative path has no slash left.
    while (!RealPath(existing, real)) {
        const std::size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return false;
        existing.resize(slash);
    }
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (root.back() != '/') root += '/';
    // With a slash on both sides the folder itself also counts as inside, unlike in the file
    // checks above.
    if (real.back() != '/') real += '/';
    return real.compare(0, root.size(), root) == 0;
}

FileReadResult ReadRegularFile(const std::string& osPath, std::size_t maxBytes, std::string& out)
{
    out.clear();
    const int fd = ::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadResult::kMissing : FileReadResult::kFailed;
    FileReadResult result = FileReadResult::kRead;
    struct stat st {};
    // Type and size are taken from the open descriptor, so they describe the same file that is
    // then read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        result = FileReadResult::kFailed;
    } else if (!S_ISREG(st.st_mode)) {
        result = FileReadResult::kNotRegular;
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        result = FileReadResult::kTooLarge;
    } else {
        // The size may change while the file is read: the cap holds for what is read.
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = FileReadResult::kFailed;
                break;
            }
            if (n == 0) break;
            // Checked before appending, so out never grows beyond maxBytes. Exactly maxBytes is
            // accepted; one byte more is too large.
            if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
                result = FileReadResult::kTooLarge;
                break;
            }
            out.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // A failure part of the way through must not hand the caller a truncated file.
    if (result != FileReadResult::kRead) out.clear();
    return result;
}

} // namespace platform
