/*
 * Round-trips kit objects through in-memory archives and compares both the exact bytes and the
 * objects read back. Small helpers write or read one object and hand over bytes and an error code,
 * so a test can damage the bytes between the two steps. Tree code and bounds go through holders
 * that serialize themselves, while the packfile tests save and load a whole object by class name
 * and format. Kit objects are reference counted, so each test drops the reference it got from
 * creation or loading. A disabled test writes sample records to disk as fuzz seeds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/kit/KitObjectSerialize.h"

namespace kit = platform::physkit;

namespace {

using KitObjectBytes = std::vector<std::uint8_t>;

template <class T> KitObjectBytes WriteKitObject(T& object, bool withBuildType)
{
    MemoryArchive archive;
    archive.InitForWrite();
    if (withBuildType) {
        // Must come before Serialize, which decides by this value whether the build type is
        // written. The value itself is not in the bytes, so a reader has to declare the same thing
        // to stay in step.
        EXPECT_TRUE(archive.DeclareVersion(kArchiveContextKitBuildType, 1));
    }
    object.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    // Copies the bytes out, because the archive that produced them ends with this function.
    return KitObjectBytes(written.GetData(), written.GetData() + written.GetLength());
}

// The outcome is read from the archive, where Serialize leaves its error, so failing input comes
// back as a code and not as a test failure.
template <class T> HRESULT ReadKitObject(const KitObjectBytes& bytes, T& object, bool withBuildType)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    if (withBuildType) {
        archive.DeclareVersion(kArchiveContextKitBuildType, 1);
    }
    object.Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

// The caller owns the one reference. The tests pass the object to a holder and then drop theirs;
// the holder's own reference keeps it alive, which is why the raw pointer can still be read later.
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
    const KitObjectBytes withType = WriteKitObject(holder, true);
    // Four floats (1.0 is 00 00 80 3F, 0.5 is 00 00 00 3F), a four-byte count of 3, the three
    // bytes, then the build type in one byte: 24 in all. Without the context value the last byte
    // is absent and 23 remain.
    const KitObjectBytes expected = {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0};
    EXPECT_EQ(expected, withType);
    const KitObjectBytes without = WriteKitObject(holder, false);
    EXPECT_EQ(KitObjectBytes(expected.begin(), expected.end() - 1), without);

    KitObjectHolder back;
    ASSERT_EQ(S_OK, ReadKitObject(withType, back, true));
    EXPECT_EQ(0, back.Get()->buildType);
    EXPECT_EQ(code->bytes, back.Get()->bytes);
    // Reads into a holder that is already filled, so this also shows that the new object replaces
    // the old one.
    ASSERT_EQ(S_OK, ReadKitObject(without, back, false));
    EXPECT_EQ(1, back.Get()->buildType) << "without the context value the build type is 1";
    EXPECT_FLOAT_EQ(0.5f, back.Get()->info[3]);
}

TEST(KitObjectHolder, badRecordsLeaveTheHolderEmpty)
{
    KitObjectHolder holder;
    kit::KitTreeCode* code = MakeCode();
    holder.Set(code);
    code->RemoveReference();
    KitObjectBytes bytes = WriteKitObject(holder, false);
    KitObjectBytes oversize = bytes;
    oversize[16] = 4; // one byte more than there is
    // Ten bytes end inside the third of the four floats, before the count is reached.
    KitObjectBytes truncated(bytes.begin(), bytes.begin() + 10);
    for (const KitObjectBytes& bad : {oversize, truncated}) {
        KitObjectHolder read;
        // Filled beforehand, so the null below proves that a failed read clears the holder and
        // does not just leave it untouched.
        read.Set(holder.Get());
        EXPECT_EQ(E_FAIL, ReadKitObject(bad, read, false));
        EXPECT_EQ(nullptr, read.Get());
    }
}

TEST(KitBoundsBlock, absentReadsAsAZeroedBlock)
{
    KitBoundsBlock block;
    // A block that was never created is written as a single zero byte. Reading that byte does not
    // restore the absence: it gives a block whose words are zero, so callers get a non-null
    // pointer.
    EXPECT_EQ(KitObjectBytes{0}, WriteKitObject(block, false));
    KitBoundsBlock back;
    ASSERT_EQ(S_OK, ReadKitObject(KitObjectBytes{0}, back, false));
    ASSERT_NE(nullptr, back.Get());
    EXPECT_EQ(0u, back.Get()->word0);

    KitBounds& bounds = block.Create();
    bounds.word0 = 7;
    bounds.word1 = 9;
    bounds.vectors[3][2] = 2.0f;
    bounds.vectors[0][3] = 5.0f; // fourth components are not stored
    const KitObjectBytes bytes = WriteKitObject(block, false);
    // One presence byte, two words of four bytes and four vectors of three floats: 1 + 8 + 48 = 57
    // bytes.
    ASSERT_EQ(1u + 8u + 4u * 12u, bytes.size());
    ASSERT_EQ(S_OK, ReadKitObject(bytes, back, false));
    EXPECT_EQ(9u, back.Get()->word1);
    EXPECT_FLOAT_EQ(2.0f, back.Get()->vectors[3][2]);
    // The 5.0 set above was never written, and the reader puts zero in its place.
    EXPECT_FLOAT_EQ(0.0f, back.Get()->vectors[0][3]);
    EXPECT_EQ(E_FAIL, ReadKitObject(KitObjectBytes(bytes.begin(), bytes.end() - 1), back, false));
}

// Writes the fuzz seeds of the kit object reader (QORIN_FUZZ_SEED_DIR): the first byte of a
// seed chooses the record kind, the rest is the record.
TEST(KitObjectHolder, DISABLED_writeFuzzSeeds)
{
    // The test runs only when disabled tests are asked for, and it needs an existing directory in
    // this variable, since the files are opened directly under it.
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    // An assertion inside the lambda leaves only the lambda, so one file that cannot be opened is
    // reported and the remaining seeds are still tried.
    auto write = [dir](const std::string& name, std::uint8_t kind, const KitObjectBytes& record) {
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
    // Kind 0 is tree code without a build type, kind 1 is tree code with one, and kind 2 is a
    // bounds block. The kind must match how the record was written.
    write("seed-tree", 0, WriteKitObject(holder, false));
    write("seed-tree-buildtype", 1, WriteKitObject(holder, true));
    // Real tree code for the fuzz target's square mesh.
    const float positions[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    // Two triangles share the diagonal from corner 0 to corner 2 and cover a square of side 4 in
    // the plane z = 0.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    kit::KitMeshPart part;
    // The part only points at the local arrays, so they have to stay in scope while the mesh and
    // its tree code are built.
    part.vertexBase = reinterpret_cast<const std::uint8_t*>(positions);
    part.vertexCount = 4;
    part.indices = indices;
    part.triangleCount = 2;
    kit::KitShape* mesh = kit::KitShape::CreateMesh({part}, 0.05f, nullptr);
    kit::KitTreeCode* treeCode = kit::BuildMeshTreeCode(*mesh);
    // Replaces the hand-made code in the holder. The mesh can go before the write because the
    // holder keeps the tree code.
    holder.Set(treeCode);
    treeCode->RemoveReference();
    mesh->RemoveReference();
    write("seed-mesh-tree", 0, WriteKitObject(holder, false));
    KitBoundsBlock block;
    block.Create().word0 = 3;
    write("seed-bounds", 2, WriteKitObject(block, false));
}

} // namespace

namespace {

// Returns whatever was written even when saving fails, which lets callers check that a refused
// save leaves no bytes at all.
KitObjectBytes SavePackfile(kit::KitReferencedObject& object, const char* className, std::uint32_t format, HRESULT* result)
{
    MemoryArchive archive;
    archive.InitForWrite();
    SaveKitPackfile(archive, object, className, format);
    *result = archive.IsInError() ? archive.GetError() : S_OK;
    const BufferSlice written = archive.GetWrittenSlice();
    return KitObjectBytes(written.GetData(), written.GetData() + written.GetLength());
}

// On success the caller owns the returned object and must release it. The error travels
// separately, so both null and the code can be checked.
kit::KitReferencedObject* LoadPackfile(const KitObjectBytes& bytes, const char* className, HRESULT* result)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    kit::KitReferencedObject* object = LoadKitPackfile(archive, className);
    *result = archive.IsInError() ? archive.GetError() : S_OK;
    return object;
}

} // namespace

TEST(KitPackfile, treeCodeRoundTripsInEveryFormat)
{
    kit::KitTreeCode* code = MakeCode();
    for (std::uint32_t format = 0; format < kKitPackfileFormatCount; ++format) {
        HRESULT saved = E_FAIL;
        const KitObjectBytes bytes = SavePackfile(*code, kKitPackfileTreeCodeClass, format, &saved);
        ASSERT_EQ(saved, S_OK);
        HRESULT loaded = E_FAIL;
        kit::KitReferencedObject* object = LoadPackfile(bytes, kKitPackfileTreeCodeClass, &loaded);
        ASSERT_EQ(loaded, S_OK);
        auto* read = dynamic_cast<kit::KitTreeCode*>(object);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->bytes, code->bytes);
        EXPECT_EQ(read->buildType, code->buildType);
        // The loader hands over exactly one reference, so the single release below ends the
        // object.
        EXPECT_EQ(read->GetReferenceCount(), 1);
        object->RemoveReference();
    }
    HRESULT result = S_OK;
    // The count is the first number past the valid formats. It is refused before a byte is
    // written, and so is the unknown class name below.
    EXPECT_TRUE(SavePackfile(*code, kKitPackfileTreeCodeClass, kKitPackfileFormatCount, &result).empty());
    EXPECT_EQ(result, E_FAIL);
    EXPECT_TRUE(SavePackfile(*code, "SomethingElse", 1, &result).empty());
    EXPECT_EQ(result, E_FAIL);
    code->RemoveReference();
}

TEST(KitPackfile, badRecordsGiveNothingAndAnError)
{
    kit::KitTreeCode* code = MakeCode();
    HRESULT result = E_FAIL;
    const KitObjectBytes good = SavePackfile(*code, kKitPackfileTreeCodeClass, 2, &result);
    code->RemoveReference();
    ASSERT_EQ(result, S_OK);
    KitObjectBytes wrongMagic = good;
    // The changes follow the record's start: bytes 0 to 3 hold a little-endian length, the magic
    // begins at byte 4 and the format is at byte 8.
    wrongMagic[4] = 'X';
    KitObjectBytes overlong = good;
    // Length and buffer grow together by one, so the length check alone would pass; the load has
    // to notice the byte left over after the object.
    overlong[0] = static_cast<std::uint8_t>(overlong[0] + 1);
    overlong.push_back(0);
    KitObjectBytes longerThanLeft = good;
    // Setting the top byte makes the length at least 0x7F000000, far more than the bytes present.
    longerThanLeft[3] = 0x7F;
    KitObjectBytes wrongFormat = good;
    wrongFormat[8] = 9;
    const struct {
        const char* what;
        KitObjectBytes bytes;
        const char* className;
    } cases[] = {
        {"cut", KitObjectBytes(good.begin(), good.end() - 3), kKitPackfileTreeCodeClass},
        {"magic", wrongMagic, kKitPackfileTreeCodeClass},
        {"trailing bytes", overlong, kKitPackfileTreeCodeClass},
        {"length beyond the record", longerThanLeft, kKitPackfileTreeCodeClass},
        {"format", wrongFormat, kKitPackfileTreeCodeClass},
        {"unregistered class", good, "KitShape"},
    };
    for (const auto& c : cases) {
        // Adds the case name to a failure message, since the loop runs the same two checks for
        // each record.
        SCOPED_TRACE(c.what);
        HRESULT loaded = S_OK;
        EXPECT_EQ(LoadPackfile(c.bytes, c.className, &loaded), nullptr);
        EXPECT_EQ(loaded, E_FAIL);
    }
}
