/*
 * Checks the stored form and the setters of the particle descriptions, then the database record
 * that wraps a system, and last the computed duration. Small helpers write a value into bytes and
 * read bytes back, so a test can change, cut or extend the data in between and see what a bad form
 * does to the target object. The record tests go through a cache over an in-memory store, where a
 * material has to be stored before a system that names it can be activated. Byte offsets are
 * written out by hand and depend on the order in which the system stores its fields.
 */
#include "engine/shared/script/desc/ParticleDescriptions.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/script/desc/PSDescRecord.h"

namespace {

using ParticleBytes = std::vector<std::uint8_t>;

// The value is not const because one Serialize serves both directions. A system needs WriteSystem
// instead, since its Serialize also takes the material word.
template <class T> ParticleBytes WriteParticle(T& value)
{
    MemoryArchive out;
    out.InitForWrite();
    value.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    return ParticleBytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

ParticleBytes WriteSystem(PSDesc& desc, std::uint32_t material = 0)
{
    MemoryArchive out;
    out.InitForWrite();
    desc.Serialize(out, material);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    return ParticleBytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Reads bytes into value; true when the archive ends without an error.
template <class T> bool ReadParticle(const ParticleBytes& bytes, T& value)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    value.Serialize(in);
    return !in.IsInError();
}

// The material word read from the data is dropped; tests that need it set up their own archive.
bool ReadSystem(const ParticleBytes& bytes, PSDesc& desc)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    std::uint32_t material = 0;
    desc.Serialize(in, material);
    return !in.IsInError();
}

// The offset need not be a multiple of four, as with 22 for the stop fade, so the bytes are copied
// and not written through a float pointer. The caller has to make sure that four bytes exist at
// the offset.
void PutFloat(ParticleBytes& bytes, std::size_t at, float value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Byte offsets of the system's stored form.
constexpr std::size_t kTimeStepAt = 0;
// These offsets count every byte stored before the field. A new or resized field ahead of them
// moves them, and the tests below would then damage something else.
constexpr std::size_t kStopFadeAt = 22;
constexpr std::size_t kEmitterCountAt = 30;

TEST(PEKeyframeDesc, aDefaultKeyframeRoundTripsAndColoursAreQuantised)
{
    PEKeyframeDesc written;
    ParticleBytes bytes = WriteParticle(written);
    PEKeyframeDesc read;
    // The target starts with other values on purpose: the time must be overwritten and the extra
    // point removed, not kept or added to.
    read.Time = 9.0f;
    read.Points.push_back({1, 2, 3});
    ASSERT_TRUE(ReadParticle(bytes, read));
    EXPECT_EQ(read.Time, 0.0f);
    EXPECT_EQ(read.Flags, 0x7F0u);
    EXPECT_EQ(read.ScaleX, 1.0f);
    EXPECT_EQ(read.ScaleY, 1.0f);
    EXPECT_TRUE(read.Color == (Color{1, 1, 1, 1}));
    EXPECT_EQ(read.Mass, 1.0f);
    EXPECT_EQ(read.ControllerType, 2u);
    EXPECT_EQ(read.PhysicsFlags, 1u);
    EXPECT_TRUE(read.Points.empty());
    EXPECT_EQ(read.Position[2].ValueAt(0.0f), 0.0f);

    written.Color = Color{0.5f, 0.5f, 0.5f, 1.0f};
    written.Points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const ParticleBytes withPoints = WriteParticle(written);
    // eight words, then the count 3 and 36 bytes of coordinates, then the position
    EXPECT_EQ(withPoints.size(), bytes.size() + 36);
    EXPECT_EQ(withPoints[32], 3);
    ASSERT_TRUE(ReadParticle(withPoints, read));
    // A colour channel is stored as one byte. 0.5 lies between 127/255 and 128/255, so it cannot
    // come back exactly but is off by less than one step. The end value 1 has an exact byte and
    // survives unchanged.
    EXPECT_NE(read.Color.r, 0.5f);
    EXPECT_NEAR(read.Color.r, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(read.Color.a, 1.0f);
    ASSERT_EQ(read.Points.size(), 3u);
    EXPECT_TRUE(read.Points[2] == (Vec3{7, 8, 9}));
}

TEST(PEKeyframeDesc, pathsRefuseNonFinitePointsAndCountsBeyondTheBytes)
{
    PEKeyframeDesc written;
    written.Points = {{1, 2, 3}};
    ParticleBytes bytes = WriteParticle(written);
    ParticleBytes nan = bytes;
    // The coordinates begin at 36, after eight words and the count, so four bytes further is the y
    // of the single point.
    PutFloat(nan, 36 + 4, std::numeric_limits<float>::quiet_NaN());
    PEKeyframeDesc read;
    EXPECT_FALSE(ReadParticle(nan, read));
    ParticleBytes counted = bytes;
    // 200 points would need 200 * 12 = 2400 bytes, far more than the data holds. The count is
    // refused before the old points are touched.
    counted[32] = 200;
    PEKeyframeDesc keeps;
    keeps.Points = {{4, 5, 6}, {7, 8, 9}};
    EXPECT_FALSE(ReadParticle(counted, keeps));
    EXPECT_EQ(keeps.Points.size(), 2u) << "a refused count reads nothing";
}

TEST(PEmitterDesc, roundTripsItsFieldsAndKeyframesAndCopiesByValue)
{
    PEmitterDesc written;
    written.Shape = 3;
    written.BirthRate = 0.25f;
    written.EmissionLimit = 12.0f;
    written.BlastCount = 5.0f;
    written.MaxParticles = 77;
    written.Exploding = true;
    written.StickToBones = true;
    written.BoneType = 9;
    written.Constraints = {1, 0, 1};
    written.Direction[0] = Waveform::WaveformConstant(0.5f);
    written.OriginOffset[1] = Waveform::WaveformConstant(2.0f);
    written.Name = RefString("spark");
    for (float t : {0.0f, 1.0f, 2.0f}) {
        PEKeyframeDesc k;
        k.Time = t;
        k.ControllerType = 5;
        written.Keyframes.push_back(k);
    }
    const ParticleBytes bytes = WriteParticle(written);
    PEmitterDesc read;
    ASSERT_TRUE(ReadParticle(bytes, read));
    EXPECT_EQ(read.Shape, 3);
    EXPECT_EQ(read.BirthRate, 0.25f);
    EXPECT_EQ(read.EmissionLimit, 12.0f);
    EXPECT_EQ(read.BlastCount, 5.0f);
    EXPECT_EQ(read.MaxParticles, 77u);
    EXPECT_TRUE(read.Exploding);
    EXPECT_TRUE(read.StickToBones);
    EXPECT_EQ(read.BoneType, 9u);
    EXPECT_EQ(read.Constraints, (std::array<std::uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(read.Direction[0].ValueAt(0.0f), 0.5f);
    EXPECT_EQ(read.Direction[2].ValueAt(0.0f), 1.0f);
    EXPECT_EQ(read.OriginOffset[1].ValueAt(0.0f), 2.0f);
    EXPECT_TRUE(read.Name == RefString("spark"));
    ASSERT_EQ(read.Keyframes.size(), 3u);
    EXPECT_EQ(read.Keyframes[2].Time, 2.0f);
    EXPECT_EQ(read.Keyframes[2].ControllerType, 5u);

    // The copy must own its keyframes. Changing the first one in the copy leaves the time in the
    // original at 0.
    PEmitterDesc copy = read;
    copy.Keyframes[0].Time = 7.0f;
    EXPECT_EQ(read.Keyframes[0].Time, 0.0f);
    EXPECT_EQ(copy.Keyframes.size(), 3u);
}

// Reading normalizes the flag to 1 even though it records an error, so the member never holds the
// raw 2.
TEST(PEmitterDesc, aConstraintByteOtherThanZeroOrOneFailsAndReadsAsSet)
{
    PEmitterDesc written;
    const ParticleBytes bytes = WriteParticle(written);
    // find the constraint bytes: the only place where flipping a byte to 2 and back to 1
    // gives the flags {1, 0, 0}
    for (std::size_t at = 0; at + 3 <= bytes.size(); ++at) {
        ParticleBytes probe = bytes;
        // The default flags are three zero bytes in a row, so other places cannot match. Such runs
        // also occur elsewhere, which is why the trial read below has to confirm the position.
        if (probe[at] != 0 || probe[at + 1] != 0 || probe[at + 2] != 0) continue;
        probe[at] = 1;
        PEmitterDesc read;
        if (!ReadParticle(probe, read) || read.Constraints != std::array<std::uint8_t, 3>{1, 0, 0}) continue;
        probe[at] = 2;
        PEmitterDesc bad;
        EXPECT_FALSE(ReadParticle(probe, bad));
        EXPECT_EQ(bad.Constraints[0], 1);
        return;
    }
    // Reached only when no position passed the trial read. Without it the test would succeed
    // without having checked anything.
    FAIL() << "no constraint bytes found";
}

// The rate and its reciprocal turn into each other: 20 gives 1 / 20 = 0.05. Zero is kept as zero
// in both directions, so neither call divides by it.
TEST(PEmitterDesc, theBirthRateReciprocalKeepsZero)
{
    PEmitterDesc e;
    e.SetBirthRateReciprocal(20.0f);
    EXPECT_FLOAT_EQ(e.BirthRate, 0.05f);
    e.SetBirthRateReciprocal(0.0f);
    EXPECT_EQ(e.BirthRate, 0.0f);
    EXPECT_EQ(e.GetBirthRateReciprocal(), 0.0f);
}

TEST(PSDesc, theTimeStepSettersRefuseTinyStepsAndTheRateIsUnchecked)
{
    PSDesc d;
    // The limit itself is refused too: 0.0002 fails, while 0.00021 below passes. A refusal leaves
    // the step at its default 0.05.
    for (float refused : {0.0001f, 0.0002f, 0.0f, -1.0f})
        EXPECT_FALSE(d.SetTimeStep(refused)) << refused;
    EXPECT_EQ(d.TimeStep, 0.05f);
    EXPECT_TRUE(d.SetTimeStep(0.00021f));
    EXPECT_TRUE(d.SetTimeStep(0.033f));
    EXPECT_NEAR(d.GetStepRate(), 30.3f, 0.01f);
    EXPECT_FALSE(d.SetStepRate(0.0f));
    EXPECT_TRUE(d.SetStepRate(4.0f));
    EXPECT_EQ(d.TimeStep, 0.25f);
    // The rate setter rejects only zero here and skips the lower limit of SetTimeStep. That is how
    // a negative step of -0.25 gets in.
    EXPECT_TRUE(d.SetStepRate(-4.0f));
    EXPECT_EQ(d.TimeStep, -0.25f);
    EXPECT_FALSE(d.SetFastForward(-1.0f));
    EXPECT_TRUE(d.SetPhysicsDuration(0.0f));
}

TEST(PSDesc, roundTripsThreeEmittersInOrderAndTheMaterialWords)
{
    PSDesc written;
    written.WorldSpace = true;
    written.ForceDraw = true;
    written.DrawReflection = true;
    written.CanBeShared = true;
    written.SortingPriority = -3;
    written.HasValidBoundingBox = true;
    written.BoundingBoxMax = {1, 2, 3};
    written.Material = 0x2B000051;
    written.Emitters.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        written.Emitters[i].MaxParticles = static_cast<std::uint32_t>(10 + i);
    // The material id travels twice, as the member of the description and as the separate word
    // passed to Serialize. The test checks both after reading.
    const ParticleBytes bytes = WriteSystem(written, 0x2B000051);
    PSDesc read;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    std::uint32_t material = 0;
    read.Serialize(in, material);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_TRUE(read.WorldSpace && read.ForceDraw && read.DrawReflection && read.CanBeShared);
    EXPECT_FALSE(read.UsesVideoPost);
    EXPECT_EQ(read.SortingPriority, -3);
    EXPECT_TRUE(read.BoundingBoxMax == (Vec3{1, 2, 3}));
    EXPECT_EQ(read.Material, 0x2B000051u);
    EXPECT_EQ(material, 0x2B000051u);
    ASSERT_EQ(read.Emitters.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(read.Emitters[i].MaxParticles, 10 + i);
}

TEST(PSDesc, malformedStoredFormsFailAndLoseNothingTheyShouldKeep)
{
    PSDesc written;
    written.Emitters.resize(2);
    written.HasValidBoundingBox = true;
    const ParticleBytes bytes = WriteSystem(written);

    // a refused time step stops the read there: the fields after it keep their values
    ParticleBytes zeroStep = bytes;
    PutFloat(zeroStep, kTimeStepAt, 0.0f);
    // The changed stop fade comes later in the data than the refused step. If the read went on
    // after the error, the object would hold 99 and not its default 60.
    PutFloat(zeroStep, kStopFadeAt, 99.0f);
    PSDesc read;
    EXPECT_FALSE(ReadSystem(zeroStep, read));
    EXPECT_EQ(read.TimeStep, 0.05f);
    EXPECT_EQ(read.StopFade, 60.0f);

    // an emitter count beyond the bytes left leaves the list as it was
    ParticleBytes counted(bytes.begin(), bytes.begin() + kEmitterCountAt + 1);
    // The data ends right after the count, so there is nothing left for the five announced
    // emitters. The check happens before the list is changed, and the one old emitter stays.
    counted[kEmitterCountAt] = 5;
    counted.insert(counted.end(), {0, 0, 0});
    PSDesc keeps;
    keeps.Emitters.resize(1);
    EXPECT_FALSE(ReadSystem(counted, keeps));
    EXPECT_EQ(keeps.Emitters.size(), 1u);

    // an emitter that fails leaves the list empty
    ParticleBytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kEmitterCountAt + 1 + 130));
    // Here the count of 2 is intact and accepted, so the old list has already been given up when
    // the data ends inside the emitters. A refused count keeps the list, but a failed element
    // empties it.
    PSDesc emptied;
    emptied.Emitters.resize(1);
    EXPECT_FALSE(ReadSystem(cut, emptied));
    EXPECT_TRUE(emptied.Emitters.empty());

    // a non-finite box corner is refused
    PSDesc boxed;
    boxed.BoundingBoxMin = {std::numeric_limits<float>::infinity(), 0, 0};
    // Written by hand and not through WriteSystem, because that helper also expects the writing
    // side to end without an error. Only the reading side is under test here.
    MemoryArchive out;
    out.InitForWrite();
    std::uint32_t none = 0;
    boxed.Serialize(out, none);
    const BufferSlice slice = out.GetWrittenSlice();
    PSDesc infinite;
    EXPECT_FALSE(ReadSystem(ParticleBytes(slice.GetData(), slice.GetData() + slice.GetLength()), infinite));

    // a bool byte of 2 fails
    ParticleBytes flag = bytes;
    flag[12] = 2;
    EXPECT_FALSE(ReadSystem(flag, read));

    // every cut of the stored form fails cleanly
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Each length from 0 to one byte short of the full form gets a fresh object, so a failure
        // cannot be hidden by values left from an earlier length.
        PSDesc partial;
        EXPECT_FALSE(ReadSystem(ParticleBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)), partial))
            << size;
    }
}

TEST(PSDescRecord, carriesTheHeaderTheDescriptionAndTheResolvedMaterial)
{
    // Records are created with new and given up through Release, never deleted directly.
    auto* written = new PSDescRecord();
    written->SetDID(0x39000007);
    written->desc.Material = 0x2B000001;
    written->resolvedMaterial = 0x2B000001;
    written->desc.Emitters.resize(1);
    const ParticleBytes bytes = WriteParticle(*written);
    auto* read = new PSDescRecord();
    ASSERT_TRUE(ReadParticle(bytes, *read));
    EXPECT_EQ(read->GetDID(), 0x39000007u);
    EXPECT_EQ(read->desc.Material, 0x2B000001u);
    EXPECT_EQ(read->resolvedMaterial, 0x2B000001u);
    EXPECT_EQ(read->desc.Emitters.size(), 1u);
    // Reset has to return the record to an empty state, with no emitters and no material id, so
    // nothing of the old content remains on the same object.
    read->Reset();
    EXPECT_TRUE(read->desc.Emitters.empty());
    EXPECT_EQ(read->resolvedMaterial, 0u);
    written->Release();
    read->Release();
}

// A stand-in for the render side's material instance: any object of data type 54.
class StubMaterial final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 54;
    static DBObject* Create() { return new StubMaterial(); }
    // The header is all that this type stores. That is enough for the cache to load an object
    // under its id, which is what resolving a material needs.
    void Serialize(Archive& archive) override { SerializeHeader(archive); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new StubMaterial(); }

protected:
    ~StubMaterial() override = default;
};

class PSDescMaterialTest : public ::testing::Test {
protected:
    static constexpr DID kMaterial = 0x31000007;
    static constexpr DID kSystem = 0x39000009;
    // The cache must exist before the type caches are registered, and both types must be known
    // before a test loads a record. The stub material is stored as bytes and then released, so a
    // test gets it by loading and not from this pointer.
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&StubMaterial::Create, StubMaterial::kDataType));
        RegisterParticleDescriptionType();
        auto* material = new StubMaterial();
        material->SetDID(kMaterial);
        store.Put(kMaterial, dbtest::WriteObject(*material));
        material->Release();
    }
    // Loaded objects go first, then the type caches, and the cache itself last, because the first
    // two calls still need it. The store is a fixture member and outlives all of them.
    void TearDown() override
    {
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    // Stores a record that names the material without checking that it exists. Whether the id can
    // be resolved shows only when the record is loaded.
    void PutSystem(DID material, DID system = kSystem)
    {
        auto* record = new PSDescRecord();
        record->SetDID(system);
        record->desc.Material = material;
        store.Put(system, dbtest::WriteObject(*record));
        record->Release();
    }
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(PSDescMaterialTest, aDescriptionActivatesWithItsMaterialOrWithoutOne)
{
    for (DID material : {InvalidDID, kMaterial}) {
        // kMaterial is odd, so its system is stored under 0x3900000A and not under kSystem itself.
        const DID system = kSystem + material % 2;
        PutSystem(material, system);
        auto* record = GetDBObjectAs<PSDescRecord>(system);
        ASSERT_NE(record, nullptr) << material;
        EXPECT_EQ(record->GetMaterial() != nullptr, material != InvalidDID);
        DataIDSet dependencies;
        record->CollectDependencies(dependencies);
        // A material adds one dependency, and a system without one adds none, so the invalid id is
        // never collected.
        EXPECT_EQ(dependencies.Count(), material != InvalidDID ? 1u : 0u);
        record->Release();
    }
}

TEST_F(PSDescMaterialTest, aDescriptionWhoseMaterialIsMissingDoesNotActivate)
{
    // Nothing is stored under this id. Unlike an invalid id, which means no material, an id that
    // cannot be loaded makes the whole record fail.
    PutSystem(0x31000099);
    EXPECT_EQ(GetDBObjectAs<PSDescRecord>(kSystem), nullptr);
}

} // namespace

namespace {

TEST(PSDescDuration, aSystemRunsUntilStoppedOrForItsLongestEmitter)
{
    PSDesc system;
    EXPECT_EQ(0.0f, system.GetDuration()) << "no emitters";
    PEmitterDesc timed;
    timed.TimeLimit = 2.0f;
    timed.StartTime = 0.5f;
    timed.Lifespan = Waveform::WaveformConstant(1.5f);
    timed.Lifespan.SetType(1);
    // The second emitter shares start and lifespan with the first but drops the time limit, so its
    // running time comes from its emission limit, blast count and birth rate.
    PEmitterDesc counted = timed;
    counted.TimeLimit = 0.0f;
    counted.EmissionLimit = 10.0f;
    counted.BlastCount = 2.0f;
    counted.BirthRate = 1.0f;
    system.Emitters = {timed, counted};
    system.FastForward = 0.5f;
    // 0.5 + 1.5 - 0.5 + max(0, 10 / 2 * 1) = 6.5 beats 0.5 + 1.5 - 0.5 + 2 = 3.5.
    EXPECT_FLOAT_EQ(6.5f, system.GetDuration());
    // With its time limit gone, the first emitter has nothing to end it. The -1 then overrides the
    // 6.5 seconds of the other emitter, as one endless emitter is enough.
    system.Emitters[0].TimeLimit = 0.0f;
    EXPECT_EQ(-1.0f, system.GetDuration()) << "an emitter without limits runs on";
    system.Emitters.clear();
    // With no emitters the duration was 0 at the start of this test. A physics duration alone
    // turns that into -1, and its own 3.0 is not returned.
    system.PhysicsDuration = 3.0f;
    EXPECT_EQ(-1.0f, system.GetDuration());
}

} // namespace
