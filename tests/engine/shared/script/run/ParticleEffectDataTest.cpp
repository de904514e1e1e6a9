/*
 * Checks a particle effect's stored form and its preparation, using in-memory archives and an
 * in-memory store. Write and Read push a version frame before calling Serialize, so the same bytes
 * can be read under different declared versions. The later tests use a fixture that joins store,
 * cache and counting services: PutEffect stores bytes, GetDBObjectAs loads them by id, and Prepare
 * resolves the dependencies. The counters show how often the services were really asked. The
 * services must be installed before a test prepares anything and removed afterwards.
 */
#include "engine/shared/script/run/ParticleEffectData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/VersionList.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace particle_effect_test {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFpsd = ParticleEffectData::kVersionTag;

// Writes with the given versions declared ("FPSD" first, then "NDCF" when not 0).
Bytes Write(DBObject& object, std::uint32_t fpsd, HRESULT* error = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    VersionList list;
    // Version 0 declares nothing, but the empty frame is still pushed; that is how a test writes
    // with no known version.
    if (fpsd != 0) list.Declare(kFpsd, fpsd);
    archive.PushVersionFrame(list);
    object.Serialize(archive);
    if (error != nullptr) *error = archive.IsInError() ? archive.GetError() : S_OK;
    const BufferSlice written = archive.GetWrittenSlice();
    // Copied into a vector, so the result does not depend on the archive, which ends with this
    // function.
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// Answers false when the archive is in error after Serialize. An ndcf of 0 leaves the record's own
// version undeclared.
bool Read(DBObject& object, const Bytes& bytes, std::uint32_t fpsd, std::uint32_t ndcf = 0)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    VersionList list;
    if (fpsd != 0) list.Declare(kFpsd, fpsd);
    if (ndcf != 0) list.Declare(ParticleEffectDataRecord::kVersionTag, ndcf);
    reader.PushVersionFrame(list);
    object.Serialize(reader);
    return !reader.IsInError();
}

// Takes over the one reference a new or fetched object comes with and releases it at the end of
// the scope, also when an ASSERT returns early. Null is allowed. Do not copy one, as both copies
// would release the same reference.
template <class T> struct Held {
    T* object;
    explicit Held(T* made) : object(made) {}
    ~Held()
    {
        if (object != nullptr) object->Release();
    }
    T* operator->() const { return object; }
};

void FillBlock(ParticleEffectData& effect)
{
    const std::uint8_t raw[] = {1, 2, 3, 4};
    // The array ends with this call, so the effect gets a clone rather than a slice over the
    // stack.
    effect.bytes = BufferSlice(raw, sizeof(raw)).Clone();
}

TEST(ParticleEffectDataForm, roundTripsAtVersionThreeWithItsTablesTimeAndBounds)
{
    Held<ParticleEffectData> effect(new ParticleEffectData(0x44000010));
    FillBlock(*effect.object);
    effect->flag = true;
    effect->settings.name = RefString("flare");
    // Only element 3 is changed, so that both a changed value and a default one (element 0) are
    // compared after reading.
    effect->settings.matrix[3] = 7.0f;
    effect->settings.texts.Insert(RefString("glow"), RefString("0x41000001"));
    effect->dependencies.Insert(0x41000001u, RefString("glow"));
    effect->dependencies.Insert(0x44000011u, RefString("inner"));
    effect->timeValue = 2.5;
    effect->boundsMin = Vec3{-1.0f, -2.0f, -3.0f};
    effect->boundsMax = Vec3{4.0f, 5.0f, 6.0f};
    const Bytes bytes = Write(*effect.object, 3);
    ASSERT_FALSE(bytes.empty());

    // Built without an id, so the id checked below can only come from the bytes.
    Held<ParticleEffectData> back(new ParticleEffectData());
    ASSERT_TRUE(Read(*back.object, bytes, 3));
    EXPECT_EQ(back->GetDID(), DID(0x44000010));
    EXPECT_EQ(back->bytes.GetLength(), 4u);
    EXPECT_TRUE(back->flag);
    EXPECT_TRUE(back->settings.name == RefString("flare"));
    EXPECT_EQ(back->settings.matrix[3], 7.0f);
    EXPECT_EQ(back->settings.matrix[0], 1.0f);
    EXPECT_EQ(back->settings.texts.Count(), 1u);
    ASSERT_EQ(back->dependencies.Count(), 2u);
    EXPECT_TRUE(back->dependencies.FindNode(0x44000011u)->value == RefString("inner"));
    EXPECT_EQ(back->timeValue, 2.5);
    EXPECT_EQ(back->boundsMax.z, 6.0f);
    // Catches what the field checks above leave out, such as boundsMin and the texts' values.
    EXPECT_EQ(Write(*back.object, 3), bytes) << "a read effect writes the same bytes";
}

TEST(ParticleEffectDataForm, writingBelowVersionThreeFailsBeforeAnythingIsWritten)
{
    // 0 means no declared version, 2 one just below the limit. Both must leave the output empty,
    // so the version has to be checked before even the header goes out.
    for (std::uint32_t version : {0u, 2u}) {
        Held<ParticleEffectData> effect(new ParticleEffectData(0x44000010));
        FillBlock(*effect.object);
        HRESULT error = S_OK;
        const Bytes bytes = Write(*effect.object, version, &error);
        EXPECT_EQ(error, E_FAIL) << version;
        EXPECT_TRUE(bytes.empty()) << version;
    }
}

TEST(ParticleEffectDataForm, versionTwoReadsNoTimeOrBoundsAndAPlainBlobReadsWithoutTables)
{
    Held<ParticleEffectData> effect(new ParticleEffectData(0x44000010));
    FillBlock(*effect.object);
    effect->dependencies.Insert(0x41000001u, RefString("glow"));
    // Not 0, so that the 0.0 found after reading shows that the time was skipped.
    effect->timeValue = 9.0;
    const Bytes full = Write(*effect.object, 3);
    Held<ParticleEffectData> older(new ParticleEffectData());
    // Set up by hand because Read does not give back its reader, and the test needs the count of
    // unread bytes.
    MemoryArchive reader(BufferSlice(full.data(), static_cast<std::uint32_t>(full.size())).Clone());
    VersionList list;
    list.Declare(kFpsd, 2);
    reader.PushVersionFrame(list);
    older->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(older->dependencies.Count(), 1u);
    EXPECT_EQ(older->timeValue, 0.0);
    // One double and two vectors of three floats each: 8 + 24 = 32 bytes.
    EXPECT_EQ(reader.GetBytesLeft(), sizeof(double) + 24u) << "the time and bounds stay unread";

    // A blob stored on its own (the block and the flag) is an effect without tables.
    Held<DBScriptBlob> blob(new DBScriptBlob(0x44000012));
    const std::uint8_t raw[] = {5, 6};
    blob->bytes = BufferSlice(raw, sizeof(raw)).Clone();
    blob->flag = true;
    const Bytes plain = Write(*blob.object, 0);
    Held<ParticleEffectData> fromBlob(new ParticleEffectData());
    // Version 3 is declared although the bytes stop after the flag; the read must take this as an
    // effect with no tables and not as an error.
    ASSERT_TRUE(Read(*fromBlob.object, plain, 3));
    EXPECT_EQ(fromBlob->bytes.GetLength(), 2u);
    EXPECT_TRUE(fromBlob->flag);
    EXPECT_TRUE(fromBlob->dependencies.IsEmpty());
}

TEST(ParticleEffectDataForm, damagedFormsFail)
{
    Held<ParticleEffectData> effect(new ParticleEffectData(0x44000010));
    FillBlock(*effect.object);
    effect->dependencies.Insert(0x41000001u, RefString("glow"));
    const Bytes good = Write(*effect.object, 3);
    // The last 32 bytes hold the time and the bounds, so cutting 10 ends the data inside them.
    // Data may stop right after the flag, as the plain blob does, but not here.
    Bytes cut(good.begin(), good.end() - 10);
    Held<ParticleEffectData> back(new ParticleEffectData());
    EXPECT_FALSE(Read(*back.object, cut, 3));
}

// The record's own versions: 1 reads a legacy value list and drops it, with no matrix; 2 reads
// the list and the matrix; 3 reads the collection and the matrix.
TEST(ParticleEffectDataRecordForm, olderVersionsReadTheLegacyListAndTheMatrixFromTwoOn)
{
    for (std::uint32_t version : {1u, 2u}) {
        // The bytes are built by hand in the order the record reads them: the name, the text map
        // as an index byte and a count, the legacy list and, from version 2, the matrix with its
        // length.
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        RefString name("old");
        out.SerializeString(name);
        std::uint8_t* index = out.GetBytes(1);
        *index = 0;
        std::uint8_t count = 0; // an empty text map: a variable-length count 0
        std::uint8_t* c = out.GetBytes(1);
        *c = count;
        std::uint32_t legacy = 0;
        out.SerializeUInt32(legacy);
        if (version >= 2) {
            // Sixteen floats of 4 bytes each make 64; the length goes ahead of the matrix itself.
            std::uint32_t length = 64;
            out.SerializeUInt32(length);
            std::uint8_t* m = out.GetBytes(64);
            float values[16] = {};
            values[0] = 2.0f;
            std::memcpy(m, values, 64);
        }
        const BufferSlice written = out.GetWrittenSlice();
        MemoryArchive in(written.Clone());
        VersionList list;
        list.Declare(ParticleEffectDataRecord::kVersionTag, version);
        in.PushVersionFrame(list);
        ParticleEffectDataRecord record;
        record.Serialize(in);
        ASSERT_FALSE(in.IsInError()) << version;
        EXPECT_TRUE(record.name == RefString("old"));
        EXPECT_EQ(record.properties.Count(), 0u);
        // 2.0 differs from the default 1.0, so version 2 shows that the matrix was read and
        // version 1 that the default was kept.
        EXPECT_EQ(record.matrix[0], version >= 2 ? 2.0f : 1.0f) << version;
        // With nothing left over, the legacy list must have been consumed even though its values
        // are dropped.
        EXPECT_EQ(in.GetBytesLeft(), 0u) << version;
    }
}

// Plays the engine's part in preparation. It counts refused calls too, and lets a test refuse
// blocks through acceptBlock or a single texture through kBadTexture.
class CountingServices : public ParticleEffectServices {
public:
    bool PrepareEffectBlock(ParticleEffectData&) override
    {
        ++prepared;
        return acceptBlock;
    }
    void ReleaseEmitterRenderObjects(ParticleEffectData&) override { ++released; }
    std::shared_ptr<ParticleEffectTexture> MakeEffectTexture(DID texture) override
    {
        ++textures;
        if (texture == kBadTexture) return nullptr;
        return std::make_shared<ParticleEffectTexture>();
    }
    static constexpr DID kBadTexture = 0x41000099;
    int prepared = 0;
    int released = 0;
    int textures = 0;
    bool acceptBlock = true;
};

// A minimal object for an effect to hold: it stores only the header, so it can be loaded by id
// without further data.
class StubHeld : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 81;
    static DBObject* Create() { return new StubHeld(); }
    void Serialize(Archive& archive) override { SerializeHeader(archive); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new StubHeld(); }

protected:
    ~StubHeld() override = default;
};

class ParticleEffectPrepare : public ::testing::Test {
protected:
    static constexpr DID kFirst = 0x44000020;
    static constexpr DID kSecond = 0x44000021;
    static constexpr DID kHeld = 0x2B000001;
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        // The cache is built over store, so whatever a test puts there can then be fetched by its
        // id.
        cache = new dbtest::TestDBCache(store);
        RegisterParticleEffectDataType();
        RegisterTypeCache(new DBTypeCache(&StubHeld::Create, StubHeld::kDataType));
        auto* held = new StubHeld();
        held->SetDID(kHeld);
        // The store is given the written bytes, not the object, so the object can be released at
        // once; a later fetch builds a new one through StubHeld::Create.
        store.Put(kHeld, dbtest::WriteObject(*held));
        held->Release();
        SetParticleEffectServices(&services);
    }
    void TearDown() override
    {
        // services is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes. The objects are then let go before their type caches, and those before the
        // cache itself.
        SetParticleEffectServices(nullptr);
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    // Stores an effect with one dependency, or with none when dependency is InvalidDID. The id it
    // names need not be in the store yet, which lets two effects name each other.
    void PutEffect(DID did, DID dependency, const char* name)
    {
        auto* effect = new ParticleEffectData(did);
        FillBlock(*effect);
        if (dependency != InvalidDID) effect->dependencies.Insert(dependency, RefString(name));
        store.Put(did, Write(*effect, 3));
        effect->Release();
    }
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    CountingServices services;
};

TEST_F(ParticleEffectPrepare, anEmptyBlockOrARefusedOneIsNotPrepared)
{
    Held<ParticleEffectData> empty(new ParticleEffectData());
    EXPECT_FALSE(empty->Prepare());
    EXPECT_FALSE(empty->IsPrepared());
    // An empty block is turned down before the services are asked.
    EXPECT_EQ(services.prepared, 0);
    services.acceptBlock = false;
    Held<ParticleEffectData> refused(new ParticleEffectData());
    FillBlock(*refused.object);
    EXPECT_FALSE(refused->Prepare());
    EXPECT_FALSE(refused->IsPrepared());
}

TEST_F(ParticleEffectPrepare, anEffectWithoutDependenciesAnswersFalseOnceThenTrue)
{
    Held<ParticleEffectData> effect(new ParticleEffectData());
    FillBlock(*effect.object);
    // With no dependency to resolve, the first call answers false although the effect is now
    // prepared; the second finds the flag set and answers true. IsPrepared is what tells this case
    // from a refused block.
    EXPECT_FALSE(effect->Prepare());
    EXPECT_TRUE(effect->IsPrepared());
    // The prepared data points into the effect's own block and is not a copy of it.
    EXPECT_EQ(effect->GetPreparedData(), effect->bytes.GetData());
    EXPECT_TRUE(effect->Prepare());
    EXPECT_EQ(services.prepared, 1) << "the block is handed over once";
}

TEST_F(ParticleEffectPrepare, texturesTheHeldObjectAndUnknownTypesResolveByTheirDataType)
{
    Held<ParticleEffectData> effect(new ParticleEffectData());
    FillBlock(*effect.object);
    // The id decides the kind of dependency: 0x41000001 goes to the texture service, while kHeld
    // is loaded through the cache and becomes the held object.
    effect->dependencies.Insert(0x41000001u, RefString("glow"));
    effect->dependencies.Insert(kHeld, RefString("shape"));
    EXPECT_TRUE(effect->Prepare());
    EXPECT_EQ(effect->GetTextures().Count(), 1u);
    EXPECT_TRUE(effect->GetTextures().Contains(RefString("glow")));
    ASSERT_NE(effect->GetHeldObject(), nullptr);
    EXPECT_EQ(effect->GetHeldObject()->GetDID(), kHeld);

    Held<ParticleEffectData> failing(new ParticleEffectData());
    FillBlock(*failing.object);
    failing->dependencies.Insert(CountingServices::kBadTexture, RefString("bad"));
    failing->dependencies.Insert(0x41000002u, RefString("good"));
    failing->dependencies.Insert(0x30000001u, RefString("a description"));
    // One answer covers the whole table, so it is false here, yet the good texture is kept.
    EXPECT_FALSE(failing->Prepare());
    EXPECT_EQ(failing->GetTextures().Count(), 1u) << "a failed dependency does not stop the others";
    EXPECT_FALSE(failing->ResolveDependency(0x41000003u)) << "an id the table does not hold";
}

TEST_F(ParticleEffectPrepare, effectsThatNameEachOtherEndTheRecursionAndReleaseKeepsTheFlag)
{
    PutEffect(kFirst, kSecond, "second");
    PutEffect(kSecond, kFirst, "first");
    Held<ParticleEffectData> first(GetDBObjectAs<ParticleEffectData>(kFirst));
    ASSERT_NE(first.object, nullptr);
    // Preparing first also prepares second, which names first again. The count of 2 shows that
    // each block is handed over once even so.
    EXPECT_TRUE(first->Prepare());
    EXPECT_TRUE(first->GetNestedEffects().Contains(RefString("second")));
    EXPECT_EQ(services.prepared, 2);

    first->ReleaseRuntime();
    // Only first gives up its render objects; the count would be 2 if the release went on into the
    // nested effect.
    EXPECT_EQ(services.released, 1);
    EXPECT_EQ(first->GetPreparedData(), nullptr);
    EXPECT_TRUE(first->GetNestedEffects().IsEmpty());
    EXPECT_TRUE(first->Prepare()) << "the flag stays set";
    // Prepare answered from the flag, so no block was handed over again after the release.
    EXPECT_EQ(services.prepared, 2);
}

} // namespace particle_effect_test
