// Static world data hot paths, each beside the alternative it is measured against:
//   - making a streamed-in landblock ready (read, derived data, both normals, scenes) against
//     a memcpy of its stored bytes (the floor);
//   - HashNoise and the terrain scene hash against a 32-bit xorshift;
//   - reading a landblock's instance data with 200 cell records and 500 descriptions;
//   - the mesh's triangle queries against a brute-force scan of its 2,048 triangles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/region/terrain/TerrainDesc.h"

namespace {

using RegionBytes = std::vector<std::uint8_t>;

// Serializes an object under a declared version and returns its own copy of the bytes, because the
// slice refers to an archive that ends with this function. The version must be declared before
// Serialize runs, and a reader has to declare the same tag and version to parse the result.
template <class T> RegionBytes WriteVersioned(T& object, std::uint32_t tag, std::uint32_t version)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    archive.DeclareVersion(tag, version);
    object.Serialize(archive);
    const BufferSlice slice = archive.GetWrittenSlice();
    return RegionBytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// A region with a terrain description, a scene table, water, and one block's attributes.
struct RegionWorld {
    // The cache is constructed on this store, so the store has to exist first and stay in place
    // while the cache is used.
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;

    // Sets up the registry, the cache and the type caches first, then fills the store with
    // serialized objects. Each object is built in memory only to be written out, and is released
    // once its bytes are stored.
    RegionWorld()
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterRegionDataTypes();
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
        cache->SetMasterDIDMap(0x28000000);
        dbtest::DIDMapContent master;
        // The ids form a chain: the master map leads from kMapSelector to 0x28000011, that map
        // leads from region 1 to 0x0F000001, and the region's slots lead to the scene, terrain and
        // water descriptions. Changing an id in one place breaks the chain unless the matching Put
        // and SetDID change too.
        master.dids1 = {{Region::kMapSelector, 0x28000011}};
        store.Put(0x28000000, dbtest::WriteDIDMap(0x28000000, master));
        dbtest::DIDMapContent regions;
        regions.dids1 = {{1, 0x0F000001}};
        store.Put(0x28000011, dbtest::WriteDIDMap(0x28000011, regions));
        auto* region = new Region();
        region->SetDID(0x0F000001);
        region->descMaps[Region::kSceneDescSlot].Insert(0u, DID{0x11000001});
        region->descMaps[Region::kTerrainDescSlot].Insert(0u, DID{0x12000001});
        region->descMaps[Region::kWaterDescSlot].Insert(0u, DID{0x16000001});
        store.Put(0x0F000001, dbtest::WriteObject(*region, 38));
        region->Release();
        auto* scenes = new SceneDesc();
        scenes->SetDID(0x11000001);
        // Scene ids start at 1, and each entry gets three choices with distinct data ids: id 2
        // with c = 1 gives 0x02000000 + 32 + 1 = 0x02000021.
        for (std::uint32_t id = 1; id <= 4; ++id) {
            auto entry = std::make_unique<SceneDescEntry>();
            entry->sceneId = id;
            for (std::uint32_t c = 0; c < 3; ++c) {
                auto choice = std::make_unique<SceneChoice>();
                choice->sceneDataId = 0x02000000 + id * 16 + c;
                entry->choices.push_back(std::move(choice));
            }
            // The total is set by hand to go with the three choices added above, so changing their
            // number means revisiting this value.
            entry->totalWeight = 3.0f;
            scenes->entries.push_back(std::move(entry));
        }
        store.Put(0x11000001, dbtest::WriteObject(*scenes));
        scenes->Release();
        auto* terrain = new TerrainDesc();
        terrain->SetDID(0x12000001);
        // Terrain indices 0 to 3 cover the low values that StoredBlock puts into its terrain
        // words. Each terrain gets four scenes whose first member runs from 1 to 4, the same range
        // as the scene ids stored above.
        for (std::uint32_t t = 0; t < 4; ++t) {
            auto entry = std::make_unique<TerrainEntry>();
            entry->terrainIndex = t;
            for (std::uint32_t s = 0; s < 4; ++s)
                entry->scenes.push_back(std::make_unique<TerrainScene>(TerrainScene{s + 1, 0, s}));
            terrain->terrains.push_back(std::move(entry));
        }
        store.Put(0x12000001, dbtest::WriteObject(*terrain));
        terrain->Release();
        auto* water = new WaterDesc();
        water->SetDID(0x16000001);
        // These two keys are the ones the block attributes below are filed under, 20 under key 11
        // and 0 under key 12, so both places have to change together.
        water->heightLayerKey = 11;
        water->typeLayerKey = 12;
        water->types.push_back(std::make_unique<WaterType>());
        store.Put(0x16000001, dbtest::WriteObject(*water, 38));
        water->Release();
        auto* attributes = new BlockAttributeTable();
        attributes->SetDID(0x80110203);
        attributes->attributes.Insert(11u, std::uint8_t{20});
        attributes->attributes.Insert(12u, std::uint8_t{0});
        store.Put(attributes->GetDID(), dbtest::WriteObject(*attributes));
        attributes->Release();
    }
};

RegionWorld& TheRegionWorld()
{
    // Built on the first call and shared by the later ones, so the cache and type registration
    // happen once however many benchmarks ask for it.
    static RegionWorld world;
    return world;
}

// Builds one landblock with repeatable pseudo-random heights and returns its stored bytes. The
// seed is fixed, so the benchmark that parses the block, the memcpy floor and the mesh fixtures
// all work from the same content.
RegionBytes StoredBlock()
{
    auto* block = new LandBlockData();
    block->SetDID(0x80010203);
    std::uint32_t seed = 12345;
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 12 bits of the seed give 0 to 4095, so heights lie between 20000 and 24095 and
        // fit in 16 bits. The first step turns 12345 into 87628868, whose top bits are 83, for a
        // height of 20083; its bit 8 is clear, so the first flag is 0.
        block->primaryHeights.samples[i] = static_cast<std::uint16_t>(20000 + (seed >> 20));
        block->vertexFlags[i] = (seed & 0x100) != 0 ? 0x80 : 0;
    }
    // Combines a low part from 0 to 3 with a part from 0 to 2 shifted up by eight bits: i = 5
    // gives 1 | (2 << 8) = 0x201.
    for (std::uint32_t i = 0; i < kTerrainGridSize; ++i)
        block->terrainWords[i] = (i % 4) | ((i % 3) << 8);
    block->primaryLayer.cellAttributes.assign(kCellAttributeCount, 1);
    const RegionBytes bytes = WriteVersioned(*block, LandBlockData::kVersionTag, 6);
    block->Release();
    return bytes;
}

void BM_LandBlockReady(benchmark::State& state)
{
    // The descriptions must be reachable before the block is processed, and building them here
    // keeps that cost out of the timed loop.
    TheRegionWorld();
    const RegionBytes bytes = StoredBlock();
    for (auto _ : state) {
        // A new block in each pass means no derived data is left over from the last one; its
        // allocation and release are part of the measured time.
        auto* block = new LandBlockData();
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.DeclareVersion(LandBlockData::kVersionTag, 6);
        block->Serialize(archive);
        // The steps build on each other: the stored fields are read first, then the derived data
        // is prepared, and the normals and scenes are computed last.
        block->PrepareDerivedData();
        block->ComputeNormals(false);
        block->ComputeNormals(true);
        block->ComputeScenes();
        benchmark::DoNotOptimize(block->scenes.data());
        block->Release();
    }
}
BENCHMARK(BM_LandBlockReady);

void BM_LandBlockMemcpyFloor(benchmark::State& state)
{
    const RegionBytes bytes = StoredBlock();
    RegionBytes copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Forces the copied bytes to count as used, otherwise the compiler could drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LandBlockMemcpyFloor);

// 289 draws each, like one block's scene pass.
void BM_HashNoise(benchmark::State& state)
{
    for (auto _ : state) {
        // Summing the draws and handing over only the total keeps each call needed without adding
        // a memory barrier per draw.
        float sum = 0.0f;
        for (std::int32_t x = 0; x < 17; ++x)
            for (std::int32_t y = 0; y < 17; ++y)
                sum += HashNoise(x + 160, y + 320, 7);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HashNoise);

void BM_TerrainSceneFraction(benchmark::State& state)
{
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::uint32_t x = 0; x < 17; ++x)
            for (std::uint32_t y = 0; y < 17; ++y)
                sum += TerrainSceneFraction(x + 160, y + 320);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TerrainSceneFraction);

void BM_Xorshift32(benchmark::State& state)
{
    // The state must not start at zero, because xorshift maps zero to itself and would then
    // produce nothing else. It carries on from pass to pass, and each draw depends on the one
    // before, unlike the coordinate hashes above.
    std::uint32_t s = 2463534242u;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < 289; ++i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            // Scales the upper 16 bits to the range from 0 up to but not including 1; an upper
            // half of 32768 gives 0.5.
            sum += static_cast<float>(s >> 16) / 65536.0f;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Xorshift32);

// Builds instance data in which many records refer to a common pool of cell lists, then returns
// its serialized bytes.
RegionBytes StoredInstanceData()
{
    auto* lbi = new LBI();
    lbi->SetDID(0x80210203);
    lbi->sharedLists = std::make_shared<LBISharedLists>();
    for (std::uint16_t c = 0; c < 200; ++c) {
        auto record = std::make_shared<LBICellRecord>();
        record->structureDataID = 0x01000000u + c;
        record->packed = true;
        record->links.resize(4);
        for (CellLink& link : record->links)
            link.cells = {static_cast<std::uint16_t>(0x100 + c)};
        // The pair repeats after 140 records, the least common multiple of 20 and 7, so record 140
        // asks for the same {0, 30} as record 0. Record 25 asks for {5, 34}.
        const std::uint16_t key = lbi->sharedLists->FindOrAddList(
            {static_cast<std::uint16_t>(c % 20), static_cast<std::uint16_t>(c % 7 + 30)}, false);
        record->visibleCells.Set({static_cast<std::uint16_t>(0x100 + c)}, lbi->sharedLists, 0xFFFF);
        // Replaces the keys left by Set with the one found above, so the record refers to the
        // pooled list, and sharedKey holds the same value.
        record->visibleCells.keys = {key};
        record->sharedKey = key;
        // Keys run from 0x100 to 0x1C7 without repeats, so all 200 records are kept.
        lbi->cellRecords.Insert(static_cast<std::uint16_t>(0x100 + c), record);
    }
    for (std::uint32_t i = 0; i < 500; ++i) {
        EntityDesc desc(7, 0x70000000u + i % 10);
        desc.RTIID = 0x0110203000000000ull + i;
        // Spreads the origins over the block: i = 499 gives x = 499 % 160 = 19 and y = 499 / 4 %
        // 160 = 124.
        desc.frame.origin = Vec3(static_cast<float>(i % 160), static_cast<float>(i / 4 % 160), 1.0f);
        lbi->entitySet->descs.push_back(desc);
    }
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    // Two versions are declared because the links have a tag of their own beside that of the
    // container; the reading side declares the same pair.
    archive.DeclareVersion(EntityLink::kVersionTag, 2);
    archive.DeclareVersion(LBI::kVersionTag, 2);
    lbi->Serialize(archive);
    const BufferSlice slice = archive.GetWrittenSlice();
    lbi->Release();
    // The slice refers to the archive, not to the released object, so the bytes are still there to
    // be copied.
    return RegionBytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

void BM_ReadInstanceData(benchmark::State& state)
{
    const RegionBytes bytes = StoredInstanceData();
    for (auto _ : state) {
        auto* lbi = new LBI();
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.DeclareVersion(EntityLink::kVersionTag, 2);
        archive.DeclareVersion(LBI::kVersionTag, 2);
        lbi->Serialize(archive);
        benchmark::DoNotOptimize(lbi->cellRecords.Count());
        lbi->Release();
    }
    // Reporting bytes here and in the memcpy benchmark lets the two be compared as throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadInstanceData);

void BM_ReadInstanceDataMemcpyFloor(benchmark::State& state)
{
    const RegionBytes bytes = StoredInstanceData();
    RegionBytes copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadInstanceDataMemcpyFloor);

// Holds a parsed block and the mesh built over it for the length of one benchmark; setup happens
// before the timed loop.
struct MeshFixture {
    LandBlockData* block = nullptr;
    std::unique_ptr<LandBlockMesh> mesh;
    MeshFixture()
    {
        TheRegionWorld();
        const RegionBytes bytes = StoredBlock();
        block = new LandBlockData();
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.DeclareVersion(LandBlockData::kVersionTag, 6);
        block->Serialize(archive);
        mesh = std::make_unique<LandBlockMesh>(block);
        mesh->LoadMesh(false, false);
    }
    // The mesh was built from the block, so it has to go first. Left to the member destructors, it
    // would be destroyed only after this body had already released the block.
    ~MeshFixture() { mesh.reset(), block->Release(); }
};

// Advances the caller's seed twice and returns a point with x and y from 0 up to but not including
// 160. The shift binds tighter than the mask, so bits 8 to 23 are used: 0x8000 there gives 80.
// Starting from the same seed, two benchmarks get the same sequence of points.
Vec3 QueryPoint(std::uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    const float x = static_cast<float>(s >> 8 & 0xFFFF) / 65536.0f * 160.0f;
    s = s * 1664525u + 1013904223u;
    const float y = static_cast<float>(s >> 8 & 0xFFFF) / 65536.0f * 160.0f;
    return Vec3(x, y, 100.0f);
}

// Tests a point against a triangle seen from above, ignoring z. Equal signs of the three cross
// products mean inside for either winding, and zero counts, so edges belong to the triangle. For
// (0,0), (4,0), (0,4) and the point (1,1) they are 4, 8 and 4.
bool InTriangle2D(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c)
{
    auto edge = [](const Vec3& u, const Vec3& v, const Vec3& q) {
        return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
    };
    const float e0 = edge(a, b, p), e1 = edge(b, c, p), e2 = edge(c, a, p);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

void BM_GetTriangleAt(benchmark::State& state)
{
    MeshFixture f;
    std::uint32_t s = 7;
    SurfaceTriangle t;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.mesh->GetTriangleAt(QueryPoint(s), t));
}
BENCHMARK(BM_GetTriangleAt);

void BM_GetTriangleAtBruteForce(benchmark::State& state)
{
    MeshFixture f;
    const SurfaceMesh& m = *f.mesh->primary;
    std::uint32_t s = 7;
    for (auto _ : state) {
        const Vec3 p = QueryPoint(s);
        // The triangle count stands for no hit, since it is one past the last valid index.
        std::size_t found = m.triangles.size();
        for (std::size_t i = 0; i < m.triangles.size(); ++i) {
            const SurfaceTriangle& t = m.triangles[i];
            if (InTriangle2D(p, m.vertices[t.v[0]], m.vertices[t.v[1]], m.vertices[t.v[2]])) {
                // The scan ends at the first match, so its cost depends on where the triangle sits
                // in the list; on a shared edge the lower index wins.
                found = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GetTriangleAtBruteForce);

void BM_GetTrianglesNear(benchmark::State& state)
{
    MeshFixture f;
    std::uint32_t s = 7;
    std::vector<SurfaceTriangle> out;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so once it has grown enough the passes do not pay
        // for allocation.
        out.clear();
        f.mesh->GetTrianglesNear(QueryPoint(s), 2.0f, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GetTrianglesNear);

void BM_GetTrianglesNearBruteForce(benchmark::State& state)
{
    MeshFixture f;
    const SurfaceMesh& m = *f.mesh->primary;
    std::uint32_t s = 7;
    std::vector<SurfaceTriangle> out;
    for (auto _ : state) {
        out.clear();
        const Vec3 q = QueryPoint(s);
        const float r = 2.0f;
        for (const SurfaceTriangle& t : m.triangles) {
            // The limits start inside out, so the first vertex replaces all four of them.
            float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
            for (std::uint16_t v : t.v) {
                lx = std::min(lx, m.vertices[v].x);
                ly = std::min(ly, m.vertices[v].y);
                hx = std::max(hx, m.vertices[v].x);
                hy = std::max(hy, m.vertices[v].y);
            }
            // Clamping the query to the triangle's bounding box gives the nearest point of the
            // box, and zero offsets when the query is inside it. With q.x = 10, a box from 12 to
            // 17 and matching y, dx is 2 and 4 <= 4 accepts it. The test is against the box, so a
            // triangle that only comes near with its box corner is also taken.
            const float dx = std::clamp(q.x, lx, hx) - q.x, dy = std::clamp(q.y, ly, hy) - q.y;
            if (dx * dx + dy * dy <= r * r) out.push_back(t);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GetTrianglesNearBruteForce);

} // namespace
