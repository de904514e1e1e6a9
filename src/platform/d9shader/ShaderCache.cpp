/*
 * Keeps one decoded entry per distinct token stream in a hash table with linear probing. Acquire
 * measures the stream, hashes it and looks it up; a miss runs the decoder and inserts the result.
 * Translation then adds GLSL variants to the entry it is given. Entries are shared pointers, so
 * one that a caller still holds outlives Clear.
 */
#include "platform/d9shader/ShaderCache.h"

#include <algorithm>

namespace platform::d9shader {

std::uint64_t ShaderCache::Hash(std::span<const std::uint32_t> tokens)
{
    // FNV-1a over whole tokens, folded at the end so that the low bits (the slot) mix well.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint32_t t : tokens) {
        h ^= t;
        h *= 0x100000001B3ull;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

std::shared_ptr<CachedShader> ShaderCache::Find(std::uint64_t hash, std::span<const std::uint32_t> stream) const
{
    // With no slots, size() - 1 would wrap and the probe would read outside the vector.
    if (m_slots.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    // The walk ends because Insert leaves at least half of the slots empty; entries are not
    // removed singly, so an empty slot proves absence.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::shared_ptr<CachedShader>& slot = m_slots[i];
        if (!slot) return nullptr;
        if (slot->hash == hash && std::equal(slot->tokens.begin(), slot->tokens.end(), stream.begin(), stream.end()))
            return slot;
    }
}

void ShaderCache::Insert(std::shared_ptr<CachedShader> entry)
{
    // Keeps the load at one half or less: the ninth entry (18 > 16) doubles a table of 16. The
    // count restarts at zero because reinsertion counts each old entry again.
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<std::shared_ptr<CachedShader>> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(16, old.size() * 2), nullptr);
        m_count = 0;
        for (auto& e : old)
            if (e) Insert(std::move(e));
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = entry->hash & mask;
    while (m_slots[i])
        i = (i + 1) & mask;
    m_slots[i] = std::move(entry);
    ++m_count;
}

std::shared_ptr<CachedShader> ShaderCache::Acquire(std::span<const std::uint32_t> tokens, ShaderType expected,
                                                   std::string* error)
{
    const std::size_t length = StreamLength(tokens);
    if (length) {
        const auto stream = tokens.first(length);
        const std::uint64_t hash = Hash(stream);
        if (auto hit = Find(hash, stream)) {
            // Same message as the decoder's, so a cached blob fails a mismatched create call just
            // as a new one does.
            if (hit->decoded.type == expected) return hit;
            if (error) *error = "wrong shader type for the create call";
            return nullptr;
        }
    }
    // Also reached when no end token was found; the decoder then supplies the reason.
    DecodedShader decoded;
    std::string reason;
    if (!DecodeShader(tokens, expected, decoded, &reason)) {
        if (error) *error = reason;
        return nullptr;
    }
    auto entry = std::make_shared<CachedShader>();
    entry->tokens.assign(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(decoded.tokenCount));
    entry->hash = Hash(entry->tokens);
    entry->decoded = std::move(decoded);
    Insert(entry);
    return entry;
}

std::shared_ptr<const TranslatedShader> ShaderCache::Translation(CachedShader& entry, const TranslateOptions& options,
                                                                 std::string* error)
{
    const std::string key = TranslationKey(options);
    for (const auto& [k, t] : entry.translations)
        if (k == key) return t;
    auto translated = std::make_shared<TranslatedShader>();
    // A failure is not stored, so the next request with these options translates again.
    if (!TranslateShader(entry.decoded, options, *translated, error)) return nullptr;
    entry.translations.emplace_back(key, translated);
    return translated;
}

void ShaderCache::Clear()
{
    m_slots.clear();
    m_count = 0;
}

std::string TranslationKey(const TranslateOptions& options)
{
    std::string key;
    // Example: no fixup, depth 0..1, clipPlanes 0 and alphaFunc 8 begin the key with "fZ0:8:".
    key += options.positionFixup ? 'F' : 'f';
    key += options.depthZeroToOne ? 'Z' : 'z';
    key += std::to_string(options.clipPlanes) + ":" + std::to_string(options.alphaFunc) + ":";
    for (TextureType t : options.samplerTypes)
        key += static_cast<char>('0' + static_cast<int>(t));
    for (const ShaderSemantic& s : options.linkedInputs)
        key += ";" + std::to_string(s.usage) + "." + std::to_string(s.index);
    return key;
}

} // namespace platform::d9shader
