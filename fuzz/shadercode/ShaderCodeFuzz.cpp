// Shader byte code from material data through the decoder, the listing and the translator.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "platform/d9shader/ShaderCache.h"
#include "platform/d9shader/ShaderDisassembler.h"
#include "platform/d9shader/ShaderTranslator.h"

extern "C" int QORIN_FUZZ_ENTRY(shadercode)(const uint8_t* data, size_t size)
{
    using namespace platform::d9shader;
    if (size > (1u << 20)) return 0;
    // An exact-size token copy: a read past the blob is caught by the sanitizer.
    std::vector<std::uint32_t> tokens(size / 4);
    if (!tokens.empty()) std::memcpy(tokens.data(), data, tokens.size() * 4);
    const ShaderType type = !tokens.empty() && (tokens[0] >> 16) == 0xFFFF ? ShaderType::Pixel : ShaderType::Vertex;
    DecodedShader shader;
    if (!DecodeShader(tokens, type, shader)) return 0;
    volatile std::size_t sink = Disassemble(shader).size();
    TranslateOptions options;
    options.positionFixup = (size & 1) != 0;
    options.clipPlanes = static_cast<std::uint8_t>(size & 0x3F);
    options.alphaFunc = static_cast<std::uint8_t>(size % 9);
    TranslatedShader out;
    if (TranslateShader(shader, options, out)) sink = sink + out.glsl.size();
    ShaderCache cache;
    if (cache.Acquire(tokens, type) && cache.Acquire(tokens, type)) sink = sink + cache.Size();
    (void)sink;
    return 0;
}
