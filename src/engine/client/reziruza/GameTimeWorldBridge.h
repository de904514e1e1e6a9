// GameTimeWorldBridge: the game clock's world while the world manager runs, over the
// world property source service.
//
// The clock's five properties are offered through the source (as a provider) and its
// notices are passed on; the clock hears the changes of the world properties it listens
// to. A value whose id has no definition in the master table in use cannot be expressed as
// a property value and is passed over (the source would refuse it anyway). The daily
// selection is the day kind region 1's sky descriptor (data type 63) picks; without one
// PickDailySelection answers false. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/gametime/GameTimeWorld.h"
#include "engine/shared/property/PropertyValue.h"

class GameTimeWorldBridge final : public GameTimeWorld, private WorldPropertyProvider, private PropertyObserver {
public:
    // Null: the registered world property source service (looked up on each call, so a
    // source registered later is still reached).
    explicit GameTimeWorldBridge(WorldPropertySource* source = nullptr);
    ~GameTimeWorldBridge() override;
    GameTimeWorldBridge(const GameTimeWorldBridge&) = delete;
    GameTimeWorldBridge& operator=(const GameTimeWorldBridge&) = delete;

    void RegisterProvider(GameTime& provider) override;
    void UnregisterProvider(GameTime& provider) override;
    void NotifyPropertyAdded(const GameTimePropertyValue& value) override;
    void NotifyPropertyChanged(const GameTimePropertyValue& oldValue, const GameTimePropertyValue& newValue) override;
    void NotifyPropertyRemoved(const GameTimePropertyValue& value) override;
    bool SetWorldProperty(const GameTimePropertyValue& value) override;
    void AddListener(std::uint32_t propertyId, GameTime& observer) override;
    void RemoveListener(std::uint32_t propertyId, GameTime& observer) override;
    bool PickDailySelection(std::int32_t absoluteDay, std::uint32_t current, std::uint32_t& selection) override;

    // The clock's value as a property value; false when the id has no definition of a
    // matching type.
    static bool ToPropertyValue(const GameTimePropertyValue& in, PropertyValue& out);
    static bool FromPropertyValue(const PropertyValue& in, GameTimePropertyValue& out);

private:
    // WorldPropertyProvider
    void GetPropertyIDs(Buffer<PropertyID>& out) override;
    bool Has(PropertyID id) override;
    bool Inq(PropertyID id, PropertyValue& out) override;
    // PropertyObserver
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    // The source in use with one reference for the caller, or null.
    WorldPropertySource* Source() const;

    WorldPropertySource* m_source;
    GameTime* m_provider = nullptr;
    GameTime* m_observer = nullptr;
};
