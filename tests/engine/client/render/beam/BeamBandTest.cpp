// The beam band: segment lengths of tail, body and head, shrinking ends on a short band, the
// vertex layout and texture steps, the refused sizes, and how far an end has moved.
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/render/beam/BeamBand.h"

namespace {

// Checks the geometry from BeamBand::Build against numbers worked out by hand, without a device or
// materials. LengthsOf lays a band from the origin along x, seen from ten units back on y, and the
// tests then read parts and vertices from the same BeamBand. Tests reuse one band for several
// builds, so a build has to replace the previous result. BeamEndFraction, the travel of one end
// over time, is checked on its own.
const Vec3 kCamera{0.0f, -10.0f, 0.0f};

// Returns a copy of the lengths, while the caller's band keeps the vertices and parts of this
// build for further checks.
std::vector<float> LengthsOf(float length, const BeamBandSettings& settings, BeamBand& band)
{
    EXPECT_TRUE(band.Build(Vec3{}, Vec3{length, 0.0f, 0.0f}, kCamera, settings, 0xFFFFFFFFu));
    return band.segmentLengths;
}

TEST(BeamBand, aBandIsLaidAsTailBodyAndHeadSegments)
{
    BeamBand band;
    BeamBandSettings settings;
    // Tail and head take 1 each of the 3.5, leaving 1.5 for the body: one full segment and one of
    // 0.5. Each segment is two triangles of six vertices, so the body starts at 6, the head at 6 +
    // 12 = 18, and the total is 24.
    const std::vector<float> lengths = LengthsOf(3.5f, settings, band);
    ASSERT_EQ(4u, lengths.size());
    EXPECT_FLOAT_EQ(1.0f, lengths[0]) << "tail";
    EXPECT_FLOAT_EQ(1.0f, lengths[1]);
    EXPECT_FLOAT_EQ(0.5f, lengths[2]) << "the last body segment is shorter";
    EXPECT_FLOAT_EQ(1.0f, lengths[3]) << "head";
    EXPECT_EQ(2u, band.tail.primitives);
    EXPECT_EQ(4u, band.body.primitives);
    EXPECT_EQ(2u, band.head.primitives);
    EXPECT_EQ(6u, band.body.firstVertex);
    EXPECT_EQ(18u, band.head.firstVertex);
    EXPECT_EQ(24u, band.vertices.size());
    // the last body segment's texture advances by the covered half
    EXPECT_FLOAT_EQ(1.0f + 1.0f + 0.5f, band.vertices[band.head.firstVertex - 2].u0);
}

TEST(BeamBand, aShortBandShrinksItsEndsAndLaysNoBody)
{
    BeamBand band;
    BeamBandSettings settings;
    settings.headSegments = settings.tailSegments = 2;
    // Two tail and two head segments of size 1 would need 4 units. With only 1.5 each becomes 1.5
    // / 4 = 0.375, and nothing is left for a body.
    const std::vector<float> lengths = LengthsOf(1.5f, settings, band);
    ASSERT_EQ(4u, lengths.size());
    for (float l : lengths)
        EXPECT_FLOAT_EQ(0.375f, l);
    EXPECT_EQ(0u, band.body.primitives);
    // without a tail material the tail has no segments
    settings.hasTail = false;
    settings.headSegments = 1;
    // The head takes 1 of the 3 units and the body two segments of 1; tailSegments is still 2 but
    // no longer counts.
    EXPECT_EQ(3u, LengthsOf(3.0f, settings, band).size());
    EXPECT_EQ(0u, band.tail.primitives);
}

TEST(BeamBand, theQuadFacesTheCameraWithPositionsInXzyOrder)
{
    BeamBand band;
    BeamBandSettings settings;
    settings.width = 0.5f;
    // With both ends off, one unit of length is a single body quad of six vertices.
    settings.hasHead = settings.hasTail = false;
    ASSERT_TRUE(band.Build(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}, kCamera, settings, 0x80FF0000u));
    ASSERT_EQ(6u, band.vertices.size());
    const BeamVertex& nearPlus = band.vertices[0];
    const BeamVertex& farMinus = band.vertices[1];
    // the side is view × direction = (0, 1, 0) × (1, 0, 0) = (0, 0, -1), so the plus edge lies below
    EXPECT_FLOAT_EQ(0.0f, nearPlus.x);
    EXPECT_FLOAT_EQ(-0.25f, nearPlus.y) << "world z is written second";
    EXPECT_FLOAT_EQ(1.0f, farMinus.x);
    EXPECT_FLOAT_EQ(0.25f, farMinus.y);
    EXPECT_EQ(1.0f, nearPlus.v0);
    EXPECT_EQ(0.0f, farMinus.v0);
    EXPECT_EQ(0x80FF0000u, farMinus.colour);
    EXPECT_FALSE(band.Build(Vec3{}, Vec3{0.05f, 0.0f, 0.0f}, kCamera, settings, 0)) << "shorter than 0.1";
    // A refused build also empties the vertices, so the previous quad cannot be drawn by mistake.
    EXPECT_TRUE(band.vertices.empty());
}

TEST(BeamBand, aSegmentSizeOfZeroCountsAsTheBandAndTheBodyIsCut)
{
    BeamBand band;
    BeamBandSettings settings;
    settings.hasHead = settings.hasTail = false;
    // Sizes this small or negative make one segment of the whole band instead of a division by
    // almost nothing.
    for (float size : {0.0f, -1.0f, 0.0001f}) {
        settings.segmentSize = size;
        EXPECT_EQ(1u, LengthsOf(5.0f, settings, band).size()) << size;
    }
    // This size is accepted: 1000 / 0.01 would be 100000 segments, which the limit cuts.
    settings.segmentSize = 0.01f;
    EXPECT_EQ(BeamBand::kMaxBodySegments, LengthsOf(1000.0f, settings, band).size());
}

TEST(BeamBand, anEndAtSpeedTenCoversFiveUnitsInHalfASecond)
{
    EXPECT_FLOAT_EQ(0.0f, BeamEndFraction(0.0f, 0.0f, 10.0f, 0.0f, 5.0f));
    // 10 × 0.25 s is 2.5 of the 5 units, so 0.5. At 3 s the 30 units travelled are held at 1.
    EXPECT_FLOAT_EQ(0.5f, BeamEndFraction(0.0f, 0.0f, 10.0f, 0.25f, 5.0f));
    EXPECT_FLOAT_EQ(1.0f, BeamEndFraction(0.0f, 0.0f, 10.0f, 0.5f, 5.0f));
    EXPECT_FLOAT_EQ(1.0f, BeamEndFraction(0.0f, 0.0f, 10.0f, 3.0f, 5.0f));
    EXPECT_FLOAT_EQ(0.2f, BeamEndFraction(0.2f, 1.0f, 10.0f, 0.9f, 5.0f)) << "before its delay it stays at its start";
}

} // namespace
