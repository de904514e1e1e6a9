/*
 * Builds short diagnostic texts for ids, enumeration values and entities. The instance id
 * functions look the entity up and pass it to the entity functions, which join bracketed parts
 * made by the smaller helpers. Text is assembled in std::string and becomes a RefString at the
 * end. A null entity or an invalid instance id gives a marker at once, before anything is read
 * from an entity.
 */
#include "game/client/records/text/DebugTexts.h"

#include <string>

#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/GamePropertyServices.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"
#include "platform/crt/Utf16.h"

namespace debug_texts {

namespace {

constexpr PropertyID kNameProperty = 0x354;
constexpr std::uint32_t kInvalidDataID = 0;

RefString Text(const std::string& text)
{
    return RefString(text.c_str());
}

std::string Str(const RefString& text)
{
    // The length is passed along, so the copy does not depend on a terminating zero.
    return std::string(text.CStr(), text.Length());
}

std::string IdText(InstanceID id)
{
    // The id is padded to 16 digits: 0x1F becomes 0x000000000000001F.
    return platform::MsFormatToString("0x%016I64X", static_cast<unsigned long long>(id));
}

bool MapperName(std::uint32_t value, std::uint32_t mapper, std::string& out)
{
    RefString name;
    // On failure out is not written, and the callers put in their own marker.
    if (!EnumMapper::LookupNameByDID(mapper, value, name)) return false;
    out = Str(name);
    return true;
}

} // namespace

RefString DataIDText(std::uint32_t id)
{
    return RefString(id == kInvalidDataID ? "<INVALID_DID>" : "");
}

RefString EnumValueText(std::uint32_t value, std::uint32_t mapper)
{
    std::string name;
    if (!MapperName(value, mapper, name)) name = "<Unknown value>";
    // The number follows a found name too, so a value of 3 ends in [0x00000003] either way.
    return Text(name + platform::MsFormatToString(" [0x%08x]", value));
}

RefString EnumValueTextOrUnknown(std::uint32_t value, std::uint32_t mapper)
{
    std::string name;
    if (MapperName(value, mapper, name)) return Text(name);
    return Text(platform::MsFormatToString("<Unknown value> [0x%08x]", value));
}

RefString BoolText(bool value)
{
    return RefString(value ? "true" : "false");
}

RefString EntityNameText(WorldEntity* entity)
{
    if (entity == nullptr) return RefString("<INVALID ENTITY>");
    StringInfo name;
    // Having the property is not enough: a name that does not resolve also falls through to the
    // data id text, which is empty for a valid id.
    if (EntityProperties::InqStringInfo(entity, kNameProperty, name) && name.Resolve(true, false)) {
        std::string narrow;
        platform::WideToMultiByte(0, name.GetText().GetView(), narrow);
        return Text(narrow);
    }
    return DataIDText(entity->GetDataID());
}

RefString EntityDebugText(WorldEntity* entity)
{
    if (entity == nullptr) return RefString("<INVALID ENTITY>");
    std::string text = "[Name: " + Str(EntityNameText(entity)) + "]";
    text += "[IID: " + IdText(entity->instanceID) + "]";
    // The placement id also decides below whether the placed position is looked up at all.
    const InstanceID placement = entity->GetTemplateInstanceID();
    if (placement != kInvalidEntityInstanceID) text += "[WB ID: " + IdText(placement) + "]";
    text += "[DID: " + Str(DataIDText(entity->GetDataID())) + "]";
    const Position& position = GetEntityPosition(entity);
    if (!(position == InvalidPosition)) text += "[Position: " + Str(position.ToString()) + "]";
    // Where the world data placed it, when that is somewhere else than where it stands.
    Position placed;
    // The tests run in order: placed is compared only after the look-up has filled it.
    if (placement != kInvalidEntityInstanceID && FindEntityDescPosition(placement, placed) &&
        !(placed == InvalidPosition) && !(placed == position))
        text += "[WB Position: " + Str(placed.ToString()) + "]";
    return Text(text);
}

RefString EntityDebugTextShort(WorldEntity* entity)
{
    if (entity == nullptr) return RefString("<INVALID ENTITY>");
    const std::string name = Str(EntityNameText(entity));
    std::string text = "[IID: " + IdText(entity->instanceID) + "][Name: " + name + "]";
    const std::string did = Str(DataIDText(entity->GetDataID()));
    // When the name fell back to the data id text the two are equal, and the part is left out
    // instead of repeated. An entity with a real name and a valid data id ends in an empty [DID:
    // ], since its data id text is empty.
    if (platform::StrICmp(did.c_str(), name.c_str()) != 0) text += "[DID: " + did + "]";
    return Text(text);
}

RefString InstanceIDDebugText(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return RefString("<INVALID>");
    if (WorldEntity* entity = GetEntityByInstanceID(id)) return EntityDebugText(entity);
    return Text("[IID: " + IdText(id) + "]");
}

RefString InstanceIDDebugTextShort(InstanceID id)
{
    // The invalid id is sorted out before the look-up, so GetEntityByInstanceID is not asked about
    // it.
    if (WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr)
        return EntityDebugTextShort(entity);
    // Only an invalid id or one without an entity gets here, so the long form answers with its
    // marker or the bare id.
    return InstanceIDDebugText(id);
}

} // namespace debug_texts
