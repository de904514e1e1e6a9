/*
 * Translates errno values to Win32 codes and keeps the last error per thread, where it stays until
 * that thread sets another.
 */
#include "platform/base/Result.h"

#include <cerrno>

namespace platform {

// Several errno values share one code, so the mapping cannot be reversed.
std::uint32_t Win32ErrorFromErrno(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY: return ERROR_BUSY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EISDIR: return ERROR_DIRECTORY;
    // EWOULDBLOCK has the same value on Linux, where a separate case for it would not compile.
    case EAGAIN: return ERROR_IO_PENDING;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    case EFAULT: return ERROR_NOACCESS;
    case ENOSYS:
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case EDEADLK: return ERROR_LOCK_VIOLATION;
    // Nonzero, so an unknown errno never reads as success.
    default: return ERROR_INVALID_FUNCTION;
    }
}

namespace {
thread_local std::uint32_t t_lastError = ERROR_SUCCESS;
}

std::uint32_t GetLastError() { return t_lastError; }

void SetLastError(std::uint32_t error) { t_lastError = error; }

// Pass errno before another library call can change it; 0 resets the stored error to
// ERROR_SUCCESS.
std::uint32_t SetLastErrorFromErrno(int err)
{
    t_lastError = Win32ErrorFromErrno(err);
    return t_lastError;
}

} // namespace platform
