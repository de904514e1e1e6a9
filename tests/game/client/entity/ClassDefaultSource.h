// An entity's first property source (component 24) for tests: its own values answer reads,
// and a second collection stands for the class defaults behind them.
#pragma once

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace game_entity_test {

// One object serves as both the component and the property source, so attaching it gives an entity
// readable properties. The two collections are public so that tests can fill and inspect them
// directly, past the interface.
class ClassDefaultSource final : public EntityComponentBase, public PropertySource {
public:
    std::uint32_t GetComponentType() override { return 24; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    PropertySource* GetPropertySource() override { return this; }

    bool IsWritable() override { return true; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override { return out; }
    bool Has(PropertyID id) override { return own.Contains(id); }
    bool Remove(PropertyID id) override { return own.Remove(id); }
    // A miss here stays a miss: the class defaults are not consulted, so a caller that wants the
    // fallback must go on to InqInherited itself.
    bool Inq(PropertyID id, PropertyValue& out) override { return own.Get(id, out); }
    bool InqInherited(PropertyID id, PropertyValue& out) override { return classDefaults.Get(id, out); }
    // Copies only the entity's own values; a property that has just a class default does not show
    // up in the result.
    bool GetAll(PropertyCollection& out) override { return out.CopyValuesFrom(own, true); }
    bool Set(const PropertyValue& v) override { return own.Set(v); }
    // Bulk setting is refused, as are the listener calls below, so a test that depends on change
    // notification cannot use this source.
    bool SetAll(const PropertyCollection&) override { return false; }
    std::uint32_t GetKind() override { return 0; }
    bool AddListener(PropertyID, PropertyObserver*, bool) override { return false; }
    bool RemoveListener(PropertyID, PropertyObserver*) override { return false; }
    bool RemoveAllListeners(PropertyObserver*) override { return false; }
    bool GetListenedIDs(PropertyObserver*, Buffer<PropertyID>&) override { return false; }
    bool IsListening(PropertyObserver*, PropertyID) override { return false; }

    PropertyCollection own;
    PropertyCollection classDefaults;

private:
    GUID m_id{};
};

} // namespace game_entity_test
