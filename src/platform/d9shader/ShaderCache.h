// Shaders by byte code: a blob is validated and decoded once, and every later creation of the
// same byte code costs one hash of the tokens and one probe of an open-addressed table (a full
// comparison of the tokens guards against hash collisions). Translations are kept per entry
// and per set of translation options, so a runtime links programs from cached GLSL.
// Not thread-safe: the render thread owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/d9shader/ShaderCode.h"
#include "platform/d9shader/ShaderTranslator.h"

namespace platform::d9shader {

struct CachedShader {
    std::uint64_t hash = 0;
    std::vector<std::uint32_t> tokens; // up to and including the end token
    DecodedShader decoded;
    // Translations made so far, keyed by TranslationKey(options).
    std::vector<std::pair<std::string, std::shared_ptr<const TranslatedShader>>> translations;
};

class ShaderCache {
public:
    static std::uint64_t Hash(std::span<const std::uint32_t> tokens);

    // The entry for `tokens` (which may extend past the end token), validating and decoding on
    // first sight; null with the reason in `error` when the stream is refused.
    std::shared_ptr<CachedShader> Acquire(std::span<const std::uint32_t> tokens, ShaderType expected,
                                          std::string* error = nullptr);

    // The GLSL for `entry` under `options`, translated on first request; null when the
    // translator cannot handle the shader.
    static std::shared_ptr<const TranslatedShader> Translation(CachedShader& entry, const TranslateOptions& options,
                                                               std::string* error = nullptr);

    std::size_t Size() const { return m_count; }
    void Clear();

private:
    std::shared_ptr<CachedShader> Find(std::uint64_t hash, std::span<const std::uint32_t> stream) const;
    void Insert(std::shared_ptr<CachedShader> entry);

    std::vector<std::shared_ptr<CachedShader>> m_slots; // power-of-two open addressing
    std::size_t m_count = 0;
};

// Canonical text of the options, the key of a translation.
std::string TranslationKey(const TranslateOptions& options);

} // namespace platform::d9shader
