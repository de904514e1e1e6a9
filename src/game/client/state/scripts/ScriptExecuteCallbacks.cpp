/*
 * Implements the callbacks that script-execute nodes run by id: finding an entity's root,
 * reporting a data error, searching an array and running scripts across linked entities. Inputs
 * come from the entity, the node's own properties or the running script's parameters, and results
 * go into the output value or take effect directly on entities. Nodes can reach these functions
 * through GameCallbackRegistry only after RegisterScriptExecuteCallbacks has filed them.
 */
#include "game/client/state/scripts/ScriptExecuteCallbacks.h"

#include <cstdio>

#include "core/log/Diagnostic.h"
#include "game/client/scriptglue/ScriptDataErrors.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/records/text/DebugTexts.h"

namespace {

constexpr PropertyID kRootOutput = 0x100004F8;
constexpr PropertyID kAssertText = 0x100012A8;
constexpr PropertyID kContainsOutput = 0x1000089B;
constexpr PropertyID kArrayName = 0x10000D05;
constexpr PropertyID kValueName = 0x100006DE;
constexpr PropertyID kLinkSource = 0x1000142E;
constexpr PropertyID kLinkTarget = 0x10005C2C;
constexpr PropertyID kLinkedKey = 0x10005C29;
constexpr PropertyID kLinkedStart = 0x10005C2A;

// The node's enumeration-valued parameter (a property name); false when absent or of another type.
bool NamedProperty(const PropertyCollection& node, PropertyID parameter, PropertyID& out)
{
    // The node holds the name of a property here, not the value itself; Fetch then looks that name
    // up. Other types are refused, so a plain number is not taken for a name.
    const PropertyValue* value = node.Find(parameter);
    if (value == nullptr) return false;
    const PropertyType type = value->GetType();
    if (type != PropertyType::Enum && type != PropertyType::PropertyName) return false;
    std::uint32_t id = 0;
    if (!value->GetEnum(id)) return false;
    out = id;
    return true;
}

// The script's own value first, then the entity's.
bool Fetch(WorldEntity* entity, const ScriptRunParams& run, PropertyID id, PropertyValue& out)
{
    if (run.properties.Get(id, out)) return true;
    return entity != nullptr && EntityProperties::Inq(entity, id, out);
}

// Writes out only on success, so callers preset it to the invalid id and can rely on that after a
// failure.
bool ReadInstanceID(WorldEntity* entity, PropertyID id, InstanceID& out)
{
    PropertyValue value;
    std::uint64_t read = 0;
    if (!EntityProperties::Inq(entity, id, value) || !value.GetInstanceID(read)) return false;
    out = read;
    return true;
}

} // namespace

bool GetRootEntityID(WorldEntity* entity, const PropertyCollection&, ScriptRunParams&, PropertyValue& output)
{
    output.InitForProperty(kRootOutput);
    // The invalid id is stored first, so a null entity, a missing root and an entity that is its
    // own root all give the same output. The callback returns true in each of these cases.
    output.SetInstanceID(kInvalidEntityInstanceID);
    WorldEntity* root = entity != nullptr ? GetRootEntity(entity) : nullptr;
    if (root != nullptr && root->instanceID != entity->instanceID) output.SetInstanceID(root->instanceID);
    return true;
}

bool ScriptExecAssertMsg(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams&, PropertyValue&)
{
    const PropertyValue* parameter = node.Find(kAssertText);
    if (parameter == nullptr) return false;
    RefWString wide;
    // A parameter of another type leaves the text empty, but the error is still reported with the
    // entity's debug text.
    if (parameter->GetType() == PropertyType::String) parameter->GetText(wide);
    const RefString text = RefString::FromWide(wide, 0);
    const RefString debug = debug_texts::EntityDebugText(entity);
    char line[2048];
    // snprintf cuts the line at 2047 characters plus the terminator, so a long message loses the
    // end of the entity's debug text first.
    std::snprintf(line, sizeof line, "%s:%d> %s\n%s", "gmExecuteScriptCallbacks::ScriptExec_AssertMsg", 136,
                  text.CStr(), debug.CStr());
    ReportDataError(entity, 2, line);
    return true;
}

bool ArrayContainsValue(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                        PropertyValue& output)
{
    output.InitForProperty(kContainsOutput);
    if (output.GetType() == PropertyType::Bool) output.SetBool(false);
    PropertyID arrayId = 0;
    PropertyID valueId = 0;
    PropertyValue array;
    PropertyValue wanted;
    // Both lookups must succeed before the search starts. If the node names property A as the
    // array, the script's A is used and the entity's A is read only when the script has none.
    if (!NamedProperty(node, kArrayName, arrayId) || !Fetch(entity, run, arrayId, array)) return false;
    if (!NamedProperty(node, kValueName, valueId) || !Fetch(entity, run, valueId, wanted)) return false;
    std::uint32_t count = 0;
    if (!array.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (array.GetArrayElement(i, element) && element.EqualsValue(wanted)) {
            output.SetBool(true);
            return true;
        }
    }
    // Not found and unreadable input both return false, so the return value alone does not tell
    // them apart.
    return false;
}

bool RunScriptOnLinkedEntities(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams&, PropertyValue&)
{
    if (entity == nullptr) return false;
    InstanceID source = kInvalidEntityInstanceID;
    // The entity's source link is copied over its target link before the target is read, so a
    // valid source wins. Without one, a target stored earlier stays in use.
    if (ReadInstanceID(entity, kLinkSource, source) && source != kInvalidEntityInstanceID) {
        PropertyValue copy(kLinkTarget);
        copy.SetInstanceID(source);
        EntityProperties::Set(entity, copy);
    }
    InstanceID target = kInvalidEntityInstanceID;
    if (!ReadInstanceID(entity, kLinkTarget, target) || target == kInvalidEntityInstanceID) return false;
    // A node without these parameters runs key 0 and starts rather than stops, since the presets
    // stay when a read fails.
    std::uint32_t key = 0;
    node.GetEnum(kLinkedKey, key);
    bool start = true;
    node.GetBool(kLinkedStart, start);
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr) return true;
    std::vector<WorldEntity*> linked;
    for (WorldEntity* candidate : factory->IterateAllEntities()) {
        // Candidates match by their source link, not their target link. If the target is 7, each
        // live entity whose source is 7 is taken, and the calling entity is not excluded.
        InstanceID link = kInvalidEntityInstanceID;
        if (IsLiveEntity(candidate) && ReadInstanceID(candidate, kLinkSource, link) && link == target)
            linked.push_back(candidate);
    }
    // Scripts may create or remove entities: the walk is finished before any runs.
    for (WorldEntity* each : linked) {
        if (start)
            RunEntityScript(each, key, ScriptRunParams{});
        else
            StopEntityScript(each, key, kAnyScriptID, 0.0f);
    }
    // True means a link target existed, even when no entity matched it.
    return true;
}

void RegisterScriptExecuteCallbacks()
{
    GameCallbackRegistry::Register(kRootEntityCallback, &GetRootEntityID);
    GameCallbackRegistry::Register(kAssertMessageCallback, &ScriptExecAssertMsg);
    GameCallbackRegistry::Register(kArrayContainsCallback, &ArrayContainsValue);
    GameCallbackRegistry::Register(kLinkedScriptsCallback, &RunScriptOnLinkedEntities);
}
