#include "engine/client/movie/WorkerThread.h"

#include "platform/kernel/Clock.h"
#include "platform/window/WindowSystem.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr std::uint64_t kStartLimitNanoseconds = 1'000'000'000;

// Start signal shared by the runner and the worker (the worker may outlive the runner).
struct StartSignal {
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
};

thread_local StartSignal* t_startSignal = nullptr;

std::uint32_t CurrentThreadId()
{
    return static_cast<std::uint32_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

} // namespace

bool WorkerRequest::SignalStarted()
{
    int expected = kPending;
    const bool wanted = m_state.compare_exchange_strong(expected, kStarted) || expected == kStarted;
    if (StartSignal* signal = t_startSignal) {
        std::lock_guard<std::mutex> guard(signal->lock);
        signal->started = true;
        signal->changed.notify_all();
    }
    return wanted;
}

bool RunOnWorkerThread(WorkerRoutine routine, std::shared_ptr<WorkerRequest> request)
{
    if (routine == nullptr || request == nullptr) return false;
    auto signal = std::make_shared<StartSignal>();
    // The limit counts from the launch: read before the thread exists, so a routine that runs
    // (or moves a test's clock) before this thread is scheduled again cannot shift it.
    const std::uint64_t start = platform::GetClockSource().NowNanoseconds();
    std::thread worker;
    try {
        worker = std::thread([routine, request, signal] {
            t_startSignal = signal.get();
            request->threadId = CurrentThreadId();
            routine(*request);
            t_startSignal = nullptr;
        });
    } catch (const std::system_error&) {
        return false;
    }
    // Wait in short real slices, measuring the limit on the platform clock so that tests
    // with a fake clock decide the time-out.
    bool started = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(signal->lock);
            started = signal->changed.wait_for(guard, std::chrono::milliseconds(5), [&] { return signal->started; });
        }
        if (started || platform::GetClockSource().NowNanoseconds() - start >= kStartLimitNanoseconds) break;
    }
    if (!started) {
        int expected = WorkerRequest::kPending;
        if (request->m_state.compare_exchange_strong(expected, WorkerRequest::kAbandoned)) {
            worker.detach();
            return false;
        }
        // The routine claimed the request just as the limit passed: it runs to its end.
    }
    worker.join();
    return true;
}

std::uint32_t MessageBoxThreadProc(WorkerRequest& request)
{
    auto& box = static_cast<MessageBoxRequest&>(request);
    if (!box.SignalStarted()) return 0;
    box.result = platform::GetWindowSystem().ShowMessageBox(std::u16string(box.caption.CStr()),
                                                            std::u16string(box.text.CStr()), box.style);
    return 0;
}
