// The common entry through which every node is activated: it applies the base fields (the
// persistence and probability test, the intensity), lets a follower run stand a plain
// instance in for nodes whose decisions come from elsewhere, and only then calls the node
// type's own Activate. Root starts add the rule for objects shared between several users.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "platform/base/Result.h"

class ScriptNode;
class ScriptNodeContext;
class ScriptNodeInstance;
class ScriptTreeNode;

// Persistent nodes run only in runs whose flags carry this bit.
inline constexpr std::uint32_t kRunFlagPersistentNodes = 0x8;
// Activations nested deeper than this (a script that synchronously starts itself) fail
// instead of exhausting the stack.
inline constexpr std::uint32_t kMaxActivationDepth = 256;

// A draw from [0, 1] admits the node when it is not above the probability.
constexpr bool ProbabilityAdmits(float probability, float draw)
{
    return !(draw > probability);
}
// False when an unforced activation does not happen: a persistent node in a run without the
// persistent bit, or a failed probability draw (drawn only when the probability is not 1).
bool PassesActivationTest(const ScriptNode& node, std::uint32_t runFlags, bool force);
// The intensity of the node's run: the run's (or 1 without UseParentIntensity) times the
// multiplier, which with a variance is drawn around IntensityMultiplier and kept in [0, 1].
float ComputeNodeIntensity(const ScriptNode& node, float runIntensity);

// result 1 and no instance when the node is not activated; E_FAIL past the depth limit;
// E_UNEXPECTED without a run context; else the node type's (or the placeholder's) answer.
// The caller's holder is left as it was: a changed intensity goes to a copy of the context.
void ActivateScriptNode(ScriptNode& node, HRESULT& result, ScriptRunContext::Holder& run,
                        const ScriptNodeContext& context, ScriptNodeInstance*& instance, bool force = false);
std::uint32_t CurrentActivationDepth();

// What the report about a refused shared-object run names.
struct SharedObjectRunNames {
    RefString entityName;
    std::uint32_t entityDescriptionId = 0;
    RefString scriptName;
    RefString runningScriptName;
};
// Whether a root may run: always for an unshared object or a run with an object id; for a
// shared object without one only when the node allows it for its tree node (no child ports),
// else the refusal is reported.
bool MayRunRootOnSharedObject(const ScriptNode& node, const ScriptTreeNode& treeNode, bool objectIsShared,
                              InstanceID runEntity, const SharedObjectRunNames& names);
