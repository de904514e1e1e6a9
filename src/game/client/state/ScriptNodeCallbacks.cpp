/*
 * Turns the parameters of one script node into two notices and one on-screen message, and files
 * that work as a callback in the registry. The callback first reads the node into a plain parts
 * structure, then notifies the entity it runs for, then the other entity if that one can be found,
 * and last builds the text for the local player. Reading and text building keep no state of their
 * own, so what the node said travels through the parts structure alone.
 */
#include "game/client/state/ScriptNodeCallbacks.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/entity/GamePropertyServices.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

constexpr PropertyID kOtherEntity = 0x10005D8A;
constexpr PropertyID kCategoryData = 0x10005D89;
constexpr PropertyID kObjectData = 0x10005B99;
constexpr PropertyID kCount = 0x10005D8B;
constexpr PropertyID kNameProperty = 0x354;
constexpr PropertyID kCategoryNameProperty = 0x100011E7;

constexpr std::uint32_t kMessageTable = 0x10000008;
constexpr std::uint32_t kMessageToken = 0x0BCC6375;
constexpr std::uint32_t kFallbackNameToken = 0x0A4E3A22;
constexpr std::uint32_t kFallbackCategoryToken = 0x0ED5893E;
constexpr std::uint32_t kOtherNameVariable = 0x0BD0A165;
constexpr std::uint32_t kObjectNameVariable = 0x00059E45;
constexpr std::uint32_t kCountVariable = 0x005A6195;
constexpr std::uint32_t kCategoryVariable = 0x0584A675;

// A data id held as an unsigned word or an enumeration; 0 (none) otherwise.
DID ReadDataID(const PropertyCollection& node, PropertyID id)
{
    // The enumeration getter is tried only when the unsigned one fails, so a node may store the id
    // as either type with the same result.
    std::uint32_t word = 0;
    if (node.GetUInt(id, word) || node.GetEnum(id, word)) return word;
    return 0;
}

Entity* AsSource(WorldEntity* entity)
{
    return reinterpret_cast<Entity*>(entity);
}

} // namespace

void ReadObjectMessageParts(const PropertyCollection& node, ObjectMessageParts& out)
{
    // The reset drops what a reused structure still held from an earlier node; the other entity's
    // id, for one, is written only when its property is found.
    out = ObjectMessageParts{};
    std::uint64_t other = 0;
    if (node.GetInstanceID(kOtherEntity, other)) out.other = other;
    out.category = ReadDataID(node, kCategoryData);
    out.object = ReadDataID(node, kObjectData);
    node.GetInt(kCount, out.count);
}

StringInfo ComposeObjectMessageText(WorldEntity* other, const ObjectMessageParts& parts)
{
    StringInfo message;
    message.SetTokenAndTable(kMessageToken, kMessageTable);
    StringInfo name;
    // The null test comes first, so a missing entity skips the property lookup and ends in the
    // same fallback as an entity without a name.
    if (other != nullptr && EntityProperties::InqStringInfo(other, kNameProperty, name))
        message.SetVariableStringInfo(kOtherNameVariable, name);
    else
        message.SetTokenTableVariable(kOtherNameVariable, kFallbackNameToken, kMessageTable);
    StringInfo objectName;
    // The object's name has no fallback token: for id 0 the variable is still set, from a
    // StringInfo that nothing has filled.
    if (parts.object != 0) InqDBPropertyStringInfo(parts.object, kNameProperty, objectName);
    message.SetVariableStringInfo(kObjectNameVariable, objectName);
    message.SetIntVariable(kCountVariable, parts.count);
    StringInfo category;
    if (parts.category != 0 && InqDBPropertyStringInfo(parts.category, kCategoryNameProperty, category))
        message.SetVariableStringInfo(kCategoryVariable, category);
    else
        message.SetTokenTableVariable(kCategoryVariable, kFallbackCategoryToken, kMessageTable);
    return message;
}

bool ComposeObjectMessage(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams&, PropertyValue&)
{
    ObjectMessageParts parts;
    ReadObjectMessageParts(node, parts);
    DataID object(parts.object);
    // The three recipients are checked one by one, so a missing one does not hold back the rest:
    // with a null entity but a known other entity, the second notice and the player's message
    // still go out.
    if (entity != nullptr) ECM_Game40::SendNoticeToSource_100004C6(AsSource(entity), &object, parts.count);
    // One lookup serves both the notice and the text; a null result skips the notice and makes the
    // text use the fallback name.
    WorldEntity* other = parts.other != kInvalidEntityInstanceID ? GetEntityByInstanceID(parts.other) : nullptr;
    if (other != nullptr) ECM_Game40::SendNoticeToSource_100004C7(AsSource(other), &object, parts.count);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr) {
        StringInfo message = ComposeObjectMessageText(other, parts);
        ECM_Game32::SendNoticeToSource_10000111(AsSource(player), 0, &message);
    }
    // The result is true whoever was reached; the run parameters and the output value are left
    // untouched.
    return true;
}

void RegisterScriptNodeCallbacks()
{
    GameCallbackRegistry::Register(kObjectMessageCallback, &ComposeObjectMessage);
}
