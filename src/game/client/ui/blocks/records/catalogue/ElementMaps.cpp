/*
 * Reads typed values from database objects and entities, and runs a script over the entities that
 * carry a given record. The bool and integer readers fill a local first and write the caller's
 * output only on success, so a default set beforehand survives a failed read. RunRecordKindScript
 * builds on RecordKindOf and InqEntityRecordId.
 */
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

constexpr PropertyID kRecordKind = 0x10005C85, kRecordDescription = 0x10000E6A, kEntityRecord = 0x10005CA9,
                     kKindParameter = 0x10005CEF, kKindScriptKey = 0x10005CDC;
constexpr std::uint32_t kKindScriptMapKey = 0x10000182, kKindScriptMap = 10;

} // namespace

bool ReadBoolValue(const PropertyValue& value, bool& out)
{
    bool b = false;
    // The type is checked first, so an Int holding 1 is refused here even if the getter would
    // convert it.
    if (value.GetType() != PropertyType::Bool || !value.GetBool(b)) return false;
    out = b;
    return true;
}

bool ReadIntValue(const PropertyValue& value, std::int32_t& out)
{
    std::int32_t n = 0;
    if (value.GetType() != PropertyType::Int || !value.GetInt(n)) return false;
    out = n;
    return true;
}

bool InqDBPropertyBool(DID did, PropertyID id, bool& out)
{
    PropertyValue value;
    return InqDBProperty(did, id, value) && ReadBoolValue(value, out);
}

bool InqDBPropertyInt(DID did, PropertyID id, std::int32_t& out)
{
    PropertyValue value;
    return InqDBProperty(did, id, value) && ReadIntValue(value, out);
}

bool InqDBStringInfo(const DBPropertiesRef* ref, PropertyID id, StringInfo& out)
{
    // A null reference and one that tests false both count as a missing object.
    if (ref == nullptr || !*ref) return false;
    PropertyValue value;
    if (!ref->Inq(id, value) || value.GetType() != PropertyType::StringInfo) return false;
    return value.GetStringInfo(out);
}

std::uint32_t RecordKindOf(DID record)
{
    std::uint32_t kind = 0;
    if (!InqDBPropertyEnum(record, kRecordKind, kind)) return 0;
    return kind;
}

void SetTextFromRecordDescription(UIElement_Text* element, DID record)
{
    if (element == nullptr) return;
    DBPropertiesRef ref(record);
    StringInfo text;
    // Without a description the element keeps the text it had.
    if (InqDBStringInfo(&ref, kRecordDescription, text)) element->SetTextContent(text);
}

bool InqEntityRecordId(WorldEntity* entity, std::uint32_t& out)
{
    if (entity == nullptr) return false;
    PropertyValue value;
    std::uint32_t word = 0;
    if (!EntityProperties::Inq(entity, kEntityRecord, value) || !value.GetUInt(word)) return false;
    out = word;
    return true;
}

void RunRecordKindScript(DID record)
{
    const std::uint32_t kind = RecordKindOf(record);
    if (kind == 0) return;
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr) return;
    PropertyCollection properties;
    PropertyValue kindValue(kKindParameter);
    // One script key serves all kinds; this parameter tells the script which kind it runs for.
    if (kindValue.SetEnum(kind)) properties.Set(kindValue);
    ScriptRunParams params;
    params.properties.AddMissingFrom(properties);
    DBPropertiesRef scripts(kKindScriptMapKey, kKindScriptMap);
    std::uint32_t key = 0;
    // Resolved before the loop: without the script map or its key no entity is touched.
    if (!scripts || !scripts.InqEnum(kKindScriptKey, key)) return;
    for (WorldEntity* entity : factory->IterateAllEntities()) {
        std::uint32_t id = InvalidDID;
        // Entities without a record id are skipped, not treated as a match for InvalidDID.
        if (!InqEntityRecordId(entity, id) || id != record) continue;
        RunEntityScript(entity, key, params);
    }
}
