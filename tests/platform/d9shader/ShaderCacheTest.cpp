/*
 * Checks that equal byte code shares one cached entry, that refused code adds none, and that each
 * entry keeps its translations per set of options. Entries are compared by pointer, so a second
 * decode of the same stream would show up as a different address. Each test builds its own cache,
 * so the counts start from zero.
 */
#include <gtest/gtest.h>

#include "platform/d9shader/ShaderCache.h"
#include "support/ShaderAssembler.h"

using namespace platform::d9shader;
using testsupport::Asm;

namespace {

std::vector<std::uint32_t> VertexShader(int constant)
{
    return Asm("vs_2_0\ndcl_position v0\nadd oPos, v0, c" + std::to_string(constant) + "\n");
}

TEST(ShaderCache, theSameByteCodeIsDecodedOnceWhateverFollowsItsEndToken)
{
    ShaderCache cache;
    auto tokens = VertexShader(1);
    const auto first = cache.Acquire(tokens, ShaderType::Vertex);
    ASSERT_TRUE(first);
    tokens.push_back(0xDEADBEEFu); // bytes after the stream are not part of it
    EXPECT_EQ(cache.Acquire(tokens, ShaderType::Vertex), first);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_NE(cache.Acquire(VertexShader(2), ShaderType::Vertex), first);
    EXPECT_EQ(cache.Size(), 2u);
}

TEST(ShaderCache, refusedCodeAndTheWrongKindAreNotCached)
{
    ShaderCache cache;
    std::string error;
    // vs_2_0 has 256 float constants, c0 to c255, so c300 is refused.
    EXPECT_FALSE(cache.Acquire(Asm("vs_2_0\nmov r0, c300\n"), ShaderType::Vertex, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(cache.Acquire(VertexShader(1), ShaderType::Vertex));
    // The same tokens are already cached as a vertex shader, yet asking for them as a pixel shader
    // must still fail.
    EXPECT_FALSE(cache.Acquire(VertexShader(1), ShaderType::Pixel, &error));
    EXPECT_EQ(error, "wrong shader type for the create call");
    EXPECT_EQ(cache.Size(), 1u);
}

TEST(ShaderCache, findsEveryEntryAfterTheTableGrows)
{
    ShaderCache cache;
    // Holding every entry keeps its address in use, so a match in the second loop cannot be a new
    // object at a reused address.
    std::vector<std::shared_ptr<CachedShader>> entries;
    for (int c = 0; c < 200; ++c)
        entries.push_back(cache.Acquire(VertexShader(c), ShaderType::Vertex));
    EXPECT_EQ(cache.Size(), 200u);
    for (int c = 0; c < 200; ++c)
        EXPECT_EQ(cache.Acquire(VertexShader(c), ShaderType::Vertex), entries[static_cast<std::size_t>(c)]);
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(ShaderCache, translationsAreKeptPerOptions)
{
    ShaderCache cache;
    const auto entry = cache.Acquire(VertexShader(1), ShaderType::Vertex);
    ASSERT_TRUE(entry);
    TranslateOptions plain, fixed;
    fixed.positionFixup = true;
    const auto a = ShaderCache::Translation(*entry, plain);
    const auto b = ShaderCache::Translation(*entry, fixed);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(ShaderCache::Translation(*entry, plain), a);
    EXPECT_TRUE(b->usesPositionFixup);
    // Three requests leave two translations, because the repeated plain one was found again.
    EXPECT_EQ(entry->translations.size(), 2u);
}

TEST(ShaderCache, streamLengthSkipsCommentsAndDefLiterals)
{
    auto tokens = Asm("vs_1_1\ndcl_position v0\ndef c0, 0, 0, 0, 0\nmov oPos, v0\n", {1, 2, 3, 4});
    EXPECT_EQ(StreamLength(tokens), tokens.size());
    // Without its end token the stream has no valid length, which is reported as 0.
    tokens.pop_back();
    EXPECT_EQ(StreamLength(tokens), 0u);
}

} // namespace
