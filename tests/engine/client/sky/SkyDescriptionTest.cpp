/*
 * Checks how a sky is worked out for a time of day that runs from 0 to 1 and wraps. The
 * interpolation functions are tested alone first. After that a fixture builds a SkyDescription,
 * fills its public lists directly and asks for light, distances, layers or object instances at a
 * given time. With keyframes present, the light comes from the two around that time and the
 * fraction between them. The lens-flare factory is shared state and must be installed before a
 * SkyObjectDesc is made, since the descriptor gets its flare from it.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/sky/SkyDescription.h"

namespace {

// A lens flare whose stored form is its element count (32-bit).
class CountingFlare final : public SkyLensFlare {
public:
    // The same call serves both directions: the archive's mode decides whether elements is written
    // out or filled in.
    void Serialize(Archive& archive) override { archive.SerializeUInt32(elements); }
    void CollectDependencies(DataIDSet&) const override {}
    bool IsDefined() const override { return elements != 0; }
    std::unique_ptr<SkyLensFlare> Clone() const override { return std::make_unique<CountingFlare>(*this); }
    std::uint32_t elements = 0;
};

std::unique_ptr<SkyLensFlare> MakeCountingFlare()
{
    return std::make_unique<CountingFlare>();
}

// Fields not set here keep their SkyKeyframe defaults, so a test that needs a heading or an id
// sets it on the returned copy.
SkyKeyframe Keyframe(float time, float l1)
{
    SkyKeyframe keyframe;
    keyframe.state.s0 = time;
    keyframe.state.s6 = l1;
    return keyframe;
}

// Copies the bits instead of converting the number: 10.0f becomes 0x41200000, not 10. Going
// through memcpy keeps this defined, where reading through a cast pointer would break the aliasing
// rules.
std::uint32_t WordOf(float value)
{
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

} // namespace

// The sky member is built before SetUp runs, so before this test's factory is installed; sky
// objects are made later, in the test bodies. TearDown clears the factory so that it does not
// carry over into another test, and gives up the fixture's reference with Release instead of
// delete.
class SkyFixture : public ::testing::Test {
protected:
    void SetUp() override { SetSkyLensFlareFactory(&MakeCountingFlare); }
    void TearDown() override
    {
        SetSkyLensFlareFactory(nullptr);
        sky->Release();
    }
    SkyDescription* sky = new SkyDescription();
};

TEST(SkyInterpolationTest, cycleFractionsShouldCoverSpansAndWraps)
{
    struct Case {
        float a, b, x, expected;
    };
    // A span whose end lies before its start wraps: 0.9 to 0.1 is 0.2 long, and 0.05 lies 0.15
    // into it, giving 0.75. A time outside the span still yields a fraction below 1: 0.7 is 2.5
    // spans past 0.2, giving 0.5. Ends that coincide, directly or after wrapping (0.5 and -0.5),
    // give 0 instead of a division by zero.
    const Case cases[] = {{0.2f, 0.4f, 0.3f, 0.5f},  {0.2f, 0.4f, 0.7f, 0.5f}, {0.2f, 0.6f, 0.3f, 0.25f},
                          {0.3f, 0.3f, 0.9f, 0.0f},  {0.9f, 0.1f, 0.95f, 0.25f}, {0.9f, 0.1f, 0.05f, 0.75f},
                          {0.5f, -0.5f, 0.7f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CycleFraction(c.a, c.b, c.x), c.expected, 1e-5f) << c.a << " " << c.b << " " << c.x;
}

TEST(SkyInterpolationTest, anglesShouldTakeTheShortWayOrTheWayTheyAreTold)
{
    // Results are wrapped into one turn: halfway from 350 to 10 must come out as 0, not 360.
    EXPECT_NEAR(LerpAngleShortest(350.0f, 10.0f, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(LerpAngleShortest(10.0f, 350.0f, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(LerpAngleShortest(10.0f, 20.0f, 0.5f), 15.0f, 1e-4f);
    // The last argument picks the direction, even if it is the long way. Downwards, 10 to 350 is
    // 20 degrees, and 0.75 of that ends at -5, wrapped to 355. Upwards it is 340 degrees, so half
    // gives 180.
    EXPECT_NEAR(LerpAngleDirected(10.0f, 350.0f, 0.75f, 360.0f, true), 355.0f, 1e-4f) << "down through 0";
    EXPECT_NEAR(LerpAngleDirected(10.0f, 350.0f, 0.5f, 360.0f, false), 180.0f, 1e-4f);
    EXPECT_NEAR(LerpAngleDirected(350.0f, 10.0f, 0.5f, 360.0f, false), 0.0f, 1e-4f) << "up through 0";
    // The three-channel blend ignores both input alphas and returns 1; only the four-channel one
    // mixes them, to 0.3.
    const Color mixed = LerpColour3(Color{0, 0, 0, 0.2f}, Color{1, 1, 1, 0.4f}, 0.5f);
    EXPECT_EQ(mixed.a, 1.0f);
    EXPECT_EQ(LerpColour4(Color{0, 0, 0, 0.2f}, Color{1, 1, 1, 0.4f}, 0.5f).a, 0.3f);
    Waveform constant = Waveform::WaveformConstant(2.0f);
    Waveform sine = Waveform::WaveformConstant(4.0f);
    sine.type = 4;
    EXPECT_EQ(LerpWaveform(sine, constant, 0.25f).type, sine.type);
    EXPECT_EQ(LerpWaveform(constant, sine, 0.25f).type, 4) << "a constant takes the other's kind";
    EXPECT_EQ(LerpWaveform(constant, sine, 0.25f).base, 2.5f);
}

TEST_F(SkyFixture, withoutKeyframesTheAnswersShouldBeTheDefaults)
{
    SkyLightState light;
    // Starts from a value that is not the default, so the check shows that the call overwrites the
    // caller's state.
    light.l1 = 5.0f;
    ASSERT_TRUE(sky->EvaluateLight(0.3f, light));
    EXPECT_EQ(light.l1, 0.7f);
    EXPECT_EQ(light.l4, 0.1f);
    EXPECT_EQ(light.direction, Vec3(1.0f, 0.0f, -0.4f));
    SkyDistanceState distance;
    ASSERT_TRUE(sky->EvaluateDistances(0.3f, distance));
    EXPECT_EQ(distance.d2, 10000.0f);
    EXPECT_EQ(distance.mode, 1u);
    SkyLayerState layers;
    sky->EvaluateLayers(0.3f, layers);
    EXPECT_EQ(layers.m[1], 1.0f);
    EXPECT_EQ(layers.waves[2].base, 0.0f);
    // With no keyframes the index is -1, so a caller has to test it before indexing the list.
    EXPECT_EQ(sky->FindKeyframeAtOrBefore(0.5f), -1);
}

TEST_F(SkyFixture, valuesShouldCarryAcrossTheWrapFromOneToZero)
{
    sky->keyframes = {Keyframe(0.25f, 1.0f), Keyframe(0.75f, 3.0f)};
    SkyLightState light;
    sky->EvaluateLight(0.9f, light);
    EXPECT_NEAR(light.l1, 2.4f, 1e-5f) << "0.3 of the way from 0.75 to 0.25 of the next day";
    // Before the first keyframe the span still starts at 0.75 of the previous day: 0.35 of 0.5 has
    // passed, so f is 0.7 and the value is 3 - 0.7 * 2 = 1.6.
    sky->EvaluateLight(0.1f, light);
    EXPECT_NEAR(light.l1, 1.6f, 1e-5f);
    sky->EvaluateLight(0.5f, light);
    EXPECT_NEAR(light.l1, 2.0f, 1e-5f);

    sky->keyframes = {Keyframe(0.4f, 2.0f)};
    EXPECT_EQ(sky->FindKeyframeAtOrBefore(0.9f), 0);
    EXPECT_EQ(sky->FindKeyframeAfter(0.1f), 0);
    sky->EvaluateLight(0.9f, light);
    EXPECT_EQ(light.l1, 2.0f) << "one keyframe: f = 0";
}

TEST_F(SkyFixture, anUnsortedListShouldStayInsideTheList)
{
    // Nothing sorts the list on assignment, so a search may pick odd neighbours here. The checks
    // ask only for indices within the list and a light value that is not negative; a NaN would
    // fail that comparison too.
    sky->keyframes = {Keyframe(0.8f, 1.0f), Keyframe(0.2f, 2.0f), Keyframe(0.5f, 3.0f)};
    for (float t : {0.0f, 0.1f, 0.3f, 0.6f, 0.9f, 0.999f}) {
        const std::int32_t p = sky->FindKeyframeAtOrBefore(t), q = sky->FindKeyframeAfter(t);
        EXPECT_TRUE(p >= 0 && p < 3 && q >= 0 && q < 3) << t;
        SkyLightState light;
        sky->EvaluateLight(t, light);
        EXPECT_GE(light.l1, 0.0f);
    }
}

TEST_F(SkyFixture, lightDirectionAndIdShouldComeFromTheBracketingKeyframes)
{
    SkyKeyframe a = Keyframe(0.0f, 1.0f), b = Keyframe(0.5f, 1.0f);
    a.state.s4 = 90.0f; // heading
    a.state.d = 0x77;
    b.state.s4 = 90.0f;
    b.state.d = 0x88;
    sky->keyframes = {a, b};
    SkyLightState light;
    sky->EvaluateLight(0.25f, light);
    EXPECT_NEAR(light.direction.x, -1.0f, 1e-5f);
    EXPECT_NEAR(light.direction.z, 0.0f, 1e-5f);
    EXPECT_EQ(light.id, 0x77u);
    sky->EvaluateLight(0.49995f, light);
    EXPECT_EQ(light.id, 0x88u) << "within 0.0002 of the next keyframe its id takes over";
}

TEST_F(SkyFixture, skyObjectIntegerFieldsStoredAsAnyFloatBecomeDefinedIntegers)
{
    // The two integer fields are stored as floats: far-off values clamp, NaN is 0.
    struct Case {
        float stored1, stored2;
        std::int32_t expected1, expected2;
    };
    // Fractions are cut towards zero, so -2.5 becomes -2. The limits matter because converting a
    // float that does not fit in an int32 is undefined in C++.
    const Case cases[] = {{3.0f, -2.5f, 3, -2},
                          {-1.6e37f, 1e20f, INT32_MIN, INT32_MAX},
                          {std::nanf(""), -INFINITY, 0, INT32_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored1);
        SkyObjectDesc object;
        object.integer1 = c.stored1;
        object.integer2 = c.stored2;
        sky->skyObjects.clear();
        sky->skyObjects.push_back(object);
        std::vector<SkyObjectInstance> instances;
        ASSERT_TRUE(sky->UpdateSkyObjects(0.5f, instances));
        ASSERT_EQ(instances.size(), 1u);
        EXPECT_EQ(instances[0].integer1, c.expected1);
        EXPECT_EQ(instances[0].integer2, c.expected2);
    }
}

TEST_F(SkyFixture, skyObjectsShouldShowInTheirWindowAndTakeOverrides)
{
    SkyObjectDesc sun;
    sun.key = 5;
    sun.object = 0x100;
    // The window wraps through midnight and is 0.2 long. At 0.95 a quarter of it has passed, so
    // the angle is a quarter of 180, which is 45.
    sun.windowStart = 0.9f;
    sun.windowEnd = 0.1f;
    sun.angleAStart = 0.0f;
    sun.angleAEnd = 180.0f;
    sky->skyObjects = {sun};
    std::vector<SkyObjectInstance> instances;
    sky->rebuild = false;
    ASSERT_TRUE(sky->UpdateSkyObjects(0.95f, instances));
    EXPECT_TRUE(sky->rebuild);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].object, 0x100u);
    EXPECT_NEAR(instances[0].angleA, 45.0f, 1e-3f);
    sky->UpdateSkyObjects(0.05f, instances);
    EXPECT_EQ(instances[0].object, 0x100u);
    // Outside its window the object keeps its slot in the list and only its id turns invalid, so
    // indices into instances still match skyObjects.
    sky->UpdateSkyObjects(0.5f, instances);
    EXPECT_EQ(instances[0].object, InvalidDID);

    SkyKeyframe a = Keyframe(0.0f, 1.0f), b = Keyframe(0.5f, 1.0f);
    // An entry applies to the sky object with the same key, here 5. Its two middle words carry
    // float bits, hence WordOf.
    a.state.entries.push_back(SkyStateEntry{5, 0x200, WordOf(10.0f), WordOf(0.0f), Color{0, 0, 0, 0}});
    b.state.entries.push_back(SkyStateEntry{5, InvalidDID, 0, 0, Color{1, 1, 1, 1}});
    sky->keyframes = {a, b};
    // With equal window ends the object still shows at 0.25. That time is halfway between the
    // keyframes, so the colour blends to 0.5, while the id and the angle of 10 come from the
    // earlier entry unblended.
    sky->skyObjects[0].windowStart = sky->skyObjects[0].windowEnd = 0.0f;
    sky->UpdateSkyObjects(0.25f, instances);
    EXPECT_EQ(instances[0].object, 0x200u);
    EXPECT_NEAR(instances[0].angleA, 10.0f, 1e-4f);
    EXPECT_NEAR(instances[0].colour.r, 0.5f, 1e-5f);
}

TEST_F(SkyFixture, aDescriptionShouldReadBackWhatItWrote)
{
    sky->leadingWord = 3;
    sky->keyframes = {Keyframe(0.25f, 1.5f)};
    SkyObjectDesc moon;
    moon.key = 9;
    moon.flag4 = true;
    // The cast holds only because the fixture's factory makes CountingFlare objects.
    static_cast<CountingFlare&>(*moon.lensFlare).elements = 0;
    sky->skyObjects = {moon};
    sky->scale = 2.5f;
    MemoryArchive writer;
    writer.InitForWrite();
    writer.DeclareVersion(SkyObjectDesc::kVersionTag, 8);
    sky->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice bytes = writer.GetWrittenSlice();

    auto* copy = new SkyDescription();
    MemoryArchive reader(bytes);
    // The reader has to declare the same version as the writer, or the two could disagree on the
    // layout.
    reader.DeclareVersion(SkyObjectDesc::kVersionTag, 8);
    copy->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_TRUE(copy->rebuild);
    EXPECT_EQ(copy->leadingWord, 3u);
    ASSERT_EQ(copy->keyframes.size(), 1u);
    EXPECT_EQ(copy->keyframes[0].L1(), 1.5f);
    ASSERT_EQ(copy->skyObjects.size(), 1u);
    EXPECT_TRUE(copy->skyObjects[0].flag4);
    EXPECT_EQ(copy->scale, 2.5f);

    // A keyframe count beyond the bytes left.
    std::vector<std::uint8_t> bad(bytes.GetData(), bytes.GetData() + bytes.GetLength());
    // These offsets fall inside the keyframe count, so changing what is written ahead of it means
    // moving this patch.
    bad[8] = 0xFF, bad[9] = 0xFF;
    MemoryArchive refused(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
    refused.DeclareVersion(SkyObjectDesc::kVersionTag, 8);
    copy->Serialize(refused);
    EXPECT_EQ(refused.GetError(), E_FAIL);
    // The copy held one keyframe from the good read; a refused read must not leave it behind.
    EXPECT_TRUE(copy->keyframes.empty());
    copy->Release();

    SetSkyLensFlareFactory(nullptr);
    SkyObjectDesc withoutFlare;
    MemoryArchive noReader(bytes);
    withoutFlare.Serialize(noReader);
    EXPECT_TRUE(noReader.IsInError()) << "no lens-flare reader installed";
}
