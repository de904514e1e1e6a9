// EntitySlotElement (0x10000158, registered as 0x10000157): shows the world entity in one numbered
// slot of the local player as the game script reports it: a portrait, a slot label and one of two
// state views chosen by the entity's flag. It binds when the entity is live (waiting for it to
// appear otherwise), follows its flag properties, rebinds when the slot changes and shows the
// empty state when the slot is free. Every failed lookup leaves the empty state; a missing child
// makes its part a no-op. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/slots/SlotElementBase.h"

class EntitySlotStateView;
class UIElement_Text;
class WorldEntity;

class EntitySlotElement : public SlotElementBase, public ECM_Physics, public ECM_Game52, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000158;
    static constexpr std::uint32_t kEmptyViewClass = 0x10000159, kOccupiedViewClass = 0x10000233;
    static constexpr PropertyID kSlotIndex = 0x100029A7, kSlotEventKind = 0x1000299E;
    static constexpr PropertyID kEmptyViewId = 0x100029D6, kOccupiedViewId = 0x100062CA;
    static constexpr PropertyID kPortraitList = 0x100023EA, kPortraitKind = 0x100023E5, kPortraitImage = 0x100023E6;
    static constexpr PropertyID kStateList = 0x10002BA6, kStateKey = 0x10002BA5, kStateValue = 0x10002BA7;
    static constexpr PropertyID kOccupied = 0x100060B5, kOccupiedFlag = 0x100027CE, kEntityKind = 0x10000A01;
    static constexpr PropertyID kPortraitEntity = 0x10000C2A;
    static constexpr UIElementID kPortrait = 0x10001E78, kStateElement = 0x10001E7A, kSlotLabel = 0x10001E77;
    static constexpr std::uint32_t kLabelToken = 0x0DBF22E4, kLabelTable = 0x10000074, kLabelVariable = 0x053A16A2;
    static constexpr std::uint32_t kPortraitDrawMode = 4, kSlotEventValue = 2;

    EntitySlotElement(LayoutDesc* layout, const ElementDesc& desc) : SlotElementBase(layout, desc) {}
    ~EntitySlotElement() override;

    UIElement* IsA(std::uint32_t id) override;
    void UpdateChildren() override;
    bool Configure(const PropertyCollection& collection) override;
    bool Matches(const PropertyCollection& collection) override;

    bool Bind();
    void Unbind();

    // Entity notices: appeared (its id in two halves) and gone.
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }

    // The slot system's game events, as the entity package's notices deliver them (the services
    // choose which of them the element hears).
    void RecvNotice_10000286() override { OnReadinessEvent(); }
    void RecvNotice_100002C7(std::int32_t kind, std::uint64_t) override { OnSlotChangeEvent(kind); }
    void RecvNotice_100002E7(std::uint64_t entity) override { OnEntityEvent(entity); }
    void RecvNotice_100004E7(std::uint64_t entity, NoticeObject* values) override;
    void OnReadinessEvent();
    void OnSlotChangeEvent(std::int32_t slot);
    void OnEntityEvent(InstanceID entity);
    void OnEntityValueEvent(InstanceID entity, const PropertyValue& value);

    InstanceID GetTrackedEntity() const { return m_tracked; }
    std::int32_t GetSlotIndex() const { return m_slot; }
    bool IsWaitingForEntity() const { return m_waiting; }

private:
    void FillTables();
    void ShowLabel();
    void ShowPortrait(WorldEntity* entity);
    void UpdateStateView(WorldEntity* entity);
    void FireSlotEvent();
    void StopListening(WorldEntity* entity);
    EntitySlotStateView* EmptyView() const;
    EntitySlotStateView* OccupiedView() const;

    InstanceID m_tracked = kInvalidEntityInstanceID;
    InstanceID m_player = kInvalidEntityInstanceID;
    std::int32_t m_slot = -1;
    bool m_waiting = false;
    bool m_bound = false;
    UIElement* m_emptyView = nullptr;
    UIElement* m_occupiedView = nullptr;
    UIElement* m_portrait = nullptr;
    UIElement* m_stateElement = nullptr;
    UIElement_Text* m_label = nullptr;
};

// The portrait image of an entity kind from the shared table: the kind's entry, else kind 0's,
// else image 0.
DID PortraitImageOfKind(std::uint32_t kind);
