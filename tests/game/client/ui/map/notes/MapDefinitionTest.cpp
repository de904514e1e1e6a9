/*
 * Checks how a map definition is read from a property collection and how it then converts between
 * world positions and map pixels. Map builds a collection with image, region, scale, block corner
 * and origin pixel, and At builds a position measured from a block's corner, so a test can predict
 * a pixel from the scale alone. A definition must be initialised successfully before it converts
 * anything. Separate tests cover icon pointer lists, note views and grid maps, which need little
 * or none of the conversion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/notes/MapDefinition.h"

namespace mapdefinition_test {

// The four values all differ, so swapping x with y, or origin with block, would change an expected
// number.
constexpr std::int32_t kOriginX = 300, kOriginY = 200, kBlockX = 10, kBlockY = 20;

class MapDefinitions : public ::testing::Test {
protected:
    // The member properties is built before this body runs, so it is already in place when the
    // definitions are added. GoogleTest constructs a new fixture for each test, so the nine
    // definitions are registered again every time.
    MapDefinitions()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {MapDefinition::kImage, PropertyType::UInt32}, {MapDefinition::kScale, PropertyType::Float},
            {MapDefinition::kRegion, PropertyType::Enum},  {MapDefinition::kBlockX, PropertyType::Int},
            {MapDefinition::kBlockY, PropertyType::Int},   {MapDefinition::kOriginX, PropertyType::Int},
            {MapDefinition::kOriginY, PropertyType::Int},  {MapDefinition::kFlagA, PropertyType::Bool},
            {MapDefinition::kFlagB, PropertyType::Bool}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // The region is 1, as in At, so the map and the test positions agree. Neither flag is set,
    // which lets a test starting from this collection see the flags' defaults.
    static PropertyCollection Map(float scale)
    {
        PropertyCollection p;
        p.SetUInt(MapDefinition::kImage, 0x06000001);
        p.SetFloat(MapDefinition::kScale, scale);
        p.SetEnum(MapDefinition::kRegion, 1);
        p.SetInt(MapDefinition::kBlockX, kBlockX);
        p.SetInt(MapDefinition::kBlockY, kBlockY);
        p.SetInt(MapDefinition::kOriginX, kOriginX);
        p.SetInt(MapDefinition::kOriginY, kOriginY);
        return p;
    }
    // A point outdoors in region 1, metres east and north of the block's corner.
    static Position At(std::int32_t bx, std::int32_t by, float east, float north)
    {
        Position p;
        p.SetOutside(1, bx, by, 0);
        // The height of 5 enters no expected pixel: x comes from east and y from north.
        p.SetOffset(Vec3(east, north, 5.0f));
        return p;
    }
    proptest::PropertyTestWorld properties;
};

} // namespace mapdefinition_test

using namespace mapdefinition_test;

TEST_F(MapDefinitions, everyRequiredPropertyIsNeededAndConversionsFailUntilThen)
{
    const PropertyID required[] = {MapDefinition::kImage, MapDefinition::kScale, MapDefinition::kBlockX,
                                   MapDefinition::kBlockY, MapDefinition::kOriginX, MapDefinition::kOriginY};
    for (PropertyID id : required) {
        // Each round starts from a complete collection and removes one property, so a failure can
        // only come from that property.
        PropertyCollection p = Map(2.0f);
        p.Remove(id);
        MapDefinition map;
        EXPECT_FALSE(map.Init(0x0F000001, StringInfo(), p)) << std::hex << id;
        EXPECT_FALSE(map.valid);
        std::int32_t x = 0, y = 0;
        // This is the reference point itself, which a valid map converts, so the refusal comes
        // from the failed Init and not from the position.
        EXPECT_FALSE(map.WorldToMap(At(kBlockX, kBlockY, 0, 0), Vec3(), x, y));
        Position out;
        EXPECT_FALSE(map.MapToWorld(0, 0, out));
    }
    // The region and the flags are optional.
    PropertyCollection p = Map(2.0f);
    p.Remove(MapDefinition::kRegion);
    MapDefinition map;
    EXPECT_TRUE(map.Init(InvalidDID, StringInfo(), p));
    EXPECT_EQ(map.flagC, 1);
    EXPECT_FALSE(map.flagA);
    EXPECT_EQ(map.reference.cell, 0);
    // At scale 2 a pixel spans 1/2 unit, and 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(map.pixelSpanSquared, 0.25f);
    EXPECT_EQ(map.GetIconElementId(), MapDefinition::kDefaultIconElement);
}

TEST_F(MapDefinitions, theReferenceMapsToTheOriginPixelAndUnitsMoveByTheTruncatedScale)
{
    MapDefinition map;
    ASSERT_TRUE(map.Init(InvalidDID, StringInfo(), Map(2.5f)));
    struct Case {
        Position at;
        Vec3 offset;
        std::int32_t x, y;
    };
    // The distance times the scale is truncated, not the scale itself: 4 units give 4 * 2.5 = 10,
    // where a scale cut to 2 would give 8. Truncation comes before the origin is added: 1 unit
    // north is -2.5, cut to -2, so y is 198, whereas truncating 197.5 would give 197. North lowers
    // y because pixel rows grow downwards.
    const Case cases[] = {
        {At(kBlockX, kBlockY, 0, 0), Vec3(), kOriginX, kOriginY},
        {At(kBlockX, kBlockY, 1, 0), Vec3(), kOriginX + 2, kOriginY},
        {At(kBlockX, kBlockY, 0, 1), Vec3(), kOriginX, kOriginY - 2},
        {At(kBlockX, kBlockY, 4, 4), Vec3(), kOriginX + 10, kOriginY - 10},
        // A block east: 160 units.
        {At(kBlockX + 1, kBlockY, 0, 0), Vec3(), kOriginX + 400, kOriginY},
        // An offset within 0.0002 of 0 is ignored; a larger one moves the point.
        {At(kBlockX, kBlockY, 0, 0), Vec3(0.0001f, -0.0001f, 0.0001f), kOriginX, kOriginY},
        {At(kBlockX, kBlockY, 0, 0), Vec3(-4.0f, 0.0f, 0.0f), kOriginX - 10, kOriginY},
    };
    for (const Case& c : cases) {
        std::int32_t x = 0, y = 0;
        ASSERT_TRUE(map.WorldToMap(c.at, c.offset, x, y));
        EXPECT_EQ(x, c.x) << c.at.ToString().CStr();
        EXPECT_EQ(y, c.y) << c.at.ToString().CStr();
    }
    Position back;
    // The inverse divides by the scale and flips y again: 10 / 2.5 = 4 units east, and 5 pixels up
    // is 5 / 2.5 = 2 units north.
    ASSERT_TRUE(map.MapToWorld(kOriginX + 10, kOriginY - 5, back));
    EXPECT_EQ(back.blockX, kBlockX);
    EXPECT_FLOAT_EQ(back.GetOffset().x, 4.0f);
    EXPECT_FLOAT_EQ(back.GetOffset().y, 2.0f);
}

TEST_F(MapDefinitions, aZeroScaleKeepsThePixelSpanAndFailsMapToWorld)
{
    MapDefinition indoor;
    ASSERT_TRUE(indoor.Init(0x0F000001, StringInfo(), Map(0.0f)));
    // With a valid DataID the reference cell is 2; with InvalidDID, as in the other tests, it is
    // 0.
    EXPECT_EQ(indoor.reference.cell, 2);
    MapDefinition map;
    ASSERT_TRUE(map.Init(InvalidDID, StringInfo(), Map(0.0f)));
    // A scale of 0 has no inverse to square, so the span keeps the value 10 while Init still
    // succeeds.
    EXPECT_FLOAT_EQ(map.pixelSpanSquared, 10.0f);
    Position out;
    // Turning pixels into units would divide by the scale, so a zero scale is refused here even
    // though the map is valid.
    EXPECT_FALSE(map.MapToWorld(1, 1, out));
    // The extent divides by 1: 320 pixels are two blocks.
    std::int32_t firstX = 0, endX = 0, firstY = 0, endY = 0;
    // A block is 160 units, so with the divisor 1 the width gives 320 / 160 = 2 blocks and the
    // height 160 / 160 = 1.
    map.BlockExtent(1, 320, 160, firstX, endX, firstY, endY);
    EXPECT_EQ(firstX, kBlockX);
    EXPECT_EQ(endX, kBlockX + 2);
    EXPECT_EQ(firstY, kBlockY);
    EXPECT_EQ(endY, kBlockY + 1);
}

TEST_F(MapDefinitions, aPixelPlacedMapTakesItsOriginFromTheCaller)
{
    MapDefinition map;
    // The collection still holds an origin of 300, 200 and an image, but the caller's 50, 60 wins
    // and the image is left unset.
    ASSERT_TRUE(map.InitAtPixel(1, 50, 60, 7, 8, Map(1.0f)));
    EXPECT_EQ(map.GetIconElementId(), MapDefinition::kPixelIconElement);
    EXPECT_FALSE(map.imageId.IsValid());
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(map.WorldToMap(At(kBlockX, kBlockY, 3, 3), Vec3(), x, y));
    // At scale 1, 3 units east and north of the reference give 50 + 3 = 53 and 60 - 3 = 57.
    EXPECT_EQ(x, 53);
    EXPECT_EQ(y, 57);
    PropertyCollection noScale = Map(1.0f);
    noScale.Remove(MapDefinition::kScale);
    // The scale remains required on this path, and a map that was already initialised does not
    // excuse its absence.
    EXPECT_FALSE(map.InitAtPixel(1, 50, 60, 7, 8, noScale));
}

TEST_F(MapDefinitions, movesAndBoundsAreMeasuredInclusively)
{
    MapDefinition map;
    ASSERT_TRUE(map.Init(InvalidDID, StringInfo(), Map(1.0f)));
    // One pixel is one unit: a move of exactly one unit is not more than a pixel.
    EXPECT_FALSE(map.MovedMoreThanPixel(At(kBlockX, kBlockY, 1, 1), At(kBlockX, kBlockY, 1, 1)));
    // The squared distance is compared with the squared span: 1 is not greater than 1, while the
    // 1.5 units of the next check give 2.25 and count as a move.
    EXPECT_FALSE(map.MovedMoreThanPixel(At(kBlockX, kBlockY, 1, 1), At(kBlockX, kBlockY, 2, 1)));
    EXPECT_TRUE(map.MovedMoreThanPixel(At(kBlockX, kBlockY, 1, 1), At(kBlockX, kBlockY, 2.5f, 1)));
    // The bounds are set by hand so that both corners, and one pixel past maxX and minY, can be
    // tried without depending on how they are derived.
    map.minX = 10;
    map.maxX = 20;
    map.minY = -5;
    map.maxY = 5;
    EXPECT_TRUE(map.Contains(10, -5));
    EXPECT_TRUE(map.Contains(20, 5));
    EXPECT_FALSE(map.Contains(21, 0));
    EXPECT_FALSE(map.Contains(15, -6));
}

TEST_F(MapDefinitions, removingAnIconPointerMovesTheLastIntoItsPlace)
{
    // All four ints are 0, so only comparing addresses can tell d from the pointers in the list.
    int a = 0, b = 0, c = 0, d = 0;
    std::vector<int*> icons = {&a, &b, &c};
    EXPECT_EQ(RemoveIconPointer(icons, &d), 3u);
    EXPECT_EQ(icons, (std::vector<int*>{&a, &b, &c}));
    EXPECT_EQ(RemoveIconPointer(icons, &a), 2u);
    // Removal does not keep the order: c fills the slot a left. A caller removing while it walks
    // by index must look at the same slot again. The return value is the number of pointers left,
    // unchanged when nothing matched.
    EXPECT_EQ(icons, (std::vector<int*>{&c, &b}));
}

TEST_F(MapDefinitions, aNoteViewCopiesTheRowsFields)
{
    CMapNoteRow row;
    row.entity = 0x70000001;
    row.area = 0x0F000002;
    row.kind = 0x40;
    row.icon = 0x06000003;
    row.minimum = 1.5f;
    row.maximum = 9.0f;
    row.extra = 12;
    // The view renames what it takes from the row: area becomes map, kind type, icon noteValue,
    // maximum rangeMax and extra condition.
    const MapNoteView view(row);
    EXPECT_EQ(view.entity.did, 0x70000001u);
    EXPECT_EQ(view.map.did, 0x0F000002u);
    EXPECT_EQ(view.type, 0x40u);
    EXPECT_EQ(view.noteValue, 0x06000003u);
    EXPECT_FLOAT_EQ(view.rangeMax, 9.0f);
    EXPECT_EQ(view.condition, 12u);
    // A view built without a row must be recognisable as empty, so its noteValue is InvalidDID.
    const MapNoteView empty;
    EXPECT_EQ(empty.noteValue, InvalidDID);
    EXPECT_EQ(empty.type, 0u);
}

TEST_F(MapDefinitions, aGridMapNeedsItsKeyAndTitleAndTakesItsBoundsFromItsSize)
{
    const std::pair<PropertyID, PropertyType> defs[] = {
        {MapDefinition::kGridKey, PropertyType::UInt32},   {MapDefinition::kGridTitle, PropertyType::StringInfo},
        {MapDefinition::kGridWidth, PropertyType::Int},    {MapDefinition::kGridHeight, PropertyType::Int},
        {MapDefinition::kGridMinX, PropertyType::Int},     {MapDefinition::kGridMaxY, PropertyType::Int},
        {MapDefinition::kGridFlagC, PropertyType::Bool},   {MapDefinition::kGridIcon, PropertyType::Enum}};
    for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyCollection p = Map(2.0f);
    StringInfo title;
    title.SetLiteral(RefWString(u"Grid"), false);
    // Only the address matters: the map stores this pointer, so the owner is declared first and
    // outlives the map.
    const int owner = 0;
    MapDefinition map;
    // Without the key, and without the title, the map is not read.
    p.SetStringInfo(MapDefinition::kGridTitle, title);
    EXPECT_FALSE(map.ReadGridProperties(&owner, p));
    EXPECT_FALSE(map.valid);
    p.Remove(MapDefinition::kGridTitle);
    p.SetUInt(MapDefinition::kGridKey, 0x0F000007);
    EXPECT_FALSE(map.ReadGridProperties(&owner, p));
    p.SetStringInfo(MapDefinition::kGridTitle, title);
    p.SetInt(MapDefinition::kGridWidth, 4);
    p.SetInt(MapDefinition::kGridHeight, 3);
    ASSERT_TRUE(map.ReadGridProperties(&owner, p));
    EXPECT_TRUE(map.valid);
    EXPECT_EQ(map.owner, &owner);
    EXPECT_EQ(map.gridKey, 0x0F000007u);
    EXPECT_EQ(map.extraA, 4u);
    EXPECT_EQ(map.extraB, 3u);
    // Missing bounds run from 0 to size - 1, since the maximum is inclusive: width 4 gives 0 to 3
    // and height 3 gives 0 to 2.
    EXPECT_EQ(std::vector<std::int32_t>({map.minX, map.maxX, map.minY, map.maxY}),
              std::vector<std::int32_t>({0, 3, 0, 2}));
    EXPECT_EQ(map.reference.cell, 0u);
    // Here flagC defaults to 0, unlike after Init, where it is 1 when nothing is given.
    EXPECT_EQ(map.flagC, 0);
    EXPECT_EQ(map.GetIconElementId(), MapDefinition::kDefaultIconElement);
    // Given bounds, flags and icon replace the defaults.
    p.SetInt(MapDefinition::kGridMinX, 1);
    p.SetInt(MapDefinition::kGridMaxY, 9);
    p.SetBool(MapDefinition::kGridFlagC, true);
    p.SetEnum(MapDefinition::kGridIcon, 0x10000999);
    ASSERT_TRUE(map.ReadGridProperties(&owner, p));
    // Each bound is overridden on its own. Moving minX to 1 leaves maxX at 4 - 1 = 3, so the width
    // is not counted from the new minimum.
    EXPECT_EQ(std::vector<std::int32_t>({map.minX, map.maxX, map.minY, map.maxY}),
              std::vector<std::int32_t>({1, 3, 0, 9}));
    EXPECT_EQ(map.flagC, 1);
    EXPECT_EQ(map.GetIconElementId(), 0x10000999u);
}
