/*
 * Hands out numbered slots to entities and mirrors the holder of one watched slot into a child
 * element's property. OnEntityAdded takes a slot from the m_freeSlots stack or, when full,
 * computes a shared one; OnEntityRemoved returns it. The shown entity is not kept in a member:
 * ShowEntity writes it to the child and ShownEntity reads it back. Refresh derives visibility from
 * that, so it has to run after ShowEntity.
 */
#include "game/client/ui/blocks/controls/trackers/SlotAssignmentTracker.h"

#include <algorithm>
#include <functional>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

SlotAssignmentTracker::SlotAssignmentTracker(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    RefillFreeSlots();
    // Nothing is watched yet.
    SetVisible(false);
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) {
        m_player = player;
        SubscribeToPlayerPresence(*this, player);
    }
}

SlotAssignmentTracker::~SlotAssignmentTracker()
{
    DetachAll();
}

void SlotAssignmentTracker::ApplyProperty(const PropertyValue& value)
{
    std::uint32_t id = 0;
    std::int32_t number = 0;
    switch (value.GetPropertyID()) {
    case kWatchChild:
        if (value.GetEnum(id) || value.GetUInt(id)) {
            m_watchChild = FindChildElement(this, id);
            // A newly named child starts out with no entity.
            ShowEntity(kInvalidEntityInstanceID);
        }
        break;
    case kCapacity:
        if (value.GetInt(number)) {
            // The floor of 1 keeps the modulo in OnEntityAdded from dividing by zero, and keeps
            // the cast to unsigned in range.
            m_capacity = std::max(number, 1);
            RefillFreeSlots();
        }
        break;
    case kWatchedSlot:
        // The watched slot is compared only when an entity is added, so a new value does not by
        // itself change what is shown.
        if (value.GetInt(number)) m_watchedSlot = number;
        break;
    default:
        break;
    }
    UIElement_Type14::ApplyProperty(value);
}

void SlotAssignmentTracker::RefillFreeSlots()
{
    m_freeSlots.clear();
    // Pushed from high to low so that back() is the lowest: capacity 3 gives {2, 1, 0}, and the
    // first three entities get 0, 1 and 2.
    for (std::int32_t slot = m_capacity - 1; slot >= 0; --slot)
        m_freeSlots.push_back(slot);
}

void SlotAssignmentTracker::ShowEntity(InstanceID id)
{
    if (m_watchChild != nullptr) m_watchChild->SetInstanceIDProperty(kShownEntity, id);
}

InstanceID SlotAssignmentTracker::ShownEntity() const
{
    std::uint64_t id = kInvalidEntityInstanceID;
    // With no watch child or no stored property the answer is the invalid id, which makes Refresh
    // hide the tracker.
    if (m_watchChild == nullptr || !m_watchChild->GetInstanceIDProperty(kShownEntity, id)) return kInvalidEntityInstanceID;
    return id;
}

std::int32_t SlotAssignmentTracker::SlotOf(InstanceID id) const
{
    auto it = m_slotOfEntity.find(id);
    return it != m_slotOfEntity.end() ? it->second : -1;
}

void SlotAssignmentTracker::OnEntityAdded(InstanceID id)
{
    // A repeated add keeps the slot already held and does not count twice, so m_trackedCount stays
    // equal to the size of m_slotOfEntity.
    if (id == kInvalidEntityInstanceID || m_slotOfEntity.count(id) != 0) return;
    std::int32_t slot = 0;
    if (m_trackedCount < static_cast<std::uint32_t>(m_capacity) && !m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        // When full, slots are shared: with capacity 3 and three entities tracked, the fourth gets
        // 3 % 3 = 0 and the fifth 4 % 3 = 1.
        slot = static_cast<std::int32_t>(m_trackedCount % static_cast<std::uint32_t>(m_capacity));
    }
    m_slotOfEntity[id] = slot;
    ++m_trackedCount;
    if (slot == m_watchedSlot) {
        ShowEntity(id);
        Refresh();
    }
}

void SlotAssignmentTracker::OnEntityRemoved(InstanceID id)
{
    auto it = m_slotOfEntity.find(id);
    if (id == kInvalidEntityInstanceID || it == m_slotOfEntity.end()) return;
    --m_trackedCount;
    // Read before the erase, which invalidates the iterator.
    const std::int32_t slot = it->second;
    m_slotOfEntity.erase(it);
    // Kept highest first, so the lowest free slot is the next one taken.
    m_freeSlots.push_back(slot);
    // If 1 is free and 2 is returned, {1, 2} becomes {2, 1} and slot 1 goes out first.
    std::stable_sort(m_freeSlots.begin(), m_freeSlots.end(), std::greater<std::int32_t>());
    if (ShownEntity() == id) ShowEntity(kInvalidEntityInstanceID);
    Refresh();
}

void SlotAssignmentTracker::OnReset()
{
    m_trackedCount = 0;
    RefillFreeSlots();
    m_slotOfEntity.clear();
    ShowEntity(kInvalidEntityInstanceID);
    Refresh();
}

void SlotAssignmentTracker::Refresh()
{
    SetVisible(ShownEntity() != kInvalidEntityInstanceID);
}

void SlotAssignmentTracker::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The player bound in the constructor is skipped here, which avoids subscribing to its
    // presence twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    SubscribeToPlayerPresence(*this, player);
}

void SlotAssignmentTracker::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    m_player = nullptr;
    DetachAll();
}
