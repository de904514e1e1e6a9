/*
 * Describes the animation node's fields, turns them into a play request and drives the resulting
 * play through one shared ScriptAnimations object. When its time line starts, an instance asks its
 * node for the request, starts the play and keeps the handle. Each update then moves the play to a
 * new place, and stopping ends it and clears the handle. A handle of 0 means there is no play.
 * Until SetScriptAnimations has supplied an object, durations not yet cached read as 0 and
 * starting fails.
 */
#include "engine/shared/script/node/action/ScriptAnimationNode.h"

#include <algorithm>
#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

using scriptnode::AddField;

// Borrowed, not owned: nothing here deletes it. It may be null, so each use below checks it first.
ScriptAnimations* g_animations = nullptr;

} // namespace

void SetScriptAnimations(ScriptAnimations* animations)
{
    g_animations = animations;
}

ScriptAnimations* GetScriptAnimations()
{
    return g_animations;
}

// ---- the definition

AnimationScriptNode::AnimationScriptNode()
{
    autonomous = true;
}

ReflectedClass* AnimationScriptNode::GetDescription()
{
    static ReflectedClass description;
    // The fields are added only while the description is not finalized; later calls return the
    // same static object.
    if (!description.IsFinalized()) {
        using N = AnimationScriptNode;
        namespace K = ReflectStorageKind;
        constexpr auto kBool = static_cast<std::uint32_t>(PropertyType::Bool);
        constexpr auto kFloat = static_cast<std::uint32_t>(PropertyType::Float);
        DescribedClassBuilder builder(description, "AnimationScriptNode");
        scriptnode::AddNodeBase<N>(builder);
        const auto flag = [&](bool N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kBool, member, &SetBoolFieldAccessors, name, id, kBool);
        };
        const auto real = [&](float N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kFloat, member, &SetFloatFieldAccessors, name, id, kFloat);
        };
        AddField(builder, K::kDataId, &N::asset, &SetNoTextFieldAccessors, "Asset", 533,
                 static_cast<std::uint32_t>(PropertyType::UInt32), false);
        // The timer's own members, under the timer's property ids.
        flag(static_cast<bool N::*>(&TimerScriptNode::loopForever), "LoopForever", kLoopForeverProperty);
        // The cast makes the base class's member pointer one of N, so the field is described as a
        // member of this class like the others.
        AddField(builder, K::kInt, static_cast<std::int32_t N::*>(&TimerScriptNode::loopCount),
                 &SetSignedIntFieldAccessors, "LoopCount", kLoopCountProperty,
                 static_cast<std::uint32_t>(PropertyType::Int));
        real(&N::rampIn, "RampIn", 1708);
        real(&N::rampOut, "RampOut", 1707);
        AddField(builder, K::kEnum, &N::layer, &SetEnumFieldAccessors<kLayerEnum>, "Layer", 998,
                 static_cast<std::uint32_t>(PropertyType::Enum), false);
        flag(&N::useBoneOpacity, "UseBoneOpacity", 1406);
        flag(&N::manualUpdate, "ManualUpdate", 698);
        real(&N::manualTime, "ManualTime", 1486);
        real(&N::startTime, "StartTime", 786);
        real(&N::endTime, "EndTime", 392);
        flag(&N::randomizeStartTime, "RandomizeStartTime", 785);
        real(static_cast<float N::*>(&TimerScriptNode::speed), "Speed", kSpeedProperty);
        real(static_cast<float N::*>(&TimerScriptNode::speedMultiplier), "SpeedMultiplier", kSpeedMultiplierProperty);
        AddField(builder, K::kVector3, &N::locomotionDisplacement, &SetVector3FieldAccessors, "LocomotionDisplacement",
                 1099, static_cast<std::uint32_t>(PropertyType::Vector3));
        flag(&N::detachOnRampOut, "DetachOnRampOut", 461);
        flag(&N::synchronizeTiming, "SynchronizeTiming", 697);
        flag(&N::requiresUpdatingEvenWhenCulled, "RequiresUpdatingEvenWhenCulled", 1959);
        builder.Finish();
    }
    return &description;
}

void AnimationScriptNode::GetDisplayText(RefString& out) const
{
    if (asset == InvalidDID) {
        out = "[Invalid File]";
        return;
    }
    out = loopForever ? "[P] " : "[L] ";
}

float AnimationScriptNode::GetTimerDuration()
{
    if (asset == InvalidDID) return 0.0f;
    // A negative cached value means the duration is not known yet; 0 is a valid cached answer.
    if (m_cachedDuration >= 0.0f) return m_cachedDuration;
    const float duration = g_animations != nullptr ? g_animations->GetDuration(asset) : -1.0f;
    // An unknown duration is reported as 0 but not cached, so the next call asks again. If the
    // first call finds no animations object and a later one is told 2.5, the first returns 0 and
    // the later one caches and returns 2.5.
    if (duration < 0.0f) return 0.0f;
    m_cachedDuration = duration;
    return duration;
}

TimerScriptInstance* AnimationScriptNode::CreateTimerInstance(const ScriptRunContext::Holder& run,
                                                              const ScriptNodeContext& context)
{
    return new (std::nothrow) AnimationScriptInstance(run, context);
}

// Copies the node's current settings into a request, so later edits to the node do not alter it.
// The run may be null; the request then has run word 0 and is not timed.
ScriptAnimationRequest AnimationScriptNode::MakeRequest(const ScriptRunContext* run, double now) const
{
    ScriptAnimationRequest request;
    request.asset = asset;
    request.layer = layer;
    request.speed = speed * speedMultiplier;
    request.locomotion = locomotionDisplacement;
    request.runWord = run != nullptr ? run->GetPhase() : 0;
    // Negative counts become 0 before the conversion; without that, -1 would turn into 4294967295
    // loops.
    request.loopCount = static_cast<std::uint32_t>(loopCount < 0 ? 0 : loopCount);
    request.loopForever = loopForever;
    request.rampIn = rampIn;
    request.rampOut = rampOut;
    // A random start is drawn only from a range that is not empty: 1 to 3 gives a value in that
    // range, while a start of 1 with an end of 0 keeps 1. Each call may draw a different start.
    request.startTime = randomizeStartTime && endTime > startTime ? RandomFloatInRange(startTime, endTime) : startTime;
    request.endTime = endTime;
    request.time = now;
    request.manualUpdate = manualUpdate;
    request.useBoneOpacity = useBoneOpacity;
    request.synchronizeTiming = synchronizeTiming;
    request.detachOnRampOut = detachOnRampOut;
    request.requiresUpdatingEvenWhenCulled = requiresUpdatingEvenWhenCulled;
    request.timed = run != nullptr && (run->GetParams().flags & kRunFlagTimed) != 0;
    return request;
}

// ---- the instance

AnimationScriptInstance::AnimationScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : TimerScriptInstance(run, node)
{
}

HRESULT AnimationScriptInstance::OnTimeLineStarted()
{
    auto* node = dynamic_cast<AnimationScriptNode*>(Node());
    if (node == nullptr) return E_UNEXPECTED;
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated. (anim=\"\")");
    ScriptAnimationRequest request = node->MakeRequest(GetRunContext().Get(), GetTime());
    // A run asked to start at once has its animation in place at once.
    if (const ScriptNodeHost* host = GetNodeContext().host; host != nullptr && host->RunsImmediately())
        request.rampIn = 0.0f;
    // Keeps the start this request settled on, because a randomized one cannot be had again from
    // the node and PlaceAt must measure from the same point as the play.
    m_startTime = request.startTime;
    WorldEntity* entity = GetRunContext() ? GetEntityByInstanceID(GetRunContext()->GetEntity()) : nullptr;
    // These failures come before any play is attempted, so they count neither as played nor as
    // refused.
    if (g_animations == nullptr || entity == nullptr || !g_animations->HasAnimations(entity)) return E_UNEXPECTED;
    m_playing = true;
    m_handle = g_animations->Play(entity, request);
    // Handle 0 is a refusal; m_playing is taken back so that Update leaves the instance alone.
    if (m_handle == 0) {
        m_playing = false;
        ++GetScriptActionNodeCounts().animationsRefused;
        return E_FAIL;
    }
    ++GetScriptActionNodeCounts().animationsPlayed;
    // The run hands the play its place every frame until the instance stops.
    Schedule();
    return S_OK;
}

// Maps run time to a place in the animation, linearly across one pass. With start 1, end 3 and a
// pass of 4, a time 1 past the base gives the fraction 0.25 and the place 1.5.
float AnimationScriptInstance::PlaceAt(double time) const
{
    auto* node = dynamic_cast<AnimationScriptNode*>(Node());
    const ScriptTreeNode* tree = Tree();
    if (node == nullptr || tree == nullptr) return m_startTime;
    const double pass = node->GetPassLength(*tree);
    // Written as a negated comparison so that a NaN length is caught along with zero and negative
    // ones, before the division.
    if (!(pass > 0.0)) return m_startTime;
    // The clamp holds the place at the start before the base time and at the end once the pass is
    // over.
    const double fraction = std::clamp((time - GetBaseTime()) / pass, 0.0, 1.0);
    return m_startTime + static_cast<float>(fraction) * (node->endTime - m_startTime);
}

void AnimationScriptInstance::Update(double time)
{
    if (IsStopped() || IsActivationFinished() || !m_playing || m_handle == 0 || g_animations == nullptr) return;
    const auto* node = dynamic_cast<AnimationScriptNode*>(Node());
    // The entity is looked up by id on every update instead of being kept as a pointer, so one
    // that has gone is simply skipped.
    WorldEntity* entity = GetRunContext() ? GetEntityByInstanceID(GetRunContext()->GetEntity()) : nullptr;
    if (node == nullptr || entity == nullptr) return;
    // In manual mode the node's manualTime is read afresh on each update and run time is ignored,
    // so a changed value shows at the next update.
    g_animations->SetTime(entity, m_handle, node->manualUpdate ? node->manualTime : PlaceAt(time));
    g_animations->SetBoneOpacity(entity, m_handle, node->useBoneOpacity, kBoneOpacityBlend);
}

void AnimationScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    if (m_handle != 0 && g_animations != nullptr) {
        const auto* node = dynamic_cast<AnimationScriptNode*>(Node());
        WorldEntity* entity = GetRunContext() ? GetEntityByInstanceID(GetRunContext()->GetEntity()) : nullptr;
        // If the node cannot be had, the play still stops, with a ramp of 0. If the entity is gone
        // there is nothing to stop, and only the members below are cleared.
        if (entity != nullptr) g_animations->Stop(entity, m_handle, node != nullptr ? node->rampOut : 0.0f);
    }
    // Clearing the handle keeps a second stop from ending the play twice and makes any later
    // Update return early. The base class's stop runs last, when this instance no longer holds a
    // play.
    m_handle = 0;
    m_playing = false;
    TimerScriptInstance::OnStop(result, reason);
}
