/*
 * Holds the drawing state of core-run emitters and turns the shared particle batch into draw
 * calls. ComputeFacing and SetBlendMode find their binding through the core system's userData and
 * mark it dirty on a change; FlushBatch then lets SelectMaterial settle the material pair and
 * texture before it draws and empties the batch. The ParticleCore functions keep a single memory
 * block alive by a user count, and rely on the operations installed in Ops.
 */
#include "engine/client/render/particle/ForkEmitterBinding.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/particle/ParticleSystem.h"

namespace {

constexpr float kBindingTolerance = 0.0002f;

// Reads column c of the upper three rows with the second and third swapped, so an identity view
// gives (0, 0, 1) for column 1.
Vec3 ViewColumn(const std::array<float, 16>& m, int c) { return {m[c], m[8 + c], m[4 + c]}; }
Vec3 TransformRow(const float* m, int r) { return {m[4 * r], m[4 * r + 1], m[4 * r + 2]}; }

Vec3 SwapYZNormalised(const Vec3& v) { return Vec3{v.x, v.z, v.y}.Normalized(); }

} // namespace

ForkBatchState& GetForkBatchState()
{
    static ForkBatchState state;
    return state;
}

std::array<float, 16>& ParticleViewMatrix()
{
    static std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return m;
}

HRESULT ForkEmitterBinding::QueryInterface(REFIID iid, void** out)
{
    if (iid == kCreationCallbackId || iid == IID_Base) {
        AddRef();
        if (out != nullptr) *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

// The count starts at 1 for the creator. The destructor is private, so a binding has to be made
// with new and ends here.
std::uint32_t ForkEmitterBinding::Release()
{
    const std::uint32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

// Running out of memory still answers true but leaves effectBlock null, so a caller must test
// effectBlock and not rely on the result alone.
bool ForkEmitterBinding::CreateCoreEffect()
{
    if (coreSystem == nullptr || holder == nullptr || holder->GetDataBlock() == nullptr) return false;
    try {
        effectSlot.assign(kEffectBlockBytes, 0);
    } catch (const std::bad_alloc&) {
        effectBlock = nullptr;
        return true;
    }
    // effectBlock points into the vector's storage; resizing effectSlot afterwards would leave it
    // dangling.
    effectBlock = effectSlot.data();
    holder->InitEffect(effectBlock, coreSystem);
    holder->AttachDescription(effectBlock);
    return true;
}

void ForkEmitterBinding::DetachCoreSystem(ForkCoreSystem* system)
{
    // The comparison keeps a late detach of an earlier system from dropping the one now attached.
    if (coreSystem == system) coreSystem = nullptr;
}

void ForkEmitterBinding::SetOrientation(const Vec3& a0, const Vec3& a1, const Vec3& a2)
{
    const std::array<Vec3, 3> next{a0, a1, a2};
    bool same = true;
    for (std::size_t i = 0; i < 3 && same; ++i)
        same = std::fabs(next[i].x - axes[i].x) <= kBindingTolerance &&
               std::fabs(next[i].y - axes[i].y) <= kBindingTolerance &&
               std::fabs(next[i].z - axes[i].z) <= kBindingTolerance;
    // The old axes stay when the change is within tolerance, so slow drift adds up against them
    // until it counts as a change instead of being lost step by step.
    if (same) return;
    axes = next;
    dirty = true;
}

void ForkEmitterBinding::ComputeFacing(ForkCoreSystem& system, std::uint32_t descriptionFlags)
{
    ForkEmitterBinding* binding = system.userData;
    if (binding == nullptr) return;
    const float* t = system.GetTransform();
    const std::array<float, 16>& v = ParticleViewMatrix();
    const Vec3 up = ViewColumn(v, 1);
    const Vec3 r0 = TransformRow(t, 0), r1 = TransformRow(t, 1), r2 = TransformRow(t, 2);
    // The cases match only when exactly one of the masked bits is set. Flags 0x8 give the first
    // fixed frame, but 0x18 matches no case and falls to the camera-facing default.
    switch (descriptionFlags & 0x7880078u) {
    case 0x8: binding->SetOrientation({0, 0, 1}, {0, 1, 0}, {1, 0, 0}); break;
    case 0x10: binding->SetOrientation({0, 0, 1}, {1, 0, 0}, {0, 1, 0}); break;
    case 0x20: binding->SetOrientation({0, 1, 0}, {1, 0, 0}, {0, 0, 1}); break;
    case 0x40: binding->SetOrientation(r0, r2, r1); break;
    // The cross product makes the middle axis perpendicular to both the transform row and the
    // view's up, so the sprite keeps to its row while turning with the camera.
    case 0x800000: binding->SetOrientation(r0, r0.Cross(up), up); break;
    case 0x1000000: binding->SetOrientation(r1, r1.Cross(up), up); break;
    case 0x2000000: binding->SetOrientation(r2, r2.Cross(up), up); break;
    default: binding->SetOrientation(ViewColumn(v, 2), ViewColumn(v, 0), up); break;
    }
}

void ForkEmitterBinding::SetBlendMode(ForkCoreSystem& system, std::uint32_t mode)
{
    ForkEmitterBinding* binding = system.userData;
    if (binding == nullptr || binding->blendMode == mode) return;
    binding->blendMode = mode;
    binding->dirty = true;
}

void ForkEmitterBinding::SetTextureName(RefString name)
{
    if (name == m_textureName) return;
    m_textureName = name;
    dirty = true;
}

// A clean binding returns at once, so replacing an entry of pairs takes effect only after dirty is
// set again.
void ForkEmitterBinding::SelectMaterial()
{
    if (!dirty) return;
    if (blendMode == 2) {
        // Mode 2 stays dirty, so the next flush selects its pair again.
        current = pairs[2];
        return;
    }
    // The range check guards the array index below. An empty pair makes FlushBatch refuse the
    // draw.
    if (blendMode >= kBlendModes) {
        current = {};
        return;
    }
    current = pairs[blendMode];
    // An incomplete pair leaves the binding dirty, so the next flush looks again for a material
    // filled in meanwhile.
    if (current.drawObject == nullptr || current.material == nullptr) return;
    for (auto& pass : current.material->passes) {
        if (pass == nullptr || pass->stages.empty() || pass->stages.front() == nullptr) continue;
        RenderTexture* texture = holder != nullptr ? holder->LookupEffectTexture(GetTextureName()) : nullptr;
        // The texture is written into the material itself, so bindings that share a material
        // overwrite each other's choice.
        pass->stages.front()->SetTextureObject(texture);
    }
    dirty = false;
}

void ForkEmitterBinding::Stop(double frameTime)
{
    // Later calls change nothing, so stopAge keeps the time of the first stop: frame time 12.5
    // with an owner started at 10 gives 2.5.
    if (stopped) return;
    if (coreSystem != nullptr) coreSystem->SetStateBits(ForkCoreSystem::kStopEmitting, true);
    if (effectBlock != nullptr && holder != nullptr) holder->SetEmitterBit(effectBlock, false);
    stopped = true;
    stopAge = frameTime - (owner != nullptr ? owner->startTime : 0.0);
}

// An empty batch counts as success even without a system. The two refusals below keep the batched
// counts, while a shape that cannot be drawn discards them.
bool ForkEmitterBinding::FlushBatch(ForkCoreSystem* system)
{
    ForkBatchState& batch = GetForkBatchState();
    if (batch.vertexCount == 0) return true;
    ForkEmitterBinding* binding = system != nullptr ? system->userData : nullptr;
    if (binding == nullptr) return false;
    binding->SelectMaterial();
    if (binding->current.drawObject == nullptr && binding->current.material == nullptr) return false;
    std::uint32_t primitives = 0, indices = batch.indexCount;
    ForkBatchTarget::IndexKind kind = ForkBatchTarget::kQuadIndices;
    bool drawable = false;
    if (binding->renderShape == 0 || binding->renderShape == 1) {
        // Four vertices make a quad of two primitives, so 8 vertices give 4.
        primitives = batch.vertexCount / 2;
        drawable = true;
    } else if (binding->renderShape == 2 && batch.vertexCount > 4 && batch.indexCount > 12) {
        // The size checks above keep both unsigned subtractions from wrapping. For example, 8
        // vertices and 36 indices become 8 primitives and 24 indices, three for each primitive.
        primitives = 2 * batch.vertexCount - 8;
        indices -= 12;
        kind = ForkBatchTarget::kStripIndices;
        drawable = true;
    }
    if (drawable && batch.target != nullptr) {
        static constexpr float kTint[4] = {1, 1, 1, 1};
        static constexpr float kConstant[4] = {0, 0, 0, 1};
        batch.target->DrawIndexedWithMaterial(4, indices, primitives, batch.vertexCount, kind, binding->current,
                                              kTint, kConstant, ParticleFrameTimer(), binding->outputWords.data());
    }
    batch.vertexCount = 0;
    batch.indexCount = 0;
    return drawable;
}

// Builds a row-vector matrix from the placement with y and z swapped, and puts the holder's matrix
// in front of it.
void ForkEmitterBinding::ComputeTransform(float* out) const
{
    Vec3 a0, a1, a2;
    placement.GetRotation().GetAxes(a0, a1, a2);
    a0 = SwapYZNormalised(a0);
    // This negation is undone by minusA1, so the third row ends up as the swapped axis with its
    // own sign.
    a1 = SwapYZNormalised(a1) * -1.0f;
    a2 = SwapYZNormalised(a2);
    const Vec3& p = placement.GetOffset();
    // Scales that are zero, tiny or negative count as 1, which keeps the divisions below finite.
    const auto factor = [](float s) { return s < 1.1920929e-7f ? 1.0f : s; };
    // The scale components are swapped along with the offset: offset (2, 4, 9) with scale (1, 2,
    // 3) gives (2, 3, 2).
    const Vec3 o{p.x / factor(scale[0]), p.z / factor(scale[2]), p.y / factor(scale[1])};
    const Vec3 minusA1 = a1 * -1.0f;
    const float b[16] = {a0.x, a0.y, a0.z, 0, a2.x, a2.y, a2.z, 0, minusA1.x, minusA1.y, minusA1.z, 0, o.x, o.y, o.z, 1};
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* m = holder != nullptr ? holder->GetMatrix() : kIdentity;
    // out is written while m is still being read, so it must not be the holder's own matrix.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = m[4 * i] * b[c] + m[4 * i + 1] * b[4 + c] + m[4 * i + 2] * b[8 + c] + m[4 * i + 3] * b[12 + c];
}

// ---- particle core memory --------------------------------------------------------------------

ParticleCore::CoreState& ParticleCore::State()
{
    static CoreState state;
    return state;
}

ParticleCoreOps& ParticleCore::Ops()
{
    static ParticleCoreOps ops;
    return ops;
}

bool ParticleCore::StartForRender()
{
    CoreState& s = State();
    if (s.block != nullptr) return false;
    const ParticleCoreOps& ops = Ops();
    // Ops must be installed before the start; without a size function only the reserve is
    // allocated.
    const std::uint64_t need = ops.computeMemorySize != nullptr ? ops.computeMemorySize(kSystems, kEmitters, kParticles) : 0;
    const std::uint64_t size = need + kRunningReserve;
    // The user is counted before the allocation, so a failed start still has to be matched by
    // ReleaseUser.
    ++s.users;
    s.block = std::malloc(size);
    if (s.block == nullptr) return false;
    s.size = size;
    return ops.startup == nullptr || ops.startup(s.block, size) == 0;
}

void ParticleCore::ReleaseUser()
{
    CoreState& s = State();
    if (--s.users > 0) return;
    s.users = 0;
    if (s.block == nullptr) return;
    // The core works inside the block, so it is shut down before the memory goes.
    if (Ops().shutdown != nullptr) Ops().shutdown();
    std::free(s.block);
    s.block = nullptr;
    s.size = 0;
}

// Frees the block without calling shutdown and also forgets the installed operations.
void ParticleCore::ResetForTesting()
{
    CoreState& s = State();
    std::free(s.block);
    s = {};
    Ops() = {};
}

// A count equal to the capacity is accepted; a larger one leaves the buffer as it was. Both change
// flags are raised even when the count stays the same.
bool SetUsedIndexCount(ParticleIndexBuffer& buffer, std::uint32_t count)
{
    if (count > buffer.capacity) return false;
    buffer.usedCount = count;
    buffer.changeFlags[0] = 1;
    buffer.changeFlags[1] = 1;
    return true;
}
