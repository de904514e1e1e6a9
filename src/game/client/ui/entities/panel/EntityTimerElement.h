// EntityTimerElement (0x10000159): the timer of one world entity (a bar, a text and a second
// text with the entity's usage) by the entity panel's timer rules, refreshed whenever one of the
// entity's timer properties changes. Other game windows give it its entity and kind; the watch
// ends with StopWatching, the entity's removal or the element. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/character/sheet/slots/EntitySlotServices.h"

class UIElement_Text;

// An entity slot shows it while the slot is not occupied: the slot and its entity start the watch,
// a reset ends it.
class EntityTimerElement : public UIElement_Type14, public ECM_Physics, public EntitySlotStateView {
public:
    static constexpr std::uint32_t kClassId = 0x10000159;
    static constexpr PropertyID kBarId = 0x100029D9, kTextId = 0x100029D8, kSecondTextId = 0x100062CC,
                                kShowTooltips = 0x100029DD, kStateMap = 0x100029DC, kStateKey = 0x100029DA,
                                kStateValue = 0x100029DB, kFraction = 755;
    static constexpr std::uint32_t kUsageToken = 0x0A9683EC, kTexts = 0x10000074;

    EntityTimerElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityTimerElement() override;

    void UpdateChildren() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void SetEntity(std::int32_t kind, InstanceID entity);
    void StopWatching();
    void Refresh(InstanceID entity);

    void Reset() override { StopWatching(); }
    void ShowSlot(std::int32_t slot, InstanceID entity) override { SetEntity(slot, entity); }

    std::int32_t GetKind() const { return m_kind; }
    InstanceID GetEntity() const { return m_entity; }

private:
    class PropertyNotices final : public PropertyObserver {
    public:
        explicit PropertyNotices(EntityTimerElement& element) : m_element(element) {}
        void OnPropertyAdded(void* owner, const PropertyValue&) override;
        void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue&) override;
        void OnPropertyRemoved(void* owner, const PropertyValue&) override;

    private:
        EntityTimerElement& m_element;
    };
    void OnEntityChanged(void* owner);

    std::int32_t m_kind = -1;
    InstanceID m_entity = kInvalidEntityInstanceID;
    // The children by id, looked up when used (the layout may replace them).
    UIElementID m_barId = 0, m_textId = 0, m_secondTextId = 0;
    bool m_showTooltips = true;
    std::unordered_map<std::uint32_t, std::uint32_t> m_states;
    PropertyNotices m_propertyNotices{*this};
};
