// EntityVitalsElement (0x10000078): the vitals of one world entity over child bars and texts its
// layout names. The layout's entry list (0x1000074F) says which displays to build; the element
// builds them in a VitalBarSet once its children exist, then binds them to an entity (property
// 0x4D2, or the local player with 0x10000CA3) and hands them the vital records of that entity
// only. A property display's first change of its property switches the waiting child for the
// ready one. The last known values come from the point cache whenever an entity is bound.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"

class VitalBarSet;
class WorldEntity;

class EntityVitalsElement : public ECM_Game02,
                            public ECM_Session,
                            public PropertyObserver,
                            public ECM_Physics,
                            public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000078;
    // Layout properties of the element.
    static constexpr PropertyID kEntityProperty = 0x4D2, kShowPlayerProperty = 0x10000CA3, kEntries = 0x1000074F;
    // Entry kinds and their values.
    static constexpr PropertyID kBarEntry = 0x10001336, kPairedEntry = 0x10000F91, kPropertyEntry = 0x10005F88;
    static constexpr PropertyID kVitalKind = 0x10000BAF, kBarId = 0x10000497, kSecondBarId = 0x1000405E,
                                kTextId = 0x10000E8B, kPairedRequired = 0x10001441, kPartnerId = 0x10000E8C,
                                kLeadingId = 0x1000057C, kDisplayKey = 0x10005F87, kReadyId = 0x10005F8D,
                                kWaitingId = 0x10005F8E;
    // The entity's switch that suppresses every text.
    static constexpr PropertyID kSuppressTextProperty = 0x10003A9F;
    // A binding for this reason shows the ready child at once.
    static constexpr std::uint32_t kReadyReason = 0xD6;

    EntityVitalsElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityVitalsElement() override;

    bool SetEntity(InstanceID id, std::uint32_t reason);
    void ClearEntity();
    void UpdateVital(const ScriptEntityPoint& record);

    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;

    void RecvNotice_100000FA(Entity* source, NoticeObject* record) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    InstanceID GetEntity() const { return m_entity; }
    bool IsReady() const { return m_ready; }
    PropertyID GetWatchedProperty() const { return m_watchedProperty; }
    const std::vector<std::uint32_t>& GetVitalKinds() const { return m_kinds; }
    VitalBarSet* GetDisplays() const { return m_displays.get(); }
    bool IsObserving() const { return m_observerAttached; }

private:
    bool ProcessEntries(const PropertyValue& value);
    bool AddBarEntry(const PropertyCollection& entry);
    bool AddPairedEntry(const PropertyCollection& entry);
    bool AddPropertyEntry(const PropertyCollection& entry);
    bool AttachEntityListeners(WorldEntity* entity);
    void DropEntityListeners(WorldEntity* entity);
    void Rearm();
    // Ready shown and waiting hidden, or the other way; only when both children exist.
    void ShowReady(bool ready);

    std::unique_ptr<VitalBarSet> m_displays;
    InstanceID m_entity = kInvalidEntityInstanceID;
    bool m_ready = false;
    std::vector<std::uint32_t> m_kinds;
    PropertyID m_watchedProperty = 0;
    bool m_observerAttached = false;
    bool m_sourceAttached = false;
    std::uint32_t m_displayKey = 0;
    UIElementID m_readyId = 0;
    UIElementID m_waitingId = 0;
};
