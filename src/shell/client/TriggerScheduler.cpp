#include "shell/client/TriggerScheduler.h"

namespace triggerscheduler_detail {

TriggerScheduler* g_scheduler = nullptr;

} // namespace triggerscheduler_detail

TriggerScheduler::~TriggerScheduler()
{
    for (Entry& entry : m_heap)
        if (entry.handler != nullptr)
            entry.handler->Release();
    m_heap.clear();
}

void TriggerScheduler::Add(double dueTime, TriggerHandler* handler, std::uint32_t word)
{
    if (handler != nullptr)
        handler->AddRef();
    // Sift up with a hole (0-based here: the parent of i is (i - 1) / 2); only a strictly
    // earlier entry passes its parent, so equal times keep their order along a path.
    const Entry entry{dueTime, handler, word};
    m_heap.emplace_back();
    std::size_t i = m_heap.size() - 1;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!(dueTime < m_heap[parent].dueTime))
            break;
        m_heap[i] = m_heap[parent];
        i = parent;
    }
    m_heap[i] = entry;
}

void TriggerScheduler::RemoveTop()
{
    const Entry last = m_heap.back();
    m_heap.pop_back();
    const std::size_t count = m_heap.size();
    if (count == 0)
        return;
    // The last entry sinks from position 1 (1-based) through a hole: a child moves up only
    // when strictly earlier; of two such children the right one only when strictly earlier
    // than the left one.
    Entry* heap = m_heap.data(); // heap[p - 1] is position p
    std::size_t position = 1;
    while (true) {
        const std::size_t left = 2 * position;
        if (left > count)
            break;
        std::size_t chosen = left;
        const std::size_t right = left + 1;
        if (right <= count && heap[right - 1].dueTime < heap[left - 1].dueTime)
            chosen = right;
        if (!(heap[chosen - 1].dueTime < last.dueTime))
            break;
        heap[position - 1] = heap[chosen - 1];
        position = chosen;
    }
    heap[position - 1] = last;
}

void TriggerScheduler::RunDue(double now)
{
    while (!m_heap.empty() && m_heap.front().dueTime <= now) {
        const Entry entry = m_heap.front();
        RemoveTop();
        if (entry.handler != nullptr) {
            entry.handler->Run(entry.dueTime);
            entry.handler->Release();
        }
    }
}

TriggerScheduler* TriggerScheduler::Get()
{
    return triggerscheduler_detail::g_scheduler;
}

void TriggerScheduler::Create()
{
    if (triggerscheduler_detail::g_scheduler == nullptr)
        triggerscheduler_detail::g_scheduler = new TriggerScheduler();
}

void TriggerScheduler::Destroy()
{
    delete triggerscheduler_detail::g_scheduler;
    triggerscheduler_detail::g_scheduler = nullptr;
}
