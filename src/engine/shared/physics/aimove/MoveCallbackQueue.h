// Callbacks of an AI move, held back while the component's own operations are on the stack.
//
// Every public operation of the mover opens a Bracket; a callback scheduled inside is queued
// and called only when the outermost bracket closes, so a callback that starts a new move
// never runs inside the operation that finished the old one. Callbacks that schedule more
// callbacks are served by nested passes, at most five deep; a sixth pass drops its queue
// without calling anyone, which ends any callback ping-pong.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/physics/aimove/MoveStatus.h"

class WorldEntity;

// Told how a move went; archived by class id, so a request keeps its callback across saves.
class MoveCallback : public SerializableObject {
public:
    // {7DE66FB7-5514-4DF3-9E07-BBD1D41EB513}
    static constexpr IID InterfaceId = MakeGuid(0x7DE66FB7, 0x5514, 0x4DF3, 0x9E07, 0xBBD1D41EB513ull);
    virtual bool OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status) = 0;

protected:
    ~MoveCallback() override = default;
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
    void NotifyCallback(const InterfaceHolder<MoveCallback>& callback, WorldEntity* entity,
                        const MoveStatusReport& report);
    // Lowers the depth opened by a bracket and, at depth 0, serves the queue.
    void DispatchCallbacks();

    std::int32_t Depth() const { return m_depth; }
    std::size_t Pending() const { return m_queue.size(); }

private:
    struct Record {
        InterfaceHolder<MoveCallback> callback;
        WorldEntity* entity;
        MoveStatusReport report;
    };

    std::int32_t m_depth = 0;
    std::int32_t m_dispatchDepth = 0;
    std::vector<Record> m_queue;
};
