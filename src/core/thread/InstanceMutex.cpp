#include "core/thread/InstanceMutex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace instancemutex_detail {

// The folder that holds the lock files, or "" when there is no usable one.
std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return runtime;
    // A folder of our own under /tmp: it must be ours, private and not a link, or another
    // user could take our numbers away or have us lock files of theirs.
    const uid_t uid = getuid();
    std::string folder = "/tmp/qorin-" + std::to_string(uid);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
        (info.st_mode & 0077) != 0)
        return {};
    return folder;
}

// The program's file name: the executable's path after its last "\", "/" or ":".
RefString ProgramFileName()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return RefString();
    path[n] = '\0';
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return RefString(name);
}

enum class LockOutcome { Taken, Held, Failed };

LockOutcome TryLock(const std::string& folder, const RefString& fullName, int* fd, std::string* lockPath)
{
    // A name that is not one plain file name cannot name a lock (as a backslash cannot in a
    // Windows mutex name).
    if (std::strchr(fullName.CStr(), '/') != nullptr)
        return LockOutcome::Failed;
    const std::string path = folder + "/" + fullName.CStr() + ".lock";
    // The holder removes its file when it lets go (Release), so a lock taken on a file that
    // was removed meanwhile holds nothing: it is taken again on the file the name now names.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int f = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (f < 0)
            return LockOutcome::Failed;
        int rc;
        do {
            rc = flock(f, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int err = errno;
            close(f);
            return err == EWOULDBLOCK ? LockOutcome::Held : LockOutcome::Failed;
        }
        struct stat locked {};
        struct stat named {};
        if (fstat(f, &locked) == 0 && stat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            *fd = f;
            *lockPath = path;
            return LockOutcome::Taken;
        }
        close(f);
    }
    return LockOutcome::Failed;
}

} // namespace instancemutex_detail

InstanceMutex::InstanceMutex(const char* baseName, bool acquireNow, std::int32_t startNumber) : m_baseName(baseName)
{
    if (acquireNow)
        Acquire(startNumber, nullptr);
}

InstanceMutex::~InstanceMutex()
{
    Release();
}

std::int32_t InstanceMutex::Acquire(std::int32_t startNumber, const char* name)
{
    using namespace instancemutex_detail;
    if (m_fd >= 0)
        return m_number;
    if (name != nullptr && name[0] != '\0')
        m_baseName = name;
    if (m_baseName.IsEmpty())
        m_baseName = ProgramFileName();
    const std::string folder = LockFolder();
    if (folder.empty())
        return m_number;

    std::int32_t n = startNumber != 0 ? startNumber : 1;
    for (std::int32_t attempt = 0; attempt < kMaxAttempts; ++attempt, ++n) {
        const RefString fullName = RefString::FromFormat("%s_%d", m_baseName.CStr(), n);
        int fd = -1;
        std::string path;
        const LockOutcome outcome = TryLock(folder, fullName, &fd, &path);
        if (outcome == LockOutcome::Taken) {
            m_fd = fd;
            m_lockPath = path;
            m_number = n;
            m_fullName = fullName;
            break;
        }
        if (outcome == LockOutcome::Held && startNumber != 0)
            break;
        if (n == INT32_MAX)
            break;
    }
    return m_number;
}

void InstanceMutex::Release()
{
    if (m_fd < 0)
        return;
    // The file goes while it is still locked, so nothing is left in the runtime folder; an
    // opener that locks the removed file afterwards sees that the name no longer leads to it
    // and starts again (TryLock).
    unlink(m_lockPath.c_str());
    m_lockPath.clear();
    close(m_fd);
    m_fd = -1;
    m_number = 0;
}

std::int64_t InstanceMutex::FindLockHolder(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    // Lines read "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF" (a "->" marks a waiter,
    // which holds nothing); the device is in hexadecimal, the inode in decimal.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind;
        if (kind == "->")
            continue;
        fields >> mode >> access >> pid >> file;
        if (kind != "FLOCK")
            continue;
        unsigned deviceMajor = 0, deviceMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) != 3)
            continue;
        if (inode != static_cast<unsigned long long>(info.st_ino) || deviceMajor != major(info.st_dev) ||
            deviceMinor != minor(info.st_dev))
            continue;
        char* end = nullptr;
        const long long holder = std::strtoll(pid.c_str(), &end, 10);
        if (end != pid.c_str() && *end == '\0' && holder > 0)
            return holder;
    }
    return 0;
}

std::int32_t InstanceMutex::FindNumberHeldBy(std::int64_t pid, const char* baseName)
{
    using namespace instancemutex_detail;
    const std::string folder = LockFolder();
    if (folder.empty() || pid <= 0)
        return 0;
    const RefString base = baseName != nullptr && baseName[0] != '\0' ? RefString(baseName) : ProgramFileName();
    for (std::int32_t n = 1; n <= kMaxReportedNumber; ++n) {
        const std::string path = folder + "/" + base.CStr() + "_" + std::to_string(n) + ".lock";
        if (FindLockHolder(path) == pid)
            return n;
    }
    return 0;
}
