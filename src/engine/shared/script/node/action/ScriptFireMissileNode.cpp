/*
 * Makes a missile entity for the object running the script and launches it. Activate drives the
 * work: it evaluates the driven properties, resolves the target port, has MakeCreationInfo fill
 * the creation info, lets the entity factory make the missile, then passes the record from
 * MakeLaunchRecord to LaunchProjectile. The launcher and target travel between these steps as
 * InstanceIDs, and the launcher pointer is looked up again once the target has been evaluated.
 * Launches and failed creations are tallied in the shared action node counts. The other methods
 * describe the node's fields to reflection and route property 2782 to the driven-property map.
 */
#include "engine/shared/script/node/action/ScriptFireMissileNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

using scriptnode::AddField;

constexpr auto kMissileBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kMissileFloat = static_cast<std::uint32_t>(PropertyType::Float);
// Where a missile description that is not made to fly would be told to its author; the
// client has no author to tell, so the text is only composed.
void WarnDeveloper(const RefString&) {}

RefString CreationTypeName(std::uint32_t type)
{
    RefString name;
    return GetEntityCreationTypeName(type, name);
}

} // namespace

FireMissileScriptNode::FireMissileScriptNode() = default;

ReflectedClass* FireMissileScriptNode::GetDescription()
{
    // One description serves the whole class: it is filled while not yet finalized, and later
    // calls return the same object.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = FireMissileScriptNode;
        namespace K = ReflectStorageKind;
        DescribedClassBuilder builder(description, "FireMissileScriptNode");
        scriptnode::AddNodeBase<N>(builder);
        // The two helpers keep storage kind, accessors and property type together, so a bool or
        // float field cannot be registered with a mismatched set.
        const auto flag = [&](bool N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kBool, member, &SetBoolFieldAccessors, name, id, kMissileBool);
        };
        const auto real = [&](float N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kFloat, member, &SetFloatFieldAccessors, name, id, kMissileFloat);
        };
        AddField(builder, K::kDataId, &N::missileDID, &SetNoTextFieldAccessors, "MissileDID", 1477,
                 static_cast<std::uint32_t>(PropertyType::UInt32));
        AddField(builder, K::kEnum, &N::initialHoldingLocation, &SetEnumFieldAccessors<kHoldingEnum>,
                 "InitialHoldingLocation", 1476, static_cast<std::uint32_t>(PropertyType::Enum));
        AddField(builder, K::kVector3, &N::initialOffset, &SetVector3FieldAccessors, "InitialOffset", 1395,
                 static_cast<std::uint32_t>(PropertyType::Vector3));
        real(&N::initialPitch, "InitialPitch", 454);
        real(&N::initialSpeed, "InitialSpeed", 307);
        real(&N::missileHeadingOffset, "MissileHeadingOffset", 1159);
        real(&N::maxRange, "MaxRange", 1394);
        real(&N::maxHomingDegrees, "MaxHomingDegrees", 2040);
        real(&N::lifetime, "Lifetime", 387);
        flag(&N::affectedByGravity, "AffectedByGravity", 1331);
        flag(&N::sticky, "Sticky", 1247);
        flag(&N::alwaysFireAtTarget, "AlwaysFireAtTarget", 1393);
        flag(&N::neverFireAtTarget, "NeverFireAtTarget", 861);
        AddField(builder, K::kBitField, &N::etherealTo, &SetBitSetFieldAccessors, "EtherealTo", 1703,
                 static_cast<std::uint32_t>(PropertyType::Bitfield32));
        // The map is no plain value, so it has its own registration, and the four property
        // overrides below handle its id apart from the base class.
        AddParameterMapField(builder, &N::archerDrivenProperties, "ArcherDrivenProperties");
        builder.Finish();
    }
    return &description;
}

void FireMissileScriptNode::GetDisplayText(RefString& out) const
{
    out = missileDID == InvalidDID ? RefString("[Invalid File]") : RefString("");
}

const Buffer<ScriptPortSlot>* FireMissileScriptNode::GetPortSlots() const
{
    // Built once and shared by every node of this class, so the table must not depend on the
    // fields of one node.
    static const Buffer<ScriptPortSlot> slots = [] {
        Buffer<ScriptPortSlot> list = scriptnode::MakePortSlots({{ScriptPortSlot::kTarget, kScriptPortTarget, 1}});
        list[0].flags[0] = 1;
        return list;
    }();
    return &slots;
}

bool FireMissileScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    // A null port means either a type this node does not offer or a failed allocation; the caller
    // gets false for both.
    out = type == kScriptPortTarget ? new (std::nothrow) ScriptPort(type) : nullptr;
    return out != nullptr;
}

bool FireMissileScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() == kArcherDrivenProperty) return archerDrivenProperties.Apply(value);
    return ScriptNode::ApplyProperty(value);
}

bool FireMissileScriptNode::ExportProperty(PropertyID id, PropertyValue& out)
{
    if (id == kArcherDrivenProperty) return archerDrivenProperties.Export(id, out);
    return ScriptNode::ExportProperty(id, out);
}

bool FireMissileScriptNode::ExportProperties(PropertyCollection& out)
{
    // The map is published whatever the base class then answers; the return value speaks for the
    // base class alone.
    archerDrivenProperties.Publish(kArcherDrivenProperty, out);
    return ScriptNode::ExportProperties(out);
}

bool FireMissileScriptNode::CollectPropertyIDs(PropertyIDMap& ids)
{
    // Inserted only when absent, so a map that already holds 2782 keeps its entry.
    if (!ids.Contains(kArcherDrivenProperty)) ids.Insert(kArcherDrivenProperty, kArcherDrivenProperty);
    return ScriptNode::CollectPropertyIDs(ids);
}

float FireMissileScriptNode::GetFlightTime() const
{
    // Exactly -1 means that no range is set, so a range of 0 still counts and gives a flight time
    // of 0. The speed test also keeps the division away from zero. With maxRange 50 and
    // initialSpeed 20 the result is 2.5; with the defaults, -1 and 20, it is the lifetime, 10.
    if (maxRange != -1.0f && initialSpeed > 0.0f) return maxRange / initialSpeed;
    return lifetime;
}

ProjectileParams FireMissileScriptNode::MakeLaunchRecord(InstanceID launcher, InstanceID target) const
{
    ProjectileParams record;
    record.source = launcher;
    record.target = target;
    record.landingOffset = initialOffset;
    record.launchPitch = initialPitch;
    record.speed = initialSpeed;
    // Not the lifetime field itself: a set range replaces it, even when the resulting time is
    // longer.
    record.lifetime = GetFlightTime();
    record.heading = Heading(missileHeadingOffset);
    record.ballistic = affectedByGravity ? 1 : 0;
    // A sticky missile lingers where it hit; the two aiming switches are the heading check's.
    record.options[0] = sticky ? 1 : 0;
    record.options[1] = alwaysFireAtTarget ? 1 : 0;
    record.options[2] = neverFireAtTarget ? 1 : 0;
    // A missile made at a holding location rides there until it is launched.
    record.attachToSource = initialHoldingLocation != 0;
    // Copied even when it is 0; attachToSource is false in that case.
    record.attachmentInfo = initialHoldingLocation;
    return record;
}

EntityCreationInfo* FireMissileScriptNode::MakeCreationInfo(WorldEntity* launcher, InstanceID target,
                                                            const PropertyCollection& extra) const
{
    // A launcher that left the world while the target was evaluated arrives here as null; Activate
    // then counts the missile as refused.
    if (launcher == nullptr) return nullptr;
    auto* info = new (std::nothrow) EntityCreationInfo();
    if (info == nullptr) return nullptr;
    info->dataID = missileDID;
    info->MarkKind81();
    // The described creation type is looked up only for the warning; it does not stop the missile
    // from being made.
    const std::uint32_t creationType = GetCachedCreationType(missileDID);
    if (creationType != kCreationTypeUniqueDynamicMobile)
        WarnDeveloper(RefString::FromFormat(
            "Missile entities should be marked UniqueDynamicMobile! This one has creation type '%s'.",
            CreationTypeName(creationType).CStr()));
    // Set whatever the description says, so a missile described with another type is still created
    // as UniqueDynamicMobile.
    info->SetCreationType(kCreationTypeUniqueDynamicMobile);
    info->flags |= kMissileCreationFlag;
    PropertyCollection& properties = info->initialProperties;
    properties.SetInstanceID(kLauncherProperty, launcher->instanceID);
    // The homing limit goes in only together with a target. Without one, neither property is
    // present unless the driven properties bring it.
    if (target != kInvalidEntityInstanceID) {
        properties.SetInstanceID(kTargetProperty, target);
        properties.SetFloat(kHomingProperty, maxHomingDegrees);
    }
    // This is the launcher's bare position; initialOffset is not added here but travels in the
    // launch record.
    properties.SetPosition(kStartPositionProperty, GetEntityPosition(launcher));
    // A mask of 0 on the node counts as unset and is replaced by the launcher's property 582. With
    // etherealTo 0 and a launcher mask of 4, both properties below get 4; with etherealTo 2 the
    // launcher is not asked. If the launcher has no mask either, neither property is written.
    std::uint32_t ethereal = etherealTo;
    if (ethereal == 0) {
        PropertyValue own;
        if (EntityProperties::Inq(launcher, kLauncherEtherealProperty, own)) own.GetBitfield32(ethereal);
    }
    if (ethereal != 0) {
        properties.SetBitfield32(kEtherealProperty, ethereal);
        properties.SetBitfield32(kEtherealSecondProperty, ethereal);
    }
    // The driven properties win over what the node put there.
    properties.CopyValuesFrom(extra, true);
    return info;
}

InstanceID FireMissileScriptNode::ResolveTarget(ScriptRunContext* run, const ScriptNodeContext& context)
{
    // Both failures below give the invalid id and differ only in the debug report, so callers
    // cannot tell a port that did not resolve from one that named nobody.
    Buffer<InstanceID> targets;
    if (!ResolveScriptNodePortTargets(run, context, kScriptPortTarget, targets)) {
        if (IsScriptDebugEnabled()) ReportScriptNodeProblem("No target for missile!");
        return kInvalidEntityInstanceID;
    }
    if (targets.IsEmpty()) {
        if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Target did not return any objects!");
        return kInvalidEntityInstanceID;
    }
    // Further targets are ignored, since one activation makes one missile.
    return targets[0];
}

void FireMissileScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                     ScriptNodeInstance*& instance)
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
    // Cleared before the first early return, so the caller sees no running instance on any path;
    // the node finishes within this call.
    instance = nullptr;
    WorldEntity* launcher = run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
    if (launcher == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    // S_FALSE still passes SUCCEEDED, so this role is not reported as a failure. The test comes
    // before the one for missileDID, so a node without a description also answers S_FALSE here.
    if (GetProcessModeWord() == kNoFireRole) {
        result = S_FALSE;
        return;
    }
    if (missileDID == InvalidDID) {
        result = E_FAIL;
        return;
    }
    ScriptActionNodeCounts& counts = GetScriptActionNodeCounts();
    PropertyCollection extra;
    // Evaluated only after the checks above, so a node that cannot fire does not run the
    // evaluation of its parameters or target.
    archerDrivenProperties.Evaluate(*run, extra);
    const InstanceID target = ResolveTarget(run.Get(), context);
    // Evaluating the target may have run scripts that took the launcher away.
    launcher = GetEntityByInstanceID(run->GetEntity());
    WorldEntityFactory* factory = GetEntityFactory();
    // Without a factory no creation info is made, which leads to the refusal below just as a
    // vanished launcher does.
    EntityCreationInfo* info = factory != nullptr ? MakeCreationInfo(launcher, target, extra) : nullptr;
    WorldEntity* missile = nullptr;
    if (info != nullptr) {
        factory->CreateFromCreationInfo(info, &missile, 1);
        // Gives up the reference MakeCreationInfo handed over, whether or not the factory made a
        // missile.
        info->Release();
    }
    // Covers every way to end up without a missile: no factory, no launcher, no memory for the
    // info, or a factory that left the pointer null.
    if (missile == nullptr) {
        ++counts.missilesRefused;
        result = E_POINTER;
        return;
    }
    LaunchProjectile(missile, MakeLaunchRecord(run->GetEntity(), ResolveTarget(run.Get(), context)));
    ++counts.missilesFired;
    result = S_OK;
}
