// SlotAssignmentTracker (0x10000072): gives every entity the game reports a slot out of a fixed
// capacity (0x100030D6, at least 1) — the lowest free slot while there is room, else the running
// count modulo the capacity — and shows, in its watch child (0x10000D20), the entity that holds
// the watched slot (0x100030D7). It is visible exactly while the watch child names an entity.
// The game's add, remove and reset notices arrive through OnEntityAdded, OnEntityRemoved and
// OnReset. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class WorldEntity;

class SlotAssignmentTracker : public UIElement_Type14, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000072;
    static constexpr PropertyID kWatchChild = 0x10000D20, kCapacity = 0x100030D6, kWatchedSlot = 0x100030D7;
    static constexpr PropertyID kShownEntity = 0x100009A6;

    SlotAssignmentTracker(LayoutDesc* layout, const ElementDesc& desc);
    ~SlotAssignmentTracker() override;

    void ApplyProperty(const PropertyValue& value) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void OnEntityAdded(InstanceID id);
    void OnEntityRemoved(InstanceID id);
    void OnReset();
    void Refresh();

    // The slot the entity holds, or -1.
    std::int32_t SlotOf(InstanceID id) const;
    std::int32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetTrackedCount() const { return m_trackedCount; }
    const std::vector<std::int32_t>& GetFreeSlots() const { return m_freeSlots; }
    UIElement* GetWatchChild() const { return m_watchChild; }

private:
    void RefillFreeSlots();
    void ShowEntity(InstanceID id);
    InstanceID ShownEntity() const;

    UIElement* m_watchChild = nullptr;
    std::int32_t m_capacity = 1;
    std::int32_t m_watchedSlot = 0;
    std::uint32_t m_trackedCount = 0;
    // Free slots, the lowest last (the top of the stack).
    std::vector<std::int32_t> m_freeSlots;
    std::unordered_map<InstanceID, std::int32_t> m_slotOfEntity;
    WorldEntity* m_player = nullptr;
};
