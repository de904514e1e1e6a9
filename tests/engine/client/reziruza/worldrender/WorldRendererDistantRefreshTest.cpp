// The world renderer's frame rebuilds the distant sectors whose data was read again since they
// were built, over the landscape builder its host gives it.
#include <gtest/gtest.h>

#include "../../render/landscape/LandscapeTestSupport.h"
#include "core/console/Console.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldLandscape.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

namespace {

// The chunk is shared through a function-local static because RefreshChunks is a plain function
// without captures and cannot see the test's locals.
DistantLandscapeChunk*& RefreshChunk()
{
    static DistantLandscapeChunk* chunk = nullptr;
    return chunk;
}

// Ignores its arguments, so every sector asked for gets the same chunk. Each call adds a reference
// for the caller, separate from the one the test holds until its end.
DistantLandscapeChunk* RefreshChunks(std::int32_t, std::uint32_t, std::uint32_t)
{
    RefreshChunk()->AddRef();
    return RefreshChunk();
}

double RefreshClock()
{
    // Equal to the host's frame time and fixed, so no rebuild in the test can come from time
    // passing.
    return 100.0;
}

class DistantRefreshHost final : public WorldRenderHost {
public:
    double GetFrameTime() override { return 100.0; }
    WorldLandscapeBuilder* GetLandscapeBuilder() override { return &builder; }
    Scene* GetScene() override { return scene; }
    Scene* scene = nullptr;
    SceneLandscapeBuilder builder{[] { return static_cast<Scene*>(nullptr); }, &RefreshClock, &RefreshChunks};
};

// The chunk's content written out and read back into the same object, as the data cache's
// reload does.
void ReadChunkAgain(DistantLandscapeChunk& chunk, DistantLandscapeChunk& content)
{
    MemoryArchive writer;
    writer.InitForWrite();
    // Writer and reader have to declare the same version under the same tag, each before its
    // Serialize call.
    writer.DeclareVersion(DistantLandscapeChunk::kVersionTag, 10);
    content.Serialize(writer);
    // A fatal assertion returns from this helper only; the test itself goes on to its own check of
    // the dirty flag.
    ASSERT_FALSE(writer.IsInError());
    MemoryArchive reader(writer.GetWrittenSlice());
    reader.DeclareVersion(DistantLandscapeChunk::kVersionTag, 10);
    // Reading into the existing object keeps its address, so sectors already built on the chunk
    // see the new content.
    chunk.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
}

TEST(WorldRendererDistantRefresh, aFrameRebuildsTheSectorsWhoseChunkWasReadAgain)
{
    landscapetest::FakeLandscapeServices services;
    RefreshChunk() = landscapetest::MakeFlatChunk();
    DistantRefreshHost host;
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    CellLocation centre;
    centre.region = 1;
    centre.blockX = centre.blockY = 10;
    centre.cell = CellOutside;
    // Setting the centre fills the landscape with distant sectors from the host's builder, so the
    // host must be installed by now.
    renderer->GetLandscapeObject().SetCentre(centre);
    const WorldLandscape* landscape = renderer->GetLandscapeObject().GetWorldLandscape();
    ASSERT_NE(landscape, nullptr);
    ASSERT_FALSE(landscape->DistantSectors().empty());
    const auto rebuilds = [&] {
        std::uint32_t total = 0;
        for (const auto& [key, sector] : landscape->DistantSectors())
            total += sector.indexRebuilds;
        return total;
    };
    Position view;
    view.SetOutside(1, 10, 10, 0);
    view.SetOffset({80.0f, 80.0f, 0.0f});
    // This first frame leaves the chunk no longer dirty, which gives a settled count to compare
    // the next frame with.
    renderer->UpdateFrame(true, view, false, 0);
    const std::uint32_t before = rebuilds();
    EXPECT_FALSE(RefreshChunk()->dirty);

    DistantLandscapeChunk* content = landscapetest::MakeFlatChunk();
    ReadChunkAgain(*RefreshChunk(), *content);
    content->Release();
    ASSERT_TRUE(RefreshChunk()->dirty);
    renderer->UpdateFrame(true, view, false, 0);
    EXPECT_FALSE(RefreshChunk()->dirty) << "the frame did not go through the chunk list";
    // Every sector stands on the one chunk here: each took new meshes and new index data.
    EXPECT_EQ(rebuilds(), before + landscape->DistantSectors().size());

    // The landscape and renderer go while the builder still exists, then the builder lets go of
    // what it holds, and only then do the scene and the chunk lose the test's own references.
    renderer->GetLandscapeObject().Clear();
    renderer->Release();
    host.builder.ReleaseAll();
    SetWorldRenderHost(nullptr);
    host.scene->Release();
    RefreshChunk()->Release();
    RefreshChunk() = nullptr;
    Console::ResetForTesting();
    ServiceRegistry::ResetForTesting();
}

} // namespace
