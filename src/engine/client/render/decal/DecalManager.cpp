/*
 * Keeps decals in groups keyed by material, render phase and depth bias, and draws each group with
 * one device call. AddDecal finds or creates the group, and Update ages the instances, deletes
 * dead ones and then drops empty groups. PrepareMaterials must run before DrawPhase, because a
 * group starts out not ready and Draw skips it until then. Groups own their instances and their
 * hold on the material, so deleting a group releases both.
 */
#include "engine/client/render/decal/DecalManager.h"

#include <new>

namespace {

// Overwritten by each group's draw and possibly longer than the last one needed, so entries past
// the drawn count are stale.
Buffer<DecalDrawVertex> g_decalDrawVertices;

} // namespace

const Buffer<DecalDrawVertex>& DecalSharedVertices()
{
    return g_decalDrawVertices;
}

DecalGroup::~DecalGroup()
{
    for (DecalInstance* instance : instances) delete instance;
    instances.Clear();
    ReleaseMaterial();
}

void DecalGroup::ReleaseMaterial()
{
    if (materials != nullptr) {
        if (material != nullptr) materials->Release(material);
        // Cancelling matters because the pending request was given this group's address, which is
        // about to become invalid when called from the destructor.
        if (loadRequest != 0) materials->CancelLoad(loadRequest);
    }
    material = nullptr;
    loadRequest = 0;
}

bool DecalGroup::SetKeys(std::uint32_t phase, std::uint32_t bias, std::uint32_t dataId)
{
    renderPhase = phase;
    depthBias = bias;
    materialId = dataId;
    // The old material or pending load is let go before the new lookup overwrites the pointers to
    // it.
    ReleaseMaterial();
    if (materials != nullptr) {
        material = materials->Find(dataId);
        if (material == nullptr) loadRequest = materials->RequestLoad(dataId, this);
    }
    return true;
}

void DecalGroup::OnMaterialLoaded(std::uint32_t dataId)
{
    if (materials == nullptr) return;
    material = materials->Find(dataId);
    loadRequest = 0;
}

bool DecalGroup::Matches(const DecalParams& params) const
{
    if (renderPhase != params.renderPhase || depthBias != params.depthBias) return false;
    if (params.material == 0) return material == nullptr;
    // While the material is still loading, the requested id stands in for it, so decals added
    // meanwhile join the same group.
    return material != nullptr ? material->DataId() == params.material : materialId == params.material;
}

bool DecalGroup::AddDecal(const Position& position, const DecalParams& params, DecalScenePort* scene, double time,
                          std::uint32_t& id)
{
    auto* instance = new (std::nothrow) DecalInstance();
    if (instance == nullptr) return false;
    // Init fails when a timed decal built at once hits nothing. The instance is freed here in that
    // case, since no list owns it yet, and the id already written refers to nothing.
    if (!instance->Init(position, params, scene, time, id) || !instances.Add(instance)) {
        delete instance;
        return false;
    }
    return true;
}

void DecalGroup::Update(double now)
{
    // Compacts in place: survivors slide down over deleted entries and keep their order.
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < instances.Count(); ++i) {
        DecalInstance* instance = instances[i];
        instance->Update(now);
        if (!instance->alive) {
            delete instance;
            continue;
        }
        instances[kept++] = instance;
    }
    instances.SetCount(kept);
}

void DecalGroup::Draw(DecalDevicePort& device, const void* effect, const void* layers, bool link, std::int32_t frame,
                      const CellLocation& renderOrigin)
{
    if (material == nullptr || !ready) return;
    std::uint32_t triangleCount = 0;
    // This pass uses the same test as the emitting pass below, so the buffer size matches what
    // EmitVertices writes.
    for (const DecalInstance* instance : instances)
        if (instance->IsDrawable(frame)) triangleCount += instance->triangles.Count();
    if (triangleCount == 0) return;
    const std::uint32_t vertexCount = triangleCount * 3;
    // The buffer is grown to the exact need; when it cannot grow nothing is written past it.
    if (g_decalDrawVertices.Count() < vertexCount && !g_decalDrawVertices.SetCount(vertexCount)) return;
    std::uint32_t index = 0;
    for (DecalInstance* instance : instances) {
        if (!instance->IsDrawable(frame)) continue;
        instance->EmitVertices(g_decalDrawVertices.Data(), index, frame, renderOrigin);
    }
    device.SetDepthBiasLevel(depthBias);
    // The count comes from the vertices actually written. It cannot be read from the instances
    // now, because single-frame decals have cleared their triangles.
    device.DrawTriangles(*material, effect, layers, link, index / 3, g_decalDrawVertices.Data());
    // Puts the level back to 0 so that the group's bias does not carry over to later drawing.
    device.SetDepthBiasLevel(0);
}

bool DecalManager::AddDecal(const Position& position, const DecalParams& params, DecalScenePort* scene, double now,
                            std::uint32_t& id)
{
    DecalGroup* group = nullptr;
    for (DecalGroup* candidate : groups) {
        if (candidate->Matches(params)) {
            group = candidate;
            break;
        }
    }
    if (group == nullptr) {
        group = new (std::nothrow) DecalGroup(materials);
        if (group == nullptr) return false;
        group->SetKeys(params.renderPhase, params.depthBias, params.material);
        if (!groups.Add(group)) {
            delete group;
            return false;
        }
    }
    // If this fails for a new group, the empty group stays in the list until the next Update
    // removes it.
    return group->AddDecal(position, params, scene, now, id);
}

// Searches linearly through the groups. The returned pointer stays owned by its group and may
// dangle after the next Update or DeleteAll.
bool DecalManager::FindDecal(std::uint32_t id, DecalInstance*& out) const
{
    for (const DecalGroup* group : groups) {
        for (DecalInstance* instance : group->instances) {
            if (instance->id == id) {
                out = instance;
                return true;
            }
        }
    }
    out = nullptr;
    return false;
}

void DecalManager::RemoveDecal(std::uint32_t id)
{
    DecalInstance* instance = nullptr;
    // Only marks the decal dead; Update does the deleting, so the lists do not change here. An
    // unknown id is ignored.
    if (FindDecal(id, instance)) instance->Reset();
}

void DecalManager::Update(double now)
{
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < groups.Count(); ++i) {
        DecalGroup* group = groups[i];
        group->Update(now);
        // Runs after the group's own update, so a group whose last decal has just expired goes in
        // the same call.
        if (group->instances.IsEmpty()) {
            delete group;
            continue;
        }
        groups[kept++] = group;
    }
    groups.SetCount(kept);
}

void DecalManager::PrepareMaterials()
{
    for (DecalGroup* group : groups) {
        group->ready = true;
        if (group->material != nullptr) {
            // Refreshed first so that CanDraw answers for the current state. A group without a
            // material is marked ready too, but Draw still skips it.
            group->material->RefreshPending();
            group->ready = group->material->CanDraw();
        }
    }
}

// Does not look at material or readiness, so true does not guarantee that DrawPhase will draw
// something.
bool DecalManager::HasDrawable(std::uint32_t phase, std::int32_t frame) const
{
    for (const DecalGroup* group : groups) {
        if (group->renderPhase != phase) continue;
        for (const DecalInstance* instance : group->instances)
            if (instance->IsDrawable(frame)) return true;
    }
    return false;
}

void DecalManager::DrawPhase(DecalDevicePort& device, std::uint32_t phase, const void* effect, const void* layers,
                             bool link, std::int32_t frame, const CellLocation& renderOrigin)
{
    for (DecalGroup* group : groups)
        if (group->renderPhase == phase) group->Draw(device, effect, layers, link, frame, renderOrigin);
}

void DecalManager::DeleteAll()
{
    for (DecalGroup* group : groups) delete group;
    groups.Clear();
}
