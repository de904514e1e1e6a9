/*
 * Turns the placements in a fully loaded block's data into static objects and lights, and replaces
 * the block's terrain collision bodies when its terrain data changes. Three process-wide settings
 * steer this: the scene host that takes the contents, the mode query that permits building them,
 * and the physics port that does the body work. BuildContents fills the two vectors and then
 * offers them to the scene; ReleaseContents undoes both and also runs from the destructor.
 * RefreshTerrainPhysics drives the port in a fixed order and ends by refreshing the objects that
 * are in the scene.
 */
#include "engine/client/ccell/ClientLandBlock.h"

#include <new>

#include "core/log/LogSystem.h"

#include "engine/client/ccell/CEnvCell.h"
#include "engine/client/entity/LightSource.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"

namespace {
// Null means the built-in holder port; GetTerrainPhysicsPort makes that substitution, so callers
// need no null check.
TerrainPhysicsPort* g_terrainPhysics = nullptr;
LandBlockSceneHost* g_sceneHost = nullptr;
// Null counts as a "no" in BuildContents, but without the log line that an installed query
// answering false produces.
LandBlockContentsMode g_contentsMode = nullptr;

// Placement kinds as EntityTypeHelpers::GetCreationType reports them; BuildContents passes over
// every other kind.
constexpr std::uint32_t kStaticPlacement = 2;
constexpr std::uint32_t kLightPlacement = 9;
constexpr std::uint32_t kStaticLayer = 16;
constexpr std::uint32_t kLightLayer = 4;
} // namespace

namespace {

// Terrain bodies through the block's collision holder: the bodies the engine made from the
// block's surface meshes when it loaded in full are replaced in place.
class HolderTerrainPhysics final : public TerrainPhysicsPort {
public:
    // The code itself is ignored here. What counts is that the block has data and a collision
    // host, because the methods below dereference both without checking; call them only after this
    // has returned true.
    bool AcceptsCode(LandBlock& block, std::uint32_t) override
    {
        return block.landBlockData != nullptr && block.collisionHost != nullptr;
    }
    bool HasShape(LandBlock& block, int shape) override { return Surface(block, shape) != nullptr; }
    bool AllowsSecondBody(LandBlock& block) override { return block.landBlockData->HasSecondarySurface(); }
    void DestroyBody(LandBlock& block, int body) override
    {
        // Body 0 is the primary handle and any other number the secondary one. A handle of 0 means
        // there is no body.
        std::uintptr_t& handle = body == 0 ? block.primaryCollision : block.secondaryCollision;
        if (handle == 0) return;
        // The body leaves the host's world before it is destroyed, and the handle is zeroed last,
        // so a second call returns early instead of destroying it twice.
        block.collisionHost->Remove(handle);
        block.collisionHost->DestroySurfaceCollision(handle);
        handle = 0;
    }
    void CreateBody(LandBlock& block, int body, std::uint32_t) override
    {
        const SurfaceMesh* surface = Surface(block, body);
        if (surface == nullptr) return;
        std::uintptr_t& handle = body == 0 ? block.primaryCollision : block.secondaryCollision;
        // The stored handle is overwritten without a look at its old value, so DestroyBody has to
        // run first or the previous body can no longer be reached.
        handle = block.collisionHost->CreateSurfaceCollision(*block.landBlockData, *surface,
                                                             static_cast<std::uint32_t>(body));
        // A zero handle means no body was created; it is not added, and a later DestroyBody then
        // has nothing to do.
        if (handle != 0) block.collisionHost->Add(handle);
    }
    void RebuildTerrainObject(LandBlock& block) override { block.collisionHost->PublishNewObjects(); }
    void RunFollowUp(LandBlock& block) override { block.collisionHost->NoteChanged(); }

private:
    static const SurfaceMesh* Surface(LandBlock& block, int shape)
    {
        // A block without a mesh has no shapes at all, which turns a body refresh into a no-op
        // that still counts as accepted.
        if (block.mesh == nullptr) return nullptr;
        return shape == 0 ? block.mesh->GetPrimaryMesh() : block.mesh->GetSecondaryMesh();
    }
};
HolderTerrainPhysics g_holderPhysics;

} // namespace

void SetLandBlockSceneHost(LandBlockSceneHost* host)
{
    g_sceneHost = host;
}

LandBlockSceneHost* GetLandBlockSceneHost()
{
    return g_sceneHost;
}

void SetLandBlockContentsMode(LandBlockContentsMode query)
{
    g_contentsMode = query;
}

LandBlockContentsMode GetLandBlockContentsMode()
{
    return g_contentsMode;
}

void SetTerrainPhysicsPort(TerrainPhysicsPort* port)
{
    g_terrainPhysics = port;
}

TerrainPhysicsPort* GetTerrainPhysicsPort()
{
    return g_terrainPhysics != nullptr ? g_terrainPhysics : &g_holderPhysics;
}

TerrainPhysicsPort& GetHolderTerrainPhysics()
{
    return g_holderPhysics;
}

// The lights are raw pointers that the vector does not free, so they are released here while the
// members still exist.
ClientLandBlock::~ClientLandBlock()
{
    ReleaseContents();
}

EnvCell* ClientLandBlock::CreateEnvCell()
{
    return new CEnvCell();
}

bool ClientLandBlock::BuildContents()
{
    // False covers a block not loaded in full as well as one already built, which lets
    // GetOrCreateLandBlock call this on every lookup without duplicating contents.
    if (m_contentsBuilt || loadMode != kFull) return false;
    if (g_contentsMode == nullptr || !g_contentsMode()) {
        // Said once: every block of a run takes the same way, and the run's log shows which.
        static bool said = false;
        if (!said && g_contentsMode != nullptr) {
            said = true;
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "ClientLandBlock: block (%u, %u, %u) builds no contents: the data cache does not load "
                             "in place, its placements come in as streamed objects\n",
                             static_cast<unsigned>(location.region), static_cast<unsigned>(location.blockX),
                             static_cast<unsigned>(location.blockY));
        }
        return false;
    }
    // Set before the placements are read, so a block with none also counts as built. Only
    // ReleaseContents resets it.
    m_contentsBuilt = true;
    if (lbi != nullptr && lbi->entitySet != nullptr) {
        for (const EntityDesc& placement : lbi->entitySet->descs) {
            const std::uint32_t kind = EntityTypeHelpers::GetCreationType(placement);
            if (kind == kStaticPlacement) {
                LandBlockStaticObject object;
                object.id = placement.RTIID;
                object.position.CopyLocation(location);
                object.position.frame = placement.frame;
                object.position.Normalize(false);
                placement.CollectProperties(object.properties);
                object.ownFlag = placement.flagA;
                staticObjects.push_back(std::move(object));
            } else if (kind == kLightPlacement) {
                auto* light = new (std::nothrow) LightSource();
                // A failed allocation costs this one light; the remaining placements are still
                // processed.
                if (light == nullptr) continue;
                light->worldPosition = Position();
                light->worldPosition.CopyLocation(location);
                // The light's world position names the block's outside cell, while its place
                // within the block is kept separately in localPosition.
                light->worldPosition.cell = CellOutside;
                light->localPosition = placement.frame.origin;
                PropertyCollection properties;
                placement.CollectProperties(properties);
                light->ApplyProperties(properties);
                // The vector now holds the pointer until ReleaseContents calls Release on it.
                lights.push_back(light);
            }
        }
    }
    // Adding to the scene waits until staticObjects has stopped growing: the host receives a
    // reference to each element, and a push_back could move them all.
    if (g_sceneHost != nullptr) {
        std::size_t objectsIn = 0, lightsIn = 0;
        for (LandBlockStaticObject& object : staticObjects) {
            // The mode passed along is 1 for an object with ownFlag set and 3 otherwise. Objects
            // already in the scene are counted but not added again.
            if (!object.inScene)
                object.inScene = g_sceneHost->AddObjectToScene(object, kStaticLayer, object.ownFlag ? 1 : 3);
            objectsIn += object.inScene ? 1 : 0;
        }
        for (LightSource* light : lights) {
            // Whether a light got in is judged by its sceneEntry, not by the call's return value,
            // so a host must set that field when it adds one.
            if (light->sceneEntry == nullptr) g_sceneHost->AddLightToScene(*light, kLightLayer, 3);
            lightsIn += light->sceneEntry != nullptr ? 1 : 0;
        }
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ClientLandBlock: block (%u, %u, %u) adds %zu of %zu static objects and %zu of %zu lights "
                         "to the scene\n",
                         static_cast<unsigned>(location.region), static_cast<unsigned>(location.blockX),
                         static_cast<unsigned>(location.blockY), objectsIn, staticObjects.size(), lightsIn,
                         lights.size());
    }
    return true;
}

void ClientLandBlock::ReleaseContents()
{
    for (LandBlockStaticObject& object : staticObjects)
        if (object.inScene && g_sceneHost != nullptr) g_sceneHost->RemoveObjectFromScene(object);
    staticObjects.clear();
    for (LightSource* light : lights) {
        // Every light goes to the host, even one whose sceneEntry is null, so a host has to cope
        // with lights it never took. Removal comes before Release because the host still needs the
        // object.
        if (g_sceneHost != nullptr) g_sceneHost->RemoveLightFromScene(*light);
        light->Release();
    }
    lights.clear();
    m_contentsBuilt = false;
}

// Returns false only when the port refuses the code. An accepted code with no case below, such as
// 2, changes nothing and still returns true.
bool ClientLandBlock::RefreshTerrainPhysics(std::uint32_t code)
{
    TerrainPhysicsPort* physics = GetTerrainPhysicsPort();
    if (!physics->AcceptsCode(*this, code)) return false;
    switch (code) {
    case 1:
    case 11:
    case 13: {
        // Both shapes are queried before any body is touched, and the answers also decide whether
        // the later steps run.
        const bool shape0 = physics->HasShape(*this, 0);
        const bool shape1 = physics->HasShape(*this, 1);
        if (shape0) {
            physics->DestroyBody(*this, 0);
            physics->CreateBody(*this, 0, 0);
        }
        if (shape1) {
            // The old second body goes even if the data no longer allows one; only its replacement
            // depends on AllowsSecondBody.
            physics->DestroyBody(*this, 1);
            if (physics->AllowsSecondBody(*this)) physics->CreateBody(*this, 1, 1);
        }
        if (!shape0 && !shape1) return true;
        // Runs after both bodies are replaced, so the rebuild and the follow-up see the new ones.
        // With a primary shape only, the order is destroy 0, create 0, rebuild, follow-up, scene
        // refresh.
        physics->RebuildTerrainObject(*this);
        physics->RunFollowUp(*this);
        if (g_sceneHost != nullptr)
            for (LandBlockStaticObject& object : staticObjects)
                if (object.inScene) g_sceneHost->RefreshObjectInScene(object);
        break;
    }
    case 3:
    case 4:
    case 6: physics->RunFollowUp(*this); break;
    // Code 12 only swaps the bodies: no rebuild, follow-up or scene refresh comes after it.
    case 12:
        if (physics->HasShape(*this, 0)) {
            physics->DestroyBody(*this, 0);
            physics->CreateBody(*this, 0, 0);
        }
        if (physics->HasShape(*this, 1)) {
            physics->DestroyBody(*this, 1);
            physics->CreateBody(*this, 1, 1);
        }
        break;
    default: break;
    }
    return true;
}
