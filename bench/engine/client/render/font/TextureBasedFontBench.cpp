// TextureBasedFont::DrawText vertex generation for a 64-character line, in characters per
// second, against memcpy of the same vertex bytes (six 24-byte vertices per character).
#include "engine/client/render/font/TextureBasedFont.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/font/FontTestSupport.h"

namespace {

using namespace fonttest;

const std::string kLine(64, 'x');

// Without a device the font takes the shader path; a bare material stands in for the
// definition.
class BareMaterial final : public BoundMaterial {
public:
    void SetTexture(std::uint32_t, TexturePort*) override {}
    void SetBool(std::uint32_t, bool) override {}
    void SetInt(std::uint32_t, std::int32_t) override {}
    void SetFloat(std::uint32_t, float) override {}
    void SetConstantWave(std::uint32_t, float) override {}
    const MaterialDrawState* GetInstance() override { return &instance; }
    std::vector<MaterialLayer>& GetLayers() override { return layers; }
    MaterialDrawState instance;
    std::vector<MaterialLayer> layers;
};

// Sets up the process-wide hooks a font needs and takes them down again. The material factory, the
// surface device and the mapper are in place, and the cache is filled, before Create runs.
class FontWorld {
public:
    FontWorld()
    {
        GetBoundMaterialFactory() = [](std::uint32_t, std::uint32_t, std::uint32_t) -> BoundMaterial* {
            return new BareMaterial();
        };
        // The global hook holds a pointer to a member of this object, so it must be cleared before
        // textures is destroyed.
        SetSurfaceDevice(&textures);
        FontMapper::Init();
        cache.mapped[{2, 16}] = kFontId;
        cache.Put(kPageId, MakePage(32, 96, 6, 10));
        cache.Put(kFontId, MakeFont(32, 96, 6, 10));
        TextureBasedFont::Create(2, font);
    }
    ~FontWorld()
    {
        // The font goes first, while the mapper, device and factory it was created with are still
        // up. The members are destroyed after this body, so by then the device hook no longer
        // points at textures.
        if (font != nullptr) font->Release();
        FontMapper::Shutdown();
        SetSurfaceDevice(nullptr);
        GetBoundMaterialFactory() = nullptr;
    }
    rendertest::ObjectTableCache cache;
    CpuTextureDevice textures;
    // Stays null if Create sets nothing; the benchmark and the destructor both test for that.
    TextureBasedFont* font = nullptr;
};

void DrawTextVertices(benchmark::State& state)
{
    FontWorld world;
    // Returning here leaves the timed loop and the item count out, and the FontWorld destructor
    // still undoes the global hooks.
    if (world.font == nullptr) {
        state.SkipWithError("no font");
        return;
    }
    for (auto _ : state) {
        world.font->BeginText();
        world.font->DrawText(10.0f, 20.0f, 1.0f, kLine.c_str(), 0xFFFFFFFF, 0);
        // The vertex list is reached through the class, not through this font, so it is shared
        // state that BeginText and DrawText work on.
        benchmark::DoNotOptimize(TextureBasedFont::TextVertexList().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLine.size()));
}
BENCHMARK(DrawTextVertices);

void MemcpyVertexBytes(benchmark::State& state)
{
    // 64 characters of six vertices make 384 vertices, or 9,216 bytes at 24 bytes each.
    std::vector<TextVertex> source(kLine.size() * 6, TextVertex{1, 2, 0, 0xFFFFFFFF, 0.5f, 0.5f});
    std::vector<TextVertex> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(TextVertex));
        benchmark::ClobberMemory();
    }
    // Items are characters, not vertices, so the rate can be set directly beside that of
    // DrawTextVertices.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLine.size()));
}
BENCHMARK(MemcpyVertexBytes);

} // namespace
