/*
 * Makes the logic node types known to the script system and supplies the property read that
 * scripts share. Registration installs a reader for driven node properties, then factories that
 * rebuild saved instances, and finally enters the type table into the node registry. The reader
 * forwards to the same function other callers can use directly, which looks in the run's own
 * variables first and on the run's object second. A set of process-wide counters is kept here for
 * other code to update and reset.
 */
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"

#include <new>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/target/ScriptTarget.h"

#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/logic/ScriptMathNode.h"
#include "engine/shared/script/node/logic/ScriptPropertyWriterNodes.h"
#include "engine/shared/script/node/logic/ScriptRangeCheckNodes.h"
#include "engine/shared/script/node/logic/ScriptRaycastNode.h"
#include "engine/shared/script/node/logic/ScriptStateNodes.h"
#include "engine/shared/script/node/logic/ScriptWhileNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace {

// The source kind in the master property data that marks a property as a script variable.
constexpr std::uint32_t kScriptVariableSource = 6;
ScriptLogicNodeCounts g_counts;

// The rows marked Own are the types given an instance factory during registration below; the Plain
// ones have none there. A new type with an instance class of its own needs both a row and a
// factory if its saved instances are to be restored.
const ScriptNodeTypeRow kLogicNodeRows[] = {
    {MathScriptNode::kTypeId, "MathScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<MathScriptNode, ScriptNodeDefinition>},
    {SetPropertyScriptNode::kTypeId, "SetPropertyScriptNode", ScriptInstanceKind::Plain, 7, 1,
     &CreateDescribed<SetPropertyScriptNode, ScriptNodeDefinition>},
    {RemovePropertyScriptNode::kTypeId, "RemovePropertyScriptNode", ScriptInstanceKind::Plain, 7, 1,
     &CreateDescribed<RemovePropertyScriptNode, ScriptNodeDefinition>},
    {AddObjectsScriptNode::kTypeId, "AddObjectsScriptNode", ScriptInstanceKind::Plain, 7, 1,
     &CreateDescribed<AddObjectsScriptNode, ScriptNodeDefinition>},
    {RemoveObjectsScriptNode::kTypeId, "RemoveObjectsScriptNode", ScriptInstanceKind::Plain, 7, 1,
     &CreateDescribed<RemoveObjectsScriptNode, ScriptNodeDefinition>},
    {DistanceCheckScriptNode::kTypeId, "DistanceCheckScriptNode", ScriptInstanceKind::Own, 7, 2,
     &CreateDescribed<DistanceCheckScriptNode, ScriptNodeDefinition>},
    {HeadingCheckScriptNode::kTypeId, "HeadingCheckScriptNode", ScriptInstanceKind::Own, 7, 2,
     &CreateDescribed<HeadingCheckScriptNode, ScriptNodeDefinition>},
    {WhileScriptNode::kTypeId, "WhileScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<WhileScriptNode, ScriptNodeDefinition>},
    {WhileResidentScriptNode::kTypeId, "WhileResidentScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<WhileResidentScriptNode, ScriptNodeDefinition>},
    {RaycastScriptNode::kTypeId, "RaycastScriptNode", ScriptInstanceKind::Own, 7, 2,
     &CreateDescribed<RaycastScriptNode, ScriptNodeDefinition>},
    {WhenRunningScriptNode::kTypeId, "WhenRunningScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<WhenRunningScriptNode, ScriptNodeDefinition>},
    {OnStopScriptNode::kTypeId, "OnStopScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<OnStopScriptNode, ScriptNodeDefinition>},
};

} // namespace

// A property whose source kind cannot be looked up is not a script variable; the local value is
// compared only after the lookup succeeds.
bool IsScriptVariableProperty(PropertyID id)
{
    std::uint32_t source = 0;
    return MasterProperty::GetSourceKindOf(id, source) && source == kScriptVariableSource;
}

// Returns whether a value was found and fills the output either way. For a script variable set
// both in the run and on its object, the run's value wins. For any other property the run's store
// is not consulted, even if it holds that id.
bool ReadScriptRunProperty(PropertyID id, const ScriptRunContext& run, PropertyValue& out)
{
    // A script variable the run's own store lacks is still looked for on the object.
    if (IsScriptVariableProperty(id)) {
        if (const PropertyValue* variable = run.GetParams().properties.Find(id)) {
            out = *variable;
            return true;
        }
    }
    // A run without an object skips the world lookup and goes straight to the not-found result.
    if (run.GetEntity() != kInvalidEntityInstanceID &&
        GetEntityScriptTargetWorld().GetProperty(run.GetEntity(), id, out))
        return true;
    // On failure the caller gets a fresh value carrying only the id, not whatever the output held
    // before.
    out = PropertyValue(id);
    return false;
}

// Hands out the live counters by reference, so callers change the shared set directly.
ScriptLogicNodeCounts& GetScriptLogicNodeCounts()
{
    return g_counts;
}

// Clears the counters in place, so references obtained earlier stay valid and see the reset
// values.
void ResetScriptLogicNodeCounts()
{
    g_counts = ScriptLogicNodeCounts();
}

// The reader and the factories are installed before the types are registered, so a type found in
// the registry already has what its nodes need. The result is the registry's answer for the table
// alone; the factories do not count towards it.
std::uint32_t RegisterScriptLogicNodeTypes()
{
    // Driven node properties read their driving values as every other script read does.
    SetScriptDrivingValueReader([](const ScriptRunContext& run, std::uint32_t id, PropertyValue& out) {
        // Only the argument order differs between the reader's signature and the shared function.
        return ReadScriptRunProperty(id, run, out);
    });
    // Saved state names these instances by type: a math instance holds nothing of its own, a
    // distance check its target and the time it measured last.
    SetScriptNodeInstanceFactory(
        MathScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            // Like the other factories here, this one returns null when memory runs out instead of
            // throwing, so its caller has to expect null.
            return new (std::nothrow) MathScriptInstance(run, node);
        });
    SetScriptNodeInstanceFactory(
        DistanceCheckScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            // Only constructs the check and does not call Start, which would look up the target
            // and measure anew. The target and last check time come from Serialize, and
            // OnTreeEntryBound resumes the ticker.
            return new (std::nothrow) DistanceCheckScriptInstance(run, node);
        });
    SetScriptNodeInstanceFactory(
        HeadingCheckScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) HeadingCheckScriptInstance(run, node);
        });
    SetScriptNodeInstanceFactory(
        OnStopScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) OnStopScriptInstance(run, node);
        });
    // The loops and the raycast save the objects they watch; the when-running check its keys.
    SetScriptNodeInstanceFactory(
        WhenRunningScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) WhenRunningScriptInstance(run, node);
        });
    SetScriptNodeInstanceFactory(
        WhileScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) WhileScriptInstance(run, node);
        });
    // WhileResidentScriptNode has an instance class of its own, so it needs an entry separate from
    // WhileScriptNode; sharing one would restore the wrong class.
    SetScriptNodeInstanceFactory(
        WhileResidentScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) WhileResidentScriptInstance(run, node);
        });
    SetScriptNodeInstanceFactory(
        RaycastScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) RaycastScriptInstance(run, node);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kLogicNodeRows);
}
