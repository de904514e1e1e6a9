/*
 * Sets up the shared buffers that particles are drawn through, collects the systems placed in the
 * current frame and issues their draws. Without Init a draw finds no vertex buffer and sends
 * nothing. DrawParticlePass gathers and sorts the systems, then calls Draw on each; a description
 * system fills the one vertex buffer and sends batches for its placements to the current draw
 * target. Because the buffer is shared, a system's vertices last just until the next system fills
 * it, so filling and drawing must stay together.
 */
#include "engine/client/render/particle/ParticleRenderBuffers.h"

#include <algorithm>

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/NormalColourVertex.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialPassDraw.h"
#include "engine/client/render/particle/ForkEmitterBinding.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"

namespace {

// Primitive counts passed with this type are triangles, so a quad of four vertices counts as two.
constexpr std::uint32_t kTriangleList = 4;

// Looks the batch's material up for the length of one draw. Material 0, or a lookup that gives
// null, goes on as a draw without an instance.
class DeviceParticleTarget final : public ParticleDrawTarget {
public:
    bool DrawBatch(const ParticleBatch& batch) override
    {
        MaterialInstance* instance = batch.material != 0 ? GetDBObjectAs<MaterialInstance>(batch.material) : nullptr;
        const bool drew = DrawParticleBatchWithMaterial(batch, instance);
        // The reference is given back after the draw, which still uses the instance.
        if (instance != nullptr) instance->Release();
        return drew;
    }
};

// With no render device a plain VertexBuffer is made instead, so the setup can still run.
VertexBuffer* MakeVertexBuffer()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->CreateVertexBuffer() : new VertexBuffer();
}

IndexBuffer* MakeIndexBuffer()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->CreateIndexBuffer() : new IndexBuffer();
}

// A static 16-bit index buffer holding exactly the pattern; null when it cannot be made.
IndexBuffer* MakePatternBuffer(std::vector<std::uint16_t>& source)
{
    IndexBuffer* buffer = MakeIndexBuffer();
    if (buffer == nullptr) return nullptr;
    const auto count = static_cast<std::uint32_t>(source.size());
    // The buffer is filled from the caller's own vector, which has to stay alive and unresized as
    // long as the buffer does; a local copy would not do.
    if (!buffer->Init(count, IndexBuffer::kStatic) || !buffer->Fill(count, source.data(), true, nullptr)) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

} // namespace

bool DrawParticleBatchWithMaterial(const ParticleBatch& batch, MaterialInstance* instance)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || batch.vertices == nullptr || batch.indices == nullptr) return false;
    // Wrapped as a callable so that the material path can repeat the same indexed draw for its
    // passes.
    const auto draw = [&]() {
        return device->DrawIndexedPrimitive(kTriangleList, *batch.vertices, batch.firstVertex, batch.vertexCount,
                                            *batch.indices, batch.startIndex, batch.primitiveCount);
    };
    if (instance == nullptr) return draw();
    return DrawWithMaterialPasses(*device, *instance, batch.tint, batch.frameTime, draw);
}

// The static is built on the first call, so the accessors work before Init and see empty pointers.
ParticleRenderBuffers::Resources& ParticleRenderBuffers::State()
{
    static Resources resources;
    return resources;
}

ParticleDrawTarget& ParticleRenderBuffers::GetDrawTarget()
{
    static DeviceParticleTarget device;
    ParticleDrawTarget* target = State().target;
    return target != nullptr ? *target : device;
}

// Needs room for 73728 indices. Quad 1 becomes 4,5,6 and 4,6,7; the last quad ends at vertex 4 *
// 8191 + 3 = 32767, which is the last vertex of the buffer and still fits 16 bits.
void ParticleRenderBuffers::WriteQuadPattern(std::uint16_t* out)
{
    for (std::uint32_t q = 0; q < kQuads; ++q) {
        const auto b = static_cast<std::uint16_t>(4 * q);
        const std::uint16_t six[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                      b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
        std::copy(six, six + 6, out + 6 * q);
    }
    // The tail after index 49152 simply counts 0, 1, 2 and so on up to 24575, so plain triangles
    // can be drawn from the same index buffer.
    for (std::uint32_t i = 0; i < kQuadIndices - kTriangleStart; ++i)
        out[kTriangleStart + i] = static_cast<std::uint16_t>(i);
}

// Quad 0 becomes 2,1,0 and 1,2,3. Its triangles share the edge 1-2 where the quad pattern's share
// 0-2, so vertices laid round the outline would give overlapping triangles here.
void ParticleRenderBuffers::WriteReversedQuadPattern(std::uint16_t* out)
{
    for (std::uint32_t q = 0; q < kQuads; ++q) {
        const auto b = static_cast<std::uint16_t>(4 * q);
        const std::uint16_t six[6] = {
            static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 1), b,
            static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
        std::copy(six, six + 6, out + 6 * q);
    }
}

// The base moves on by one vertex per group of six, not four: group 0 is 0,2,1,2,3,1 and group 1
// is 1,3,2,3,4,2. Neighbouring groups therefore share vertices, and the highest index is 8191 + 3
// = 8194.
void ParticleRenderBuffers::WriteStripPattern(std::uint16_t* out)
{
    for (std::uint32_t i = 0; i < kQuads; ++i) {
        const auto b = static_cast<std::uint16_t>(i);
        const std::uint16_t six[6] = {b,
                                      static_cast<std::uint16_t>(b + 2),
                                      static_cast<std::uint16_t>(b + 1),
                                      static_cast<std::uint16_t>(b + 2),
                                      static_cast<std::uint16_t>(b + 3),
                                      static_cast<std::uint16_t>(b + 1)};
        std::copy(six, six + 6, out + 6 * i);
    }
}

bool ParticleRenderBuffers::Init()
{
    Resources& s = State();
    if (s.setupCounter != 0) return false;
    // Set before anything is made, so after a failure part way IsSetUp answers true and a further
    // Init does nothing until Shutdown has run.
    s.setupCounter = 1;
    s.vertices = MakeVertexBuffer();
    if (s.vertices == nullptr || !s.vertices->Init(kVertices, NormalColourVertex::kFormat, VertexBuffer::kDynamic))
        return false;
    // Sized first because the pattern writers store through a raw pointer and do not grow the
    // vector.
    s.quadSource.assign(kQuadIndices, 0);
    WriteQuadPattern(s.quadSource.data());
    if ((s.quads = MakePatternBuffer(s.quadSource)) == nullptr) return false;
    s.reversedSource.assign(kPatternIndices, 0);
    WriteReversedQuadPattern(s.reversedSource.data());
    if ((s.reversed = MakePatternBuffer(s.reversedSource)) == nullptr) return false;
    s.stripSource.assign(kPatternIndices, 0);
    WriteStripPattern(s.stripSource.data());
    if ((s.strips = MakePatternBuffer(s.stripSource)) == nullptr) return false;
    // The core is started here just when nobody else has done so, and coreStarted records that
    // Shutdown has a user to give back. A block that exists after the call counts as started even
    // if the call answered false.
    if (ParticleCore::GetBlock() == nullptr)
        s.coreStarted = ParticleCore::StartForRender() || ParticleCore::GetBlock() != nullptr;
    return true;
}

void ParticleRenderBuffers::Shutdown()
{
    Resources& s = State();
    // The live systems belong to their holders (effects components, beams, the world
    // renderer): they are left alone, and draw nothing until the buffers exist again. The
    // handed-over systems have no holder but the die-out handles, which go.
    std::vector<ParticleSystemHandle*>& handles = GetParticleHandleList();
    // Counting down keeps the indices still to be visited valid if destroying a handle takes it
    // out of the list.
    for (std::size_t i = handles.size(); i-- > 0;)
        if (handles[i] != nullptr && handles[i]->system != nullptr && handles[i]->system->handedOver)
            DestroyEffectHandle(i);
    s.setupCounter = 0;
    // After a failed Init some of these are null, which delete accepts. The source vectors are
    // emptied further down, once the buffers that were filled from them are gone.
    delete s.vertices;
    delete s.quads;
    delete s.reversed;
    delete s.strips;
    s.vertices = nullptr;
    s.quads = s.reversed = s.strips = nullptr;
    s.quadSource.clear();
    s.reversedSource.clear();
    s.stripSource.clear();
    if (s.coreStarted && ParticleCore::GetBlock() != nullptr) ParticleCore::ReleaseUser();
    s.coreStarted = false;
}

void CollectParticlePass(bool videoPost, std::uint32_t frame, double now, std::vector<ParticleSystem*>& out)
{
    out.clear();
    std::vector<ParticleSystem*>& systems = GetParticleRegistry().systems;
    for (std::size_t i = systems.size(); i-- > 0;) {
        ParticleSystem* s = systems[i];
        if (s != nullptr && s->UsesVideoPost() == videoPost && s->GetVisibleFrame() == frame) out.push_back(s);
    }
    // Handles of live systems are reached through the registry above; only the handed-over
    // systems are the die-out list's own.
    std::vector<ParticleSystemHandle*>& handles = GetParticleHandleList();
    for (std::size_t i = handles.size(); i-- > 0;) {
        const ParticleSystemHandle* h = handles[i];
        if (h == nullptr || h->system == nullptr || !h->system->handedOver) continue;
        // A handle without a scene node has nothing to be culled by, so it passes this test.
        if (h->node != nullptr && !h->node->IsVisibleInCurrentView()) continue;
        ParticleSystem* s = h->system;
        if (s->stopRequested && now - s->stopTime > ParticleSystem::kStopLinger) continue;
        if (s->IsFinished() || s->UsesVideoPost() != videoPost || s->GetVisibleFrame() != frame) continue;
        out.push_back(s);
    }
    // Ascending order, because the pass draws from the back. Equal priorities keep their
    // collection order, which ran backwards: registered systems A, B of one priority are collected
    // as B, A and drawn as A, B. Handed-over systems are collected last and so are drawn before
    // live ones of equal priority.
    std::stable_sort(out.begin(), out.end(), [](ParticleSystem* a, ParticleSystem* b) {
        return a->GetSortingPriority() < b->GetSortingPriority();
    });
}

std::uint32_t DrawParticlePass(bool videoPost)
{
    // Kept between calls to reuse its storage; the collection clears it first.
    static std::vector<ParticleSystem*> work;
    ParticleRenderBuffers::Counts& counts = ParticleRenderBuffers::GetCounts();
    ++counts.passes;
    CollectParticlePass(videoPost, DeviceFrameCounter(), ParticleFrameClock(), work);
    std::uint32_t drawn = 0;
    for (std::size_t i = work.size(); i-- > 0;)
        if (work[i]->Draw()) ++drawn;
    counts.systemsDrawn += drawn;
    return drawn;
}

// ---- drawing a description system ------------------------------------------------------------

bool PSDescParticleSystem::Draw()
{
    const std::uint32_t frame = DeviceFrameCounter();
    if (visibleFrame != frame || placements.empty()) return false;
    // Marks the placements as used, so a second Draw in the frame returns false. A later Place in
    // the same frame then counts as a new frame: it clears the old placements and ticks again.
    visibleFrame = 0xFFFFFFFFu;
    if (desc == nullptr || desc->Material == 0) return false;
    bool any = false;
    for (const ParticlePlacement& p : placements) {
        const std::array<float, 3> scale = desc->ScaleType == 1 ? p.scale : std::array<float, 3>{1.0f, 1.0f, 1.0f};
        if (DrawPlacement(!desc->WorldSpace, p, p.second, scale, p.secondaryScale, p.opacity)) any = true;
    }
    // Reached when all placements lie beyond the fade distance. Tick does nothing while paused,
    // which saves the simulation until DrawPlacement finds the system in range again.
    if (!any) paused = true;
    return any;
}

// Answers false just for a placement beyond StopFade. Other outcomes, even with no vertices or a
// failed lock, answer true and so keep the system from being paused.
bool PSDescParticleSystem::DrawPlacement(bool notWorldSpace, const ParticlePlacement& placement,
                                         const Position& emitterPos, const std::array<float, 3>& scale,
                                         const std::array<float, 3>& secondaryScale, float opacity)
{
    SceneTransformState& transforms = GetSceneTransformState();
    if (!noDistanceFade) {
        const float d = GetSceneTransformState().viewerPosition.DistanceTo(emitterPos);
        if (d > desc->StopFade) return false;
        const float range = desc->StopFade - desc->StartFade;
        // With StartFade 10 and StopFade 20, a distance of 15 halves the opacity. A range near
        // zero would divide by almost nothing, so the opacity then stays whole right up to
        // StopFade.
        if (d > desc->StartFade && range > 0.0002f) opacity *= 1.0f - (d - desc->StartFade) / range;
    }
    if (paused) {
        // Cleared before the call, since Tick returns at once while paused.
        paused = false;
        Tick();
    }
    const std::uint32_t frame = DeviceFrameCounter();
    VertexBuffer* buffer = ParticleRenderBuffers::GetVertexBuffer();
    ParticleRenderBuffers::Counts& counts = ParticleRenderBuffers::GetCounts();
    // One fill serves all placements of the frame; they differ in matrix and opacity. The frame is
    // noted before the lock, so a failed lock is not tried again for the next placement.
    if (lastFilledFrame != frame) {
        lastFilledFrame = frame;
        verticesWritten = quadVertices = 0;
        void* data = nullptr;
        constexpr std::uint32_t kBytes = ParticleRenderBuffers::kVertices * sizeof(NormalColourVertex);
        if (buffer != nullptr && buffer->Lock(0, kBytes, kLockDiscard, data) == 0 && data != nullptr) {
            static const std::array<float, 3> kOne{1.0f, 1.0f, 1.0f};
            // Object-space systems get their scale from the world matrix below, so their vertices
            // are written at scale 1; applying it here too would count it twice.
            FillVertices(transforms.currentView.data(), notWorldSpace ? kOne : scale,
                         notWorldSpace ? kOne : secondaryScale, static_cast<NormalColourVertex*>(data),
                         ParticleRenderBuffers::kVertices);
            buffer->Unlock();
            ++counts.fills;
        }
    }
    if (verticesWritten == 0 || buffer == nullptr) return true;
    SetRenderOrigin(notWorldSpace ? static_cast<const CellLocation&>(emitterPos)
                                  : static_cast<const CellLocation&>(placement.first));
    // The vertices were filled with the view matrix, so its inverse goes into the world matrix to
    // cancel it.
    const RenderMatrix inverseView = InvertRenderMatrixOrIdentity(transforms.currentView);
    RenderMatrix place = IdentityRenderMatrix();
    Vec3 translation = transforms.renderOriginOffset;
    if (notWorldSpace) {
        // Steps of five reach elements 0, 5 and 10, the diagonal of the 4x4 matrix.
        for (std::size_t axis = 0; axis < 3; ++axis)
            place[axis * 5] = scale[axis] * secondaryScale[axis];
        translation = translation + emitterPos.frame.origin;
    }
    place[12] = translation.x;
    place[13] = translation.y;
    place[14] = translation.z;
    SetDeviceWorldMatrix(MultiplyRenderMatrices(inverseView, place));
    ParticleBatch batch;
    batch.vertices = buffer;
    batch.indices = ParticleRenderBuffers::GetQuadIndices();
    batch.material = desc->Material;
    batch.tint = {1.0f, 1.0f, 1.0f, opacity};
    batch.frameTime = ParticleFrameTimer();
    ParticleDrawTarget& target = ParticleRenderBuffers::GetDrawTarget();
    const auto issue = [&](std::uint32_t start, std::uint32_t primitives, std::uint32_t first, std::uint32_t count) {
        batch.startIndex = start;
        batch.primitiveCount = primitives;
        batch.firstVertex = first;
        batch.vertexCount = count;
        // Batches the target refuses are left out of the counts.
        if (!target.DrawBatch(batch)) return;
        ++counts.drawCalls;
        counts.primitives += primitives;
    };
    const std::uint32_t quads = quadVertices;
    // With 8 quad vertices and 6 triangle vertices, this issues 4 triangles from index 0, and the
    // next call issues 2 from index 49152 with first vertex 8.
    if (quads > 0) issue(0, quads / 4 * 2, 0, quads);
    if (verticesWritten > quads)
        issue(ParticleRenderBuffers::kTriangleStart, (verticesWritten - quads) / 3, quads, verticesWritten - quads);
    return true;
}
