#include "platform/kernel/Priority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace priority_detail {
id_t ThreadId()
{
    return static_cast<id_t>(::syscall(SYS_gettid));
}
} // namespace priority_detail

bool GetThreadNice(int& nice)
{
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, priority_detail::ThreadId());
    if (value == -1 && errno != 0) return false;
    nice = value;
    return true;
}

bool SetThreadNice(int nice)
{
    return ::setpriority(PRIO_PROCESS, priority_detail::ThreadId(), nice) == 0;
}

} // namespace platform
