/*
 * Checks a waveform type from four sides: the values Evaluate returns over time, the noise
 * functions behind it, its binary archive form, and its text form in PFileNode trees. Small
 * helpers build waves and pass them through an archive, and a fixture gathers parse reports so
 * text tests can look for a message as well as a failed return. Keyframe waves remember when they
 * started, so the order of Evaluate calls on one object is part of those tests. The random tests
 * reseed process-wide generators just before the draws they compare.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pfile/PFileNode.h"
#include "core/pfile/PFileValue.h"
#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/random/Random.h"
#include "platform/crt/MsRand.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Used as a frequency, pi makes a sine cycle last 2 time units, so times 0.5 and 1.5 land on the
// peak and the trough.
constexpr float kPiF = 3.1415927f;

// One row of the formula table. A tolerance of 0 demands an exact match, used where the result
// does not depend on a rounded sine value.
struct EvalCase {
    const char* name;
    Waveform wave;
    double time;
    float expected;
    float tolerance;
};

// The type is a plain integer, not an enum, so tests can pass values outside the known types, such
// as 42 and 99.
Waveform Make(std::int32_t type, float base, float amplitude, float phase, float frequency)
{
    Waveform w;
    w.Set(type, base, amplitude, phase, frequency);
    return w;
}

TEST(Waveform, periodicWavesShouldFollowTheirFormulas)
{
    // Phase is added to time before the frequency scales it: phase 0.5 at time 0 gives 1 + 2 *
    // sin(0.5 * pi) = 3. Speed is base plus time times frequency and ignores amplitude, 5 + 3 * 2
    // = 11. Its time wraps: 3700 acts as 100, giving 5 + 100 * 2 = 205. A frame loop with fewer
    // than one frame, here 0.5, falls back to its base, as an unknown type does.
    const EvalCase cases[] = {
        {"sine t=0", Make(Waveform::Sine, 1.0f, 2.0f, 0.0f, kPiF), 0.0, 1.0f, 1e-5f},
        {"sine t=0.5", Make(Waveform::Sine, 1.0f, 2.0f, 0.0f, kPiF), 0.5, 3.0f, 1e-5f},
        {"sine t=1", Make(Waveform::Sine, 1.0f, 2.0f, 0.0f, kPiF), 1.0, 1.0f, 1e-5f},
        {"sine phase", Make(Waveform::Sine, 1.0f, 2.0f, 0.5f, kPiF), 0.0, 3.0f, 1e-5f},
        {"square up", Make(Waveform::Square, 1.0f, 2.0f, 0.0f, kPiF), 0.25, 3.0f, 0.0f},
        {"square down", Make(Waveform::Square, 1.0f, 2.0f, 0.0f, kPiF), 1.5, -1.0f, 0.0f},
        {"bounce", Make(Waveform::Bounce, 0.0f, 2.0f, 0.0f, kPiF), 1.5, 2.0f, 1e-5f},
        {"speed", Make(Waveform::Speed, 5.0f, 1.0f, 0.0f, 2.0f), 3.0, 11.0f, 0.0f},
        {"speed wraps", Make(Waveform::Speed, 5.0f, 1.0f, 0.0f, 2.0f), 3700.0, 205.0f, 0.0f},
        {"none", Make(Waveform::None, 4.0f, 9.0f, 9.0f, 9.0f), 1234.0, 4.0f, 0.0f},
        {"unknown type", Make(42, 4.0f, 9.0f, 9.0f, 9.0f), 1.0, 4.0f, 0.0f},
        {"frameloop below one frame", Make(Waveform::FrameLoop, 7.0f, 0.5f, 1.0f, 2.0f), 1.0, 7.0f, 0.0f},
    };
    // The rows are const, so each wave is evaluated through a copy that it may change.
    for (EvalCase c : cases) {
        EXPECT_NEAR(c.wave.Evaluate(0.0f, c.time), c.expected, c.tolerance) << c.name;
    }
}

TEST(Waveform, frameLoopShouldStepThroughItsFrames)
{
    // Amplitude is the frame count and frequency the frames per time unit. At 2.75 the wave has
    // advanced 5.5 frames, which is cut to 5 and wraps over 4 frames to frame 1.
    Waveform w = Make(Waveform::FrameLoop, 0.0f, 4.0f, 1.0f / kPiF, 2.0f);
    const double times[] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.75};
    const float expected[] = {0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(w.Evaluate(0.0f, times[i]), expected[i], 1e-5f) << times[i];
}

// Key times are percentages of the duration, not time units. Fields not set here keep their
// defaults, which the binary layout test relies on for amplitude 1 and frequency 1.
Waveform KeyframeWave(float duration, bool looping, std::initializer_list<WaveformKeyFrame> keys)
{
    Waveform w;
    w.SetType(Waveform::Keyframe);
    w.duration = duration;
    w.looping = looping;
    for (const WaveformKeyFrame& k : keys)
        w.AddKeyFrame(k.time, k.value);
    return w;
}

TEST(Waveform, oneShotKeyframesShouldHoldTheirLastValue)
{
    Waveform w = KeyframeWave(10.0f, false, {{0.0f, 0.0f}, {100.0f, 1.0f}});
    // The first Evaluate call fixes the start at 100, so 105 is 50 percent of the 10-unit duration
    // and gives 0.5. The wide tolerance leaves room for a start percentage slightly above zero.
    EXPECT_NEAR(w.Evaluate(0.0f, 100.0), 0.0f, 0.001f);
    EXPECT_NEAR(w.Evaluate(0.0f, 105.0), 0.5f, 1e-5f);
    EXPECT_NEAR(w.Evaluate(0.0f, 109.0), 0.9f, 1e-5f);
    // Past the end, the wave repeats the value it last computed, 0.9 from time 109, and not the
    // final key's 1.0.
    EXPECT_NEAR(w.Evaluate(0.0f, 115.0), 0.9f, 1e-5f);

    Waveform looping = KeyframeWave(10.0f, true, {{0.0f, 0.0f}, {100.0f, 1.0f}});
    looping.Evaluate(0.0f, 100.0);
    // Time 112 lies past the end at 110. The loop starts afresh there instead of carrying over the
    // extra 2 units, which would have given 0.2.
    EXPECT_NEAR(looping.Evaluate(0.0f, 112.0), 0.001f, 1e-5f); // restarted: p = 0.1
}

TEST(Waveform, keyframesShouldInterpolateTheirNeighboursInAnyOrder)
{
    // Where a side has no key, the curve runs to an implied value of 0 at 0 or 100 percent. One
    // key of 1 at 50 percent therefore gives 0.5 at both 25 and 75 percent.
    Waveform single = KeyframeWave(100.0f, true, {{50.0f, 1.0f}});
    single.Evaluate(0.0f, 0.0);
    EXPECT_NEAR(single.Evaluate(0.0f, 25.0), 0.5f, 1e-5f);
    single.startTime = 0.0f;
    EXPECT_NEAR(single.Evaluate(0.0f, 75.0), 0.5f, 1e-5f);

    // A key exactly at the percentage is skipped; the unsorted list still finds neighbours.
    Waveform w = KeyframeWave(100.0f, true, {{80.0f, 8.0f}, {50.0f, 100.0f}, {20.0f, 2.0f}});
    w.Evaluate(0.0f, 0.0);
    // The key of 100 at 50 percent plays no part. Between 20 percent (2) and 80 percent (8) the
    // midpoint is 2 + 6 * 30 / 60 = 5.
    EXPECT_NEAR(w.Evaluate(0.0f, 50.0), 5.0f, 1e-5f);
}

TEST(Waveform, keyframesWithoutDurationShouldEvaluateAtTheEnd)
{
    // With no duration there is nothing to divide elapsed time by, so the curve is read at 100
    // percent. The key there wins even though it is not last in the list.
    Waveform w = KeyframeWave(0.0f, false, {{0.0f, 3.0f}, {100.0f, 7.0f}, {50.0f, 1.0f}});
    EXPECT_EQ(w.Evaluate(0.0f, 10.0), 7.0f);
    EXPECT_EQ(w.Evaluate(0.0f, 11.0), 7.0f);
    // Without a key at the end the curve runs out to 0 there.
    w = KeyframeWave(0.0f, true, {{0.0f, 3.0f}, {60.0f, 7.0f}});
    const float v = w.Evaluate(0.0f, 10.0);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(v, 0.0f);
    // A negative duration is handled like zero.
    w = KeyframeWave(-1.0f, true, {{0.0f, 3.0f}, {100.0f, 5.0f}});
    EXPECT_EQ(w.Evaluate(0.0f, 10.0), 5.0f);
}

TEST(Waveform, perlinTablesShouldComeFromThePrivateGenerator)
{
    const int before = std::rand();
    // Seeding twice with the same value makes the next std::rand result known. A draw or reseed
    // inside PerlinNoise1D would change it.
    std::srand(12345);
    const int expectedNext = std::rand();
    std::srand(12345);
    const float n = PerlinNoise1D(0.3f);
    EXPECT_EQ(std::rand(), expectedNext); // the process-wide generator was not reseeded
    (void)before;

    // gradient[p[10000 & 255]] from the Microsoft sequence seeded with 0.
    platform::MsRand rng(0);
    float gradient[256];
    int perm[256];
    // Gradients and shuffle share one random sequence, so the 256 gradient draws must come first,
    // in index order. Gradients range from -1 to 255/256.
    for (int i = 0; i < 256; ++i) {
        perm[i] = i;
        gradient[i] = static_cast<float>((rng.Next() % 512) - 256) / 256.0f;
    }
    // Each swap partner is drawn from the full 256 entries, not just those up to i. Narrowing that
    // range would give another permutation and break the exact comparison below.
    for (int i = 255; i > 0; --i)
        std::swap(perm[i], perm[rng.Next() % 256]);
    // Adding and removing 10000 rounds the fraction to steps of 1/1024, so r becomes 307/1024,
    // about 0.2998, rather than 0.3. The exact comparison needs this same loss.
    const float s = 0.3f + 10000.0f;
    const float r = s - 10000.0f;
    const float u = r * gradient[perm[10000 & 255]];
    const float v = (r - 1.0f) * gradient[perm[10001 & 255]];
    // The two lattice contributions are blended with the smoothstep weight r * r * (3 - 2r). For a
    // whole number r is 0, so both u and the weight vanish.
    EXPECT_EQ(n, u + r * r * (3.0f - 2.0f * r) * (v - u));
    EXPECT_EQ(PerlinNoise1D(7.0f), 0.0f); // whole numbers sit on the lattice
}

TEST(Waveform, fractalNoiseShouldSumOctaves)
{
    // The arguments after the position are the falloff exponent, the frequency ratio between
    // octaves, and the octave count. A single octave has weight 1 and equals plain Perlin noise.
    const float one = FractalNoise1D(0.37f, 0.5f, 2.0f, 1.0f);
    EXPECT_EQ(one, PerlinNoise1D(0.37f));
    const float two = FractalNoise1D(0.37f, 0.5f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(two, PerlinNoise1D(0.37f) + PerlinNoise1D(0.74f) * std::pow(2.0f, -0.5f));
    // A fractional octave count adds a partial last octave. With 1.5 octaves the second one has
    // weight 2^-1 = 0.5, scaled again by the remaining 0.5.
    const float half = FractalNoise1D(0.37f, 1.0f, 2.0f, 1.5f);
    EXPECT_FLOAT_EQ(half, PerlinNoise1D(0.37f) + 0.5f * PerlinNoise1D(0.74f) * 0.5f);
}

TEST(Waveform, noiseShouldDrawFromTheProcessGenerator)
{
    // Seeding with 42 twice replays the same draw, which shows that one noise evaluation takes its
    // value from the first RandomFloatInRange(-1, 1) result.
    SeedRandom(42);
    const float draw = RandomFloatInRange(-1.0f, 1.0f);
    SeedRandom(42);
    Waveform w = Make(Waveform::Noise, 1.0f, 2.0f, 0.0f, 1.0f);
    EXPECT_EQ(w.Evaluate(0.0f, 5.0), 1.0f + 2.0f * draw);
    // Further draws must stay within base plus or minus amplitude, 1 - 2 to 1 + 2.
    for (int i = 0; i < 100; ++i) {
        const float v = w.Evaluate(0.0f, 5.0);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 3.0f);
    }
}

TEST(Waveform, maxValueAndTextShouldDescribeTheWave)
{
    float m = -1.0f;
    Waveform sine = Make(Waveform::Sine, 1.0f, 2.0f, 0.25f, 3.0f);
    EXPECT_TRUE(sine.GetMaxValue(m));
    EXPECT_EQ(m, 3.0f);
    // Once the amplitude changes over time there is no fixed maximum, so the call reports false. A
    // speed wave has none either.
    sine.amplitudeVelocity = 1.0f;
    EXPECT_FALSE(sine.GetMaxValue(m));
    EXPECT_FALSE(Make(Waveform::Speed, 1.0f, 1.0f, 0.0f, 1.0f).GetMaxValue(m));
    Waveform keys = KeyframeWave(1.0f, true, {{10.0f, -5.0f}});
    EXPECT_TRUE(keys.GetMaxValue(m));
    EXPECT_EQ(m, 1.1754944e-38f);

    EXPECT_STREQ(Waveform::WaveformConstant(2.5f).ToString().CStr(), "2.5000");
    EXPECT_STREQ(Make(Waveform::Speed, 5.0f, 1.0f, 0.0f, 2.0f).ToString().CStr(),
                 "[Speed] Base:5.0000, Velocity:2.0000");
    EXPECT_STREQ(Make(Waveform::Sine, 1.0f, 2.0f, 0.25f, 3.0f).ToString().CStr(),
                 "[Sine] Base:1.0000, Amp:2.0000, Phase:0.2500, Freq:3.0000");
    RefString name;
    Make(99, 0, 0, 0, 0).GetTypeName(name);
    EXPECT_STREQ(name.CStr(), "Unknown");
}

// Takes a non-const wave because the same Serialize method both writes and reads, depending on the
// archive's mode. The result is built while the archive still exists.
Bytes WriteWaveform(Waveform& w)
{
    MemoryArchive archive;
    archive.InitForWrite();
    w.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice s = archive.GetWrittenSlice();
    return Bytes(s.GetData(), s.GetData() + s.GetLength());
}

// Failure shows up in the archive's error state, so that is what the caller gets back. The bytes
// must outlive the archive reading them.
bool ReadWaveform(const Bytes& bytes, Waveform& w)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    w.Serialize(archive);
    return !archive.IsInError();
}

TEST(Waveform, binaryFormShouldMatchTheLayout)
{
    // A constant stores just its type and base, 8 bytes. Other types write a type and ten floats,
    // 44 bytes, in little-endian order.
    Waveform none = Waveform::WaveformConstant(2.0f);
    EXPECT_BYTES_EQ(HexBytes("01000000 00000040"), WriteWaveform(none));
    Waveform sine = Make(Waveform::Sine, 1.0f, 2.0f, 0.0f, 4.0f);
    const Bytes sineBytes = WriteWaveform(sine);
    EXPECT_EQ(sineBytes.size(), 44u);
    EXPECT_BYTES_EQ(HexBytes("04000000 0000803f 00000000 00000040 00000000 00000000 00000000"
                             "00008040 00000000 00000000 00000000"),
                    sineBytes);
    Waveform keys = KeyframeWave(2.0f, false, {{50.0f, 1.0f}});
    const Bytes keyBytes = WriteWaveform(keys);
    // A keyframe wave appends its duration, a one-byte looping flag and a four-byte count. Each
    // key is then stored value first, time second, the reverse of the AddKeyFrame arguments.
    EXPECT_BYTES_EQ(HexBytes("0a000000 00000000 00000000 0000803f 00000000 00000000 00000000"
                             "0000803f 00000000 00000000 00000000"
                             "00000040 00 01000000 0000803f 00004842"),
                    keyBytes);
    Waveform back;
    ASSERT_TRUE(ReadWaveform(keyBytes, back));
    EXPECT_EQ(back.type, Waveform::Keyframe);
    EXPECT_EQ(back.duration, 2.0f);
    EXPECT_FALSE(back.looping);
    ASSERT_EQ(back.GetKeyFrames().Count(), 1u);
    EXPECT_EQ(back.GetKeyFrames()[0], (WaveformKeyFrame{50.0f, 1.0f}));
}

TEST(Waveform, aKeyFrameCountBeyondTheBytesShouldFail)
{
    Waveform keys = KeyframeWave(2.0f, true, {{50.0f, 1.0f}});
    Bytes bytes = WriteWaveform(keys);
    // The count begins at offset 44 + 4 + 1 = 49. Setting its two low bytes makes it 65535 while 8
    // bytes of key data remain; the read must fail and leave no keys behind.
    bytes[49] = 0xFF; // count 0x000000FF.. with only one entry present
    bytes[50] = 0xFF;
    Waveform back;
    EXPECT_FALSE(ReadWaveform(bytes, back));
    EXPECT_EQ(back.GetKeyFrames().Count(), 0u);
}

// Global because the report callback receives no context through which it could reach the fixture.
std::vector<std::string> g_reports;
void CaptureReport(const PFileReport& report)
{
    g_reports.emplace_back(report.text.CStr());
}

// Installs the report sink around each test and removes it afterwards, so reports from elsewhere
// do not land in this list.
class WaveformText : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        SetPFileReportSink(&CaptureReport);
        m_node = PFileNode::Create();
    }
    void TearDown() override
    {
        m_node->Release();
        SetPFileReportSink(nullptr);
    }
    // Child order matters, since the reader assigns values to fields by position.
    void AddChildren(PFileNode* node, std::initializer_list<const char*> values)
    {
        for (const char* v : values)
            node->CreateChild()->SetText(RefString(v));
    }
    // Matches part of a report, so extra detail around the message does not matter.
    bool Reported(const char* text) const
    {
        for (const std::string& r : g_reports)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    PFileNode* m_node = nullptr;
};

TEST_F(WaveformText, aLeafShouldBeAConstant)
{
    // A node without children is read as a bare number: its own text becomes the base and the type
    // stays None.
    m_node->SetText(RefString("2.5"));
    Waveform w;
    ASSERT_TRUE(w.ReadText(m_node));
    EXPECT_EQ(w.type, Waveform::None);
    EXPECT_EQ(w.base, 2.5f);
    m_node->SetText(RefString("x"));
    EXPECT_FALSE(w.ReadText(m_node));
    EXPECT_TRUE(Reported("Error parsing waveform base value"));
    EXPECT_FALSE(w.ReadText(nullptr));
}

TEST_F(WaveformText, typeNamesShouldIgnoreCaseAndMissingChildrenKeepDefaults)
{
    m_node->SetText(RefString("sine"));
    // Base and amplitude are the first two children. In the binary form another float sits between
    // them, so the two orders must not be mixed up.
    AddChildren(m_node, {"1", "2"});
    Waveform w;
    ASSERT_TRUE(w.ReadText(m_node));
    EXPECT_EQ(w.type, Waveform::Sine);
    EXPECT_EQ(w.amplitude, 2.0f);
    EXPECT_EQ(w.phase, 0.0f);
    EXPECT_EQ(w.frequency, 1.0f);
}

TEST_F(WaveformText, anUnknownTypeShouldReportAndGoOnReading)
{
    m_node->SetText(RefString("Wobble"));
    AddChildren(m_node, {"3"});
    Waveform w;
    // The result is false, yet the children are still read, which is why base ends up as 3.
    EXPECT_FALSE(w.ReadText(m_node));
    EXPECT_TRUE(Reported("Unknown wave type"));
    EXPECT_EQ(w.type, Waveform::None);
    EXPECT_EQ(w.base, 3.0f);

    PFileNode* other = PFileNode::Create();
    other->SetText(RefString("Sine"));
    AddChildren(other, {"1", "x"});
    EXPECT_FALSE(w.ReadText(other));
    EXPECT_TRUE(Reported("Error parsing waveform amplitude value"));
    other->Release();
}

TEST_F(WaveformText, writtenWavesShouldReadBack)
{
    Waveform keys = KeyframeWave(3.0f, false, {{0.0f, 1.0f}, {100.0f, 2.0f}});
    keys.base = 0.5f;
    keys.WriteText(m_node);
    Waveform back;
    ASSERT_TRUE(back.ReadText(m_node));
    EXPECT_EQ(back.type, Waveform::Keyframe);
    EXPECT_EQ(back.duration, 3.0f);
    EXPECT_FALSE(back.looping);
    EXPECT_EQ(back.base, 0.5f);
    ASSERT_EQ(back.GetKeyFrames().Count(), 2u);
    EXPECT_EQ(back.GetKeyFrames()[1], (WaveformKeyFrame{100.0f, 2.0f}));
    // Checked before the next block, which provokes a report of its own.
    EXPECT_TRUE(g_reports.empty());

    PFileNode* empty = PFileNode::Create();
    // A keyframe wave without keys can be written, but reading it back fails.
    KeyframeWave(3.0f, true, {}).WriteText(empty);
    EXPECT_FALSE(back.ReadText(empty));
    EXPECT_TRUE(Reported("Error parsing waveform keyframes"));
    empty->Release();

    PFileNode* constant = PFileNode::Create();
    Waveform::WaveformConstant(4.0f).WriteText(constant);
    ASSERT_TRUE(back.ReadText(constant));
    EXPECT_EQ(back.base, 4.0f);
    constant->Release();
}

TEST_F(WaveformText, keyFramesShouldTakeTheirNodesPlaces)
{
    m_node->SetText(RefString("Keyframe"));
    // Eleven values fill positions 0 to 10, the last being the duration of 5. The key list follows
    // at position 11 and the looping flag at 12.
    AddChildren(m_node, {"0", "1", "0", "1", "0", "0", "0", "0", "0", "0", "5"});
    PFileNode* frames = m_node->CreateChild();
    frames->SetText(RefString("keyframes"));
    PFileNode* a = frames->CreateChild();
    a->SetText(RefString("KeyFrameNode"));
    AddChildren(a, {"10", "1"});
    // A node with another name is skipped but still uses up index 1, pushing the next key to index
    // 2.
    frames->CreateChild()->SetText(RefString("comment"));
    PFileNode* b = frames->CreateChild(); // index 2 > one key stored: dropped
    b->SetText(RefString("KeyFrameNode"));
    AddChildren(b, {"20", "2"});
    AddChildren(m_node, {"0"});
    Waveform w;
    ASSERT_TRUE(w.ReadText(m_node));
    EXPECT_EQ(w.duration, 5.0f);
    EXPECT_FALSE(w.looping);
    ASSERT_EQ(w.GetKeyFrames().Count(), 1u);
    EXPECT_EQ(w.GetKeyFrames()[0].time, 10.0f);
}

TEST(WaveformVector3, serializeShouldWalkTheThreeMembers)
{
    WaveformVector3 v;
    v.x = Waveform::WaveformConstant(1.0f);
    v.y = Make(Waveform::Sine, 1.0f, 2.0f, 0.0f, 4.0f);
    v.z = Waveform::WaveformConstant(3.0f);
    MemoryArchive archive;
    archive.InitForWrite();
    v.Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    EXPECT_EQ(archive.GetWrittenSlice().GetLength(), 8u + 44u + 8u);

    const BufferSlice written = archive.GetWrittenSlice();
    Bytes bytes(written.GetData(), written.GetData() + written.GetLength());
    WaveformVector3 back;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(back.y.type, Waveform::Sine);
    EXPECT_EQ(back.z.base, 3.0f);

    // 20 bytes hold the whole of x (8) and 12 of the 44 bytes of y, so reading runs out inside the
    // second member.
    MemoryArchive shortReader(BufferSlice(bytes.data(), 20));
    back.Serialize(shortReader);
    EXPECT_TRUE(shortReader.IsInError());
    EXPECT_STREQ(WaveformVector3::GetReflectedClass()->GetName().CStr(), "WaveformVector3");
}

} // namespace

// A waveform field written through its node writer keeps the field node's name and reads back.
TEST(WaveformFieldText, writtenUnderTheFieldNodeAndReadBackFromItsFirstChild)
{
    Waveform wave;
    wave.Set(Waveform::Sine, 0.5f, 1.0f, 0.0f, 2.0f);
    PFileNode* field = PFileNode::Create();
    field->SetText(RefString("Amount"));
    // The wave goes into a new child, leaving the field node's own text free to keep the name.
    ASSERT_TRUE(WriteWaveformNode(nullptr, &wave, field));
    RefString name;
    field->GetText(name);
    EXPECT_STREQ(name.CStr(), "Amount");
    ASSERT_EQ(field->GetChildCount(), 1u);
    Waveform back;
    ASSERT_TRUE(ReadWaveformNode(nullptr, &back, field, nullptr, nullptr));
    // Comparing text covers the type, base, amplitude, phase and frequency, to four decimals.
    EXPECT_STREQ(back.ToString().CStr(), wave.ToString().CStr());
    EXPECT_FALSE(WriteWaveformNode(nullptr, &wave, nullptr));
    field->Release();
}
