/*
 * Checks the plain records that carry one movement step: the request's defaults, how results are
 * appended and reset, where touched surfaces are stored, and the archive form of a collision
 * report.
 */
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

TEST(MoveRequest, defaultsIterateWithoutStepUpOrLedgeCheck)
{
    MoveRequest request;
    request.displacement = Vec3(1, 0, 0);
    EXPECT_TRUE(request.iterate);
    EXPECT_FALSE(request.stepUp);
    EXPECT_FALSE(request.checkLedges);
    EXPECT_EQ(0.5f, request.stepHeight);
    EXPECT_FALSE(request.HasSecondStepHeight());
    // Even a height as small as 0.001 counts as set, while the default does not.
    request.secondStepHeight = 0.001f;
    EXPECT_TRUE(request.HasSecondStepHeight());
}

TEST(MoveResult, appendingWithAMarkOnAnEmptyResultPutsTheOtherReportsFirst)
{
    MoveResult result;
    MoveResult other;
    other.flags = 4;
    other.reports.Add(CollisionReport());
    other.resulting = PhysicsTestWorld::Indoor(1, 1, 0x100, 2, 0);
    result.flags = 1;
    result.Append(other, true);
    // The mark is the index where the appended reports begin, 0 here because the result had none.
    EXPECT_EQ(0u, result.reportMark);
    EXPECT_EQ(1u, result.reports.Count());
    // Flags are combined bit by bit: 1 | 4 = 5.
    EXPECT_EQ(5u, result.flags);
    EXPECT_TRUE(result.resulting == other.resulting);
    result.Reset();
    EXPECT_EQ(0u, result.reports.Count());
    EXPECT_EQ(0u, result.flags);
}

TEST(MoveIterationResult, aFifthSurfaceMovesTheListOutOfTheRecord)
{
    MoveIterationResult iteration;
    // Four surfaces fit in the record's own storage; the fifth makes the list allocate, which
    // IsOwned reveals.
    for (int i = 0; i < 4; ++i)
        iteration.touched.Add(TouchedSurface());
    EXPECT_FALSE(iteration.touched.IsOwned());
    iteration.touched.Add(TouchedSurface());
    EXPECT_TRUE(iteration.touched.IsOwned());
    EXPECT_EQ(5u, iteration.touched.Count());
}

TEST(CollisionReport, roundTripsAndRefusesAFlagByteOtherThanZeroOrOne)
{
    CollisionReport report;
    report.object = WorldObjectRef(nullptr, kWotLandscape, 0);
    report.normal = Vec3(0, 0, 1);
    report.contact = PhysicsTestWorld::Indoor(1, 2, 0x100, 3, 4, 5);
    report.passedThrough = 1;
    MemoryArchive out;
    out.InitForWrite();
    report.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    // A private copy of the bytes, so that one can be changed below and the same data read again.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    CollisionReport copy;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(Vec3(0, 0, 1), copy.normal);
    EXPECT_TRUE(copy.contact == report.contact);
    EXPECT_EQ(1, copy.passedThrough);
    // The second byte from the end is a flag byte. Reading must fail on 2 instead of taking any
    // non-zero value as true.
    bytes[bytes.size() - 2] = 2;
    CollisionReport bad;
    MemoryArchive broken(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    bad.Serialize(broken);
    EXPECT_EQ(E_FAIL, broken.GetError());
}

} // namespace
