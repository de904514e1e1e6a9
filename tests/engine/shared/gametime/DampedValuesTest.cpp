/*
 * Damped values close half of the remaining distance to their target per half-life, and these
 * tests pin that curve for floats, headings, quaternions, vectors and positions. SetImmediate
 * fixes the value and start time, SetTarget begins the approach, and ValueAt evaluates it and may
 * mark the value as reached. The float tests also fix the two stored forms, one full and one with
 * a shifted start time.
 */
#include "engine/shared/gametime/DampedValues.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::HexBytes;

// The returned span points into the slice stored in keep, so keep must outlive it.
std::span<const std::uint8_t> WrittenDamped(const Archive& archive, BufferSlice& keep)
{
    keep = archive.GetWrittenSlice();
    return {keep.GetData(), keep.GetLength()};
}

DampedFloat Approach(float from, float to, double start, float halfLife = 1.0f)
{
    DampedFloat d;
    d.halfLife = halfLife;
    d.SetImmediate(from, start);
    d.SetTarget(to, start);
    return d;
}

TEST(DampedFloat, halvesTheRemainingDistanceEveryHalfLife)
{
    struct Case {
        double time;
        float value;
    };
    // From 0 toward 10, one half-life leaves 5 and two leave 2.5 to go. A time before the start,
    // such as 99, yields the starting value and does not extrapolate backwards.
    const Case cases[] = {{100.0, 0.0f}, {101.0, 5.0f}, {102.0, 7.5f}, {99.0, 0.0f}};
    for (const Case& c : cases) {
        // A fresh value per case, since ValueAt can change the reached flag.
        DampedFloat d = Approach(0.0f, 10.0f, 100.0);
        EXPECT_FLOAT_EQ(d.ValueAt(c.time), c.value) << c.time;
        EXPECT_FALSE(d.reached);
    }
}

TEST(DampedFloat, becomesExactlyTheTargetOnceWithinTolerance)
{
    DampedFloat d = Approach(0.0f, 10.0f, 0.0);
    const float late = d.ValueAt(20.0); // 10 · 2^-20 short of the target
    EXPECT_NEAR(late, 10.0f, 0.0002f);
    EXPECT_TRUE(d.reached);
    // Exact equality holds from here on: once reached, the target itself is returned and no longer
    // the curve.
    EXPECT_EQ(d.ValueAt(20.5), 10.0f);
}

TEST(DampedFloat, tinyHalfLifeAnswersTheTargetAtOnce)
{
    DampedFloat d = Approach(0.0f, 10.0f, 0.0, 0.0001f);
    // Even with no time elapsed the answer is the target, so a minute half-life never gets as far
    // as the curve.
    EXPECT_EQ(d.ValueAt(0.0), 10.0f);
}

TEST(DampedFloat, setTargetRestartsFromTheCurrentValue)
{
    DampedFloat d = Approach(0.0f, 10.0f, 0.0);
    d.SetTarget(20.0f, 1.0); // value 5 at time 1
    EXPECT_FLOAT_EQ(d.value, 5.0f);
    EXPECT_EQ(d.startTime, 1.0);
    // The approach restarts at 5 with 15 to go, and one half-life later 7.5 of that is covered:
    // 12.5.
    EXPECT_FLOAT_EQ(d.ValueAt(2.0), 12.5f);

    // A new target within the tolerance of the current value marks the approach as finished inside
    // SetTarget, with no ValueAt call needed.
    d.SetTarget(d.ValueAt(3.0) + 0.0001f, 3.0);
    EXPECT_TRUE(d.reached);
}

TEST(DampedFloat, serializesValueStartTargetAndHalfLife)
{
    DampedFloat d = Approach(1.0f, 2.0f, 0.5, 0.25f);
    MemoryArchive writer;
    writer.InitForWrite();
    d.Serialize(writer);
    BufferSlice keep;
    // Twenty bytes: value 1.0 as a float, start 0.5 as a double, target 2.0 and half-life 0.25 as
    // floats. The reached flag is not stored.
    EXPECT_BYTES_EQ(HexBytes("00 00 80 3f  00 00 00 00 00 00 e0 3f  00 00 00 40  00 00 80 3e"), WrittenDamped(writer, keep));

    MemoryArchive reader(keep);
    DampedFloat copy;
    copy.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(copy.value, 1.0f);
    EXPECT_EQ(copy.startTime, 0.5);
    EXPECT_EQ(copy.target, 2.0f);
    EXPECT_EQ(copy.halfLife, 0.25f);
    EXPECT_FALSE(copy.reached);
}

// Answers the shift property alone, or nothing at all when built with has set to false.
class ShiftOwner final : public DampedValueOwner {
public:
    explicit ShiftOwner(bool has, float shift = 0.0f) : m_has(has), m_shift(shift) {}
    bool GetFloatProperty(std::uint32_t id, float& out) const override
    {
        // A false answer leaves out untouched, and SerializeShifted then uses the default shift,
        // just as it does without an owner.
        if (!m_has || id != DampedFloat::kShiftProperty) return false;
        out = m_shift;
        return true;
    }

private:
    bool m_has;
    float m_shift;
};

TEST(DampedFloat, shiftedFormMovesTheStartTimeByTheOwnersProperty)
{
    struct Case {
        const char* name;
        double start;
        const DampedValueOwner* owner;
        double written;
    };
    const ShiftOwner withShift(true, 1.5f);
    const ShiftOwner withoutShift(false);
    // A start time of -1 marks a value that was never started, so it is written unshifted even
    // though the owner offers 1.5.
    const Case cases[] = {
        {"owner property", 10.0, &withShift, 11.5},
        {"default shift", 10.0, &withoutShift, 10.0 + static_cast<double>(DampedFloat::DefaultShift())},
        {"no owner", 10.0, nullptr, 10.0 + static_cast<double>(DampedFloat::DefaultShift())},
        {"never started", -1.0, &withShift, -1.0},
    };
    EXPECT_FLOAT_EQ(DampedFloat::DefaultShift(), 0.2777778f);
    for (const Case& c : cases) {
        DampedFloat d;
        d.value = 3.0f;
        d.startTime = c.start;
        MemoryArchive writer;
        writer.InitForWrite();
        d.SerializeShifted(c.owner, writer);
        BufferSlice keep;
        const auto bytes = WrittenDamped(writer, keep);
        // The shifted form holds just the start time (8 bytes) and the value (4); target and
        // half-life are not in it.
        ASSERT_EQ(bytes.size(), 12u) << c.name;
        MemoryArchive reader(keep);
        DampedFloat copy;
        // Set before reading, because the target is not in the data. The value 3 that is read lies
        // within tolerance of 3.0001, so reading has to work out reached again.
        copy.target = 3.0001f;
        // The shift is applied on writing only: the start time comes back exactly as written.
        copy.SerializeShifted(nullptr, reader);
        EXPECT_EQ(copy.startTime, c.written) << c.name;
        EXPECT_EQ(copy.value, 3.0f);
        EXPECT_TRUE(copy.reached) << c.name;
    }
}

TEST(DampedHeading, turnsAlongTheShorterArc)
{
    DampedHeading d;
    d.SetImmediate(Heading(350.0f), 0.0);
    d.SetTarget(Heading(10.0f), 0.0);
    // From 350 to 10 degrees is 20 degrees across north, with its middle at 0. The long way round
    // would pass 180.
    EXPECT_NEAR(d.ValueAt(1.0).GetDegrees(), 0.0f, 1e-3f);
}

TEST(DampedQuaternion, targetOfTheOppositeSignIsReachedAtOnce)
{
    DampedQuaternion d;
    Quaternion q;
    q.SetFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 1.0f);
    d.SetImmediate(q, 0.0);
    // A quaternion and its negation describe the same rotation, so there is nothing left to
    // approach.
    d.SetTarget(Quaternion::Scale(q, -1.0f), 0.0);
    EXPECT_TRUE(d.reached);
}

TEST(DampedVector3, movesEveryComponentTowardTheTarget)
{
    DampedVector3 d;
    EXPECT_FALSE(d.IsStarted());
    d.SetImmediate(Vec3(0.0f, 2.0f, -4.0f), 0.0);
    d.SetTarget(Vec3(4.0f, 2.0f, 0.0f), 0.0);
    const Vec3 half = d.ValueAt(1.0);
    EXPECT_FLOAT_EQ(half.x, 2.0f);
    EXPECT_FLOAT_EQ(half.y, 2.0f);
    EXPECT_FLOAT_EQ(half.z, -2.0f);
}

TEST(TimedPosition, interpolatesOffsetAndKeepsTheRotationNormalised)
{
    Position a;
    a.SetOutside(1, 10, 20, 0);
    a.SetOffset(Vec3(0.0f, 0.0f, 0.0f));
    // Copying first keeps both positions in the same cell; they differ in offset and rotation
    // alone.
    Position b = a;
    b.SetOffset(Vec3(10.0f, 20.0f, 0.0f));
    b.frame.rotation.SetFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 1.0f);
    TimedPosition t;
    t.Set(a, 0.0);
    t.SetTarget(b, 0.0);
    const Position half = t.ValueAt(1.0);
    EXPECT_FLOAT_EQ(half.GetOffset().x, 5.0f);
    EXPECT_FLOAT_EQ(half.GetOffset().y, 10.0f);
    // A plain component blend of two different unit quaternions is shorter than one, so the result
    // has to be normalised again.
    EXPECT_NEAR(half.frame.rotation.LengthSquared(), 1.0f, 1e-5f);
    EXPECT_FALSE(t.reached);
    // After 40 half-lives the target itself is returned, which is why exact equality can be asked
    // for.
    EXPECT_TRUE(t.ValueAt(40.0) == b);
    EXPECT_TRUE(t.reached);
}

} // namespace
