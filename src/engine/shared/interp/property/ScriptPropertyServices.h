// ScriptPropertyServices: what script object properties need of the entity layer, as one
// narrow interface (the entity layer implements it; tests use a recording double).
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyDefinition.h"

class Position;
class PropertyCollection;
class PropertyValue;

class ScriptPropertyServices {
public:
    // EntityProperties of the engine object bound to a script object.
    virtual bool HasEntityProperty(void* entity, PropertyID id) = 0;
    virtual bool InqEntityProperty(void* entity, PropertyID id, PropertyValue& out) = 0;
    virtual bool SetEntityProperty(void* entity, const PropertyValue& value) = 0;
    // The entity type of a data id (GetEntityTypeDID); InvalidDID when it has none.
    virtual DID GetEntityTypeDID(DID did) = 0;
    // WorldProperties::Inq.
    virtual bool InqWorldProperty(PropertyID id, PropertyValue& out) = 0;

    // The bound engine object's own properties (master property kind 4) and setting every
    // property of a collection on it (BoundEngineObject).
    virtual bool HasOwnEntityProperty(void* entity, PropertyID id) = 0;
    virtual bool SetEntityProperties(void* entity, const PropertyCollection& values) = 0;

    // PositionProperties: the object at a position (else the terrain), the terrain (landblock
    // and region), and the landblock record of the position.
    virtual bool InqPositionProperty(const Position& position, PropertyID id, PropertyValue& out) = 0;
    virtual bool InqTerrainProperty(const Position& position, PropertyID id, PropertyValue& out) = 0;
    virtual bool InqLandblockRecordProperty(const Position& position, PropertyID id, PropertyValue& out) = 0;

protected:
    ~ScriptPropertyServices() = default;
};

void SetScriptPropertyServices(ScriptPropertyServices* services);
ScriptPropertyServices* GetScriptPropertyServices();
