/*
 * Turns a set of bound attributes into one decal in the decal manager and runs timed fades over a
 * table of such volumes. Setters only record a value and raise `dirty`; the next `Update` that
 * passes the stamp check calls `Rebuild`, which drops the old decal and adds a new one from
 * `MakeParams`. `Draw` gathers light sources and feeds `Update`, which then lights the current
 * decal. `DecalVolumeTable::Advance` writes `fadeOpacity`, which `Update` multiplies into that
 * lighting. Volumes and description share the single services struct, whose `manager`, `frame` and
 * `now` are read afresh on each use.
 */
#include "engine/client/render/decal/DecalVolume.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/math/Color.h"
#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/emp/map/EnumFieldText.h"
#include "engine/shared/emp/map/EnumMapper.h"

// The struct lives inside the function, so it is constructed on first call and can be used during
// static initialisation of other code. It is handed out by mutable reference: whoever fills it in
// changes what existing volumes see at their next update.
DecalVolumeServices& GetDecalVolumeServices()
{
    static DecalVolumeServices services;
    return services;
}

// ---- the "DecalVolume" description ---------------------------------------------------------

namespace {

constexpr std::uint32_t kLODClassEnum = 127;
constexpr std::uint32_t kLightingBlendEnum = 161;
constexpr std::uint32_t kRenderPhaseEnum = 87;
constexpr std::uint32_t kDepthBiasEnum = 143;

// The enum id is a template argument because a reader is stored as a plain function pointer and
// has no other way to know which enum its text belongs to. When the text cannot be mapped the
// function returns false before the copy, so the destination keeps its old value.
template <std::uint32_t EnumId> bool ReadDecalEnumNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    std::uint32_t number = 0;
    if (!ReadEnumFieldText(EnumId, node, number)) return false;
    // `value` is an untyped field address, so the number is copied as four bytes rather than
    // written through a cast pointer.
    std::memcpy(value, &number, sizeof number);
    return true;
}

// "Material" travels only through its property and its setter.
bool RefuseDecalTextRead(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    return false;
}

bool RefuseDecalTextWrite(void*, const void*, PFileNode*)
{
    return false;
}

// Parses into a local first, so a node that fails halfway cannot leave a partly changed vector in
// the field.
bool ReadDecalVectorField(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    Vec3 v;
    if (!ReadVec3Node(node, v)) return false;
    std::memcpy(value, &v, sizeof v);
    return true;
}

bool WriteDecalVectorField(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    Vec3 v;
    std::memcpy(&v, value, sizeof v);
    return WriteVec3Node(node, v);
}

// Selects the accessor set in `NewDecalField`. Enum and DataId share the same 32-bit storage and
// differ only in the reader and writer the caller supplies.
enum class DecalFieldKind { Enum, DataId, Bool, Float, Vector, Colour };

// One row of the description. The last three numbers go unchanged to `SetMemberKind`, `SetId` and
// `SetAuxValue`: the "LODClass" row {1, 273, 8} gives member kind 1, property id 273 and aux value
// 8. The ids are how property collections address a field, so they must stay unique within the
// class.
struct DecalFieldRow {
    const char* name;
    DecalFieldKind kind;
    std::uint32_t memberKind;
    std::uint32_t propertyId;
    std::uint32_t propertyType;
};

// Creates a field and gives it the transfer, serialise, text and flag settings for its kind, but
// no link to a member; the caller adds that. `reader` and `writer` matter only for Enum and
// DataId, since the other kinds install their own pair. Returns null when the class hands out no
// field, and callers must check for that.
ReflectedField* NewDecalField(ReflectedClass& d, const DecalFieldRow& row, ReflectNodeReader reader,
                              ReflectNodeWriter writer)
{
    ReflectedField* field = d.NewField();
    if (field == nullptr) return nullptr;
    const RefString name(row.name);
    switch (row.kind) {
    case DecalFieldKind::Enum:
    case DecalFieldKind::DataId:
        // The transfer and serialise functions have to agree with the width of the bound member:
        // four bytes here, one byte for Bool, sixteen for Vector and Colour.
        field->SetAccessors(&TransferFieldInt32, &SerializeElement32);
        field->SetNamedAccessors(name, &SetFieldInt32, &GetFieldInt32, reader, writer);
        break;
    case DecalFieldKind::Bool:
        field->SetAccessors(&TransferFieldByte, &SerializeElementBool);
        field->SetNamedAccessors(name, &SetFieldByte, &GetFieldByte, &ReadBoolNode, &WriteBoolNodeField);
        break;
    case DecalFieldKind::Float:
        field->SetAccessors(&TransferFieldFloat, &SerializeElement32);
        field->SetNamedAccessors(name, &SetFieldFloat, &GetFieldFloat, &ReadFloatNode, &WriteFloatNodeField);
        break;
    case DecalFieldKind::Vector:
        field->SetAccessors(&TransferFieldValue16, &SerializeElement128);
        field->SetNamedAccessors(name, &SetFieldValue16, &GetFieldValue16, &ReadDecalVectorField,
                                 &WriteDecalVectorField);
        break;
    case DecalFieldKind::Colour:
        field->SetAccessors(&TransferFieldValue16, &SerializeElement128);
        field->SetNamedAccessors(name, &SetFieldValue16, &GetFieldValue16, &ReadColorNodeField, &WriteColorNodeField);
        break;
    }
    field->SetMemberKind(row.memberKind);
    field->SetId(row.propertyId);
    field->SetAuxValue(row.propertyType);
    field->SetFlags(PropertyValidator::kFlagBound | PropertyValidator::kFlagUnchecked);
    return field;
}

// Adds a row and ties it to a member and, if given, a setter. `Local` is the type the value has on
// the reflection side, which can differ from the member's: a bool member travels as
// `std::uint8_t`, a colour array as `ReflectValue16`.
template <class Local, class M, class S>
void AddDecalField(ReflectedClass& d, M DecalVolume::*member, S setter, const DecalFieldRow& row,
                   ReflectNodeReader reader = nullptr, ReflectNodeWriter writer = nullptr)
{
    ReflectedField* field = NewDecalField(d, row, reader, writer);
    if (field == nullptr) return;
    if (member != nullptr) BindMemberAddress(*field, member);
    // Passing `nullptr` as the setter makes `S` deduce to `std::nullptr_t`, and the branch is then
    // discarded at compile time; a plain `if` would still try to instantiate `BindSetter` with it.
    // Such a field is bound by address only.
    if constexpr (!std::is_same_v<S, std::nullptr_t>) BindSetter<Local>(*field, setter, 0);
}

// Fills an empty class description: the name first, then the fields, then `Finalize`. A new
// attribute needs a row here, a member and, if it shapes the decal, a setter that goes through
// `Store` or raises `dirty` itself.
void DescribeDecalVolume(ReflectedClass& d)
{
    using V = DecalVolume;
    using K = DecalFieldKind;
    using I = std::int32_t;
    using B = std::uint8_t;
    using F = float;
    using W = ReflectValue16;
    d.SetName(RefString("DecalVolume"));
    AddDecalField<I>(d, &V::material, &V::SetMaterial, {"Material", K::DataId, 2, 429, 20}, &RefuseDecalTextRead,
                     &RefuseDecalTextWrite);
    AddDecalField<I>(d, &V::lodClass, &V::SetLODClass, {"LODClass", K::Enum, 1, 273, 8},
                     &ReadDecalEnumNode<kLODClassEnum>, &WriteEnumNodeField<kLODClassEnum>);
    AddDecalField<W>(d, &V::colorAndOpacity, &V::SetColorAndOpacity, {"ColorAndOpacity", K::Colour, 13, 180, 16});
    AddDecalField<I>(d, &V::lightingBlend, &V::SetLightingBlend, {"LightingBlend", K::Enum, 1, 2105, 8},
                     &ReadDecalEnumNode<kLightingBlendEnum>, &WriteEnumNodeField<kLightingBlendEnum>);
    AddDecalField<B>(d, &V::useBackfaceCulling, &V::SetUseBackfaceCulling, {"UseBackfaceCulling", K::Bool, 3, 272, 21});
    AddDecalField<F>(d, &V::backfaceCullingAngle, &V::SetBackfaceCullingAngle,
                     {"BackfaceCullingAngle", K::Float, 10, 178, 9});
    AddDecalField<B>(d, &V::useHeightBasedOpacity, &V::SetUseHeightBasedOpacity,
                     {"UseHeightBasedOpacity", K::Bool, 3, 2077, 21});
    AddDecalField<F>(d, &V::heightBasedOpacityRange, &V::SetHeightBasedOpacityRange,
                     {"HeightBasedOpacityRange", K::Float, 10, 2081, 9});
    AddDecalField<B>(d, &V::useDepthBasedOpacity, &V::SetUseDepthBasedOpacity,
                     {"UseDepthBasedOpacity", K::Bool, 3, 2111, 21});
    AddDecalField<F>(d, &V::depthBasedOpacityMin, nullptr, {"DepthBasedOpacityMin", K::Float, 10, 2113, 9});
    AddDecalField<F>(d, &V::depthBasedOpacityRange, &V::SetDepthBasedOpacityRange,
                     {"DepthBasedOpacityRange", K::Float, 10, 2112, 9});
    AddDecalField<B>(d, &V::stickToWorldEntities, &V::SetStickToWorldEntities,
                     {"StickToWorldEntities", K::Bool, 3, 270, 21});
    AddDecalField<B>(d, &V::stickToCells, &V::SetStickToCells, {"StickToCells", K::Bool, 3, 269, 21});
    AddDecalField<B>(d, &V::stickToLandscape, &V::SetStickToLandscape, {"StickToLandscape", K::Bool, 3, 578, 21});
    AddDecalField<B>(d, &V::stickToWater, &V::SetStickToWater, {"StickToWater", K::Bool, 3, 2129, 21});
    AddDecalField<I>(d, &V::renderPhase, &V::SetRenderPhase, {"RenderPhase", K::Enum, 1, 1677, 8},
                     &ReadDecalEnumNode<kRenderPhaseEnum>, &WriteEnumNodeField<kRenderPhaseEnum>);
    AddDecalField<W>(d, &V::orthoScale, &V::SetOrthoScale, {"OrthoScale", K::Vector, 12, 825, 6});
    AddDecalField<B>(d, &V::usePreciseBackfaceCulling, &V::SetUsePreciseBackfaceCulling,
                     {"UsePreciseBackfaceCulling", K::Bool, 3, 271, 21});
    AddDecalField<B>(d, &V::useLandscapeBackfaceCulling, &V::SetUseLandscapeBackfaceCulling,
                     {"UseLandscapeBackfaceCulling", K::Bool, 3, 1807, 21});
    // "DepthBias" has no member binding: it is read through its getter and always written
    // through its setter.
    ReflectedField* bias = NewDecalField(d, {"DepthBias", K::Enum, 1, 2039, 8}, &ReadDecalEnumNode<kDepthBiasEnum>,
                                         &WriteEnumNodeField<kDepthBiasEnum>);
    if (bias != nullptr) {
        BindGetter<I>(*bias, &V::GetDepthBias);
        BindSetter<I>(*bias, &V::SetDepthBias, 0);
    }
    // Comes last, after all fields have been added and bound.
    d.Finalize();
}

} // namespace

// The description is built once, by the first caller, and the same pointer is returned from then
// on. The object is a function static, so the pointer stays valid for every volume bound to it
// until static destruction.
const ReflectedClass* GetDecalVolumeDescription()
{
    static ReflectedClass* description = []() {
        static ReflectedClass storage;
        DescribeDecalVolume(storage);
        return &storage;
    }();
    return description;
}

// ---- DecalVolume -----------------------------------------------------------------------------

DecalVolume::DecalVolume()
{
    // Read once at construction: a default material that becomes known later does not reach
    // volumes that already exist.
    material = GetDecalVolumeServices().defaultMaterial;
    Bind(this, GetDecalVolumeDescription());
    // `lodClass` is still its initial 1 here, so this picks up the distance for class 1. No scene
    // object is attached yet, so no fade is woken.
    ReadLODDistance();
}

DecalVolume::~DecalVolume()
{
    RemoveDecal();
}

// Takes the current decal out of the manager and forgets it. Calling it twice is harmless, because
// the second call finds `decal` null. The members are cleared even with no manager, so no pointer
// into a manager that has gone is kept.
void DecalVolume::RemoveDecal()
{
    DecalManager* manager = GetDecalVolumeServices().manager;
    if (decal != nullptr && manager != nullptr) manager->RemoveDecal(decalId);
    decal = nullptr;
    decalId = 0;
}

// Refreshes `lodDistance`, which `Radius` reports to the scene object. With no lookup, an unknown
// class or an unchanged distance it leaves everything alone, so a volume starts with 30 and
// otherwise keeps the last distance found.
void DecalVolume::ReadLODDistance()
{
    auto lookup = GetDecalVolumeServices().lodDistance;
    float distance = 0.0f;
    if (lookup == nullptr || !lookup(lodClass, distance) || distance == lodDistance) return;
    lodDistance = distance;
    // The fade reads this distance: a placed decal steps its fade again, even with the camera still.
    if (sceneObject != nullptr) sceneObject->WakeFade();
}

// Compares both the position's fields and its frame, so a move, a turn or a change in the other
// fields triggers a rebuild, while setting the same placement every frame costs nothing.
void DecalVolume::SetPosition(const Position& value)
{
    if (value.SameFields(position) && value.frame == position.frame) return;
    position = value;
    dirty = true;
}

void DecalVolume::SetMaterial(std::uint32_t value)
{
    Store(material, value);
}

void DecalVolume::SetLODClass(std::uint32_t value)
{
    Store(lodClass, value);
    // The distance depends on the class just stored, so it has to be read after `Store`.
    ReadLODDistance();
}

void DecalVolume::SetLightingBlend(std::uint32_t value)
{
    Store(lightingBlend, value);
    // Keeps a placed object's flag in step with the choice made in `AddToScene`, where an unlit
    // volume is added with 3 and a lit one with 1: the difference is this same bit 2. Without it,
    // switching the blend on a placed volume would leave the object with its old flag.
    if (sceneObject != nullptr) sceneObject->SetFlags(0x2u, value == 0);
}

// Always stores the new colour but asks for a rebuild only if a channel moved by more than 0.0002.
// Going from 1.0 to 1.0001 is stored silently, while 1.0 to 0.99 rebuilds the decal.
void DecalVolume::SetColorAndOpacity(const ReflectValue16& value)
{
    float rgba[4];
    std::memcpy(rgba, value.bytes, sizeof rgba);
    bool changed = false;
    for (int i = 0; i < 4; ++i)
        changed = changed || std::fabs(rgba[i] - colorAndOpacity[i]) > 0.0002f;
    std::memcpy(colorAndOpacity, rgba, sizeof rgba);
    if (changed) dirty = true;
}

// Only the leading bytes that make up a `Vec3` are taken from the 16-byte value. The tolerance is
// the one used for the colour, applied per axis.
void DecalVolume::SetOrthoScale(const ReflectValue16& value)
{
    Vec3 scale;
    std::memcpy(&scale, value.bytes, sizeof scale);
    const bool changed = std::fabs(scale.x - orthoScale.x) > 0.0002f || std::fabs(scale.y - orthoScale.y) > 0.0002f ||
                         std::fabs(scale.z - orthoScale.z) > 0.0002f;
    orthoScale = scale;
    if (changed) dirty = true;
}

Matrix4 DecalVolume::GetTransform() const
{
    return position.frame.ToMatrix();
}

// The box is centred on the origin in x and z but starts at 0 in y. A scale of (2, 4, 6) gives
// corners (-1, 0, -3) and (1, 4, 3). `MakeParams` relies on this when it moves the decal to the
// middle of the box.
BoundingBox DecalVolume::GetLocalBounds() const
{
    return BoundingBox{Vec3{-orthoScale.x / 2, 0.0f, -orthoScale.z / 2},
                       Vec3{orthoScale.x / 2, orthoScale.y, orthoScale.z / 2}};
}

// The port wants a reference, so the box is recomputed into a mutable member on each call. A
// reference held from an earlier call therefore changes with the next one.
const BoundingBox& DecalVolume::Bounds() const
{
    m_bounds = GetLocalBounds();
    return m_bounds;
}

// Adds an id that no field of the description carries, then lets the base class collect the rest.
bool DecalVolume::CollectPropertyIDs(PropertyIDMap& ids)
{
    ids.Insert(kExtraPropertyId, kExtraPropertyId);
    return PropertyValidator::CollectPropertyIDs(ids);
}

// The pointer is borrowed: the volume never deletes the object. While it is null, `Rebuild` leaves
// the volume without a decal.
void DecalVolume::SetSceneObject(SceneObject* object)
{
    sceneObject = object;
}

// Translates the attributes into the manager's parameters and writes the decal's own placement to
// `decalPosition`. It changes nothing in the volume.
DecalParams DecalVolume::MakeParams(Position& decalPosition) const
{
    DecalParams p;
    p.flags = Persistent | BuildAtOnce;
    if (useBackfaceCulling) p.flags |= CullBackfaces;
    if (usePreciseBackfaceCulling) p.flags |= FaceNormals;
    if (useLandscapeBackfaceCulling) p.flags |= CullLandscape;
    if (stickToWorldEntities) p.flags |= OnEntities;
    if (stickToCells) p.flags |= OnCells;
    if (stickToLandscape) p.flags |= OnLandscape;
    if (stickToWater) p.flags |= OnWater;
    p.material = material;
    p.size = orthoScale;
    for (int i = 0; i < 4; ++i)
        p.color[i] = colorAndOpacity[i];
    p.excludedObject = excludedObject;
    p.renderPhase = renderPhase;
    p.depthBias = depthBias;
    p.lightingBlend = lightingBlend;
    // The angle is held in degrees and passed on as a cosine: the default 85 becomes about 0.087,
    // and a smaller angle gives a larger cosine.
    p.backfaceCos = std::cos(backfaceCullingAngle * 3.1415927f / 180.0f);
    decalPosition = position;
    Vec3 xAxis, yAxis, zAxis;
    position.frame.rotation.GetAxes(xAxis, yAxis, zAxis);
    // Moves the origin half the height along the volume's own y axis, from the base of the box to
    // its centre. With a height of 4 and no rotation the decal sits 2 units along y.
    decalPosition.frame.origin = position.frame.origin + yAxis * (orthoScale.y / 2.0f);
    if (useHeightBasedOpacity) {
        p.flags |= HeightOpacity;
        // Uses the shifted origin, so this block has to stay after the move above. The height and
        // depth values are filled in only when their option is on; otherwise the parameters keep
        // their own defaults.
        p.heightBase = decalPosition.frame.origin.z;
        p.heightRange = heightBasedOpacityRange;
    }
    if (useDepthBasedOpacity) {
        p.flags |= DepthOpacity;
        p.depthMin = depthBasedOpacityMin;
        p.depthRange = depthBasedOpacityRange;
    }
    return p;
}

// Replaces the decal. The old one goes first, even when no new one can be made, so a volume
// without a scene object or manager ends up with none. The scene view is optional and passed as
// null when there is no hook for it.
void DecalVolume::Rebuild()
{
    RemoveDecal();
    if (sceneObject == nullptr) return;
    const DecalVolumeServices& services = GetDecalVolumeServices();
    if (services.manager == nullptr) return;
    Position decalPosition;
    const DecalParams params = MakeParams(decalPosition);
    DecalScenePort* scene = services.sceneOf != nullptr ? services.sceneOf(sceneObject) : nullptr;
    std::uint32_t id = 0;
    // `id` is local, so `decalId` is set only once the manager has both accepted the decal and
    // returned its instance.
    if (services.manager->AddDecal(decalPosition, params, scene, services.now, id) &&
        services.manager->FindDecal(id, decal))
        decalId = id;
}

void DecalVolume::Update(const float (&ambient)[3], const float (&tint)[4], float factor, float depth,
                         const Buffer<DecalLight>* lights)
{
    const DecalVolumeServices& services = GetDecalVolumeServices();
    // Returns before the `dirty` check, so changes made while the stamp does not match the frame
    // are kept and applied on the next frame that is stamped.
    if (updateOnlyWhenStamped && stamp != services.frame) return;
    if (dirty) {
        Rebuild();
        dirty = false;
    }
    if (decal != nullptr)
        decal->Light(services.frame, ambient, tint, fadeOpacity * factor, depth, lights, services.now);
}

// Draws with white ambient and an opaque tint, so the decal's look comes from its own colour, the
// fade and the lights.
void DecalVolume::Draw(float fade, float distance, const Buffer<LightSourcePort*>* lights)
{
    // One buffer shared by all volumes and emptied on each call, which saves an allocation per
    // draw. It holds only until the next `Draw`, so `Light` is given it for the duration of the
    // call.
    static Buffer<DecalLight> decalLights;
    decalLights.Clear();
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const float opaque[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (lights != nullptr && lightingBlend != 0) {
        for (LightSourcePort* source : *lights) {
            if (source == nullptr) continue;
            DecalLight light;
            light.type = source->Type();
            light.position = source->GetPosition();
            Vec3 xAxis, yAxis, zAxis;
            light.position.frame.rotation.GetAxes(xAxis, yAxis, zAxis);
            // A light source shines along its own y axis, so that axis is its direction. Of the
            // four colour channels only the first three are passed on.
            light.direction = yAxis;
            float colour[4];
            source->Colour(colour);
            for (int i = 0; i < 3; ++i)
                light.colour[i] = colour[i];
            decalLights.Add(light);
        }
    }
    // An unlit volume passes null; a lit one without sources passes an empty list, so the two
    // cases remain distinct for the decal.
    Update(white, opaque, fade, distance, lightingBlend != 0 ? &decalLights : nullptr);
}

// ---- DecalVolumeTable ------------------------------------------------------------------------

std::int32_t DecalVolumeTable::IndexOf(std::uint32_t id) const
{
    for (std::uint32_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i].id == id) return static_cast<std::int32_t>(i);
    return -1;
}

// Places the volume in the scene, then stores it as an owned entry. When either the null check or
// the scene hook says no, `id` is untouched and the volume still belongs to the caller.
bool DecalVolumeTable::AddVolume(DecalVolume* volume, bool persistent, float fadeIn, float hold, float fadeOut,
                                 void* scene, std::uint32_t& id)
{
    if (volume == nullptr) return false;
    if (!AddToScene(volume, scene)) return false;
    return Add(volume, persistent, fadeIn, hold, fadeOut, true, id);
}

bool DecalVolumeTable::AddToScene(DecalVolume* volume, void* scene) const
{
    const std::uint32_t sceneFlags = volume->lightingBlend != 0 ? 1u : 3u;
    // Having no hook counts as success, so the table also works without a scene.
    return addToScene == nullptr || addToScene(volume, scene, sceneFlags);
}

// Stores an entry and starts its timer. With `owns` false the table only drives the fade and never
// deletes the volume. `id` is written only on success, and ids count up from 1, so a failed add
// does not use one up.
bool DecalVolumeTable::Add(DecalVolume* volume, bool persistent, float fadeIn, float hold, float fadeOut, bool owns,
                           std::uint32_t& id)
{
    auto* entry = new DecalVolumeEntry();
    entry->volume = volume;
    entry->owns = owns;
    entry->timer.Start(persistent, fadeIn, hold, fadeOut);
    if (!m_entries.Add(Slot{m_nextId, entry})) {
        entry->owns = false;
        delete entry;
        return false;
    }
    id = m_nextId++;
    return true;
}

// Only asks the timer to fade out; the entry stays, and `Find` still returns its volume, until
// `Advance` sees the timer finished. Use `Remove` to drop it at once.
void DecalVolumeTable::Stop(std::uint32_t id)
{
    const std::int32_t i = IndexOf(id);
    if (i >= 0) m_entries[static_cast<std::uint32_t>(i)].entry->timer.RequestFadeOut();
}

bool DecalVolumeTable::IsActive(std::uint32_t id) const
{
    const std::int32_t i = IndexOf(id);
    return i >= 0 && !m_entries[static_cast<std::uint32_t>(i)].entry->timer.IsFinished();
}

DecalVolume* DecalVolumeTable::Find(std::uint32_t id) const
{
    const std::int32_t i = IndexOf(id);
    return i >= 0 ? m_entries[static_cast<std::uint32_t>(i)].entry->volume : nullptr;
}

// Order matters for an owned volume: the hook runs while the volume is still alive, then the
// object pointer is cleared, and only then is the volume deleted, whose destructor takes its decal
// out of the manager. A volume that is not owned is left as it is.
void DecalVolumeTable::DeleteEntry(DecalVolumeEntry* entry)
{
    if (entry->owns && entry->volume != nullptr) {
        if (removeFromScene != nullptr) removeFromScene(entry->volume);
        entry->volume->sceneObject = nullptr;
        delete entry->volume;
    }
    delete entry;
}

void DecalVolumeTable::Remove(std::uint32_t id)
{
    const std::int32_t i = IndexOf(id);
    if (i < 0) return;
    DecalVolumeEntry* entry = m_entries[static_cast<std::uint32_t>(i)].entry;
    // The slot leaves the table before the entry is deleted, so a hook that looks up the id during
    // removal no longer finds it.
    m_entries.RemoveAt(static_cast<std::uint32_t>(i));
    DeleteEntry(entry);
}

// Removes the entries whose scene object belongs to `scene`. Volumes without an object, or a table
// without the `sceneOfObject` hook, match nothing and stay.
void DecalVolumeTable::RemoveScene(void* scene)
{
    for (std::uint32_t i = 0; i < m_entries.Count();) {
        DecalVolume* volume = m_entries[i].entry->volume;
        SceneObject* object = volume != nullptr ? volume->sceneObject : nullptr;
        const bool inScene = object != nullptr && sceneOfObject != nullptr && sceneOfObject(object) == scene;
        if (!inScene) {
            ++i;
            continue;
        }
        DecalVolumeEntry* entry = m_entries[i].entry;
        // `i` is not advanced here, because another entry now occupies this slot and must be
        // tested too.
        m_entries.RemoveAt(i);
        DeleteEntry(entry);
    }
}

void DecalVolumeTable::Update(double time)
{
    // The negative start value marks the first call, which gives a step of 0. Calls with 10.0 and
    // then 10.5 advance the fades by 0 and then 0.5.
    const double dt = m_lastTime < 0.0 ? 0.0 : time - m_lastTime;
    m_lastTime = time;
    Advance(dt);
}

void DecalVolumeTable::Advance(double dt)
{
    for (std::uint32_t i = 0; i < m_entries.Count();) {
        DecalVolumeEntry* entry = m_entries[i].entry;
        entry->timer.Update(dt);
        // The opacity is written before the finish test, so a volume the table does not own is
        // left with the final alpha of its fade.
        if (entry->volume != nullptr) entry->volume->fadeOpacity = entry->timer.Alpha();
        if (entry->timer.IsFinished()) {
            m_entries.RemoveAt(i);
            DeleteEntry(entry);
            continue;
        }
        ++i;
    }
}

// Deletes all entries at once without fading. The id counter and last time carry on, so an old id
// does not match an entry added afterwards.
void DecalVolumeTable::Clear()
{
    for (Slot& slot : m_entries)
        DeleteEntry(slot.entry);
    m_entries.Clear();
}
