/*
 * Turns places of the game world into shared kit worlds. RegionKey reduces a location to a key,
 * and acquiring, finding and releasing a region go through that key, so locations with equal keys
 * meet in one NavRegion. AcquireRegion builds a world or adds a reference; ReleaseRegion drops one
 * and forgets the region at zero. LoadPathData needs an acquired region: it puts a blob into the
 * kit database of the blob's id, records it in the region's loaded table and creates its jump
 * objects. UnloadPathData and the region's destructor undo that.
 */
#include "engine/shared/navigation/NavigationManager.h"

#include "engine/shared/region/Region.h"

namespace navkit = platform::navkit;

namespace {

NavigationManager* g_navigationManager = nullptr;

bool IsValidInsideKey(const NavRegionKey& k)
{
    return k.region != 0 && k.blockX != kNoBlock && k.blockY != kNoBlock && k.cell != CellInvalid &&
           k.cell != CellOutside;
}

} // namespace

// Valid inside locations get cell 2 and keep their block, so two inside cells of block (3, 4) give
// the same key. Outside locations with an instance below 0x800 lose their block and share one key
// per region and instance; from 0x800 up the block stays in the key.
NavRegionKey RegionKey(const CellLocation& position)
{
    NavRegionKey key{position.region, position.blockX, position.blockY, position.cell, position.instance};
    if (position.IsLocationValid() && position.cell != CellOutside) key.cell = kSharedInsideCell;
    if (key.instance < kFirstPrivateInstance && !IsValidInsideKey(key)) key.blockX = key.blockY = kNoBlock;
    return key;
}

// ---- NavRegion -------------------------------------------------------------------------------

std::uint32_t NavRegion::Release()
{
    // The count is kept in a local because m_refCount is gone once the region deletes itself.
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

NavRegion::~NavRegion()
{
    // Jump objects and blobs are taken out while the world still exists, so the world is deleted
    // last. The blob's id and kit database are read before the entry holding the blob is deleted.
    for (auto& node : loaded) {
        LoadedPathData* entry = node.value;
        for (navkit::JumpObject* jump : entry->jumpObjects) navkit::Delete(jump);
        if (m_world != nullptr && entry->blob) {
            if (navkit::PathDatabase* db = m_world->FindDatabase(PathDataName(entry->blob->key.id).CStr()))
                db->RemoveBlob(entry->blob->GetKitDatabase());
        }
        delete entry;
    }
    loaded.Clear();
    navkit::Delete(m_world);
}

// ---- NavigationManager -----------------------------------------------------------------------

NavigationManager::NavigationManager(const navkit::WorldSettings& settings, NavRegionListener* listener)
    : m_worldSettings(settings), m_listener(listener)
{
}

NavigationManager::~NavigationManager()
{
    for (auto& node : m_regions) {
        NavRegion* region = node.value;
        // Releases until the region deletes itself, whatever references are still out, so a region
        // pointer obtained earlier is dead after this.
        while (region->Release() != 0) {
        }
    }
    m_regions.Clear();
    if (g_navigationManager == this) g_navigationManager = nullptr;
}

NavigationManager* NavigationManager::Instance() { return g_navigationManager; }
void NavigationManager::SetInstance(NavigationManager* manager) { g_navigationManager = manager; }

NavRegion* NavigationManager::FindRegion(const CellLocation& position) const
{
    NavRegion* const* region = m_regions.FindValue(RegionKey(position));
    return region != nullptr ? *region : nullptr;
}

navkit::World* NavigationManager::GetRegionWorld(const CellLocation& position) const
{
    NavRegion* region = FindRegion(position);
    return region != nullptr ? region->GetWorld() : nullptr;
}

bool NavigationManager::AcquireRegion(const CellLocation& position)
{
    const NavRegionKey key = RegionKey(position);
    if (NavRegion* const* existing = m_regions.FindValue(key)) {
        (*existing)->AddRef();
        return true;
    }
    auto* world = navkit::New<navkit::World>(m_worldSettings);
    // Each step runs only if those before it succeeded, and a failure deletes the world before
    // anything enters the table. The time budget is 0.1 * 0.0333, about 0.0033 s.
    bool ok = world->Init(64, 64, 0.1f * kNavigationFrameTime) >= 0;
    ok = ok && world->GetService(1) != nullptr;
    ok = ok && world->GetService(2) != nullptr && world->GetService(2)->Configure(navkit::AvoidanceSettings{}) >= 0;
    ok = ok && world->GetService(3) != nullptr;
    ok = ok && world->GetService(4) != nullptr && world->GetService(4)->Configure(navkit::PerceptionSettings{}) >= 0;
    if (!ok) {
        navkit::Delete(world);
        return false;
    }
    world->SetLayerCount(ReadNavigationSettings().layers.Count());
    // A new region starts with a count of 1, which is the caller's reference, so no AddRef
    // follows.
    m_regions.Insert(key, new NavRegion(world));
    return true;
}

void NavigationManager::ReleaseRegion(const CellLocation& position)
{
    // The key is worked out anew, so the caller must pass a location with the same key as the one
    // it acquired.
    const NavRegionKey key = RegionKey(position);
    NavRegion* const* region = m_regions.FindValue(key);
    if (region == nullptr) return;
    if ((*region)->Release() == 0) m_regions.RemoveAndDelete(key);
}

PathDataDescriptor* NavigationManager::LoadDescriptor(const Position& position)
{
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(PathDataDescriptor::kDataType, position, did) || did == InvalidDID) return nullptr;
    return GetPathDataSource().LoadDescriptor(did);
}

bool NavigationManager::LoadPathData(PathDataBlob* blob, const Position& position)
{
    if (blob == nullptr || !position.IsLocationValid()) return false;
    NavRegion* region = FindRegion(position);
    if (region == nullptr || region->GetWorld() == nullptr) return false;
    // A blob already in this region counts as success, which avoids a second set of jump objects.
    if (region->loaded.Contains(blob)) return true;
    navkit::World* world = region->GetWorld();
    const RefString name = PathDataName(blob->key.id);
    // Blobs with the same id share one database, created by the first of them.
    navkit::PathDatabase* db = world->FindDatabase(name.CStr());
    if (db == nullptr) db = world->CreateDatabase(name.CStr());
    if (db == nullptr) return false;
    if (db->AddBlob(blob->GetKitDatabase()) < 0) return false;
    auto* entry = new LoadedPathData();
    entry->blob = blob;
    if (!region->loaded.Insert(blob, entry)) {
        delete entry;
        return true;
    }
    // Runs after the insert, so the jump objects belong to an entry that UnloadPathData can find.
    CreateJumpObjects(*region, *blob, *entry);
    return true;
}

void NavigationManager::CreateJumpObjects(NavRegion& region, const PathDataBlob& blob, LoadedPathData& entry)
{
    const navkit::BlobDatabase* kit = blob.GetKitDatabase();
    if (kit == nullptr) return;
    // Jump ids count up from the shifted DID: 0x12345 starts at 0x1234500.
    std::uint32_t id = blob.GetDID() << 8;
    const RefString name = PathDataName(blob.key.id);
    for (const navkit::JumpCandidate& c : kit->JumpCandidates()) {
        auto* jump = navkit::New<navkit::JumpObject>(
            navkit::JumpInfo{name.CStr(), c.start, c.end, blob.key.height, blob.key.radius, 0, c.kind == 2, id++});
        entry.jumpObjects.push_back(jump);
        jump->Activate(region.GetWorld());
    }
}

// A null world means every region. The blob is read again for the next region after an entry is
// deleted, so the caller must keep it alive throughout the call.
bool NavigationManager::UnloadPathData(const PathDataBlob* blob, const navkit::World* world)
{
    bool changed = false;
    for (auto& node : m_regions) {
        NavRegion* region = node.value;
        if (world != nullptr && region->GetWorld() != world) continue;
        LoadedPathData* const* found = region->loaded.FindValue(blob);
        if (found == nullptr) continue;
        LoadedPathData* entry = *found;
        navkit::PathDatabase* db = region->GetWorld()->FindDatabase(PathDataName(blob->key.id).CStr());
        if (db == nullptr) continue;
        db->RemoveBlob(blob->GetKitDatabase());
        for (navkit::JumpObject*& jump : entry->jumpObjects) {
            navkit::Delete(jump);
            jump = nullptr;
        }
        entry->jumpObjects.clear();
        region->loaded.RemoveAndDelete(blob);
        delete entry;
        changed = true;
    }
    return changed;
}

bool NavigationManager::GetPathDataName(const NavigationEntity& entity, RefString& out) const
{
    // More than a lookup: the selection may load the blob into the entity's region. It returns a
    // reference, which is released once the name is built.
    PathDataBlob* blob = SelectPathDataFor(entity);
    if (blob == nullptr) return false;
    out = PathDataName(blob->key.id);
    blob->Release();
    return true;
}

bool NavigationManager::HasPathData(const NavigationEntity& entity) const
{
    PathDataBlob* blob = SelectPathDataFor(entity);
    if (blob == nullptr) return false;
    blob->Release();
    return true;
}
