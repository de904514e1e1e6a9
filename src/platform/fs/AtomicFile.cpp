/*
 * Replaces a file's contents in one step by way of a temporary file beside it. The span overload
 * does the work: it splits the resolved path into folder and name, settles the permissions,
 * creates the temporary, writes, flushes, closes, renames, then flushes the folder. That order is
 * what makes the result whole, so steps must not be swapped. The steps up to the rename consult a
 * test hook, shared through a mutex-guarded global, and failures come back as an HRESULT with the
 * last error set.
 */
#include "platform/fs/AtomicFile.h"

#include <cerrno>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/Path.h"

namespace platform {

namespace {

std::mutex g_atomicHookMutex;
std::function<int(AtomicWriteStep)> g_atomicHook;

// Copies the hook once per write, so the whole write sees the same hook and calls it without
// holding the mutex.
class AtomicWriteFaults {
public:
    AtomicWriteFaults()
    {
        std::lock_guard lock(g_atomicHookMutex);
        m_hook = g_atomicHook;
    }
    // The injected errno for this step, or 0.
    int At(AtomicWriteStep step) const { return m_hook ? m_hook(step) : 0; }

private:
    std::function<int(AtomicWriteStep)> m_hook;
};

HRESULT FailWithWin32(std::uint32_t error)
{
    SetLastError(error);
    return HRESULT_FROM_WIN32(error);
}

HRESULT FailWithErrno(int err)
{
    return HRESULT_FROM_WIN32(SetLastErrorFromErrno(err));
}

std::string RandomSuffix()
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uint8_t bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet (early boot): the pid and the address of a local still make a
        // clash unlikely, and O_EXCL catches the rest.
        std::uint64_t v =
            static_cast<std::uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<std::uintptr_t>(&bytes);
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(v);
            v >>= 8;
        }
    }
    std::string out;
    // One character per byte, eight in all: byte 71 gives 71 % 36 = 35, which is 'z'.
    for (std::uint8_t b : bytes)
        out += kDigits[b % 36];
    return out;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, const AtomicWriteFaults& faults, int& err)
{
    // write may take less than it was offered, so the loop advances by what was really written. If
    // each call takes its full chunk, 150000 bytes go out as 65536, 65536 and 18928. Empty data
    // skips the loop and succeeds without asking the hook.
    while (size > 0) {
        if ((err = faults.At(AtomicWriteStep::Write)) != 0) return false;
        std::size_t chunk = size < AtomicWriteChunkSize ? size : AtomicWriteChunkSize;
        ssize_t n = write(fd, data, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        // Treated as a full disk, since retrying a write that makes no progress could loop
        // forever.
        if (n == 0) {
            err = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

void SetAtomicWriteFaultHook(std::function<int(AtomicWriteStep)> hook)
{
    std::lock_guard lock(g_atomicHookMutex);
    g_atomicHook = std::move(hook);
}

HRESULT WriteFileAtomically(std::string_view path, std::string_view text, int mode)
{
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode);
}

HRESULT WriteFileAtomically(std::string_view path, std::span<const std::uint8_t> data, int mode)
{
    if (path.empty()) return FailWithWin32(ERROR_INVALID_PARAMETER);
    std::string target = ResolvePathCase(path);
    std::size_t slash = target.rfind('/');
    // "/a.txt" must give the folder "/" rather than an empty string, and a bare "a.txt" gives ".".
    // A path ending in "/" leaves the name empty and is refused below.
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return FailWithWin32(ERROR_INVALID_NAME);

    const AtomicWriteFaults faults;

    mode_t permissions = 0666;
    bool setPermissions = false;
    if (mode >= 0) {
        permissions = static_cast<mode_t>(mode) & 07777;
        setPermissions = true;
    } else {
        struct stat st;
        if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            permissions = st.st_mode & 07777;
            setPermissions = true;
        }
    }

    std::string prefix =
        (slash == std::string::npos ? std::string() : folder + (folder == "/" ? "" : "/")) + "." + name + ".tmp-";
    std::string temporary;
    int fd = -1;
    // Only a name that already exists leads to another attempt with a new suffix; other errors
    // return at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        if (int err = faults.At(AtomicWriteStep::CreateTemporary))
            return err == ENOENT ? FailWithWin32(ERROR_PATH_NOT_FOUND) : FailWithErrno(err);
        temporary = prefix + RandomSuffix();
        // Created with 0666 so the umask applies to a new file as to any other.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno == ENOENT ? FailWithWin32(ERROR_PATH_NOT_FOUND) : FailWithErrno(errno);
    }
    if (fd < 0) return FailWithWin32(ERROR_FILE_EXISTS);

    // err is passed by value, so the errno of the failed step is saved before close and unlink can
    // overwrite it.
    auto abandon = [&](int err) {
        close(fd);
        unlink(temporary.c_str());
        return FailWithErrno(err);
    };

    int err = 0;
    // open's mode was cut by the umask, which fchmod ignores: with umask 022 the file starts as
    // 0644, and a requested 0666 is only reached here.
    if (setPermissions && fchmod(fd, permissions) != 0) return abandon(errno);
    if (!WriteAll(fd, data.data(), data.size(), faults, err)) return abandon(err);
    if ((err = faults.At(AtomicWriteStep::SyncFile)) != 0) return abandon(err);
    // The contents must be on disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (fsync(fd) != 0) return abandon(errno);
    // abandon is not used here because Linux releases the descriptor even when close fails, and a
    // second close could hit a descriptor another thread has just opened.
    if (close(fd) != 0) {
        err = errno;
        unlink(temporary.c_str());
        return FailWithErrno(err);
    }
    err = faults.At(AtomicWriteStep::Rename);
    if (err == 0 && rename(temporary.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        unlink(temporary.c_str());
        return FailWithErrno(err);
    }
    // Committed. Flushing the folder makes the rename itself survive a power loss; should
    // it fail, the new file is in place all the same, so the write counts as done.
    SyncFolder(folder);
    SetLastError(ERROR_SUCCESS);
    return S_OK;
}

} // namespace platform
