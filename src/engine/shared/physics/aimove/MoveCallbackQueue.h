// Callbacks of an AI move, held back while the component's own operations are on the stack.
//
// Every public operation of the mover opens a Bracket; a callback scheduled inside is queued
// and called only when the outermost bracket closes, so a callback that starts a new move
// never runs inside the operation that finished the old one. Callbacks that schedule more
// callbacks are served by nested passes, at most five deep; a sixth pass drops its queue
// without calling anyone, which ends any callback ping-pong.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/physics/aimove/MoveStatus.h"

class IMoveCallback {
public:
    virtual ~IMoveCallback() = default;
    virtual void OnMoveStatus(const MoveStatusReport& report) = 0;
};

class MoveCallbackQueue {
public:
    static constexpr std::int32_t kMaxDispatchDepth = 6;

    class Bracket {
    public:
        explicit Bracket(MoveCallbackQueue& queue) : m_queue(queue) { ++m_queue.m_depth; }
        ~Bracket() { m_queue.DispatchCallbacks(); }
        Bracket(const Bracket&) = delete;
        Bracket& operator=(const Bracket&) = delete;

    private:
        MoveCallbackQueue& m_queue;
    };

    // Queues the callback with a copy of the record; called once no operation is running.
    void NotifyCallback(const std::shared_ptr<IMoveCallback>& callback, const MoveStatusReport& report);
    // Lowers the depth opened by a bracket and, at depth 0, serves the queue.
    void DispatchCallbacks();

    std::int32_t Depth() const { return m_depth; }
    std::size_t Pending() const { return m_queue.size(); }

private:
    struct Record {
        std::shared_ptr<IMoveCallback> callback;
        MoveStatusReport report;
    };

    std::int32_t m_depth = 0;
    std::int32_t m_dispatchDepth = 0;
    std::vector<Record> m_queue;
};
