// Landscape data through its readers. The first byte chooses the object (0 landscape texture
// table, 1 distant landscape chunk, 2 sky description), the second the archive version
// ("DLSV" for chunks, "STOD"/"DOTS" for skies); the rest is the archive. A chunk read without
// error is built into level vertex buffers and index streams of every level, which checks
// its block ranges against its vertex records; a sky read without error is evaluated over
// the day.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/render/flare/LensFlareEffect.h"
#include "engine/client/render/landscape/DistantChunkRenderer.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"
#include "engine/client/sky/SkyDescription.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

void ExerciseChunk(DistantLandscapeChunk& chunk)
{
    for (bool secondary : {false, true}) {
        DistantChunkRenderer renderer(secondary);
        renderer.Init(&chunk, nullptr, nullptr, nullptr);
        for (std::uint8_t level = 0; level < 4; ++level) {
            DistantBlockStates states{};
            for (std::uint32_t r = 0; r < 9; ++r) {
                states[r].visible = 1;
                states[r].secondaryVisible = static_cast<std::uint8_t>(r % 2);
                states[r].stream = static_cast<std::uint8_t>(r % 3 == 0);
                states[r].level = level;
                states[r].stitch[r % 4] = 1;
                states[r].neighbourLevel[r % 4] = static_cast<std::uint8_t>((level + 1) % 4);
            }
            renderer.BuildChunkIndices(states);
        }
    }
    for (std::uint32_t level = 0; level < chunk.waterLevels.size() && level < 4; ++level) {
        DistantLandscapeWaterChunk water;
        water.Build(1, chunk, level);
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(landscape)(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 0x100000) return 0;
    MemoryArchive archive(BufferSlice(data + 2, static_cast<std::uint32_t>(size - 2)));
    if (data[0] == 0) {
        auto* table = new LandscapeTextureTable();
        table->Serialize(archive);
        table->Release();
    } else if (data[0] == 1) {
        archive.DeclareVersion(DistantLandscapeChunk::kVersionTag, data[1]);
        auto* chunk = new DistantLandscapeChunk();
        chunk->Serialize(archive);
        if (!archive.IsInError()) ExerciseChunk(*chunk);
        chunk->Release();
    } else if (data[0] == 2) {
        // Sky objects embed the program's own lens flares; the version's top bit reads the older
        // flare form without the query size.
        InstallLensFlareFactory();
        archive.DeclareVersion(SkyObjectDesc::kVersionTag, data[1] & 0x7Fu);
        archive.DeclareVersion(LensFlareEffect::kVersionTag, (data[1] & 0x80u) != 0 ? 1 : 2);
        auto* sky = new SkyDescription();
        sky->Serialize(archive);
        if (!archive.IsInError()) {
            std::vector<SkyObjectInstance> instances;
            for (float t = 0.0f; t < 1.0f; t += 0.125f) {
                SkyLightState light;
                SkyDistanceState distance;
                SkyLayerState layers;
                sky->EvaluateLight(t, light);
                sky->EvaluateDistances(t, distance);
                sky->EvaluateLayers(t, layers);
                sky->UpdateSkyObjects(t, instances);
            }
        }
        sky->Release();
        SetSkyLensFlareFactory(nullptr);
    }
    return 0;
}
