/*
 * Runs Thread objects on pthreads and gives threads a queue of routines that others can post to
 * them. Start creates the pthread and waits until ThreadEntry has published the thread id and
 * registered the queue; ThreadEntry then calls Run and records its result. QueueThreadApc finds
 * the target's queue by thread id in a shared table, and the target runs the routines itself in an
 * alertable sleep or in RunQueuedApcs. The table lock guards the lookup, and each queue has its
 * own lock for its items.
 */
#include "core/thread/Thread.h"

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "core/crash/AltSignalStack.h"
#include "core/thread/DebugFlags.h"
#include "platform/kernel/Clock.h"

static_assert(sizeof(pthread_t) == sizeof(unsigned long), "the handle slot holds a pthread_t");

namespace thread_detail {

// Sanitizers need far more stack than the code itself does.
#if defined(QORIN_ADDRESS_SANITIZER)
constexpr std::size_t kStackScale = 4;
#else
constexpr std::size_t kStackScale = 1;
#endif

// The routines queued to one thread; shared with QueueThreadApc callers through the table.
struct ApcQueue {
    std::mutex lock;
    std::condition_variable queued;
    std::deque<std::pair<ApcRoutine, std::uintptr_t>> items;
};

std::mutex g_apcTableLock;
// Allocated once and never freed, so threads that end during process shutdown can still remove
// their entries.
std::unordered_map<std::uint32_t, std::shared_ptr<ApcQueue>>& ApcTable()
{
    static auto* table = new std::unordered_map<std::uint32_t, std::shared_ptr<ApcQueue>>();
    return *table;
}

// The calling thread's queue; leaves the table when the thread ends.
struct ApcRegistration {
    std::shared_ptr<ApcQueue> queue;
    std::uint32_t threadId = 0;

    ~ApcRegistration() { Drop(); }
    void Drop()
    {
        if (!queue)
            return;
        {
            std::lock_guard<std::mutex> guard(g_apcTableLock);
            auto it = ApcTable().find(threadId);
            // The system may reuse a thread id, so the entry is erased only if it still refers to
            // this thread's own queue.
            if (it != ApcTable().end() && it->second == queue)
                ApcTable().erase(it);
        }
        queue.reset();
    }
};

thread_local ApcRegistration t_apc;

// Registers the calling thread on first use, so threads not started through Thread can receive
// routines too, once they have made an alertable sleep or called RunQueuedApcs.
ApcQueue& CurrentApcQueue()
{
    if (!t_apc.queue) {
        t_apc.queue = std::make_shared<ApcQueue>();
        t_apc.threadId = GetCurrentThreadId();
        std::lock_guard<std::mutex> guard(g_apcTableLock);
        ApcTable()[t_apc.threadId] = t_apc.queue;
    }
    return *t_apc.queue;
}

// The first 15 bytes of name, terminated: the most a thread name holds.
void CopyThreadName(char (&target)[16], const char* name)
{
    // Longer names are cut because pthread_setname_np rejects them: "BackgroundLoader" has 16
    // characters and becomes "BackgroundLoade".
    const std::size_t n = strnlen(name, sizeof target - 1);
    std::memcpy(target, name, n);
    target[n] = '\0';
}

void* ThreadTrampoline(void* parameter)
{
    const std::uint32_t result = ThreadEntry(static_cast<Thread*>(parameter));
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(result));
}

} // namespace thread_detail

using namespace thread_detail;

std::uint32_t GetCurrentThreadId()
{
    // Kept per thread, so the system call is made once for each thread.
    thread_local const std::uint32_t id = static_cast<std::uint32_t>(gettid());
    return id;
}

void SetThreadName(const char* name, std::uint32_t threadId)
{
    if (name == nullptr)
        return;
    char cut[16];
    CopyThreadName(cut, name);
    // Both 0 and 0xFFFFFFFF stand for the calling thread.
    if (threadId == 0 || threadId == 0xFFFFFFFFu || threadId == GetCurrentThreadId()) {
        pthread_setname_np(pthread_self(), cut);
        return;
    }
    // Another thread of this process: the kernel keeps its name in its comm file.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", threadId);
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const ssize_t written = write(fd, cut, std::strlen(cut));
    (void)written;
    close(fd);
}

std::uint32_t ThreadEntry(Thread* thread)
{
    // Stored before m_started is set, so the id is known by the time Start returns.
    thread->m_threadId.store(GetCurrentThreadId(), std::memory_order_release);
    // A stack overflow on this thread must still reach the crash reporter.
    InstallAltSignalStackForThisThread();
    // Registered before Start returns, so its caller can queue routines to this thread at once.
    CurrentApcQueue();
    {
        std::lock_guard<std::mutex> guard(thread->m_nameLock);
        if (thread->m_name[0] != '\0')
            SetThreadName(thread->m_name, 0);
    }
    thread->m_running.store(true, std::memory_order_release);
    thread->m_started.store(true, std::memory_order_release);
    if ((DebugFlags & kDebugFlagTrapZeroDivide) != 0) {
        // Flags left over from earlier arithmetic are cleared first, since a pending one could
        // trap as soon as the exception is enabled.
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_DIVBYZERO);
    }
    const std::uint32_t result = thread->Run();
    // From here on QueueThreadApc no longer finds this thread and returns false. Routines still in
    // the queue are dropped without being run.
    t_apc.Drop();
    // Stored before m_running is cleared, so whoever sees the thread as stopped can also read its
    // result.
    thread->m_exitCode.store(result, std::memory_order_release);
    // The owner may destroy the object as soon as this flag is clear: nothing touches it after.
    thread->m_running.store(false, std::memory_order_release);
    return result;
}

Thread::Thread(std::uint32_t stackSize) : m_stackSize(stackSize) {}

Thread::~Thread()
{
    // The owner has joined (or the thread never started); an unjoined handle is let go so the
    // system can reclaim the thread when it ends.
    if (m_hasHandle && !m_joined)
        pthread_detach(static_cast<pthread_t>(m_handle));
}

bool Thread::Start()
{
    // The flag is never cleared here, so an object gets one start attempt, even if creating the
    // thread fails.
    if (m_startCalled.exchange(true))
        return false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    if (m_stackSize != 0 || kStackScale != 1) {
        std::size_t size = std::max<std::size_t>(m_stackSize, kMinimumStackSize) * kStackScale;
        // Rounds up to a multiple of 4096: 100000 becomes 102400, and 102400 stays as it is.
        size = (size + 4095) & ~static_cast<std::size_t>(4095);
        pthread_attr_setstacksize(&attr, size);
    }
    pthread_t handle;
    const int rc = pthread_create(&handle, &attr, ThreadTrampoline, this);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return false;
    m_handle = static_cast<unsigned long>(handle);
    m_hasHandle = true;
    // m_started stays set after the thread ends, unlike m_running, so this loop also finishes when
    // Run returns at once.
    while (!m_started.load(std::memory_order_acquire))
        YieldThread();
    return true;
}

void Thread::RequestStop(bool stop)
{
    // Stored before Wake, so a thread that wakes up finds the request already in place.
    m_stopRequested.store(stop, std::memory_order_release);
    if (stop)
        Wake();
}

bool Thread::Join()
{
    if (!m_hasHandle || m_joined)
        return true;
    const pthread_t handle = static_cast<pthread_t>(m_handle);
    // A thread cannot wait for its own end. The handle stays unjoined, so another thread can still
    // join it or the destructor can detach it.
    if (pthread_equal(handle, pthread_self()))
        return false;
    if (pthread_join(handle, nullptr) != 0)
        return false;
    m_joined = true;
    return true;
}

void Thread::SetName(const char* name)
{
    if (name == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_nameLock);
    // Kept in the object as well, so a name given before Start is applied by ThreadEntry.
    CopyThreadName(m_name, name);
    const std::uint32_t id = GetThreadId();
    if (id != 0 && IsRunning())
        SetThreadName(m_name, id);
}

void YieldThread()
{
    std::this_thread::yield();
}

// An alertable sleep ends as soon as a routine is queued and does not sleep out the rest of its
// time. With 0 milliseconds it runs what is already queued and returns.
void SleepMs(std::uint32_t milliseconds, bool alertable)
{
    if (!alertable) {
        if (milliseconds == 0)
            YieldThread();
        else
            platform::Sleep(milliseconds);
        return;
    }
    ApcQueue& queue = CurrentApcQueue();
    std::deque<std::pair<ApcRoutine, std::uintptr_t>> due;
    {
        std::unique_lock<std::mutex> lock(queue.lock);
        const auto ready = [&queue] { return !queue.items.empty(); };
        if (milliseconds == kInfinite)
            queue.queued.wait(lock, ready);
        else
            queue.queued.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
        // The items are taken out under the lock and run after it is released, so a routine may
        // queue further ones to this thread without deadlock. Those wait for the next alertable
        // sleep or RunQueuedApcs call.
        due.swap(queue.items);
    }
    for (const auto& [routine, data] : due)
        routine(data);
}

std::size_t RunQueuedApcs()
{
    ApcQueue& queue = CurrentApcQueue();
    std::deque<std::pair<ApcRoutine, std::uintptr_t>> due;
    {
        std::lock_guard<std::mutex> lock(queue.lock);
        if (queue.items.empty()) return 0;
        due.swap(queue.items);
    }
    for (const auto& [routine, data] : due)
        routine(data);
    return due.size();
}

void SleepAlertable(std::uint32_t milliseconds)
{
    SleepMs(milliseconds, true);
}

bool QueueThreadApc(ApcRoutine routine, std::uint32_t threadId, std::uintptr_t data)
{
    if (routine == nullptr)
        return false;
    std::shared_ptr<ApcQueue> queue;
    {
        std::lock_guard<std::mutex> guard(g_apcTableLock);
        auto it = ApcTable().find(threadId);
        if (it == ApcTable().end())
            return false;
        // The shared pointer keeps the queue alive after the table lock is released, even if the
        // target thread ends meanwhile.
        queue = it->second;
    }
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->items.emplace_back(routine, data);
    }
    queue->queued.notify_one();
    // True means the routine was queued, not that it has run.
    return true;
}
