// Runs a routine on a fresh thread and waits for it, so that a message box or a report can
// be produced on a clean thread.
//
// The routine must call SignalStarted first. When it does not within one second (measured
// on the platform clock) the runner gives up: the request is marked abandoned, the thread is
// left to finish on its own (threads are never killed) and the runner returns false, so the
// caller does the work itself. The worker owns a shared reference to its request, so a late
// start never touches memory the caller has let go.
#pragma once

#include "core/string/RefWString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class WorkerRequest {
public:
    virtual ~WorkerRequest() = default;

    // Called by the routine as it starts; false when the runner has already given up (the
    // routine should then return without doing its work).
    bool SignalStarted();
    bool IsAbandoned() const { return m_state.load() == kAbandoned; }
    std::uint32_t threadId = 0;

private:
    friend bool RunOnWorkerThread(std::uint32_t (*routine)(WorkerRequest&), std::shared_ptr<WorkerRequest> request);
    static constexpr int kPending = 0, kStarted = 1, kAbandoned = 2;
    std::atomic<int> m_state{kPending};
};

using WorkerRoutine = std::uint32_t (*)(WorkerRequest&);

// True when the routine started within one second and ran to its end on the worker thread.
bool RunOnWorkerThread(WorkerRoutine routine, std::shared_ptr<WorkerRequest> request);

// A modal message box shown on a worker thread.
class MessageBoxRequest : public WorkerRequest {
public:
    std::uint32_t style = 0;
    RefWString caption;
    RefWString text;
    std::int32_t result = 0;
};

// The worker routine for a MessageBoxRequest: signals the start, then shows the box through
// the window layer and stores the button chosen. Returns 0.
std::uint32_t MessageBoxThreadProc(WorkerRequest& request);
