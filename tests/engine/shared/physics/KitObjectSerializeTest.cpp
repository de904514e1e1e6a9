/*
 * Checks the stored byte form of two kit object wrappers, the tree code holder and the bounds
 * block, by writing them to an in-memory archive, comparing or damaging the bytes, and reading
 * them back. Write fails the test on an archive error, while Read returns the error so that
 * damaged input can be tested. Both must get the same build type choice for a record, since that
 * choice changes its length. A disabled test uses the same writer to produce fuzz seeds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/KitObjectSerialize.h"

namespace kit = platform::physkit;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns a copy of the bytes, so the result does not depend on the archive, which ends with this
// call.
template <class T> Bytes Write(T& object, bool withBuildType)
{
    MemoryArchive archive;
    archive.InitForWrite();
    if (withBuildType) {
        // The context value must be declared before Serialize runs: it decides whether the holder
        // stores its trailing build type byte.
        EXPECT_TRUE(archive.DeclareVersion(kArchiveContextKitBuildType, 1));
    }
    object.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

template <class T> HRESULT Read(const Bytes& bytes, T& object, bool withBuildType)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    if (withBuildType) {
        archive.DeclareVersion(kArchiveContextKitBuildType, 1);
    }
    object.Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

// The caller owns the returned reference. The tests hand the object to a holder, drop their own
// reference and go on using the pointer, which the holder's reference keeps alive.
kit::KitTreeCode* MakeCode()
{
    auto* code = new kit::KitTreeCode();
    code->info[0] = 1.0f;
    code->info[3] = 0.5f;
    code->bytes = {0xAA, 0xBB, 0xCC};
    code->buildType = 0;
    return code;
}

TEST(KitObjectHolder, storedFormAndBuildType)
{
    KitObjectHolder holder;
    kit::KitTreeCode* code = MakeCode();
    holder.Set(code);
    code->RemoveReference();
    const Bytes withType = Write(holder, true);
    // Four little-endian floats (1.0 in bytes 0 to 3, 0.5 in bytes 12 to 15), the 32-bit length 3,
    // the three code bytes and the build type 0: 16 + 4 + 3 + 1 = 24 bytes.
    const Bytes expected = {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0};
    EXPECT_EQ(expected, withType);
    const Bytes without = Write(holder, false);
    EXPECT_EQ(Bytes(expected.begin(), expected.end() - 1), without);

    KitObjectHolder back;
    ASSERT_EQ(S_OK, Read(withType, back, true));
    EXPECT_EQ(0, back.Get()->buildType);
    EXPECT_EQ(code->bytes, back.Get()->bytes);
    // The holder still has the object of the first read, so the build type 1 checked next must
    // come from this read.
    ASSERT_EQ(S_OK, Read(without, back, false));
    EXPECT_EQ(1, back.Get()->buildType) << "without the context value the build type is 1";
    EXPECT_FLOAT_EQ(0.5f, back.Get()->info[3]);
}

TEST(KitObjectHolder, badRecordsLeaveTheHolderEmpty)
{
    KitObjectHolder holder;
    kit::KitTreeCode* code = MakeCode();
    holder.Set(code);
    code->RemoveReference();
    Bytes bytes = Write(holder, false);
    Bytes oversize = bytes;
    // Byte 16 is the low byte of the length, right after the four floats.
    oversize[16] = 4; // one byte more than there is
    // Ten bytes end inside the third float.
    Bytes truncated(bytes.begin(), bytes.begin() + 10);
    for (const Bytes& bad : {oversize, truncated}) {
        KitObjectHolder read;
        // Starts with an object in place, so the null below shows that a failed read drops it.
        read.Set(holder.Get());
        EXPECT_EQ(E_FAIL, Read(bad, read, false));
        EXPECT_EQ(nullptr, read.Get());
    }
}

TEST(KitBoundsBlock, absentReadsAsAZeroedBlock)
{
    KitBoundsBlock block;
    EXPECT_EQ(Bytes{0}, Write(block, false));
    KitBoundsBlock back;
    ASSERT_EQ(S_OK, Read(Bytes{0}, back, false));
    ASSERT_NE(nullptr, back.Get());
    EXPECT_EQ(0u, back.Get()->word0);

    KitBounds& bounds = block.Create();
    bounds.word0 = 7;
    bounds.word1 = 9;
    bounds.vectors[3][2] = 2.0f;
    bounds.vectors[0][3] = 5.0f; // fourth components are not stored
    const Bytes bytes = Write(block, false);
    // One presence byte, two 4-byte words and four vectors of three floats: 57 bytes.
    ASSERT_EQ(1u + 8u + 4u * 12u, bytes.size());
    ASSERT_EQ(S_OK, Read(bytes, back, false));
    EXPECT_EQ(9u, back.Get()->word1);
    EXPECT_FLOAT_EQ(2.0f, back.Get()->vectors[3][2]);
    EXPECT_FLOAT_EQ(0.0f, back.Get()->vectors[0][3]);
    EXPECT_EQ(E_FAIL, Read(Bytes(bytes.begin(), bytes.end() - 1), back, false));
}

// Writes the fuzz seeds of the kit object reader (QORIN_FUZZ_SEED_DIR): the first byte of a
// seed chooses the record kind, the rest is the record.
TEST(KitObjectHolder, DISABLED_writeFuzzSeeds)
{
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    // The assertion returns from the lambda only, so a file that cannot be opened fails the test
    // but the next seed is still tried.
    auto write = [dir](const std::string& name, std::uint8_t kind, const Bytes& record) {
        std::FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputc(kind, f);
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
    };
    KitObjectHolder holder;
    kit::KitTreeCode* code = MakeCode();
    holder.Set(code);
    code->RemoveReference();
    write("seed-tree", 0, Write(holder, false));
    write("seed-tree-buildtype", 1, Write(holder, true));
    // Real tree code for the fuzz target's square mesh.
    const float positions[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    // Two triangles sharing the diagonal from corner 0 to corner 2 make up the 4 by 4 square.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    kit::KitMeshPart part;
    part.vertexBase = reinterpret_cast<const std::uint8_t*>(positions);
    part.vertexCount = 4;
    part.indices = indices;
    part.triangleCount = 2;
    kit::KitShape* mesh = kit::KitShape::CreateMesh({part}, 0.05f, nullptr);
    kit::KitTreeCode* treeCode = kit::BuildMeshTreeCode(*mesh);
    holder.Set(treeCode);
    treeCode->RemoveReference();
    mesh->RemoveReference();
    write("seed-mesh-tree", 0, Write(holder, false));
    KitBoundsBlock block;
    block.Create().word0 = 3;
    write("seed-bounds", 2, Write(block, false));
}

} // namespace
