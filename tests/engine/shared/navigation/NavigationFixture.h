// A navigation manager over the two-room mesh placed in landblock (10, 20) of region 1: room A
// spans offsets x 20..30, the door 30..32 at y 24..26, room B 32..42; y 20..30. The place's
// descriptor lists one outside variant (id 0x1A2B, radius 0.5, height 2, kind 1) whose blob
// is that mesh. Database objects come from an in-memory source; line of sight and the ground
// snap from a recording double.
#pragma once

#include <map>

#include <gtest/gtest.h>

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/navigation/MorvaneKynEntity.h"
#include "engine/shared/navigation/NavigationManager.h"
#include "engine/shared/navigation/PathData.h"
#include "engine/shared/region/Region.h"
#include "platform/navkit/TwoRooms.h"

namespace navigation_test {

// Offsets count from the block's own corner, so the same x and y in another block is another
// place. The result is an outside position; a test makes it an inside one by writing cell, e.g.
// 0x100.
inline Position BlockPosition(float x, float y, float z = 0.0f, std::uint8_t bx = 10, std::uint8_t by = 20)
{
    Position p;
    p.SetOutside(1, bx, by, 0);
    p.SetOffset(Vec3(x, y, z));
    return p;
}

class MemoryPathDataSource final : public PathDataSource {
public:
    // Each map entry owns one reference, released here. A test that takes an object out of a map
    // has to release it itself.
    ~MemoryPathDataSource()
    {
        for (auto& [did, d] : descriptors) d->Release();
        for (auto& [did, b] : blobs) b->Release();
    }
    // The caller gets a reference of its own to release while the map keeps its one. An unknown
    // did gives null, and misses are counted as well as hits.
    PathDataDescriptor* LoadDescriptor(DID did) override
    {
        ++descriptorLoads;
        auto it = descriptors.find(did);
        if (it == descriptors.end()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
    PathDataBlob* LoadBlob(DID did) override
    {
        auto it = blobs.find(did);
        if (it == blobs.end()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
    std::map<DID, PathDataDescriptor*> descriptors;
    std::map<DID, PathDataBlob*> blobs;
    int descriptorLoads = 0;
};

class RecordingWorldServices final : public NavigationWorldServices {
public:
    bool LineOfSight(const Position&, const Position&) override
    {
        ++sightChecks;
        return sight;
    }
    void SnapToGround(Position&, float reach) override
    {
        ++snaps;
        lastReach = reach;
    }
    bool sight = true;
    int sightChecks = 0;
    int snaps = 0;
    float lastReach = 0.0f;
};

class FakeNavEntity final : public NavigationEntity {
public:
    Position GetPosition() const override { return position; }
    float GetRadius() const override { return radius; }
    float GetHeight() const override { return height; }
    Vec3 GetFacing() const override { return facing; }
    // Without motion the out parameter is left unwritten. With velocity (2, 0, 0) and dt 0.5 the
    // displacement is (1, 0, 0).
    bool GetMotion(float dt, Vec3& displacement) const override
    {
        if (!hasMotion) return false;
        displacement = velocity * dt;
        return true;
    }
    std::uint32_t GetNavClass() const override { return navClass; }
    InstanceID GetInstanceID() const override { return id; }
    bool IsNavigationEnabled() const override { return navigationEnabled; }

    // The defaults stand in room A, clear of the door's y range, with the radius and height of the
    // fixture's variant, so that variant matches exactly.
    Position position = BlockPosition(22, 28);
    float radius = 0.5f;
    float height = 2.0f;
    Vec3 facing{0.0f, 1.0f, 0.0f};
    bool hasMotion = false;
    Vec3 velocity;
    std::uint32_t navClass = 0;
    InstanceID id = 0x12345678ABull;
    bool navigationEnabled = true;
};

// The caller, or the source map it is stored in, must release the returned reference. Clone gives
// the blob its own bytes, since the vector may be a temporary. The result of FinishLoad is not
// checked, so bytes the kit cannot read still give a blob, only without a database.
inline PathDataBlob* MakeBlob(const PathDataKey& key, const std::vector<std::uint8_t>& bytes)
{
    PathDataBlob* blob = PathDataBlob::Create();
    blob->key = key;
    blob->data = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
    blob->FinishLoad();
    return blob;
}

class NavigationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry serves the whole process and TearDown leaves it in place, so later tests
        // reuse it.
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        SetPathDataSource(&source);
        SetNavigationWorldServices(&services);
        SetNavigationClock(&FixtureClock);
        s_clock = 100.0;
        ASSERT_TRUE(WorldCell::MakeCellDataID(PathDataDescriptor::kDataType, BlockPosition(0, 0), descriptorDid));
        // The mesh takes world coordinates: blocks are 160 wide, so block (10, 20) starts at
        // (1600, 3200) and the added 20 puts room A at offset 20.
        AddDescriptor(descriptorDid, {{0.5f, 2.0f, 0x1A2B, 1, false}},
                      {navkit_test::TwoRoomsBlob(1600.0f + 20.0f, 3200.0f + 20.0f)});
    }
    void TearDown() override
    {
        NavigationManager::SetInstance(nullptr);
        SetPathDataSource(nullptr);
        SetNavigationWorldServices(nullptr);
        SetNavigationClock(nullptr);
    }
    // Keys and bytes pair up by index, and a key without bytes gets an entry but no blob. The DID
    // is set first because ComposeBlobId derives the blob ids from it.
    void AddDescriptor(DID did, const std::vector<PathDataKey>& keys, const std::vector<std::vector<std::uint8_t>>& bytes)
    {
        PathDataDescriptor* d = PathDataDescriptor::Create();
        d->SetDID(did);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            d->entries.push_back(PathDataEntry{keys[i], {}});
            if (i < bytes.size()) source.blobs[ComposeBlobId(*d, static_cast<std::uint32_t>(i))] = MakeBlob(keys[i], bytes[i]);
        }
        source.descriptors[did] = d;
    }
    NavigationManager& CreateManager(const platform::navkit::WorldSettings& settings = {},
                                     NavRegionListener* listener = nullptr)
    {
        manager = std::make_unique<NavigationManager>(settings, listener);
        NavigationManager::SetInstance(manager.get());
        return *manager;
    }
    static double FixtureClock() { return s_clock; }

    static inline double s_clock = 100.0;
    MemoryPathDataSource source;
    RecordingWorldServices services;
    // Declared after source and services so that it is destroyed before them, while the blobs its
    // regions loaded are still held.
    std::unique_ptr<NavigationManager> manager;
    DID descriptorDid = InvalidDID;
};

} // namespace navigation_test
