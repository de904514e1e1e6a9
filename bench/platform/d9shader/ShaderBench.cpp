// Shader byte code hot paths, each beside its named alternative in the same run:
//  - translation (decode, validate and write GLSL) against a plain copy of the token stream,
//    both reported in tokens per second;
//  - a second creation of a known blob through ShaderCache against std::unordered_map on the
//    same keys (the same walk and hash, then the table probe).
#include <memory>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "platform/d9shader/ShaderCache.h"
#include "platform/d9shader/ShaderTranslator.h"
#include "support/ShaderAssembler.h"

using namespace platform::d9shader;

namespace {

const std::vector<std::uint32_t>& Program()
{
    // Assembled on the first call and kept, so callers that fetch it before their timing loop
    // never time the assembler. In the text, i0 gives four passes with aL going 0, 1, 2, 3, so the
    // loop reads c10 to c13 and c20 to c23. c100 supplies the start value 0.5 (x), the exponent 2
    // (z) and the clamp at 0 (w).
    static const std::vector<std::uint32_t> tokens = testsupport::AssembleShader(R"(vs_3_0
dcl_position v0
dcl_normal v1
dcl_texcoord v2
dcl_position o0
dcl_texcoord o1
dcl_color o2
defi i0, 4, 0, 1, 0
def c100, 0.5, 1, 2, 0
m4x4 o0, v0, c0
mov r0, c100.x
loop aL, i0
dp3 r1.x, v1, c[aL + 10]
max r1.x, r1.x, c100.w
mad r0, r1.x, c[aL + 20], r0
endloop
nrm r2, v1
dp3 r3.x, r2, c4
pow r3.y, r3.x, c100.z
mad o2, r0, c5, r3.y
mov o1, v2
)")
                                                         .tokens;
    return tokens;
}

void TranslateProgram(benchmark::State& state)
{
    const auto& tokens = Program();
    TranslateOptions options;
    options.positionFixup = true;
    for (auto _ : state) {
        // Both results are built anew in each iteration, so their allocation and destruction count
        // towards the translation time, just as the vector's do in CopyTokenStream.
        DecodedShader decoded;
        TranslatedShader out;
        if (!DecodeShader(tokens, ShaderType::Vertex, decoded) || !TranslateShader(decoded, options, out))
            state.SkipWithError("translation failed");
        benchmark::DoNotOptimize(out.glsl.data());
    }
    // Items are input tokens, not iterations, which puts this rate and the copy's on the same
    // scale.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokens.size()));
}
BENCHMARK(TranslateProgram);

void CopyTokenStream(benchmark::State& state)
{
    const auto& tokens = Program();
    for (auto _ : state) {
        std::vector<std::uint32_t> copy(tokens);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokens.size()));
}
BENCHMARK(CopyTokenStream);

std::vector<std::vector<std::uint32_t>> Blobs()
{
    // The 256 programs differ only in the constant register given to m4x4. The count is tied to
    // the "& 255" in both loops that use the blobs: changing one without the other would skip
    // blobs or index past the end.
    std::vector<std::vector<std::uint32_t>> blobs;
    for (int c = 0; c < 256; ++c)
        blobs.push_back(testsupport::AssembleShader("vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c" + std::to_string(c) +
                                                    "\nmov oT0, v0\n")
                            .tokens);
    return blobs;
}

void RecreateThroughShaderCache(benchmark::State& state)
{
    const auto blobs = Blobs();
    ShaderCache cache;
    // Every blob is acquired once before timing starts, so the loop only asks for streams the
    // cache has already been given.
    for (const auto& blob : blobs)
        cache.Acquire(blob, ShaderType::Vertex);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division: i = 255 takes the last blob and i = 256
        // takes blob 0 again.
        benchmark::DoNotOptimize(cache.Acquire(blobs[i++ & 255], ShaderType::Vertex).get());
    }
}
BENCHMARK(RecreateThroughShaderCache);

void RecreateThroughUnorderedMap(benchmark::State& state)
{
    const auto blobs = Blobs();
    std::unordered_map<std::uint64_t, std::shared_ptr<CachedShader>> map;
    for (const auto& blob : blobs) {
        auto entry = std::make_shared<CachedShader>();
        entry->tokens = blob;
        // The key covers the whole blob, while the loop hashes only the first StreamLength(blob)
        // tokens. The two agree as long as the assembled blobs carry nothing after their stream.
        map.emplace(ShaderCache::Hash(blob), entry);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& blob = blobs[i++ & 255];
        const std::size_t length = StreamLength(blob);
        const std::span<const std::uint32_t> stream(blob.data(), length);
        const auto it = map.find(ShaderCache::Hash(stream));
        // An equal hash does not prove equal tokens, so the streams are compared in full. The
        // end() test must come first, because the comparison dereferences the iterator.
        const bool same = it != map.end() && std::equal(it->second->tokens.begin(), it->second->tokens.end(),
                                                        stream.begin(), stream.end());
        benchmark::DoNotOptimize(same ? it->second.get() : nullptr);
    }
}
BENCHMARK(RecreateThroughUnorderedMap);

} // namespace
