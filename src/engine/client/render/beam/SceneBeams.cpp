/*
 * Runs one beam list for the whole scene. The list calls back through a single ports object, which
 * forwards to whichever hooks are installed or answers from the scene transform state and the
 * frame clock. Hooks are looked up again on each call, so installing or removing them takes effect
 * at once. In a frame, UpdateSceneBeams advances the list and DrawSceneBeams then renders it. The
 * hooks, ports, list and last update time are function-local statics, created on first use.
 */
#include "engine/client/render/beam/SceneBeams.h"

#include "core/time/Clock.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "platform/crt/MsRand.h"

namespace {

class DevicePorts final : public BeamEffectPorts {
public:
    bool FindEntityFrame(std::uint64_t entity, const BeamDesc::Attachment& attachment, BeamEntityFrame& out) override
    {
        const SceneBeamHooks& h = GetSceneBeamHooks();
        return h.findEntityFrame != nullptr && h.findEntityFrame(entity, attachment, out);
    }
    bool LoadMaterial(std::uint32_t did) override
    {
        const SceneBeamHooks& h = GetSceneBeamHooks();
        return h.loadMaterial != nullptr && h.loadMaterial(did);
    }
    bool IsMaterialReady(std::uint32_t did) override
    {
        // Here a missing hook means yes, so readiness holds nothing up; the load hook above means
        // no when missing.
        const SceneBeamHooks& h = GetSceneBeamHooks();
        return h.isMaterialReady == nullptr || h.isMaterialReady(did);
    }
    BeamParticleEffect* CreateParticleEffect(std::uint32_t did) override
    {
        const SceneBeamHooks& h = GetSceneBeamHooks();
        return h.createParticleEffect != nullptr ? h.createParticleEffect(did) : nullptr;
    }
    void DestroyParticleEffect(BeamParticleEffect* effect) override
    {
        const SceneBeamHooks& h = GetSceneBeamHooks();
        if (h.destroyParticleEffect != nullptr) h.destroyParticleEffect(effect);
    }
    BeamHeadEntity* CreateHeadEntity(std::uint32_t did) override
    {
        const SceneBeamHooks& h = GetSceneBeamHooks();
        return h.createHeadEntity != nullptr ? h.createHeadEntity(did) : nullptr;
    }
    void DestroyHeadEntity(BeamHeadEntity* entity) override
    {
        const SceneBeamHooks& h = GetSceneBeamHooks();
        if (h.destroyHeadEntity != nullptr) h.destroyHeadEntity(entity);
    }
    // The beams' points are offsets from the viewer's block, the space the view is built in.
    bool IsBoxVisible(const Vec3& boxMin, const Vec3& boxMax) override
    {
        const SceneTransformState& state = GetSceneTransformState();
        // ToDeviceForm changes its argument in place, so it works on a copy and the shared view
        // stays as it was.
        RenderMatrix view = state.currentView;
        ToDeviceForm(view);
        FrustumPlanes frustum;
        frustum.Build(state.viewerPosition.GetOffset(), view, state.currentProjection);
        return frustum.ClassifyBox(boxMin, boxMax) != 0;
    }
    bool IsSpaceCurrent(const CellLocation& space) override
    {
        const Position& viewer = GetSceneTransformState().viewerPosition;
        // Without a valid viewer position no space counts as current.
        return viewer.IsValid() && space.region == viewer.region && space.instance == viewer.instance &&
               IsUsableRegion(space.region);
    }
    CellLocation CameraLocation() override
    {
        CellLocation camera;
        camera.CopyLocation(GetSceneTransformState().viewerPosition);
        return camera;
    }
    void BeginDraw() override
    {
        SceneTransformState& state = GetSceneTransformState();
        // The origin is kept in one slot, so BeginDraw and EndDraw must come in pairs and must not
        // nest: a second BeginDraw would overwrite the origin to restore.
        m_origin.CopyLocation(state.renderOrigin);
        SetRenderOrigin(state.viewerPosition);
        SetWorldTransform(IdentityRenderMatrix());
    }
    void EndDraw() override { SetRenderOrigin(m_origin); }
    void DrawPart(std::uint32_t material, const BeamVertex* vertices, std::uint32_t primitives) override
    {
        // The hook's result is ignored: once a hook is installed, the plain draw below is not
        // tried, even if the hook drew nothing.
        const SceneBeamHooks& h = GetSceneBeamHooks();
        if (h.drawPart != nullptr) {
            h.drawPart(material, vertices, primitives);
            return;
        }
        RenderDevice* device = GetCurrentRenderDevice();
        constexpr std::uint32_t kTriangleList = 4;
        if (device != nullptr)
            device->DrawFromMemory(kTriangleList, primitives, vertices, BeamEffect::kVertexFormat, sizeof(BeamVertex));
    }
    double Now() override { return FrameTimeSeconds.load(); }
    float Random() override
    {
        // Scales to 0..1, and 1 itself is reached when Next returns kRandMax.
        return static_cast<float>(m_rand.Next()) / static_cast<float>(platform::MsRand::kRandMax);
    }

private:
    platform::MsRand m_rand;
    CellLocation m_origin;
};

DevicePorts& Ports()
{
    static DevicePorts ports;
    return ports;
}

double& LastUpdate()
{
    // A negative value marks that no update has run yet.
    static double last = -1.0;
    return last;
}

} // namespace

SceneBeamHooks& GetSceneBeamHooks()
{
    static SceneBeamHooks hooks;
    return hooks;
}

BeamEffectList& GetSceneBeamList()
{
    // Ports() finishes construction before the list does, so at exit the list is destroyed first
    // and its ports still exist while it goes.
    static BeamEffectList list(Ports());
    return list;
}

BeamManager& GetSceneBeamManager()
{
    return GetSceneBeamList();
}

void UpdateSceneBeams()
{
    const double now = FrameTimeSeconds.load();
    double& last = LastUpdate();
    // The first update advances by 0 instead of the whole clock value; later, 10.0 followed by
    // 10.016 gives 0.016. Subtracting as doubles before narrowing keeps small steps exact on a
    // large clock.
    const float dt = last < 0.0 ? 0.0f : static_cast<float>(now - last);
    last = now;
    GetSceneBeamList().Update(dt);
    GetSceneBeamList().CheckMaterials();
}

void DrawSceneBeams(const Vec3& camera)
{
    GetSceneBeamList().Render(camera);
}
