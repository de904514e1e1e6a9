// Fork descriptions from the database: an effect data object whose block the core reads is
// handed out once per id and loads a fork system on the core; a block the core refuses, an id
// the archives do not hold and a release of the effect's run-time are handled.
#include "engine/client/render/particle/fork/EffectForkDescriptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/VersionList.h"
#include "engine/client/render/core/texture/TextureTestDoubles.h"
#include "engine/client/render/particle/EmitterRuntimeBinding.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace effect_fork_test {

using Bytes = std::vector<std::uint8_t>;

// Gives the bytes the archives would hold for an effect, so that loading it runs the real reading
// code. The version frame is pushed before the effect serializes, and the result is copied out so
// that it doesn't depend on the local archive.
Bytes WriteEffect(ParticleEffectData& effect)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    VersionList list;
    list.Declare(ParticleEffectData::kVersionTag, 3);
    archive.PushVersionFrame(list);
    effect.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// A stored emitter head: rate 10, 100 particles at most, a one-second life, no distance fade.
Bytes EmitterBlock()
{
    // Starts from zeros, so each value not put below reads as zero.
    Bytes block(EmitterDescHead::kBytes, 0);
    // Copies the float's four bytes to a byte offset; memcpy avoids treating a byte vector as an
    // array of floats. The values put at 204 and 228 come back in the tests as the head's rate and
    // maxParticles.
    auto put = [&](std::size_t at, float f) { std::memcpy(&block[at], &f, 4); };
    put(88, 1.0f);
    put(92, 1.0f);
    const std::uint32_t flags = PEmitterDescData::kNoDistanceFade;
    std::memcpy(&block[104], &flags, 4);
    put(204, 10.0f);
    put(228, 100.0f);
    return block;
}

// Each test gets a store, a cache over it and a description source of its own. The two stored
// effects differ in their blocks: one is a full emitter head, the other four bytes that the core
// refuses. The absent id is never put into the store.
class EffectForkDescriptions : public ::testing::Test {
protected:
    static constexpr DID kEffect = 0x56000010;
    static constexpr DID kRefused = 0x56000011;
    static constexpr DID kAbsent = 0x56000012;
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        // The cache comes before the type registration and the effects, and the services are
        // installed last.
        cache = new dbtest::TestDBCache(store);
        RegisterParticleEffectDataType();
        Put(kEffect, EmitterBlock(), true);
        Put(kRefused, Bytes{1, 2, 3, 4}, false);
        SetParticleEffectServices(&services);
    }
    void TearDown() override
    {
        // The source lets go of its descriptions while the services and the cache are still in
        // place. The cache's own reference goes last, since the calls before it still use it.
        source.Clear();
        SetParticleEffectServices(nullptr);
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    // Stores an effect as serialized bytes only: the object built here is released at the end, so
    // a later Find has to read it back. The texture, when one is given, is listed as a dependency
    // under the name smoke.dds.
    void Put(DID did, const Bytes& block, bool looping, DID texture = InvalidDID)
    {
        auto* effect = new ParticleEffectData(did);
        if (texture != InvalidDID) effect->dependencies.Insert(texture, RefString("smoke.dds"));
        // Cloned so the effect has bytes of its own and doesn't lean on the caller's vector.
        effect->bytes = BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())).Clone();
        effect->flag = looping;
        effect->timeValue = 2.5;
        effect->boundsMin = Vec3{-1.0f, -2.0f, -3.0f};
        effect->boundsMax = Vec3{1.0f, 2.0f, 3.0f};
        store.Put(did, WriteEffect(*effect));
        effect->Release();
    }
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    CoreParticleEffectServices services;
    // Has to be declared after the services it is built on: members are constructed in this order
    // and destroyed in reverse.
    EffectForkDescriptionSource source{services};
};

TEST_F(EffectForkDescriptions, anEffectIsPreparedOnceAndHandedOutAsOneDescription)
{
    ForkDescription* first = source.Find(kEffect);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsForkDescription());
    EXPECT_EQ(kEffect, first->GetDid());
    EXPECT_TRUE(first->IsLooping());
    EXPECT_FLOAT_EQ(2.5f, first->GetDuration());
    ASSERT_NE(nullptr, first->GetEmitterData());
    EXPECT_FLOAT_EQ(10.0f, first->GetEmitterData()->head.rate);
    EXPECT_EQ(PEmitterDescData::kNoDistanceFade, first->GetFlags());
    // The box is the minimum's x, y, z followed by the maximum's, so index 1 is the lowest y and
    // index 5 the highest z.
    EXPECT_FLOAT_EQ(-2.0f, first->GetBox()[1]);
    EXPECT_FLOAT_EQ(3.0f, first->GetBox()[5]);
    EXPECT_FLOAT_EQ(1.0f, first->GetMatrix()[15]);

    ForkDescription* second = source.Find(kEffect);
    EXPECT_EQ(first, second) << "one description per effect";
    // Two finds but one block read: the second is answered with the description kept from the
    // first. Each find still adds a reference, hence the two releases.
    EXPECT_EQ(1u, services.blocksRead);
    EXPECT_EQ(2u, source.found);
    first->Release();
    second->Release();
}

TEST_F(EffectForkDescriptions, aRefusedBlockAndAnAbsentIdGiveNoDescription)
{
    EXPECT_EQ(nullptr, source.Find(kRefused));
    EXPECT_EQ(1u, services.blocksRefused);
    EXPECT_EQ(nullptr, source.Find(kAbsent));
    // A refused block counts as missing too, so the refused and the absent id make two.
    EXPECT_EQ(2u, source.missing);
}

TEST_F(EffectForkDescriptions, aReleasedRuntimeLeavesHandedOutDescriptionsTheirRecord)
{
    ForkDescription* description = source.Find(kEffect);
    ASSERT_NE(nullptr, description);
    // This reference to the effect is the test's own and is released below, apart from the
    // description's.
    auto* effect = static_cast<ParticleEffectData*>(GetDBObject(kEffect, ParticleEffectData::kDataType));
    ASSERT_NE(nullptr, effect);
    effect->ReleaseRuntime();
    // The services have forgotten the effect's data, but the description keeps the record it was
    // given, so a system still drawing from it is not left with a dangling pointer.
    EXPECT_EQ(nullptr, services.FindEmitterData(*effect));
    ASSERT_NE(nullptr, description->GetEmitterData());
    EXPECT_FLOAT_EQ(100.0f, description->GetEmitterData()->head.maxParticles);
    effect->Release();
    description->Release();
}

TEST_F(EffectForkDescriptions, aForkSystemLoadsItsDescriptionFromTheArchives)
{
    ParticleCoreMemory::InstallOps();
    SetForkDescriptionSource(&source);
    auto* system = new CoreForkParticleSystem();
    system->AddRef();
    EXPECT_TRUE(system->Load(kEffect, true));
    EXPECT_TRUE(system->IsLoaded());
    ASSERT_NE(nullptr, system->core);
    EXPECT_EQ(1, PSystem::GetEmitterCount(system->core));
    // The system is released before the source and the core go. This test clears the source, the
    // creator and the core itself, because the fixture's TearDown doesn't touch them.
    system->Release();
    SetForkDescriptionSource(nullptr);
    SetEmitterRuntimeCreator(nullptr);
    ParticleCore::ResetForTesting();
    ParticleCoreMemory::Shutdown();
}

// The type cache's factory: it makes a blank surface, which is then filled from the stored bytes.
DBObject* NewEffectSurface()
{
    return new Surface();
}

// A texture the effect names becomes a device texture its emitters' stages bind by the name the
// effect gives it; a texture the archives lack leaves that name without one.
TEST_F(EffectForkDescriptions, anEffectsTextureIsADeviceTextureFoundByItsName)
{
    constexpr DID kTextured = 0x56000020, kSurface = 0x41000020, kUntextured = 0x56000021;
    TestDevice device;
    // The device is local to this test, so it is taken out again at the end, after the source has
    // dropped the descriptions and their textures.
    SetSurfaceDevice(&device);
    auto* surfaces = new DBTypeCache(&NewEffectSurface, Surface::kDataType);
    ASSERT_TRUE(RegisterTypeCache(surfaces));
    SurfacePtr image = MakeSurface(4, 2, 21);
    // The last pixel of the last row in a 4 by 2 image. Finding it in the same place later shows
    // that width, height and row order survived storing, loading and the making of the texture.
    SetPixel32(*image, 3, 1, 0x11223344);
    image->SetDID(kSurface);
    {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        image->Serialize(archive);
        const BufferSlice written = archive.GetWrittenSlice();
        store.Put(kSurface, Bytes(written.GetData(), written.GetData() + written.GetLength()));
    }
    Put(kTextured, EmitterBlock(), true, kSurface);
    // Names a surface that was never stored.
    Put(kUntextured, EmitterBlock(), true, 0x41000021);

    ForkDescription* textured = source.Find(kTextured);
    ASSERT_NE(nullptr, textured);
    RenderTexture* texture = textured->LookupEffectTexture(RefString("smoke.dds"));
    ASSERT_NE(nullptr, texture);
    // The test device's textures keep their levels in memory, which lets the pixel be read back.
    auto* levels = dynamic_cast<CpuRenderTexture*>(texture);
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(0x11223344u, Pixel32(*levels->levels[0], 3, 1));
    EXPECT_EQ(nullptr, textured->LookupEffectTexture(RefString("other.dds")));
    EXPECT_EQ(1u, services.texturesMade);

    // Without its texture the effect is still handed out, drawn untextured.
    ForkDescription* untextured = source.Find(kUntextured);
    ASSERT_NE(nullptr, untextured);
    EXPECT_EQ(nullptr, untextured->LookupEffectTexture(RefString("smoke.dds")));
    EXPECT_EQ(1u, services.texturesMissing);
    textured->Release();
    untextured->Release();
    source.Clear();
    SetSurfaceDevice(nullptr);
}

} // namespace effect_fork_test
