// WorldProperties: the client's free functions over the world's own properties (source kind 3,
// kept by the world property source service), and LocationProperties: reading a property of
// the landblock at a place.
//
// A change the client may not make by itself (RequestSet, RequestRemove of a property whose
// locality class is not 8) becomes a block-property message addressed to the landblock of the
// location; the landblock's instance properties change when it runs. Results are bools only;
// nothing is logged. Main thread only; no state.
#pragma once

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"

class BlockClassProperties;
class BlockInstanceProperties;
class CellLocation;
class Position;
class PropertyCollection;
class PropertyObserver;
class PropertyValue;
class WorldEntity;
class WorldPropertySubscriptions;

// The landblock of a location: kind 0x09, region, block x and y and the instance number; the
// invalid InstanceID for an invalid location.
InstanceID MakeLandblockInstanceID(const CellLocation& location);

namespace WorldProperties {

bool Inq(PropertyID id, PropertyValue& out);
// Refuses values of another source kind and of locality class 8.
bool Set(const PropertyValue& value);
bool Remove(PropertyID id);
// True whenever the world source was reached.
bool AddListener(PropertyID id, PropertyObserver* observer);
bool RemoveListener(PropertyID id, PropertyObserver* observer);
bool RemoveAllListeners(PropertyObserver* observer);
// Made on the client when the source accepts it (class 8), else posted to the landblock
// (0xB7 / 0x16, option flags 0x800); the post's success otherwise.
bool RequestSet(const Position& location, const PropertyValue& value);
bool RequestRemove(const Position& location, PropertyID id);
// The same for a property as it concerns an entity: made by the world source when it accepts
// it (locality 7 or 8), else posted to the entity (0xB7 / 0x16). False without an entity or
// for an unbound value.
bool SetForEntity(WorldEntity* entity, const PropertyValue& value);
bool SetForEntityById(WorldEntity* entity, PropertyID id);

} // namespace WorldProperties

// Listeners of world properties told their numbers (a bool as 0 or 1), first with the value
// the world holds when they subscribe; what the physics clock's move settings follow.
WorldPropertySubscriptions& GetWorldPropertySubscriptions();
// Subscriptions the world source accepted since the program started.
std::uint32_t GetWorldPropertySubscriptionCount() noexcept;

// The block state service writes its per-block counts through WorldProperties::RequestSet.
void InstallBlockPropertyRequests() noexcept;

// The cell service's landblock lookup ({6100A73B-50E5-436E-9E12-A8D6A0546A9D}); the resident
// landblocks install it.
class LandblockPropertyLocator {
public:
    // The property objects of the loaded landblock at the location; false when none is loaded.
    virtual bool FindLandblock(const CellLocation& location, BlockInstanceProperties*& instance,
                               BlockClassProperties*& klass) = 0;
    // The properties of the loaded interior cell at the location; null when it is not loaded.
    virtual const PropertyCollection* FindCellProperties(const CellLocation&) { return nullptr; }

protected:
    ~LandblockPropertyLocator() = default;
};
// Not owned; null uninstalls.
void SetLandblockPropertyLocator(LandblockPropertyLocator* locator) noexcept;
LandblockPropertyLocator* GetLandblockPropertyLocator() noexcept;

namespace LocationProperties {

// The loaded landblock's instance value, else its class value; without a loaded landblock
// the block's data. False when the cell service is missing.
bool Inq(const CellLocation& location, PropertyID id, PropertyValue& out);

} // namespace LocationProperties
