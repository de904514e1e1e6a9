/*
 * Gates and prepares each node activation before the node type's own code runs. ActivateScriptNode
 * checks the run, then the nesting depth, then the persistence and probability test, so a refused
 * node takes no depth level and copies no context. An admitted node gets its own holder, copied
 * only if its intensity differs from the run's. Root starts use the separate check at the end,
 * which no activation here calls.
 */
#include "engine/shared/script/node/ScriptNodeActivation.h"

#include <algorithm>
#include <new>

#include "engine/shared/random/Random.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

namespace {

// A plain counter shared by all activations, so it measures nesting correctly only while they stay
// on one thread.
std::uint32_t g_depth = 0;

class DepthScope {
public:
    DepthScope() { ++g_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    // Leaving the scope by any path gives the level back, including the out-of-memory and follower
    // returns.
    ~DepthScope() { --g_depth; }
};

} // namespace

bool PassesActivationTest(const ScriptNode& node, std::uint32_t runFlags, bool force)
{
    if (force) return true;
    // Tested before the draw, so a persistent node refused here uses up no random number. Force
    // skips both tests.
    if (node.IsPersistent() && (runFlags & kRunFlagPersistentNodes) == 0) return false;
    const float probability = node.GetProbability();
    if (probability == 1.0f) return true;
    return ProbabilityAdmits(probability, RandomFloatInRange(0.0f, 1.0f));
}

float ComputeNodeIntensity(const ScriptNode& node, float runIntensity)
{
    const float base = node.GetUseParentIntensity() ? runIntensity : 1.0f;
    float multiplier = node.GetIntensityMultiplier();
    const float variance = node.GetIntensityMultiplierVariance();
    // The clamp applies only with a variance: 0.9 with variance 0.3 draws from 0.6 to 1.2 and is
    // cut to 1, while a plain multiplier of 1.5 passes unchanged.
    if (variance != 0.0f) multiplier = std::clamp(multiplier + RandomFloatInRange(-variance, variance), 0.0f, 1.0f);
    return base * multiplier;
}

std::uint32_t CurrentActivationDepth()
{
    return g_depth;
}

void ActivateScriptNode(ScriptNode& node, HRESULT& result, ScriptRunContext::Holder& run,
                        const ScriptNodeContext& context, ScriptNodeInstance*& instance, bool force)
{
    instance = nullptr;
    if (!run) {
        result = E_UNEXPECTED;
        return;
    }
    if (g_depth >= kMaxActivationDepth) {
        result = E_FAIL;
        return;
    }
    if (!PassesActivationTest(node, run->GetParams().flags, force)) {
        result = S_FALSE;
        return;
    }
    const DepthScope depth;
    ScriptRunContext::Holder local = run;
    const float intensity = ComputeNodeIntensity(node, run->GetIntensity());
    if (intensity != run->GetIntensity()) {
        // The caller's holder still shares this context, so it must be split before the intensity
        // is written.
        ScriptRunContext::MakeUnique(local);
        if (!local) {
            result = E_OUTOFMEMORY;
            return;
        }
        local->SetIntensity(intensity);
    }
    if (local->IsFollower() && !node.RunsLocally()) {
        instance = new (std::nothrow) ScriptNodeInstance(local, context);
        result = instance != nullptr ? S_OK : E_OUTOFMEMORY;
        return;
    }
    // Declared after local, so the frame ends before the context it points to can be released.
    const ScriptActivityFrame frame(ScriptActivityKind::Activate, local.Get(), &context);
    node.Activate(result, local, context, instance);
}

bool MayRunRootOnSharedObject(const ScriptNode& node, const ScriptTreeNode& treeNode, bool objectIsShared,
                              InstanceID runEntity, const SharedObjectRunNames& names)
{
    // The node is asked last, only for a shared object running without an object id.
    if (!objectIsShared || runEntity != kInvalidEntityInstanceID || node.CanRunOnSharedObject(treeNode)) return true;
    RefString display;
    node.GetDisplayText(display);
    const RefString report = RefString::FromFormat(
        "A shared object is trying to run a script with sub-nodes and we did not allow it!  First try to simplify "
        "the script so there are no sub-nodes, if that isn't possible mark the Creation Type for the entity a Unique "
        "varient.  For instance, animation triggers are sub-nodes; they are a common cause of this error.\n"
        "  Entity: [%s 0x%08X]\n  Script: [%s 0x%08X], line [%d], [%s], [%s]\n",
        names.entityName.CStr(), names.entityDescriptionId, names.scriptName.CStr(), node.GetScriptId(),
        node.GetSourceLine(), names.runningScriptName.CStr(), display.CStr());
    ReportScriptNodeProblem(report.CStr());
    return false;
}
