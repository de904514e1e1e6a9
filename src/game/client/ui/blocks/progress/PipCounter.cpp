/*
 * Mirrors a pool's points as the states of list items, with no separate count of filled pips.
 * UpdateChildren finds the list and attaches to the local player, or waits for the login notice
 * and attaches then. Attach takes the starting picture from the scripts and subscribes to the pool
 * notices, whose handlers ignore other pools and end in FillPips or EmptyPip.
 */
#include "game/client/ui/blocks/progress/PipCounter.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"

namespace {

// A non-null object must point to a readable 32-bit word, which is taken as the pool; null reads
// as 0.
std::uint32_t WordOf(const NoticeObject* object)
{
    return object != nullptr ? *static_cast<const std::uint32_t*>(object) : 0;
}

} // namespace

PipCounter::PipCounter(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

PipCounter::~PipCounter()
{
    DetachAll();
}

void PipCounter::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kPipList);
    // Refreshed on each run, even once attached, and ahead of Attach, which does nothing without
    // the list. An attach that failed for that reason is tried again on the next run.
    m_pipList = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    if (m_attached) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Attach(player);
    } else if (!m_waiting) {
        // The waiting flag keeps repeated runs from subscribing twice.
        m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
}

void PipCounter::RecvNotice_LoginFinished()
{
    if (m_waiting) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void PipCounter::Attach(WorldEntity* player)
{
    if (m_pipList == nullptr || m_attached || player == nullptr) return;
    m_attached = true;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    const PipPool pool = GetComponentUnitScripts().PoolOfPips();
    m_pool = static_cast<std::uint32_t>(pool.pool);
    m_firstKind = pool.firstKind;
    // A negative count becomes 0, so the loops over pips simply do not run.
    m_pipCount = pool.pips > 0 ? pool.pips : 0;
    for (std::int32_t i = 0; i < m_pipCount; ++i) {
        UIElement* pip = m_pipList->CreateItemFromTemplateAt(0, nullptr);
        // With 5 pips, 3 filled and a first kind of 2, passes 0 and 1 get the first filled state,
        // pass 2 the second, and passes 3 and 4 stay empty.
        if (pip != nullptr) pip->SetState(i < pool.filled ? FilledState(i) : kEmpty);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PipCounter: pool %u shows %d pips, %d filled\n", m_pool,
                     m_pipCount, CountFilled());
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
}

StateID PipCounter::FilledState(std::int32_t index) const
{
    return index < m_firstKind ? kFilledFirst : kFilledSecond;
}

void PipCounter::FillPips(std::int32_t n)
{
    if (m_pipList == nullptr || n <= 0) return;
    std::int32_t filled = 0;
    for (std::int32_t i = 0; i < m_pipCount && filled < n; ++i) {
        UIElement* pip = m_pipList->GetItem(i);
        // Filled pips are skipped without counting towards n. With pips 0 and 2 filled out of 5, n
        // = 2 fills 1 and 3; if too few are empty, the rest of n is dropped.
        if (pip == nullptr || pip->GetState() != kEmpty) continue;
        pip->SetState(FilledState(i));
        ++filled;
    }
}

void PipCounter::EmptyPip()
{
    if (m_pipList == nullptr) return;
    for (std::int32_t i = 0; i < m_pipCount; ++i) {
        UIElement* pip = m_pipList->GetItem(i);
        if (pip != nullptr && pip->GetState() != kEmpty) {
            // Emptying from the front can leave a gap there, which the next FillPips closes first.
            pip->SetState(kEmpty);
            return;
        }
    }
}

std::int32_t PipCounter::CountFilled() const
{
    std::int32_t count = 0;
    if (m_pipList == nullptr) return 0;
    for (std::int32_t i = 0; i < m_pipList->GetItemCount(); ++i)
        if (UIElement* pip = m_pipList->GetItem(i); pip != nullptr && pip->GetState() != kEmpty) ++count;
    return count;
}

void PipCounter::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
}

void PipCounter::RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t pool, std::uint32_t n,
                                     std::uint32_t)
{
    // Read as signed, so a count with the top bit set is negative and ignored, like 0.
    if (pool == m_pool && static_cast<std::int32_t>(n) > 0) FillPips(static_cast<std::int32_t>(n));
}

void PipCounter::RecvNotice_10000184(std::uint64_t, NoticeObject* pool, std::int32_t, NoticeObject*)
{
    if (WordOf(pool) == m_pool) EmptyPip();
}

void PipCounter::RecvNotice_100000AF(std::uint64_t, NoticeObject* pool, std::int32_t oldValue,
                                     std::int32_t newValue, NoticeObject*)
{
    if (WordOf(pool) != m_pool || m_pipList == nullptr) return;
    // Taken in 64 bits because the difference may not fit in 32: from -1 to 2147483647 is
    // 2147483648. A rise is capped at the pip count before it is narrowed again.
    const std::int64_t change = static_cast<std::int64_t>(newValue) - oldValue;
    if (change > 0)
        FillPips(change > m_pipCount ? m_pipCount : static_cast<std::int32_t>(change));
    else if (change == -1)
        EmptyPip();
}
