/*
 * Connects beams to the running scene: a table of hooks is filled with the functions here, which
 * find entities, hold materials, draw parts, and make particle effects and head entities. Points
 * are offsets from the viewer's block. Materials are shared between beams and held in one map
 * until shutdown, whereas a particle effect or head entity is made for one beam and destroyed
 * through its matching function. Particle systems arrive through a request that can outlive the
 * effect that asked for it.
 */
#include "engine/client/render/beam/SceneBeamServices.h"

#include <unordered_map>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialPassDraw.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr std::uint32_t kMaterialInstanceType = 54;
constexpr std::uint32_t kEntityDescriptionType = 69;

// Holds one reference per material id, taken by LoadMaterial and released in
// ShutdownSceneBeamServices. As a local static the map is built on first use, whatever the order
// of static initialisation.
std::unordered_map<std::uint32_t, DBObject*>& HeldMaterials()
{
    static std::unordered_map<std::uint32_t, DBObject*> held;
    return held;
}

bool FindEntityFrame(std::uint64_t id, const BeamDesc::Attachment& attachment, BeamEntityFrame& out)
{
    WorldEntity* entity = GetEntityByInstanceID(static_cast<InstanceID>(id));
    if (entity == nullptr) return false;
    const Position& position = GetEntityPosition(entity);
    const Position& viewer = GetSceneTransformState().viewerPosition;
    // The point is measured from the viewer's block, so an entity in another region is treated
    // like one not found, and out is left as it was.
    if (!position.IsValid() || !CellLocation::SameRegion(viewer, position)) return false;
    out = MakeBeamEntityFrame(viewer, position, GetEntityHeight(entity), attachment);
    return true;
}

// A material stays held from its first load, so a beam that comes again finds it ready.
bool LoadMaterial(std::uint32_t did)
{
    auto& held = HeldMaterials();
    // Leaves early so that the map keeps a single reference per id, matching the single Release at
    // shutdown. A failed load is not remembered, so a later call tries again.
    if (held.count(did) != 0) return true;
    DBObject* material = GetDBObject(did, kMaterialInstanceType);
    if (material == nullptr) return false;
    held.emplace(did, material);
    return true;
}

// Null for an id not held and also for a held object of another class; either way the material is
// not ready and its part is not drawn.
MaterialInstance* HeldMaterial(std::uint32_t did)
{
    const auto& held = HeldMaterials();
    const auto it = held.find(did);
    return it != held.end() ? dynamic_cast<MaterialInstance*>(it->second) : nullptr;
}

// A held material is ready once its run-time copy is made and the textures it draws from are
// on the device; until then the beam waits rather than drawing untextured parts.
bool IsMaterialReady(std::uint32_t did)
{
    MaterialInstance* material = HeldMaterial(did);
    return material != nullptr && AreMaterialPassTexturesReady(*material);
}

std::uint64_t g_partsDrawn = 0;

// The beam's colour is in its vertices, so the passes are not tinted.
bool DrawPart(std::uint32_t did, const BeamVertex* vertices, std::uint32_t primitives)
{
    RenderDevice* device = GetCurrentRenderDevice();
    MaterialInstance* material = HeldMaterial(did);
    if (device == nullptr || material == nullptr) return false;
    constexpr std::uint32_t kTriangleList = 4;
    const bool drew =
        DrawWithMaterialPasses(*device, *material, {1.0f, 1.0f, 1.0f, 1.0f}, FrameTimeSeconds.load(), [&] {
            // Vertices are read straight from the caller's memory, so BeamVertex and kVertexFormat
            // have to change together.
            return device->DrawFromMemory(kTriangleList, primitives, vertices, BeamEffect::kVertexFormat,
                                          sizeof(BeamVertex));
        });
    if (drew) ++g_partsDrawn;
    return drew;
}

class FactoryBeamParticleEffect;

// Hands the factory's answer to the effect while the effect still wants it; a late answer for
// an effect already destroyed goes with its handle.
class BeamParticleRequest final : public CountedParticleRequester {
public:
    explicit BeamParticleRequest(FactoryBeamParticleEffect* effect) : m_effect(effect) {}
    void Deliver(std::uint32_t id, ParticleSystemHandle* handle) override;
    void Abandon() { m_effect = nullptr; }

private:
    FactoryBeamParticleEffect* m_effect;
};

// A beam's particle system of either kind, placed at the beam's reference point each frame.
// Until the factory answers (or when it answers nothing) the effect is suspended, so the beam
// emits nothing into it.
class FactoryBeamParticleEffect final : public BeamParticleEffect {
public:
    // The members are initialised before the factory is asked, so an answer given inside Create
    // would be kept. The effect holds its own reference to the request until its destructor.
    explicit FactoryBeamParticleEffect(std::uint32_t did)
    {
        m_request = new BeamParticleRequest(this);
        GetParticleFactory().Create(did, m_request);
    }
    ~FactoryBeamParticleEffect() override
    {
        // Abandon comes before Release, since the request may live on elsewhere and must not
        // deliver to a destroyed effect. The system is stopped before its handle is deleted.
        m_request->Abandon();
        m_request->Release();
        if (m_handle != nullptr && m_handle->system != nullptr) m_handle->system->Stop(FrameTimeSeconds.load());
        delete m_handle;
    }
    FactoryBeamParticleEffect(const FactoryBeamParticleEffect&) = delete;
    FactoryBeamParticleEffect& operator=(const FactoryBeamParticleEffect&) = delete;

    void Receive(ParticleSystemHandle* handle)
    {
        delete m_handle;
        m_handle = handle;
    }

    void Place(const Vec3& referencePoint, float opacity) override
    {
        ParticleSystem* system = System();
        if (system == nullptr) return;
        ParticlePlacement placement;
        // Takes the block from the viewer but drops the viewer's own offset and rotation, so the
        // system sits at referencePoint in that block. BeamEffect passes zero, which gives the
        // points sent to EmitAt the same origin as the band.
        placement.first = GetSceneTransformState().viewerPosition;
        placement.first.frame = Frame{};
        placement.first.SetOffset(referencePoint);
        placement.first.Normalize(false);
        placement.second = placement.first;
        placement.opacity = opacity;
        m_handle->SetPosition(placement.first);
        m_handle->colour[3] = opacity;
        m_reference = referencePoint;
        system->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
    }
    bool IsSuspended() const override { return System() == nullptr || !System()->IsLoaded(); }
    // Keeps a faded beam in the list until its particles are gone. Without a system the answer is
    // false, so a factory that never answers does not hold the beam.
    bool HasLiveParticles() const override
    {
        ParticleSystem* system = System();
        if (system == nullptr) return false;
        if (system->kind == ParticleSystem::kDescriptionKind)
            return static_cast<PSDescParticleSystem*>(system)->particleCount > 0;
        return !system->AreAllEmittersDone();
    }
    // Only description systems take single particles; a fork system's core emits on its own.
    void EmitAt(double time, const Vec3& point) override
    {
        ParticleSystem* system = System();
        if (system == nullptr || system->kind != ParticleSystem::kDescriptionKind) return;
        const double now = FrameTimeSeconds.load();
        // Each emitter is asked, so a system with three emitters gets three requests per call.
        // time may lie before now, as the beam spreads births over the time since its last
        // emission.
        for (EmitterInstance* emitter : static_cast<PSDescParticleSystem*>(system)->emitters)
            if (emitter != nullptr) emitter->EmitParticle(now, time, point);
    }

    ParticleSystem* System() const { return m_handle != nullptr ? m_handle->system : nullptr; }

private:
    BeamParticleRequest* m_request = nullptr;
    ParticleSystemHandle* m_handle = nullptr;
    Vec3 m_reference;
};

// Defined after the effect class because it calls into it. The handle passes to the effect if
// there still is one and is deleted otherwise.
void BeamParticleRequest::Deliver(std::uint32_t, ParticleSystemHandle* handle)
{
    if (m_effect != nullptr)
        m_effect->Receive(handle);
    else
        delete handle;
}

BeamParticleEffect* CreateParticleEffect(std::uint32_t did)
{
    return new FactoryBeamParticleEffect(did);
}

// The entity at a beam's head, named by its id once made: one the world removed meanwhile is
// not found, and every call on it does nothing.
class ServiceHeadEntity final : public BeamHeadEntity {
public:
    explicit ServiceHeadEntity(InstanceID id) : m_id(id) {}
    ~ServiceHeadEntity() override { RequestEntityRemoval(GetEntityByInstanceID(m_id)); }
    ServiceHeadEntity(const ServiceHeadEntity&) = delete;
    ServiceHeadEntity& operator=(const ServiceHeadEntity&) = delete;

    // The head flag is a boolean; the enabled flag is written in the type its definition gives.
    void SetIntProperty(std::uint32_t property, std::int32_t value) override
    {
        WorldEntity* entity = GetEntityByInstanceID(m_id);
        if (entity == nullptr) return;
        PropertyValue v(property);
        // The setters are tried in turn until one accepts; if none does, the property is not
        // written.
        if (!v.SetInt(value) && !v.SetUInt(static_cast<std::uint32_t>(value)) && !v.SetBool(value != 0)) return;
        EntityProperties::SetObject(entity, v, 0);
    }
    void SetScaleProperty(const std::array<float, 3>& scale) override
    {
        WorldEntity* entity = GetEntityByInstanceID(m_id);
        PropertyValue v(BeamEffect::kScaleProperty);
        if (entity != nullptr && v.SetVector3(Vec3{scale[0], scale[1], scale[2]}))
            EntityProperties::SetObject(entity, v, 0);
    }
    std::array<float, 3> GetScale() const override
    {
        WorldEntity* entity = GetEntityByInstanceID(m_id);
        PropertyValue v;
        Vec3 scale{1.0f, 1.0f, 1.0f};
        if (entity != nullptr && EntityProperties::InqObject(entity, BeamEffect::kScaleProperty, v))
            v.GetVector3(scale);
        return {scale.x, scale.y, scale.z};
    }
    // The point is an offset from the viewer's block; the entity's own y axis is the beam's
    // direction, its x the side and its z the up axis.
    void Place(const Vec3& point, const Vec3& forward, const Vec3& side, const Vec3& up) override
    {
        WorldEntity* entity = GetEntityByInstanceID(m_id);
        const Position& viewer = GetSceneTransformState().viewerPosition;
        if (entity == nullptr || !viewer.IsValid()) return;
        Position at;
        at.CopyLocation(viewer);
        at.frame = Frame{};
        at.SetOffset(point);
        // The axes go in as x, y and z: a beam along +y comes with side +x and up +z, which is no
        // rotation at all.
        at.frame.rotation.SetFromAxes(side, forward, up);
        at.Normalize(false);
        SetEntityPositionIgnoringCells(entity, at, 0);
    }

private:
    InstanceID m_id;
};

void DestroyHeadEntity(BeamHeadEntity* entity)
{
    delete entity;
}

BeamHeadEntity* CreateHeadEntity(std::uint32_t did)
{
    DBObject* description = GetDBObject(did, kEntityDescriptionType);
    if (description == nullptr) return nullptr;
    BeamHeadEntity* head = CreateBeamHeadEntity(description);
    // The description is needed just while the entity is made, so its reference is dropped whether
    // or not that worked.
    description->Release();
    return head;
}

void DestroyParticleEffect(BeamParticleEffect* effect)
{
    delete effect;
}

} // namespace

// Adds up the step from the viewer's block to the entity's, the entity's offset there, and the
// attachment offset turned with the entity. An unturned entity in the viewer's block at (10, 20,
// 0), with height 2, no bone offset and the box centre asked for, gives the point (10, 20, 1).
BeamEntityFrame MakeBeamEntityFrame(const Position& viewer, const Position& entity, float height,
                                    const BeamDesc::Attachment& attachment)
{
    const Quaternion& rotation = entity.GetRotation();
    Vec3 local = attachment.boneOffset;
    if (attachment.useBoundingBoxCenter) local.z += height * 0.5f;
    BeamEntityFrame frame;
    frame.point = viewer.BlockDisplacement(entity) + entity.GetOffset() + rotation.Rotate(local);
    frame.forward = rotation.Rotate(Vec3{0.0f, 1.0f, 0.0f});
    frame.location.CopyLocation(entity);
    return frame;
}

// Borrows the description, which the caller still has to release. A wrong type, no service, a
// negative result or no entity gives null. The caller owns the result, and deleting it requests
// the entity's removal.
BeamHeadEntity* CreateBeamHeadEntity(DBObject* description)
{
    if (description == nullptr || DataTypeRegistry::GetTypeOfDID(description->GetDID()) != kEntityDescriptionType)
        return nullptr;
    InterfaceHolder<EntityService> service = GetEntityService();
    WorldEntity* entity = nullptr;
    if (!service || service->CreateEntity(description, 1, &entity) < 0 || entity == nullptr) return nullptr;
    return new ServiceHeadEntity(entity->instanceID);
}

// Sets pointers and nothing else; a material is loaded when a beam first asks for it.
void InstallSceneBeamServices()
{
    SceneBeamHooks& hooks = GetSceneBeamHooks();
    hooks.findEntityFrame = &FindEntityFrame;
    hooks.loadMaterial = &LoadMaterial;
    hooks.isMaterialReady = &IsMaterialReady;
    hooks.drawPart = &DrawPart;
    hooks.createParticleEffect = &CreateParticleEffect;
    hooks.destroyParticleEffect = &DestroyParticleEffect;
    hooks.createHeadEntity = &CreateHeadEntity;
    hooks.destroyHeadEntity = &DestroyHeadEntity;
}

void ShutdownSceneBeamServices()
{
    // Beams go first, while the hooks that destroy their particles and head entities are still set
    // and their materials still held.
    GetSceneBeamList().DestroyAll();
    for (auto& [did, material] : HeldMaterials())
        material->Release();
    // Without this, LoadMaterial would find the released objects after another install and report
    // them as loaded.
    HeldMaterials().clear();
    SceneBeamHooks& hooks = GetSceneBeamHooks();
    hooks.findEntityFrame = nullptr;
    hooks.loadMaterial = nullptr;
    hooks.isMaterialReady = nullptr;
    hooks.drawPart = nullptr;
    hooks.createParticleEffect = nullptr;
    hooks.destroyParticleEffect = nullptr;
    hooks.createHeadEntity = nullptr;
    hooks.destroyHeadEntity = nullptr;
}

std::uint32_t GetSceneBeamMaterialsHeld()
{
    return static_cast<std::uint32_t>(HeldMaterials().size());
}

// Counts parts, not beams: one drawn with tail, body and head adds three. Shutdown does not reset
// the total.
std::uint64_t CountSceneBeamPartsDrawn()
{
    return g_partsDrawn;
}
