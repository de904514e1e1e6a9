/*
 * Puts an effect entity into the world for a script node and takes it away again. Activate makes a
 * counted MeshEffectSpawn, which asks the entity factory for the entity, at once or
 * asynchronously, and finishes the work in OnEntityCreated: publish the id, attach or place,
 * scale, fade in. A persistent node's MeshEffectRunning calls Remove at the stop, while for other
 * nodes OnEntityCreated itself schedules the end. Both ways end in FadeAndDestroyEntity, which
 * runs on script timers. Between these steps entities are kept by instance id and looked up again,
 * since they may have gone meanwhile.
 */
#include "engine/shared/script/node/effects/ScriptMeshEffectNode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/math/Quaternion.h"
#include "core/object/ServiceRegistry.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityStartupScripts.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/target/ScriptTarget.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

namespace {

// Running totals for GetMeshEffectCounts: spawned rises once an entity is in place and fading in,
// failed on the ways a spawn gives up, removed when a FadeAndDestroy asks for the removal.
MeshEffectCounts g_meshCounts;

// The property types as the plain numbers AddField takes in GetDescription.
constexpr auto kMfxBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kMfxFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kMfxVector = static_cast<std::uint32_t>(PropertyType::Vector3);
constexpr auto kMfxEnum = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kMfxDataId = static_cast<std::uint32_t>(PropertyType::UInt32);
// The degrees of the rotation offsets to radians: the single-precision pi/180 widened.
constexpr double kMeshDegreesToRadians = 0.01745329238474369;
// An appearance is twelve bytes in the archive.
constexpr std::uint32_t kAppearanceBytes = 12;

// The entity's opacity blender, or null for a null entity, a missing component or one that does
// not answer the interface. The query adds a reference, so the caller releases what it gets, as
// BlendOpacity does.
FloatPropertyBlender* BlenderOf(WorldEntity* entity)
{
    EntityComponent* component = entity != nullptr ? entity->GetComponent(kComponentFloatBlender) : nullptr;
    void* answered = nullptr;
    if (component == nullptr ||
        FAILED(component->QueryInterface(FloatPropertyBlender::FrameUpdateInterfaceId, &answered)) ||
        answered == nullptr)
        return nullptr;
    // The void pointer is read as an EntityComponent first and then cast down, which lets the
    // compiler adjust the address if the two differ; a cast straight from void would not.
    return static_cast<FloatPropertyBlender*>(static_cast<EntityComponent*>(answered));
}

// Without a blender nothing happens and the opacity stays as it was.
void BlendOpacity(WorldEntity* entity, float target, float duration)
{
    if (FloatPropertyBlender* blender = BlenderOf(entity)) {
        blender->BlendTo(MeshFXScriptNode::kOpacityProperty, target, duration);
        blender->Release();
    }
}

// The fade-out and the removal of one effect entity, each on a script timer.
class FadeAndDestroy final : public ScriptTimerOwner {
public:
    FadeAndDestroy(InstanceID entity, float fadeOut, float destroyTime)
        : m_entity(entity), m_fadeOut(fadeOut), m_destroyTime(destroyTime)
    {
    }
    // The object owns itself and ends in Destroy, which may already have run when this returns, so
    // a caller must not touch it afterwards. With delay 2, fade-out 0.5 and destroy time 1, the
    // fade starts 2 seconds from now and the removal is asked for at 3.5.
    void Start(double delay)
    {
        ScriptTimerQueue* timers = GetScriptTimerQueue();
        if (timers == nullptr) {
            // Without the script timers there is no later: fade and remove now.
            Fade();
            Destroy();
            return;
        }
        std::uint32_t slot = kInvalidScriptTimerSlot;
        timers->AddTimer(slot, this, timers->CurrentTime() + delay, 0);
        // The slot still being invalid means no timer was added. No callback would ever come, so
        // both steps are done here; otherwise the entity and this object would both stay.
        if (slot == kInvalidScriptTimerSlot) {
            Fade();
            Destroy();
        }
    }
    void OnScriptTimer(const ScriptTimerInfo& info) override
    {
        ScriptTimerQueue* timers = GetScriptTimerQueue();
        // The owner word tells the two steps apart: 0, given by Start, is the fade, and 1, given
        // by the reschedule below, is the removal.
        if (info.ownerWord == 0) {
            Fade();
            if (timers != nullptr) {
                // The same slot is used again for the second step, so it must not be freed on this
                // path. The wait covers the fade itself plus the destroy time.
                timers->Reschedule(info.slot, this, info.currentTime + m_fadeOut + m_destroyTime, 1);
                return;
            }
        }
        // The slot is given back before Destroy deletes the owner it refers to. A first step that
        // finds no timer queue also falls through to here and removes the entity right after
        // starting the fade.
        if (timers != nullptr) timers->FreeSlot(info.slot);
        Destroy();
    }

private:
    void Fade() { BlendOpacity(GetEntityByInstanceID(m_entity), 0.0f, m_fadeOut); }
    void Destroy()
    {
        ++g_meshCounts.removed;
        RequestEntityRemoval(GetEntityByInstanceID(m_entity));
        // Must stay the last statement, and the object must come from new. Neither this method nor
        // its callers may use a member after it.
        delete this;
    }

    InstanceID m_entity;
    float m_fadeOut;
    float m_destroyTime;
};

} // namespace

// The shared end of an effect: after the delay the entity fades out, and it is removed once the
// fade and the destroy time have passed. An invalid id is ignored.
void FadeAndDestroyEntity(InstanceID entity, float fadeOut, float destroyTime, double delay)
{
    if (entity == kInvalidEntityInstanceID) return;
    auto* fade = new (std::nothrow) FadeAndDestroy(entity, fadeOut, destroyTime);
    // With no memory for the timer owner the entity is removed at once, without a fade, rather
    // than left in the world.
    if (fade == nullptr) {
        RequestEntityRemoval(GetEntityByInstanceID(entity));
        return;
    }
    fade->Start(delay);
}

const MeshEffectCounts& GetMeshEffectCounts()
{
    return g_meshCounts;
}

// Reads or writes the three words in a fixed order, which is the layout of saved data. They make
// up the twelve bytes of kAppearanceBytes, so a new member would change that constant too.
void MeshFXScriptNodeAppearance::Serialize(Archive& archive)
{
    archive.SerializeUInt32(appearanceId);
    archive.SerializeUInt32(appearanceKey);
    std::uint32_t bits = 0;
    // The float travels as its raw bits, so 1.0f goes out as 0x3F800000. Copying before and after
    // the call serves both directions: on a read the second copy brings in the new value, on a
    // write it puts the same bits back.
    std::memcpy(&bits, &appearanceMod, 4);
    archive.SerializeUInt32(bits);
    std::memcpy(&appearanceMod, &bits, 4);
}

// ---- the node

ReflectedClass* MeshFXScriptNode::GetDescription()
{
    static ReflectedClass description;
    // Built by the first call and then shared; later calls find it finalized and skip the
    // building.
    if (!description.IsFinalized()) {
        using N = MeshFXScriptNode;
        namespace K = ReflectStorageKind;
        DescribedClassBuilder builder(description, "MeshFXScriptNode");
        AddNodeBase<N>(builder);
        // These three helpers keep storage kind, accessors and property type in step for the
        // fields of one C++ type.
        const auto flag = [&](bool N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kBool, member, &SetBoolFieldAccessors, name, id, kMfxBool);
        };
        const auto real = [&](float N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kFloat, member, &SetFloatFieldAccessors, name, id, kMfxFloat);
        };
        const auto vector = [&](Vec3 N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kVector3, member, &SetVector3FieldAccessors, name, id, kMfxVector);
        };
        AddField(builder, K::kDataId, &N::entity, &SetNoTextFieldAccessors, "Entity", 790, kMfxDataId, false);
        flag(&N::attachToParent, "AttachToParent", 231);
        flag(&N::allowPhysics, "AllowPhysics", 1255);
        real(&N::fadeInTime, "FadeInTime", 536);
        real(&N::lifeTime, "LifeTime", 230);
        real(&N::fadeOutTime, "FadeOutTime", 1254);
        real(&N::destroyTime, "DestroyTime", 1407);
        AddField(builder, K::kEnum, &N::holding, &SetEnumFieldAccessors<kHoldingEnum>, "Holding", 319, kMfxEnum);
        vector(&N::boneOffset, "BoneOffset", 66);
        real(&N::offsetRotationYaw, "OffsetRotationYaw", 789);
        real(&N::offsetRotationPitch, "OffsetRotationPitch", 65);
        real(&N::offsetRotationRoll, "OffsetRotationRoll", 229);
        flag(&N::removeRotation, "RemoveRotation", 318);
        AddField(builder, K::kEnum, &N::bone, &SetEnumFieldAccessors<kBoneEnum>, "Bone", 1253, kMfxEnum);
        AddField(builder, K::kEnum, &N::behavior, &SetEnumFieldAccessors<kBehaviorEnum>, "Behavior", 703, kMfxEnum);
        flag(&N::persistent, "Persistent", 1493);
        flag(&N::spawnOnWater, "SpawnOnWater", 923);
        flag(&N::useParticleScale, "UseParticleScale", 1791);
        flag(&N::ignoreChildScale, "IgnoreChildScale", 2755);
        vector(&N::scale, "Scale", 788);
        // The appearance list is bound by hand, as a composite whose accessors need the element
        // type, its keyword and its size in bytes. EndField belongs inside the check, since it
        // closes the field that BeginField opened.
        if (ReflectedField* f = builder.BeginField(K::kComposite)) {
            BindMemberAddress(*f, &N::appearances);
            SetElementListFieldAccessors<MeshFXAppearanceList, kAppearanceListKeyword, kAppearanceBytes>(
                *f, "MeshFXAppearances");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        AddField(builder, K::kPropertyId, &N::meshIIDTargetProperty, &SetPropertyNameFieldAccessors,
                 "MeshIIDTargetProperty", 2713, kMfxEnum);
        builder.Finish();
    }
    return &description;
}

// For example 0x02001234 shows as "[P] 0x02001234" on a persistent node and as "[L] 0x02001234" on
// one that ends by its life time.
void MeshFXScriptNode::GetDisplayText(RefString& out) const
{
    if (entity == InvalidDID) {
        out = "[Invalid File]";
        return;
    }
    out = RefString::FromFormat(persistent ? "[P] 0x%08X" : "[L] 0x%08X", entity);
}

void MeshFXScriptNode::CollectDataIds(DataIDSet& out) const
{
    // Entries without an appearance are passed over, so the set gets no invalid id from this list.
    for (std::uint32_t i = 0; i < appearances.Count(); ++i)
        if (appearances[i].appearanceId != InvalidDID) out.Add(DataID(appearances[i].appearanceId, 0), 0);
    ScriptNode::CollectDataIds(out);
}

// Takes the appearance list from an array of structs; other properties go to the base class. The
// old list is cleared before the elements are read, so a false answer for a malformed element
// leaves the entries read before it.
bool MeshFXScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() != kAppearancesProperty) return ScriptNode::ApplyProperty(value);
    std::uint32_t count = 0;
    if (value.GetType() != PropertyType::Array || !value.GetArraySize(count)) return false;
    appearances.Clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!value.GetArrayElement(i, element)) return false;
        // The record belongs to the element, so it may be used only while the element lives, which
        // is this one turn of the loop.
        const PropertyPayload* record = element.GetType() == PropertyType::Struct ? element.GetPayload() : nullptr;
        if (record == nullptr) return false;
        MeshFXScriptNodeAppearance appearance;
        PropertyValue member;
        // A member missing from the record leaves the default of the new appearance in place and
        // is no error.
        if (record->GetMember(kAppearanceIdProperty, member)) member.GetUInt(appearance.appearanceId);
        // The key may come as an enum or as a plain number; both are read as the same 32-bit word.
        if (record->GetMember(kAppearanceKeyProperty, member) &&
            (member.GetType() == PropertyType::Enum || member.GetType() == PropertyType::UInt32))
            appearance.appearanceKey = member.GetWord32();
        if (record->GetMember(kAppearanceModProperty, member)) member.GetFloat(appearance.appearanceMod);
        appearances.Add(appearance);
    }
    return true;
}

bool MeshFXScriptNode::CollectPropertyIDs(PropertyIDMap& ids)
{
    // The check keeps the id from being inserted twice when the map already has it.
    if (!ids.Contains(kAppearancesProperty)) ids.Insert(kAppearancesProperty, kAppearancesProperty);
    return ScriptNode::CollectPropertyIDs(ids);
}

// The reverse of ApplyProperty: one struct per appearance, appended to an array in list order.
bool MeshFXScriptNode::ExportProperty(PropertyID id, PropertyValue& out)
{
    if (id != kAppearancesProperty) return ScriptNode::ExportProperty(id, out);
    out = PropertyValue(kAppearancesProperty);
    // The value takes its type from the property id, so this fails when the property is not known
    // as an array.
    if (out.GetType() != PropertyType::Array) return false;
    for (std::uint32_t i = 0; i < appearances.Count(); ++i) {
        PropertyValue element(kAppearanceElementProperty);
        PropertyPayload* members = element.GetType() == PropertyType::Struct ? element.MakePayloadUnique() : nullptr;
        if (members == nullptr) return false;
        PropertyValue appearanceId(kAppearanceIdProperty);
        if (appearanceId.SetUInt(appearances[i].appearanceId)) members->SetMember(kAppearanceIdProperty, appearanceId);
        PropertyValue key(kAppearanceKeyProperty);
        if (key.IsBound() && key.SetInlineWord(appearances[i].appearanceKey))
            members->SetMember(kAppearanceKeyProperty, key);
        PropertyValue mod(kAppearanceModProperty);
        if (mod.SetFloat(appearances[i].appearanceMod)) members->SetMember(kAppearanceModProperty, mod);
        if (!out.Append(element)) return false;
    }
    return true;
}

bool MeshFXScriptNode::ExportProperties(PropertyCollection& out)
{
    PropertyValue list;
    // A list already in the collection wins; the node's own does not overwrite it.
    if (ExportProperty(kAppearancesProperty, list) && out.Find(kAppearancesProperty) == nullptr)
        out.Set(kAppearancesProperty, list);
    return ScriptNode::ExportProperties(out);
}

// Answers S_FALSE when there is nothing to start and E_OUTOFMEMORY when a record cannot be made.
// S_OK does not promise an entity: the creation may still be running or may have failed, which
// shows in the counts alone. Only a persistent node hands back an instance.
void MeshFXScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                ScriptNodeInstance*& instance)
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
    instance = nullptr;
    if (entity == InvalidDID) {
        if (IsScriptDebugEnabled()) ReportScriptNodeProblem("No entity specified!");
        result = S_FALSE;
        return;
    }
    // A run with this flag starts no effect of a non-persistent node; a persistent one goes on.
    if (!persistent && run && (run->GetParams().flags & scriptnode::kRunFlagNoPersistentSubtrees) != 0) {
        result = S_FALSE;
        return;
    }
    auto* spawn = new (std::nothrow) MeshEffectSpawn();
    if (spawn == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    const double now = GetScriptNodeClock(context, run.Get()).GetCurrentTime();
    // The node may be activated without a run. The spawner is then the invalid id and the
    // parameters are the defaults.
    spawn->Spawn(*this, run ? run->GetEntity() : kInvalidEntityInstanceID, now,
                 run ? run->GetParams() : ScriptRunParams());
    if (persistent)
        scriptnode::HoldEffect<MeshEffectRunning>(
            result, instance, [&] { spawn->Remove(); }, run, context, spawn);
    else
        result = S_OK;
    // Gives up the reference held by this method. A creation still under way keeps the record
    // alive through its own reference in MeshEffectCreation.
    spawn->Release();
}

// ---- the spawn

namespace {

// Hands the factory's answer to its spawn record; a creation that ends after the record was
// cancelled makes nothing that stays.
class MeshEffectCreation final : public CountedCreationCallback {
public:
    MeshEffectCreation(MeshEffectSpawn* spawn, double start) : m_spawn(spawn), m_start(start) {}
    void OnEntityCreated(WorldEntity* entity, std::uint32_t, HRESULT result) override
    {
        // Set before anything else, so that Spawn can tell when the factory answered within the
        // request call itself.
        done = true;
        // The record stops being pending when Remove cancels it. An entity that arrives all the
        // same has no one left to end it, so its removal is asked for here.
        if (!m_spawn->IsPending()) {
            if (entity != nullptr && SUCCEEDED(result)) RequestEntityRemoval(entity);
            return;
        }
        const double now = GetScriptNodeClock(ScriptNodeContext(), nullptr).GetCurrentTime();
        // This clock is got without the run's context and may read earlier than the start. The
        // time is held at the start or later so that the elapsed time is not negative: start 100
        // and now 98 give 100, so no time has passed.
        m_spawn->OnEntityCreated(entity, result, now >= m_start ? now : m_start);
    }
    bool done = false;

private:
    // A counted reference, so the record outlives its other holders until the factory drops this
    // callback.
    ScriptRef<MeshEffectSpawn> m_spawn;
    double m_start;
};

} // namespace

namespace {

// The program's creation info class (the client's carries start-up scripts); the plain class
// where none is filed.
EntityCreationInfo* NewEffectCreationInfo()
{
    void* object = nullptr;
    if (ServiceRegistry* registry = ServiceRegistry::Get();
        registry != nullptr &&
        SUCCEEDED(
            registry->CreateInstance(EntityCreationInfo::ClassId, EntityCreationInfo::InterfaceId, nullptr, &object)) &&
        object != nullptr)
        return static_cast<EntityCreationInfo*>(object);
    return new (std::nothrow) EntityCreationInfo();
}

// Gives the new entity its behavior script to run at start-up. A behavior of 0 means none, and a
// creation info without the start-up interface is left as it is.
void AddBehaviorScript(EntityCreationInfo& info, const MeshFXScriptNode& node, InstanceID spawner,
                       const ScriptRunParams& run)
{
    if (node.behavior == 0) return;
    void* asked = nullptr;
    if (FAILED(info.QueryInterface(EntityStartupScripts::InterfaceId, &asked)) || asked == nullptr) return;
    auto* startup = static_cast<EntityStartupScripts*>(asked);
    // Works on a copy, so the changes below do not reach the run of the node. The script starts at
    // full intensity whatever the run's own is.
    ScriptRunParams params = run;
    params.intensity = 1.0f;
    params.flags &= ~MeshEffectSpawn::kRunFlagClearedForBehavior;
    params.properties.SetInstanceID(MeshEffectSpawn::kBehaviorSpawnerProperty, spawner);
    startup->AddStartupScript(node.behavior, params);
    startup->Release();
}

} // namespace

// Builds what the factory needs: the entity's data id, its first properties and its behavior
// script. The caller releases the result, which is null when no info could be made.
EntityCreationInfo* MeshEffectSpawn::MakeCreationInfo(const MeshFXScriptNode& node, InstanceID spawner,
                                                      const ScriptRunParams& run)
{
    EntityCreationInfo* info = NewEffectCreationInfo();
    if (info == nullptr) return nullptr;
    info->MarkKind81();
    info->dataID = node.entity;
    info->initialProperties.SetBool(kSkipProperty, false);
    info->initialProperties.SetInstanceID(kSpawnerProperty, spawner);
    PropertyValue list(kAppearanceArrayProperty);
    for (std::uint32_t i = 0; i < node.appearances.Count(); ++i) {
        const MeshFXScriptNodeAppearance& entry = node.appearances[i];
        PropertyValue record(kAppearanceRecordProperty);
        PropertyPayload* members = record.MakePayloadUnique();
        if (members == nullptr) continue;
        PropertyValue id(kAppearanceIdProperty);
        if (id.SetUInt(entry.appearanceId)) members->SetMember(kAppearanceIdProperty, id);
        PropertyValue key(kAppearanceKeyProperty);
        // The key goes in as an enum if the property accepts that, otherwise as a plain number,
        // matching the two types ApplyProperty reads.
        if (key.SetEnum(entry.appearanceKey) || key.SetUInt(entry.appearanceKey))
            members->SetMember(kAppearanceKeyProperty, key);
        PropertyValue mod(kAppearanceModProperty);
        if (mod.SetFloat(entry.appearanceMod)) members->SetMember(kAppearanceModProperty, mod);
        if (list.GetType() == PropertyType::Array) list.Append(record);
    }
    info->initialProperties.Insert(kAppearanceArrayProperty, list);
    AddBehaviorScript(*info, node, spawner, run);
    return info;
}

// Starts one creation and records what its later steps need. The node is kept by address, not
// copied, and is read again in OnEntityCreated and Remove, so it has to be there until then.
void MeshEffectSpawn::Spawn(const MeshFXScriptNode& node, InstanceID spawner, double now, const ScriptRunParams& run)
{
    const std::uint32_t runFlags = run.flags;
    m_start = now;
    m_spawner = spawner;
    m_node = &node;
    m_created = kInvalidEntityInstanceID;
    m_request = 0;
    // A description named by the script's data that does not load.
    if (DBObject* description = GetDBObject(DataID(node.entity, 0))) {
        description->Release();
    } else {
        RecordScriptDataError(node.entity, "ScriptMeshEffectNode", __LINE__);
        ++g_meshCounts.failed;
        return;
    }
    WorldEntityFactory* factory = GetEntityFactory();
    EntityCreationInfo* info = factory != nullptr ? MakeCreationInfo(node, spawner, run) : nullptr;
    if (info == nullptr) {
        ++g_meshCounts.failed;
        return;
    }
    // Set before either request, because the factory may answer inside the call and
    // MeshEffectCreation treats a record that is not pending as cancelled.
    m_pending = true;
    // The flag asks for the entity within this call. The start time is passed as the current time,
    // so no life time counts as used.
    if ((runFlags & kRunFlagCreateAtOnce) != 0) {
        WorldEntity* created = nullptr;
        const HRESULT answer = factory->CreateFromCreationInfo(info, &created, 1);
        info->Release();
        OnEntityCreated(created, answer, now);
        return;
    }
    auto* creation = new (std::nothrow) MeshEffectCreation(this, now);
    if (creation == nullptr) {
        info->Release();
        m_pending = false;
        ++g_meshCounts.failed;
        return;
    }
    const std::uint32_t request = factory->CreateFromCreationInfoAsync(info, creation, 0);
    info->Release();
    // A creation that ended within the call leaves nothing to cancel.
    m_request = m_pending && !creation->done ? request : 0;
    creation->Release();
}

// Finishes the entity in a fixed order: publish its id, attach it, scale it, fade it in, and plan
// its end if the node is not persistent. Pending is cleared first, so a later Remove fades the
// entity instead of cancelling a request.
void MeshEffectSpawn::OnEntityCreated(WorldEntity* created, HRESULT result, double now)
{
    m_pending = false;
    m_request = 0;
    if (FAILED(result) || created == nullptr || m_node == nullptr) {
        ++g_meshCounts.failed;
        return;
    }
    m_created = created->instanceID;
    WorldEntity* spawner = GetEntityByInstanceID(m_spawner);
    // The spawning entity may have gone while the creation ran. The effect then has nothing to
    // belong to and is removed.
    if (spawner == nullptr) {
        Fail(created);
        return;
    }
    const MeshFXScriptNode& node = *m_node;
    if (node.meshIIDTargetProperty != 0) {
        PropertyValue published(node.meshIIDTargetProperty);
        if (published.SetInstanceID(m_created)) EntityProperties::SetObject(spawner, published, 0);
    }
    if (!Attach(spawner, created)) {
        Fail(created);
        return;
    }
    // The effect's scale is the node's times the entity's own.
    PropertyValue scaleValue(MeshFXScriptNode::kScaleProperty);
    // Stays at 1 on each axis if the entity has no scale, so the node's scale then applies alone.
    // An own scale of (2, 2, 2) with a node scale of (0.5, 1, 1) gives (1, 2, 2).
    Vec3 own(1.0f, 1.0f, 1.0f);
    PropertyValue read;
    if (EntityProperties::InqObject(created, MeshFXScriptNode::kScaleProperty, read))
        read.GetVector3(own);
    if (scaleValue.SetVector3(Vec3(own.x * node.scale.x, own.y * node.scale.y, own.z * node.scale.z)))
        EntityProperties::SetObject(created, scaleValue, 0);
    // It fades in from nothing to its own opacity.
    float opacity = 1.0f;
    // Read before the opacity is set to 0 below; read afterwards, the fade would aim at 0 and the
    // effect would stay invisible.
    if (!GetFloatProperty(static_cast<void*>(created), MeshFXScriptNode::kOpacityProperty, opacity)) opacity = 1.0f;
    PropertyValue clear(MeshFXScriptNode::kOpacityProperty);
    if (clear.SetFloat(0.0f)) EntityProperties::SetObject(created, clear, 0);
    BlendOpacity(created, opacity, node.fadeInTime);
    ++g_meshCounts.spawned;
    if (!node.persistent) {
        // The life time counts from the activation, not from the entity's arrival. With life time
        // 5 and fade-in 1, an entity that arrives 2 seconds late has 4 left; one that arrives 8
        // seconds late gets 0 and starts to fade out without further wait.
        const double left = std::max(0.0, static_cast<double>(node.lifeTime + node.fadeInTime) - (now - m_start));
        FadeAndDestroyEntity(m_created, node.fadeOutTime, node.destroyTime, left);
    }
}

namespace {

void SetEntityStateFlag(WorldEntity* entity, std::uint32_t bit, bool on)
{
    entity->stateFlags = on ? (entity->stateFlags | bit) : (entity->stateFlags & ~bit);
}

} // namespace

// Puts the created entity on the spawner, or beside it, by the node's offset and rotation. False
// means it was refused, and the caller then removes the entity.
bool MeshEffectSpawn::Attach(WorldEntity* spawner, WorldEntity* created)
{
    const MeshFXScriptNode& node = *m_node;
    Quaternion rotation = Quaternion::Identity();
    // The node's angles are in degrees and are turned to radians in double before narrowing: 90
    // becomes about 1.5708. The order is yaw, pitch, roll.
    rotation.SetFromEuler(static_cast<float>(node.offsetRotationYaw * kMeshDegreesToRadians),
                          static_cast<float>(node.offsetRotationPitch * kMeshDegreesToRadians),
                          static_cast<float>(node.offsetRotationRoll * kMeshDegreesToRadians));
    const Frame frame(node.boneOffset, rotation);
    if (!node.attachToParent) {
        // Placed by the frame beside the spawning entity, not attached to it.
        Position at;
        if (!GetEntityFrameAt(spawner, frame, at)) return false;
        return SetEntityPositionIgnoringCells(created, at, 0);
    }
    // Marks the attached entity for whoever scales attached children.
    SetEntityStateFlag(created, MeshFXScriptNode::kUseParticleScaleFlag, node.useParticleScale);
    // Like the flag above, written for on and off alike, so a bit the entity already had does not
    // outlast a node that says otherwise.
    SetEntityStateFlag(created, MeshFXScriptNode::kIgnoreChildScaleFlag, node.ignoreChildScale);
    // A bone counts only while no holding is set. Bone 3 with holding 0 attaches to the bone, bone
    // 3 with holding 2 uses the holding, and with both at 0 the default holding is taken.
    if (node.bone != 0 && node.holding == 0)
        return AttachChildAtFrame2(spawner, created, node.bone, frame, node.removeRotation) > 0;
    const std::uint32_t holding = node.holding != 0 ? node.holding : MeshFXScriptNode::kDefaultHolding;
    return AttachChildAtFrame(spawner, created, holding, frame, node.removeRotation) > 0;
}

// Gives up on an entity that was created but could not be used. Forgetting its id keeps a later
// Remove from fading an entity whose removal is already asked for.
void MeshEffectSpawn::Fail(WorldEntity* created)
{
    ++g_meshCounts.failed;
    RequestEntityRemoval(created);
    m_created = kInvalidEntityInstanceID;
}

// Ends the effect in whatever state it is: published id, running creation or finished entity. The
// property is emptied first, before the early returns, so that it happens in each of these states.
void MeshEffectSpawn::Remove()
{
    if (m_node != nullptr && m_node->meshIIDTargetProperty != 0)
        if (WorldEntity* spawner = GetEntityByInstanceID(m_spawner)) {
            // An empty value of the property takes the published id away.
            PropertyValue none(m_node->meshIIDTargetProperty);
            if (none.SetInstanceID(kInvalidEntityInstanceID)) EntityProperties::SetObject(spawner, none, 0);
        }
    if (m_pending) {
        // Cleared before the cancel, so an answer that still comes in finds the record cancelled
        // and its entity is removed.
        m_pending = false;
        if (m_request != 0)
            if (WorldEntityFactory* factory = GetEntityFactory()) factory->CancelCreationRequest(m_request);
        m_request = 0;
        return;
    }
    if (m_created == kInvalidEntityInstanceID) return;
    // The delay is 0, so the fade-out starts without waiting for a life time, and the removal
    // follows after the fade and destroy times.
    FadeAndDestroyEntity(m_created, m_node != nullptr ? m_node->fadeOutTime : 0.0f,
                         m_node != nullptr ? m_node->destroyTime : 0.0f, 0.0);
    // The timers have the entity now; with the id forgotten, a second Remove does not fade it
    // again.
    m_created = kInvalidEntityInstanceID;
}

MeshEffectRunning::MeshEffectRunning(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                     MeshEffectSpawn* spawn)
    : ScriptNodeInstance(run, node), m_spawn(spawn)
{
}

// The base class stops first, then the effect is removed. Dropping the spawn afterwards makes a
// repeated stop harmless to it.
void MeshEffectRunning::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    if (m_spawn) {
        m_spawn->Remove();
        m_spawn = nullptr;
    }
    // Replaces whatever the base class answered, so the stop reports 0 even if no effect was there
    // to remove.
    result = 0;
}
