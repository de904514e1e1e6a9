#include "engine/client/render/beam/SceneBeamServices.h"

#include <unordered_map>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

namespace {

constexpr std::uint32_t kMaterialInstanceType = 54;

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
    if (!position.IsValid() || !CellLocation::SameRegion(viewer, position)) return false;
    out = MakeBeamEntityFrame(viewer, position, GetEntityHeight(entity), attachment);
    return true;
}

// A material stays held from its first load, so a beam that comes again finds it ready.
bool LoadMaterial(std::uint32_t did)
{
    auto& held = HeldMaterials();
    if (held.count(did) != 0) return true;
    DBObject* material = GetDBObject(did, kMaterialInstanceType);
    if (material == nullptr) return false;
    held.emplace(did, material);
    return true;
}

bool IsMaterialReady(std::uint32_t did)
{
    return HeldMaterials().count(did) != 0;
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
    explicit FactoryBeamParticleEffect(std::uint32_t did)
    {
        m_request = new BeamParticleRequest(this);
        GetParticleFactory().Create(did, m_request);
    }
    ~FactoryBeamParticleEffect() override
    {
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
        placement.first = GetSceneTransformState().viewerPosition;
        placement.first.frame = Frame{};
        placement.first.SetOffset(referencePoint);
        placement.first.Normalize(false);
        placement.second = placement.first;
        placement.opacity = opacity;
        m_handle->SetPosition(placement.first);
        m_handle->colour[3] = opacity;
        m_reference = referencePoint;
        if (system->kind == ParticleSystem::kDescriptionKind)
            static_cast<PSDescParticleSystem*>(system)->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
        else if (auto* fork = dynamic_cast<CoreForkParticleSystem*>(system); fork != nullptr)
            fork->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
    }
    bool IsSuspended() const override { return System() == nullptr || !System()->IsLoaded(); }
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
        for (EmitterInstance* emitter : static_cast<PSDescParticleSystem*>(system)->emitters)
            if (emitter != nullptr) emitter->EmitParticle(now, time, point);
    }

    ParticleSystem* System() const { return m_handle != nullptr ? m_handle->system : nullptr; }

private:
    BeamParticleRequest* m_request = nullptr;
    ParticleSystemHandle* m_handle = nullptr;
    Vec3 m_reference;
};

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

void DestroyParticleEffect(BeamParticleEffect* effect)
{
    delete effect;
}

} // namespace

BeamEntityFrame MakeBeamEntityFrame(const Position& viewer, const Position& entity, float height,
                                    const BeamDesc::Attachment& attachment)
{
    const Quaternion& rotation = entity.GetRotation();
    Vec3 local = attachment.boneOffset;
    if (attachment.useBoundingBoxCenter) local.z += height * 0.5f;
    BeamEntityFrame frame;
    frame.point = viewer.BlockDisplacement(entity) + entity.GetOffset() + rotation.Rotate(local);
    frame.forward = rotation.Rotate(Vec3{0.0f, 1.0f, 0.0f});
    return frame;
}

void InstallSceneBeamServices()
{
    SceneBeamHooks& hooks = GetSceneBeamHooks();
    hooks.findEntityFrame = &FindEntityFrame;
    hooks.loadMaterial = &LoadMaterial;
    hooks.isMaterialReady = &IsMaterialReady;
    hooks.createParticleEffect = &CreateParticleEffect;
    hooks.destroyParticleEffect = &DestroyParticleEffect;
}

void ShutdownSceneBeamServices()
{
    GetSceneBeamList().DestroyAll();
    for (auto& [did, material] : HeldMaterials())
        material->Release();
    HeldMaterials().clear();
    SceneBeamHooks& hooks = GetSceneBeamHooks();
    hooks.findEntityFrame = nullptr;
    hooks.loadMaterial = nullptr;
    hooks.isMaterialReady = nullptr;
    hooks.createParticleEffect = nullptr;
    hooks.destroyParticleEffect = nullptr;
}

std::uint32_t GetSceneBeamMaterialsHeld()
{
    return static_cast<std::uint32_t>(HeldMaterials().size());
}
