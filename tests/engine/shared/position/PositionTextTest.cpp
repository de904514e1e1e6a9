/*
 * Checks how positions are read from and written as text: member lists such as "bx10 by20", place
 * names, the debug form, the command form and the map coordinates. The tests parse text with one
 * helper, print the result and often parse it again, so reader and writers are held to each other.
 * Place lookup and region service are process-wide hooks; a test that installs one passes a raw
 * pointer and must reset it before it ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/container/List.h"
#include "core/string/NameHash.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/PositionServices.h"

namespace {

struct ParseCase {
    const char* text;
    bool ok;
    const char* error; // expected error text when !ok
};

// A valid position with nonzero instance and offset, so that a partial write by a failed parse
// shows up in the comparison.
Position Sentinel()
{
    Position p;
    p.SetOutside(1, 100, 100, 3);
    p.frame.origin = Vec3(1.0f, 1.0f, 1.0f);
    return p;
}

TEST(PositionText, badMemberListsShouldReportAndLeaveTheTargetAlone)
{
    // Bounds errors print the block in hex as an unsigned value: -5 gives FFFFFFFB, and landcell
    // -8 gives FFFFFFF8 / 8 = 1FFFFFFF. 1e20 ends at FFFFFFFF, while 1e999 is refused as not a
    // number. A bare r counts as region 0 and fails at the size lookup. An opening bracket must be
    // closed, and nothing may follow the closing one.
    const ParseCase cases[] = {
        {"bx10 ly20", false, "Must specify both block X and Y in the same coordinate scheme!"},
        {"lx10 by20", false, "Must specify both block X and Y in the same coordinate scheme!"},
        {"bx10 i1", false, "Did not specify both X and Y block coordinates!"},
        {"bx255 by0", false, "Block coordinates [XFF] [Y00] are out of bounds for region 1!"},
        {"bx-5 by0", false, "Block coordinates [XFFFFFFFB] [Y00] are out of bounds for region 1!"},
        {"lx-8 ly0", false, "Block coordinates [X1FFFFFFF] [Y00] are out of bounds for region 1!"},
        {"bx1e20 by0", false, "Block coordinates [XFFFFFFFF] [Y00] are out of bounds for region 1!"},
        {"bx10 by20 o[1 2]", false, "Unable to parse origin offset given as '1 2'!"},
        {"bx10 by20 c[", false, "Unterminated member 'c'!"},
        {"BX[10 by20", false, "Unterminated member 'BX'!"},
        {"bx[10]x by20", false, "Unexpected trailing characters '10]x'!"},
        {"r bx10 by20", false, "Could not inquire size of region '0'!"},
        {"r2 bx10 by20", false, "Could not inquire size of region '2'!"},
        {"q5 bx1", false, "Unknown position member 'q'!"},
        // One token is a place name (or members joined by '_'), never a member list.
        {"bx10", false, "Unknown place 'bx10'!"},
        {"bx1 by1 lz5", false, "Unknown position member 'lz'!"},
        {"bx1 by1 ow", false, "Unknown position member 'ow'!"},
        {"bx1 by1 l", false, "Unknown position member 'l'!"},
        {"rX bx1 by1", false, "Region specified 'X' is not a number!"},
        {"bxa by1", false, "Block X coordinate specified 'a' is not a number!"},
        {"bx1 bya", false, "Block Y coordinate specified 'a' is not a number!"},
        {"lxa ly1", false, "Landcell X coordinate specified 'a' is not a number!"},
        {"lx1 lya", false, "Landcell Y coordinate specified 'a' is not a number!"},
        {"bx1 by1 ia", false, "Block Instance specified 'a' is not a number!"},
        {"bx1 by1 cfoo", false, "Cell specified 'foo' is not a number!"},
        {"bx1 by1 oxa", false, "Origin X specified 'a' is not a number!"},
        {"bx1 by1 oya", false, "Origin Y specified 'a' is not a number!"},
        {"bx1 by1 oza", false, "Origin Z specified 'a' is not a number!"},
        {"bx1 by1 ha", false, "Heading specified 'a' is not a number!"},
        {"bx1 by1 h[a E]", false, "Heading specified 'a E' could not be parsed!"},
        {"bx1 by1 pa", false, "Pitch specified 'a' is not a number!"},
        {"bx1 by1 ba", false, "Bank specified 'a' is not a number!"},
        {"bx1 by1 b1e999", false, "Bank specified '1e999' is not a number!"},
        {"nowhere", false, "Unknown place 'nowhere'!"},
        {"", false, "Did not specify both X and Y block coordinates!"},
    };
    for (const ParseCase& c : cases) {
        Position target = Sentinel();
        RefString error;
        EXPECT_EQ(Position::ParseText(RefString(c.text), target, &error), c.ok) << c.text;
        EXPECT_STREQ(error.CStr(), c.error) << c.text;
        // The whole target is compared, so a parser may not write members into it before the
        // entire list has been accepted.
        EXPECT_TRUE(target == Sentinel()) << c.text;
    }
}

TEST(PositionText, anEmptyTokenShouldBeTooShort)
{
    // The tokens are built by hand because an empty text does not lead here: in the table above it
    // ends in the error about missing block coordinates.
    Buffer<RefString> tokens;
    tokens.Add(RefString("bx1"));
    tokens.Add(RefString(""));
    Position p;
    RefString error;
    EXPECT_FALSE(Position::Parse(tokens, p, &error));
    EXPECT_STREQ(error.CStr(), "Token too short to be meaningful!");
}

// A failed parse is reported with its text and error, but the test goes on with a default
// position.
Position Parsed(const char* text)
{
    Position p;
    RefString error;
    EXPECT_TRUE(Position::ParseText(RefString(text), p, &error)) << text << ": " << error.CStr();
    return p;
}

TEST(PositionText, memberListsShouldGiveTheirPositions)
{
    Position p = Parsed("r1 bx10 by20");
    EXPECT_EQ(p.region, 1);
    EXPECT_EQ(p.blockX, 10);
    EXPECT_EQ(p.blockY, 20);
    EXPECT_EQ(p.cell, CellOutside);
    EXPECT_EQ(p.instance, 0);
    EXPECT_EQ(p.frame.origin, Vec3());
    EXPECT_EQ(p.frame.rotation, Quaternion::Identity());
    EXPECT_EQ(Parsed("bx10 by20").region, 1);

    p = Parsed("lx81 ly162");
    EXPECT_EQ(p.blockX, 10);
    EXPECT_EQ(p.blockY, 20);
    // 81 = 10 * 8 + 1 and 162 = 20 * 8 + 2, so the landcells give blocks 10 and 20 and the offsets
    // 1 * 20 and 2 * 20.
    EXPECT_EQ(p.frame.origin, Vec3(20.0f, 40.0f, 0.0f));
    p = Parsed("lx81 ly162 ox5 oy6 oz7 i9");
    EXPECT_EQ(p.blockX, 10);
    // Explicit offsets replace those derived from the landcell, while the block still comes from
    // it.
    EXPECT_EQ(p.frame.origin, Vec3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(p.instance, 9);

    // Brackets let a value contain spaces; commas between the numbers are accepted.
    EXPECT_EQ(Parsed("bx10 by20 o[1, 2, 3]").frame.origin, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Parsed("r1_bx100_by200").blockY, 200);
    EXPECT_EQ(Parsed("bx10 by20 c1234").cell, 1234);
    EXPECT_EQ(Parsed("bx10 by20 cOutside").cell, CellOutside);
    // A later member replaces the earlier one; offsets beyond the block are normalised.
    p = Parsed("bx10 bx11 by20 ox170");
    // bx11 wins over bx10, and 170 = 160 + 10 then carries into block 12.
    EXPECT_EQ(p.blockX, 12);
    EXPECT_EQ(p.frame.origin.x, 10.0f);
}

TEST(PositionText, insideCellsShouldStayUnresolvedWithoutALocator)
{
    EXPECT_EQ(Parsed("bx10 by20 cInside").cell, CellUnresolved);
    // This is member c with the value "limbo", a word accepted like Inside, whereas "foo" is
    // refused. Parsing succeeds even though the cell cannot be resolved.
    EXPECT_EQ(Parsed("bx10 by20 climbo").cell, CellUnresolved);
}

TEST(PositionText, headingPitchAndBankShouldBuildTheOrientation)
{
    const Position p = Parsed("bx1 by1 h90");
    EXPECT_NEAR(p.frame.GetHeading().GetDegrees(), 90.0f, 0.01f);
    const Vec3 forward = p.frame.LocalToGlobalVector(Vec3(0.0f, 1.0f, 0.0f));
    // Heading 90 turns the local forward axis +y to world +x, so headings run clockwise from +y.
    EXPECT_TRUE(forward.ApproxEquals(Vec3(1.0f, 0.0f, 0.0f), 0.0001f));

    RefString command;
    ASSERT_TRUE(Position::FormatCommand(Parsed("bx1 by1 h45 p10 b-20"), command));
    // Block 1 starts at landcell 1 * 8 = 8. The zero offset is left out, and the three angles are
    // recovered from the stored rotation.
    EXPECT_STREQ(command.CStr(), "r1 lx8 ly8 h45.0 p10.0 b-20.0");
}

TEST(PositionText, debugFormShouldPrintAndParseBack)
{
    Position p = Parsed("bx10 by20 ox5 oy6 oz7 h90");
    RefString text;
    p.ToString(text);
    EXPECT_STREQ(text.CStr(), "R[ 1] BX[ 10] BY[ 20] O[5.00 6.00 7.00] H[90.0 E]");
    // The reader must accept upper-case member names, padding inside brackets and the compass
    // letter after the heading. Equality holds because the offsets lose nothing at two decimals.
    const Position back = Parsed(text.CStr());
    EXPECT_TRUE(back == p);

    p.instance = 7;
    p.cell = 300;
    p.ToString(text);
    // Instance and cell appear only now: instance 0 and the outside cell were left out above.
    EXPECT_STREQ(text.CStr(), "R[ 1] BX[ 10] BY[ 20] I[   7] C[ 300] O[5.00 6.00 7.00] H[90.0 E]");
    // A full position prints offset and heading even without a location; a bare location prints
    // just the marker.
    EXPECT_STREQ(Position().ToString().CStr(), "<none> O[0.00 0.00 0.00] H[0.0 N]");
    EXPECT_STREQ(InvalidCellLocation.ToString().CStr(), "<none>");
    RefWString wide;
    p.ToWString(wide);
    EXPECT_EQ(RefString::FromWide(wide, 0), text);
}

TEST(PositionText, commandFormShouldReadBack)
{
    Position p;
    ASSERT_TRUE(p.SetOutside(1, 3, 4, 0));
    p.frame.origin = Vec3(45.0f, 159.9f, 0.0f);
    RefString command;
    ASSERT_TRUE(Position::FormatCommand(p, command));
    // 3 * 8 + 2 = 26 and 4 * 8 + 7 = 39. The offsets are measured from the block, not from the
    // landcell, and on reading they replace the landcell's corner.
    EXPECT_STREQ(command.CStr(), "r1 lx26 ly39 ox45.00 oy159.90 oz0.00");
    const Position back = Parsed(command.CStr());
    EXPECT_TRUE(back == p);

    p.cell = 12;
    p.instance = 4;
    ASSERT_TRUE(Position::FormatCommand(p, command));
    // For an inside cell the landcells are the block's first, 24 and 32. The cell number 12 is not
    // written, so this form does not carry it back.
    EXPECT_STREQ(command.CStr(), "r1 lx24 ly32 i4 cInside ox45.00 oy159.90 oz0.00");
    RefWString wide;
    ASSERT_TRUE(Position::FormatCommandW(p, wide));
    EXPECT_EQ(RefString::FromWide(wide, 0), command);
}

// What the posfmt tool prints for "r1 lx81 ly162 h90".
TEST(PositionText, posfmtRoundTripShouldKeepThePosition)
{
    const Position p = Parsed("r1 lx81 ly162 h90");
    EXPECT_STREQ(p.ToString().CStr(), "R[ 1] BX[ 10] BY[ 20] O[20.00 40.00 0.00] H[90.0 E]");
    RefString command;
    ASSERT_TRUE(Position::FormatCommand(p, command));
    // The input had no offsets; those derived from the landcells are now written out, and reading
    // them again must not add them twice.
    EXPECT_STREQ(command.CStr(), "r1 lx81 ly162 ox20.00 oy40.00 oz0.00 h90.0");
    EXPECT_TRUE(Parsed(command.CStr()) == p);
}

// Matches the exact spelling "Home" and returns instance 0, so any other instance in the results
// comes from the parser. A miss leaves the output untouched.
bool LookupTestPlace(const RefWString& name, Position& out)
{
    if (RefString::FromWide(name, 0) != RefString("Home")) return false;
    out.SetOutside(1, 50, 60, 0);
    out.frame.origin = Vec3(1.0f, 2.0f, 3.0f);
    return true;
}

TEST(PositionText, placeNamesShouldResolveWithAnOptionalInstance)
{
    SetPlaceLookup(&LookupTestPlace);
    Position p = Parsed("Home");
    EXPECT_EQ(p.blockX, 50);
    p = Parsed("Home I7");
    EXPECT_EQ(p.instance, 7);
    // The second token is no instance, and after a known place it is ignored instead of failing
    // the parse.
    p = Parsed("Home x");
    EXPECT_EQ(p.instance, 0);
    EXPECT_EQ(p.blockY, 60);

    List<RefWString> tokens;
    tokens.PushBack(RefWString::FromAnsi("Home"));
    EXPECT_FALSE(Position::HasInstanceToken(tokens));
    List<RefWString> letterOnly; // a number must follow the letter
    letterOnly.PushBack(RefWString::FromAnsi("i"));
    EXPECT_FALSE(Position::HasInstanceToken(letterOnly));
    // The instance may be written in hex: 0x10 gives 16.
    tokens.PushBack(RefWString::FromAnsi("i0x10"));
    EXPECT_TRUE(Position::HasInstanceToken(tokens));
    EXPECT_TRUE(Position::ParseWideTokens(tokens, p, nullptr));
    EXPECT_EQ(p.instance, 16);
    // With the hook removed the same name has to fail, which the last lines confirm.
    SetPlaceLookup(nullptr);

    RefWString error;
    EXPECT_FALSE(Position::ParseWideText(RefWString::FromAnsi("Home"), p, &error));
    EXPECT_EQ(RefString::FromWide(error, 0), RefString("Unknown place 'Home'!"));
}

TEST(PositionText, usageTextShouldListTheMembers)
{
    const RefString usage = Position::GetUsageText();
    // Searching backwards from position 0 can match just at the start, so this tests how the text
    // begins.
    EXPECT_EQ(std::string(usage.CStr()).rfind("r:  region number or name (optional, default 1)\nbx: block x\n", 0), 0u);
    EXPECT_NE(std::string(usage.CStr()).find("oz: origin Z (optional)h: heading in degrees (optional)p: pitch"),
              std::string::npos);
    EXPECT_EQ(Position::GetUsageWText().Length(), usage.Length());
}

// Turns the calls into lines of text, so that their order and arguments can be compared in one
// step. std::to_string prints doubles with six decimals, hence 400.000000 in the expected logs.
class RecordingText final : public MapCoordinateText {
public:
    void ClearVariables() override { log.push_back("clear"); }
    void SetTokenAndTable(std::uint32_t token, std::uint32_t table) override
    {
        log.push_back("token " + std::to_string(token) + " " + std::to_string(table));
    }
    void SetFloatVariable(std::uint32_t name, double value, std::int32_t format) override
    {
        log.push_back("float " + std::to_string(name) + " " + std::to_string(value) + " " + std::to_string(format));
    }
    void SetTokenVariable(std::uint32_t name, std::uint32_t token) override
    {
        log.push_back("var " + std::to_string(name) + " " + std::to_string(token));
    }
    std::vector<std::string> log;
};

// Knows a projection for region 1 alone, with an origin and a scale that give round results.
class ProjectedRegions final : public RegionService {
public:
    bool GetLandcellSize(std::int32_t, float& size) override
    {
        size = 20.0f;
        return true;
    }
    bool GetMapProjection(std::int32_t region, std::uint32_t& ox, std::uint32_t& oy, float& vx, float& vy,
                          float& scale) override
    {
        if (region != 1) return false;
        ox = 1000;
        oy = 1000;
        vx = 0.0f;
        vy = 0.0f;
        scale = 0.1f;
        return true;
    }
};

TEST(PositionText, mapCoordinatesShouldNameTheHemispheres)
{
    // These hashes appear in the expected logs below: 21405 names the number variable, 5597608 and
    // 384164 are the tokens for North and West.
    EXPECT_EQ(NameHash("NUM"), 21405u);
    EXPECT_EQ(NameHash("North"), 5597608u);
    EXPECT_EQ(NameHash("West"), 384164u);

    RecordingText ns, ew;
    Position p;
    p.SetOutside(1, 100, 150, 0);
    EXPECT_FALSE(Position::FormatMapCoordinates(p, ns, ew)); // the default service has no projection
    ProjectedRegions regions;
    // The service points to a local object, so it must be reset before the test returns.
    SetRegionService(&regions);
    // X = 0 - 1000·20·0.1 + (100·160 + 0)·0.1 = -400; Y = -2000 + 2400 = 400.
    ASSERT_TRUE(Position::FormatMapCoordinates(p, ns, ew));
    const std::vector<std::string> nsLog = {"clear", "token 148137620 12", "float 21405 400.000000 1",
                                            "var 18658 5597608"};
    // X is -400 but is logged as 400: the sign is expressed by the choice of West, and the number
    // stays positive.
    const std::vector<std::string> ewLog = {"clear", "token 148137620 12", "float 21405 400.000000 1",
                                            "var 18658 384164"};
    EXPECT_EQ(ns.log, nsLog);
    EXPECT_EQ(ew.log, ewLog);
    EXPECT_FALSE(Position::FormatMapCoordinates(Position(), ns, ew));
    SetRegionService(nullptr);
}

} // namespace
