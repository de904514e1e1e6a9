/*
 * Delivers move callbacks once no operation is open; NotifyCallback opens and closes a level of
 * its own, so with no bracket open and no callback running it delivers at once.
 */
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"

#include <utility>

void MoveCallbackQueue::NotifyCallback(const InterfaceHolder<MoveCallback>& callback, WorldEntity* entity,
                                       const MoveStatusReport& report)
{
    ++m_depth;
    if (callback) m_queue.push_back(Record{callback, entity, report});
    DispatchCallbacks();
}

void MoveCallbackQueue::DispatchCallbacks()
{
    if (m_depth == 0) return;
    ++m_dispatchDepth;
    --m_depth;
    if (m_dispatchDepth < kMaxDispatchDepth) {
        if (m_depth == 0 && !m_queue.empty()) {
            std::vector<Record> batch = std::exchange(m_queue, {});
            // Keeps the depth at 1 while callbacks run, so what they schedule waits in m_queue for
            // the recursive call below, which lowers it again.
            ++m_depth;
            for (Record& record : batch)
                record.callback->OnMoveFinished(record.entity, record.report);
            DispatchCallbacks();
        }
    } else {
        m_queue.clear();
    }
    --m_dispatchDepth;
}
