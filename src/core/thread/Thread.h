// Thread: the base of every long-lived worker thread (input polling, network I/O, the data
// cache worker, audio streaming, voice chat), and the small thread routines around it.
//
// A Thread is created stopped; Start() starts the OS thread and returns once the new thread
// has entered its body, so IsRunning() and GetThreadId() are valid from then on. The body
// (Run) polls IsStopRequested() and sleeps on its own waits; RequestStop(true) sets the flag
// and calls Wake() so a waiting body notices. Owners stop and join a thread before they
// destroy it: the destructor neither stops nor waits, and a thread is never killed.
//
// The running, started and stop-requested flags are atomic: written by one side, polled by
// the other. Stacks are at least 128 KiB whatever size is asked for (the logging path
// formats into 4 KiB stack buffers).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class Thread;

// The start routine of every Thread: marks it running and started, arms the zero-divide trap
// when DebugFlags asks for it, runs the body, clears running, and gives the body's result
// (the thread's exit code).
std::uint32_t ThreadEntry(Thread* thread);

class Thread {
public:
    // Asked-for stack size in bytes (0: the default); raised to the minimum stack size.
    explicit Thread(std::uint32_t stackSize);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    static constexpr std::uint32_t kMinimumStackSize = 128 * 1024;

    // Starts the thread and waits (yielding) until its body is about to run. False when the
    // thread could not be created, and for every call after the first.
    bool Start();
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    // Stores the flag; true also wakes the body (Wake). false clears a request without waking.
    virtual void RequestStop(bool stop);
    // Waits for the thread to end. True when it has ended (or never ran); false when it
    // cannot be waited for (for example when a thread joins itself).
    bool Join();
    // Names the thread for debuggers and process listings (at most 15 bytes are kept). May be
    // called before Start; the name is then given when the thread begins.
    void SetName(const char* name);
    // The OS thread id; 0 until the thread has started.
    std::uint32_t GetThreadId() const { return m_threadId.load(std::memory_order_acquire); }
    // The value Run returned; 0 until the thread has ended.
    std::uint32_t GetExitCode() const { return m_exitCode.load(std::memory_order_acquire); }

protected:
    // The thread's body; its result becomes the exit code.
    virtual std::uint32_t Run() = 0;
    // Makes a waiting Run notice a change of state (signal its event, or nothing for a
    // body that only polls).
    virtual void Wake() = 0;

private:
    friend std::uint32_t ThreadEntry(Thread* thread);

    std::uint32_t m_stackSize;
    unsigned long m_handle = 0; // the pthread_t, valid while m_hasHandle
    bool m_hasHandle = false;
    bool m_joined = false;
    std::atomic<bool> m_startCalled{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_started{false};
    std::atomic<std::uint32_t> m_threadId{0};
    std::atomic<std::uint32_t> m_exitCode{0};
    std::mutex m_nameLock;
    char m_name[16] = {};
};

// The calling thread's OS thread id (never 0).
std::uint32_t GetCurrentThreadId();

// Names a thread for debuggers and process listings; threadId 0 or 0xFFFFFFFF is the
// calling thread. Names longer than 15 bytes are cut. Never fails visibly.
void SetThreadName(const char* name, std::uint32_t threadId);

constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// Sleeps for the given time. An alertable sleep returns early to run routines queued to
// this thread with QueueThreadApc (and runs those already queued at once).
void SleepMs(std::uint32_t milliseconds, bool alertable);
// Gives the processor to another ready thread.
void YieldThread();
// SleepMs(milliseconds, true).
void SleepAlertable(std::uint32_t milliseconds);
// Runs the routines already queued to this thread, without waiting or giving up the processor
// (a per-frame step that only delivers queued calls); the number run.
std::size_t RunQueuedApcs();

// A routine queued to a thread, run by that thread inside an alertable sleep.
using ApcRoutine = void (*)(std::uintptr_t data);
// Queues routine(data) to the thread with the given id. False when the thread has no queue:
// every Thread has one while it runs; another thread gets one at its first alertable sleep.
// Routines still queued when their thread ends are dropped.
bool QueueThreadApc(ApcRoutine routine, std::uint32_t threadId, std::uintptr_t data);
