/*
 * Starts a colour ramp on the entity running the script and finishes at once. The description
 * binds the node's fields to names and property ids; activation finds the entity's float blender
 * and hands it one target per colour channel. The colour and the ramp time are passed at that
 * moment, so both must be set before the node is activated.
 */
#include "engine/shared/script/node/ScriptEffectNodes.h"

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

// ---- colour

ReflectedClass* ColorScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ColorScriptNode");
        AddNodeBase<ColorScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &ColorScriptNode::propagate, &SetBoolFieldAccessors, "Propagate",
                 kPropagateProperty, static_cast<std::uint32_t>(PropertyType::Bool));
        AddField(builder, ReflectStorageKind::kColor, &ColorScriptNode::color, &SetColorFieldAccessors, "color",
                 kColorProperty, static_cast<std::uint32_t>(PropertyType::Color), false);
        AddField(builder, ReflectStorageKind::kFloat, &ColorScriptNode::rampTime, &SetFloatFieldAccessors, "ramptime",
                 kRampTimeProperty, static_cast<std::uint32_t>(PropertyType::Float));
        builder.Finish();
    }
    return &description;
}

void ColorScriptNode::GetDisplayText(RefString& out) const
{
    // Three decimals per channel; the default colour reads "R[0.000] G[0.000] B[0.000] A[1.000]".
    out =
        RefString::FromFormat("R[%.3f] G[%.3f] B[%.3f] A[%.3f]", static_cast<double>(color.r),
                              static_cast<double>(color.g), static_cast<double>(color.b), static_cast<double>(color.a));
}

void ColorScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                               ScriptNodeInstance*& instance)
{
    (void)context;
    // Nothing is left running: the blender carries the ramp on its own.
    instance = nullptr;
    // An empty run holder gives a null entity, and null carries on to the component, so a missing
    // run, entity or component all end in the one E_FAIL exit below.
    WorldEntity* entity = run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
    EntityComponent* component = entity != nullptr ? entity->GetComponent(kComponentFloatBlender) : nullptr;
    void* answered = nullptr;
    // The order matters: the short circuit keeps a null component from being queried. A query that
    // succeeds but hands back no pointer counts as a failure too.
    if (component == nullptr ||
        FAILED(component->QueryInterface(FloatPropertyBlender::FrameUpdateInterfaceId, &answered)) ||
        answered == nullptr) {
        result = E_FAIL;
        return;
    }
    // A void pointer carries no type, so it is first turned back into the EntityComponent pointer
    // and only then cast down. Casting straight to the blender would skip any address adjustment
    // between the two classes.
    auto* blender = static_cast<FloatPropertyBlender*>(static_cast<EntityComponent*>(answered));
    // All four channels get the same ramp time, so they are asked to arrive together.
    blender->BlendTo(kRedProperty, color.r, rampTime);
    blender->BlendTo(kGreenProperty, color.g, rampTime);
    blender->BlendTo(kBlueProperty, color.b, rampTime);
    blender->BlendTo(kAlphaProperty, color.a, rampTime);
    // Gives back the reference obtained from QueryInterface. It has to follow the last BlendTo, as
    // the pointer must not be used afterwards.
    blender->Release();
    result = S_OK;
}
