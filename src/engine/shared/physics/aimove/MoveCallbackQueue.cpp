#include "engine/shared/physics/aimove/MoveCallbackQueue.h"

#include <utility>

void MoveCallbackQueue::NotifyCallback(const std::shared_ptr<IMoveCallback>& callback, const MoveStatusReport& report)
{
    ++m_depth;
    if (callback != nullptr) m_queue.push_back(Record{callback, report});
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
            ++m_depth;
            for (Record& record : batch)
                record.callback->OnMoveStatus(record.report);
            DispatchCallbacks();
        }
    } else {
        m_queue.clear();
    }
    --m_dispatchDepth;
}
