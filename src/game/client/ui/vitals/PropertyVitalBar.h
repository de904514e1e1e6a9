// A vital bar fed by two properties of one world entity instead of vital records: its vital
// definition names the property of the current value and how the maximum is formed. It hears
// those properties and the entity's removal. Kind 0, no temporary bar. UI thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/vitals/VitalBar.h"

class PropertyVitalBar final : public VitalBar, public PropertyObserver, public ECM_Physics {
public:
    static constexpr std::uint32_t kRemovedState = 0x100003AA;

    // The container is not used.
    PropertyVitalBar(UIElement* container, InstanceID entity, UIElement* mainBar, UIElement_Text* text,
                     DID definition);
    ~PropertyVitalBar() override;

    void Attach();
    void Detach();
    void SetEntity(InstanceID entity);
    InstanceID GetEntity() const { return m_entity; }
    // The definition's value property; 0 when the definition has none or did not load.
    std::uint32_t ValueProperty() const;

    // The value as the listener is added (and a property that appears later) reads as a change.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    // Notice 0x1F: the entity is going (flag false) or being replaced.
    void RecvNotice_0000001F(Entity* source, std::uint32_t flag) override;

private:
    DBPropertiesRef m_definition;
    InstanceID m_entity;
};
