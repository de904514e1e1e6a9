/*
 * Lets script nodes announce an object message, pick the most frequent target kind and collect
 * targets from the running script's entries. The message callback reads its parts from the node,
 * sends notices and composes a text for the local player. The other two identify the run by its
 * script id and ask the shared ScriptEntrySource for its entries, so SetScriptEntrySource has to
 * be called before they can find any. RegisterScriptNodeCallbacks makes all of them reachable by
 * id.
 */
#include "game/client/state/scripts/ScriptNodeCallbacks.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/entity/GamePropertyServices.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/GameRulesService.h"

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
    std::uint32_t word = 0;
    // The unsigned word is tried before the enumeration. A missing property and a stored 0 look
    // the same to callers, which treat both as no data.
    if (node.GetUInt(id, word) || node.GetEnum(id, word)) return word;
    return 0;
}

// Changes only the pointer's type: the notice calls take an Entity pointer as their source, and
// the entity's address serves as that.
Entity* AsSource(WorldEntity* entity)
{
    return reinterpret_cast<Entity*>(entity);
}

} // namespace

void ReadObjectMessageParts(const PropertyCollection& node, ObjectMessageParts& out)
{
    // Resetting first keeps values from an earlier message out of out when the node lacks a
    // property.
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
    // The name variable is set on both paths, either from the entity or from a fallback token, so
    // the message does not depend on the other entity being present.
    if (other != nullptr && EntityProperties::InqStringInfo(other, kNameProperty, name))
        message.SetVariableStringInfo(kOtherNameVariable, name);
    else
        message.SetTokenTableVariable(kOtherNameVariable, kFallbackNameToken, kMessageTable);
    StringInfo objectName;
    // Unlike the other name and the category, the object has no fallback token: without an object
    // or its name, an empty StringInfo is set.
    if (parts.object != 0) InqDBPropertyStringInfo(parts.object, kNameProperty, objectName);
    message.SetVariableStringInfo(kObjectNameVariable, objectName);
    message.SetIntVariable(kCountVariable, parts.count);
    StringInfo category;
    // A category id whose name cannot be read takes the same fallback as no category at all.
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
    // The entity, the other entity and the local player are told independently, so a missing one
    // does not hold back the rest. The notices get the address of a local DataID, which is valid
    // only until this function returns.
    if (entity != nullptr) ECM_Game40::SendNoticeToSource_100004C6(AsSource(entity), &object, parts.count);
    WorldEntity* other = parts.other != kInvalidEntityInstanceID ? GetEntityByInstanceID(parts.other) : nullptr;
    if (other != nullptr) ECM_Game40::SendNoticeToSource_100004C7(AsSource(other), &object, parts.count);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr) {
        // The text is composed only when there is a player to receive it; a null other is passed
        // on and gives the fallback name.
        StringInfo message = ComposeObjectMessageText(other, parts);
        ECM_Game32::SendNoticeToSource_10000111(AsSource(player), 0, &message);
    }
    return true;
}

// --- The entries of the running script ------------------------------------------------------

namespace {

constexpr PropertyID kRunScriptId = 0x48E;
constexpr PropertyID kEntryKey = 0x10000F05;
constexpr PropertyID kFrequentKind = 0x10000060;
constexpr PropertyID kWantedKinds = 0x100010D5;
constexpr PropertyID kFoundTargets = 0x100011AC;
constexpr PropertyID kFoundTarget = 0x10000C0D;
constexpr PropertyID kAnyTargetFound = 0x10000D04;
constexpr std::uint32_t kTargetEntryMode = 2;

// Not owned, and null until set. Without it PickFrequentTargetKind fails, while CollectTargets
// still succeeds and outputs false.
ScriptEntrySource* g_entrySource = nullptr;

bool ReadWordOf(const PropertyValue* value, std::uint32_t& out)
{
    if (value == nullptr) return false;
    std::int32_t signedWord = 0;
    // Enumeration, unsigned and signed values are all accepted as one 32-bit word; a signed -1
    // becomes 0xFFFFFFFF.
    if (value->GetEnum(out) || value->GetUInt(out)) return true;
    if (!value->GetInt(signedWord)) return false;
    out = static_cast<std::uint32_t>(signedWord);
    return true;
}

} // namespace

void SetScriptEntrySource(ScriptEntrySource* source) noexcept
{
    g_entrySource = source;
}

ScriptEntrySource* GetScriptEntrySource() noexcept
{
    return g_entrySource;
}

std::uint32_t ScriptIdOfRun(const ScriptRunParams& run)
{
    std::uint32_t id = 0;
    // 0 stands for a run without a readable script id, and the entry lookup is then made with 0.
    return ReadWordOf(run.properties.Find(kRunScriptId), id) ? id : 0;
}

std::uint32_t MostFrequentTargetKind(const std::vector<CallbackTargetEntry>& entries, std::uint32_t key)
{
    const std::uint32_t mask = GameRulesService::RecordKindMask(key);
    std::unordered_map<std::uint32_t, std::uint32_t> counts;
    std::uint32_t best = 0;
    std::uint32_t bestCount = 0;
    for (const CallbackTargetEntry& entry : entries) {
        // An entry counts only if its key matches and its kind shares at least one bit with the
        // key's mask. A mask of 0 therefore rejects every entry and the result is 0.
        if (entry.key != key || (entry.kind & mask) == 0) continue;
        const std::uint32_t count = ++counts[entry.targetKind];
        // The strict comparison gives a tie to the kind that reached the count first. For target
        // kinds 5, 7, 7, 5, kind 7 reaches 2 before kind 5 does, so 7 is returned.
        if (count > bestCount) {
            bestCount = count;
            best = entry.targetKind;
        }
    }
    return best;
}

bool PickFrequentTargetKind(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                            PropertyValue& output)
{
    std::vector<CallbackTargetEntry> entries;
    // All failures return before the output is touched.
    if (entity == nullptr || g_entrySource == nullptr ||
        !g_entrySource->FindScriptEntries(entity, ScriptIdOfRun(run), entries))
        return false;
    std::uint32_t key = 0;
    // Without a readable key the search uses key 0. When no entry qualifies, the output is the
    // enumeration value 0 and the callback still returns true.
    ReadWordOf(node.Find(kEntryKey), key);
    output.InitForProperty(kFrequentKind);
    output.SetEnum(MostFrequentTargetKind(entries, key));
    return true;
}

bool CollectTargets(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run, PropertyValue& output)
{
    std::unordered_set<std::uint32_t> wanted;
    const PropertyValue* kinds = node.Find(kWantedKinds);
    std::uint32_t count = 0;
    if (kinds != nullptr && kinds->GetType() == PropertyType::Array && kinds->GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            std::uint32_t kind = 0;
            // Unreadable elements are skipped and repeated kinds collapse in the set.
            if (kinds->GetArrayElement(i, element) && ReadWordOf(&element, kind)) wanted.insert(kind);
        }
    }
    std::vector<CallbackTargetEntry> entries;
    // With no wanted kinds the lookup is skipped, since nothing could match. Its result is not
    // checked: the loop below works on whatever entries it delivered.
    if (!wanted.empty() && entity != nullptr && g_entrySource != nullptr)
        g_entrySource->FindScriptEntries(entity, ScriptIdOfRun(run), entries);
    PropertyValue found;
    found.InitForProperty(kFoundTargets);
    bool any = false;
    for (const CallbackTargetEntry& entry : entries) {
        if (entry.mode != kTargetEntryMode || wanted.count(entry.targetKind) == 0) continue;
        PropertyValue target;
        target.InitForProperty(kFoundTarget);
        if (!target.SetInstanceID(entry.target)) continue;
        // Targets keep the order of the entries and are not made unique, so a target with two
        // matching entries appears twice.
        found.Append(target);
        any = true;
    }
    // The run's own collection is the output the node hands on to the rest of the script.
    if (any) run.properties.Set(found);
    output.InitForProperty(kAnyTargetFound);
    output.SetBool(any);
    return true;
}

void RegisterScriptNodeCallbacks()
{
    // Plain functions are registered, so the state they share is limited to the entry source
    // pointer, which is read at each call and may be set after registration.
    GameCallbackRegistry::Register(kObjectMessageCallback, &ComposeObjectMessage);
    GameCallbackRegistry::Register(kFrequentTargetKindCallback, &PickFrequentTargetKind);
    GameCallbackRegistry::Register(kCollectTargetsCallback, &CollectTargets);
}
