// The entity layer's side of script object properties: the properties of the engine object a
// script object is bound to go through the entity's property sources, the world's through the
// world source, and a position's through the landblock properties that hold it.
//
// A position's property is the cell object's standing there (its own properties, then its
// structure's defaults), else its landblock's and region's; the landblock record of a position
// has no property reader here and answers false.
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/EnvCell.h"

namespace interp_natives {

namespace entity_script_property_services {

WorldEntity* AsEntity(void* entity) { return static_cast<WorldEntity*>(entity); }

class EntityScriptPropertyServices final : public ScriptPropertyServices {
public:
    bool HasEntityProperty(void* entity, PropertyID id) override { return EntityProperties::Has(AsEntity(entity), id); }
    bool InqEntityProperty(void* entity, PropertyID id, PropertyValue& out) override
    {
        return EntityProperties::Inq(AsEntity(entity), id, out);
    }
    bool SetEntityProperty(void* entity, const PropertyValue& value) override
    {
        return EntityProperties::Set(AsEntity(entity), value);
    }
    DID GetEntityTypeDID(DID did) override { return ::GetEntityTypeDID(did); }
    bool InqWorldProperty(PropertyID id, PropertyValue& out) override { return WorldProperties::Inq(id, out); }
    bool HasOwnEntityProperty(void* entity, PropertyID id) override
    {
        return EntityProperties::HasOwnProperty(AsEntity(entity), id);
    }
    bool SetEntityProperties(void* entity, const PropertyCollection& values) override
    {
        return EntityProperties::SetAll(AsEntity(entity), values);
    }
    bool InqPositionProperty(const Position& position, PropertyID id, PropertyValue& out) override
    {
        if (GetCellRegistry() == nullptr) return false;
        EnvCell* cell = FindRegisteredCell(position);
        if (cell == nullptr) return InqTerrainProperty(position, id, out);
        if (cell->properties.Get(id, out)) return true;
        return cell->structure != nullptr && cell->structure->GetDefaultProperties().Get(id, out);
    }
    bool InqTerrainProperty(const Position& position, PropertyID id, PropertyValue& out) override
    {
        return LocationProperties::Inq(position, id, out);
    }
    bool InqLandblockRecordProperty(const Position&, PropertyID, PropertyValue&) override { return false; }
};

EntityScriptPropertyServices g_services;

} // namespace entity_script_property_services

void InstallEntityScriptPropertyServices() noexcept
{
    if (GetScriptPropertyServices() == nullptr) SetScriptPropertyServices(&entity_script_property_services::g_services);
}

} // namespace interp_natives
