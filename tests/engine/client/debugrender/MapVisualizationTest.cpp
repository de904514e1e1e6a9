// The map visualisation's markers: the progress texts, one bound path per line kept for an
// hour, and the clear that hands every marker back to the debug shape queue.
#include "engine/client/debugrender/MapVisualization.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/client/debugrender/DebugShapes.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

// Records each notice as "first,second:text", so one comparison checks both numbers, the wording
// and the order of arrival.
class SystemTextProbe final : public ECM_Text {
public:
    void RecvNotice_00000005(std::uint32_t first, std::uint32_t second, StringInfo* text) override
    {
        std::string narrow;
        // Keeps only the low byte of each character, which is enough for the plain ASCII texts
        // expected here.
        for (char16_t c : std::u16string_view(text->GetRawLiteral().CStr())) narrow.push_back(static_cast<char>(c));
        texts.push_back(std::to_string(first) + "," + std::to_string(second) + ":" + narrow);
    }
    std::vector<std::string> texts;
};

class MapVisualizationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ECM_Text::Subscribe(ECM_Text::kId_00000005, &m_texts)); }
    void TearDown() override
    {
        // Only one test registers the queue. Removing it here keeps it from reaching the others,
        // one of which relies on there being none.
        if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Unregister(DebugRenderObjects::ClassId);
    }

    // Declared before the probe, so the notice sources exist first and are destroyed last.
    NoticeTestSources m_sources;
    SystemTextProbe m_texts;
    const std::vector<Vec3> m_first{{1, 2, 3}, {4, 5, 6}};
    const std::vector<Vec3> m_second{{7, 8, 9}};
};

TEST_F(MapVisualizationTest, aPartShowsItsProgressAndTheLastOneSaysDone)
{
    // Part 4 of 5 gives one text. Part 5 of 5 gives its progress text and then "Done", because the
    // part number has reached the total.
    MapVisualization map;
    Position at;
    map.AddPart(at, {}, 0x5000000000000001ull, 4, 5);
    map.AddPart(at, {}, 0x5000000000000001ull, 5, 5);
    EXPECT_EQ(m_texts.texts, (std::vector<std::string>{"4,0:Rendering map visualization part 4 of 5",
                                                        "4,0:Rendering map visualization part 5 of 5", "4,0:Done"}));
    EXPECT_EQ(map.GetMarkerCount(), 0u) << "without the debug shape queue nothing is kept";
}

TEST_F(MapVisualizationTest, aLineBecomesAnHourLongPathAtThePartsLocation)
{
    Position at;
    at.frame.origin = Vec3(10, 20, 30);
    // The caller owns the returned path and releases it at the end. The colour is packed with
    // alpha in the top byte, then red, green and blue: 0x80FF0000 gives red 1, green 0 and alpha
    // 128 / 255, about 0.5.
    DebugPathObject* path = MapVisualization::MakeMarker(at, {m_first, 0x80FF0000u});
    EXPECT_FLOAT_EQ(path->lifetime, MapVisualization::kMarkerLifetimeSeconds);
    ASSERT_EQ(path->positions.size(), 2u);
    // The second point (4, 5, 6) is added to the location (10, 20, 30).
    EXPECT_EQ(path->positions[1].frame.origin, Vec3(14, 25, 36)) << "points are relative to the part's location";
    EXPECT_FLOAT_EQ(path->colour[0], 1.0f);
    EXPECT_FLOAT_EQ(path->colour[1], 0.0f);
    EXPECT_NEAR(path->colour[3], 128.0f / 255.0f, 1e-6);
    path->Release();
}

TEST_F(MapVisualizationTest, everyMarkerIsKeptAndTheClearHandsEachOneToTheQueue)
{
    ASSERT_TRUE(RegisterDebugRenderObjects({}));
    DebugRenderObjects* queue = GetDebugRenderObjects();
    ASSERT_NE(queue, nullptr);

    MapVisualization map;
    const MapVisualization::Line lines[] = {{m_first, 0x80FF0000u}, {m_second, 0xFF00FF00u}};
    // Each line becomes a marker of its own, including the second one, which has a single point.
    map.AddPart(Position(), lines, 0x5000000000000001ull, 1, 2);
    ASSERT_EQ(map.GetMarkerCount(), 2u);
    // The markers are bound to the player, who does not exist here: the queue drops them, so
    // the clear that follows suppresses both (a shape that arrives late stays away).
    EXPECT_EQ(queue->GetCount(), 0u);
    // The map kept its markers although the queue had dropped them. Clear names each one to the
    // queue, which remembers both as suppressed, and leaves the map empty.
    map.Clear();
    EXPECT_EQ(map.GetMarkerCount(), 0u);
    EXPECT_EQ(queue->GetSuppressedCount(), 2u);
    queue->Release();
}

} // namespace
