// Position texts typed as tokens, the instance-token test, the syntax help, landblocks along a
// line, and the places and segment tables seen from scripts (classes 164, 156, 188).
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>

#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/math/PlaceNatives.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/segment/SegmentTable.h"

namespace {

using namespace script_native_test;
using namespace interp_natives;

// Makes an outdoor position in the given block. With the default origin, two places differ only by
// their block, which keeps the expected results of the line test easy to work out.
Position BlockPlace(std::uint8_t bx, std::uint8_t by, Vec3 origin = Vec3(80.0f, 80.0f, 0.0f))
{
    Position p;
    p.SetOutside(1, bx, by, 0);
    p.frame.origin = origin;
    return p;
}

// The tables' sources are plain functions without context, so the tables they hand out sit here.
// Null means that no table is loaded, which is how each test starts.
PlacesTable* g_places = nullptr;
SegmentTable* g_segments = nullptr;

PlacesTable* PlacesSource()
{
    // Each request hands out a reference of its own. The one held by the global stays until
    // TearDown releases it.
    if (g_places != nullptr) g_places->AddRef();
    return g_places;
}
SegmentTable* SegmentsSource()
{
    if (g_segments != nullptr) g_segments->AddRef();
    return g_segments;
}

class PlaceNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        PlacesTable::SetSource(&PlacesSource);
        SegmentTable::SetSource(&SegmentsSource);
    }
    void TearDown() override
    {
        // Releases the references the tests got from CreateEmpty. The casts bring both pointers to
        // their common base so that one loop can handle them; a test that loaded no table leaves
        // null, which is skipped.
        for (RefCounted* table : {static_cast<RefCounted*>(g_places), static_cast<RefCounted*>(g_segments)})
            if (table != nullptr) table->Release();
        // Must be cleared after the release, or the next test would start with a pointer to a
        // table already given up.
        g_places = nullptr;
        g_segments = nullptr;
        PlacesTable::SetSource(nullptr);
        SegmentTable::SetSource(nullptr);
        ScriptNativeFixture::TearDown();
    }

    // TextList and TextArray wrap the same texts in the two containers, for members 3 and 4 of
    // class 164, which differ in the container they accept.
    ScriptHandle TextList(std::initializer_list<const char16_t*> texts)
    {
        InterpHandleList list;
        for (const char16_t* t : texts) list.PushBack(NewString(t));
        return NewValue(kHandleListType, list);
    }
    ScriptHandle TextArray(std::initializer_list<const char16_t*> texts)
    {
        HandleBuffer array;
        for (const char16_t* t : texts) array.values.Add(NewString(t));
        return NewValue(kHandleArrayType, array);
    }
    ScriptHandle NewPosition(const Position& p) { return NewValue(kPositionType, p); }
    static Position& PositionOf(ScriptHandle h) { return Payload<Position>(h); }
    bool BoolResult() const { return Result().value != 0; }

    // The blocks the array holds, as (x, y) pairs in its order.
    std::vector<std::pair<int, int>> BlocksOf(ScriptHandle array)
    {
        std::vector<std::pair<int, int>> blocks;
        for (const ScriptHandle h : Payload<HandleBuffer>(array).values) {
            const CellLocation& l = Payload<CellLocation>(h);
            blocks.emplace_back(l.blockX, l.blockY);
        }
        return blocks;
    }
};

TEST_F(PlaceNatives, instanceTokensNeedADigitAfterTheLetter)
{
    // The matching token may stand anywhere in the list, in either case and with a hex number. The
    // letter alone is not enough, a letter after the digits spoils it, and an empty list gives
    // false.
    const struct {
        std::initializer_list<const char16_t*> tokens;
        bool expected;
    } cases[] = {
        {{u"bx1", u"i12"}, true}, {{u"I0x1F"}, true}, {{u"i"}, false},     {{u"ix"}, false},
        {{u"i12x"}, false},       {{}, false},        {{u"bx1", u"by2"}, false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(164, 5), {Handle(TextList(c.tokens))}));
        EXPECT_EQ(c.expected, BoolResult()) << c.tokens.size();
    }
}

TEST_F(PlaceNatives, tokenListsAndArraysParseIntoThePosition)
{
    // Starts at block (1, 1), a place that none of the accepted texts name, so the numbers checked
    // below must come from the parser.
    const ScriptHandle target = NewPosition(BlockPlace(1, 1));
    const ScriptHandle message = NewString(u"");
    ASSERT_EQ(NativeStatus::Done,
              Call(MakeNativeId(164, 3), {Handle(TextList({u"bx10", u"by20", u"i3"})), Handle(target), Handle(message)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(10, PositionOf(target).blockX);
    EXPECT_EQ(20, PositionOf(target).blockY);
    EXPECT_EQ(3, PositionOf(target).instance);
    // Success leaves the message empty, which lets the refused texts below be recognised by it.
    EXPECT_EQ(u"", TextOf(message));

    ASSERT_EQ(NativeStatus::Done,
              Call(MakeNativeId(164, 4), {Handle(TextArray({u"bx7", u"by8"})), Handle(target), Handle(message)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(7, PositionOf(target).blockX);

    // Refused texts: false, the parser's message, the position untouched.
    const struct {
        bool asArray;
        std::initializer_list<const char16_t*> tokens;
        const char16_t* message;
    } bad[] = {
        {false, {u"bx255", u"by0"}, u"Block coordinates [XFF] [Y00] are out of bounds for region 1!"},
        {true, {u"q5", u"bx1"}, u"Unknown position member 'q'!"},
        {true, {u"nowhere"}, u"Unknown place 'nowhere'!"},
        {false, {u"bx1", u""}, u"Token too short to be meaningful!"},
    };
    for (const auto& b : bad) {
        const ScriptHandle tokens = b.asArray ? TextArray(b.tokens) : TextList(b.tokens);
        ASSERT_EQ(NativeStatus::Done,
                  Call(MakeNativeId(164, b.asArray ? 4 : 3), {Handle(tokens), Handle(target), Handle(message)}));
        EXPECT_FALSE(BoolResult());
        EXPECT_EQ(std::u16string(b.message), TextOf(message));
        // 7 is the block of the last accepted text. Some refused lists hold a valid bx1, so a
        // parser that stored members as it went would leave 1 here.
        EXPECT_EQ(7, PositionOf(target).blockX);
    }

    // Handles in the list that are not strings are left out.
    InterpHandleList mixed;
    mixed.PushBack(NewString(u"bx5"));
    mixed.PushBack(NewValue(kVec3Type, Vec3()));
    mixed.PushBack(-1);
    mixed.PushBack(NewString(u"by6"));
    ASSERT_EQ(NativeStatus::Done,
              Call(MakeNativeId(164, 3), {Handle(NewValue(kHandleListType, mixed)), Handle(target), Handle(message)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(6, PositionOf(target).blockY);
}

TEST_F(PlaceNatives, usageTextIsTheParsersHelp)
{
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(164, 6), {}));
    const std::u16string help = ResultText();
    // Finding it at 0 means the help begins with this text; it is not enough for the text to occur
    // somewhere.
    EXPECT_EQ(0u, help.find(u"r:  region number or name (optional, default 1)\nbx: block x\n"));
    EXPECT_NE(std::u16string::npos, help.find(u"oz: origin Z (optional)h: heading in degrees (optional)p: pitch"));
}

TEST_F(PlaceNatives, blocksAlongALine)
{
    // Both end blocks count, so 10 to 14 gives five. In the second row the line starts on its
    // block's diagonal and climbs less than it runs, so it leaves through the x side first and
    // passes (1, 0), not (0, 1). The last row ends at a default position and is refused.
    const struct {
        Position from;
        Position to;
        bool ok;
        std::vector<std::pair<int, int>> blocks;
    } cases[] = {
        {BlockPlace(3, 3, Vec3(10, 10, 0)), BlockPlace(3, 3, Vec3(150, 150, 0)), true, {{3, 3}}},
        {BlockPlace(0, 0), BlockPlace(1, 1, Vec3(80, 20, 0)), true, {{0, 0}, {1, 1}, {1, 0}}},
        {BlockPlace(10, 10), BlockPlace(14, 10), true, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
        {BlockPlace(3, 3), Position(), false, {}},
    };
    for (const auto& c : cases) {
        const ScriptHandle array = NewValue(kHandleArrayType, HandleBuffer());
        ASSERT_EQ(NativeStatus::Done,
                  Call(MakeNativeId(164, 13), {Handle(NewPosition(c.from)), Handle(NewPosition(c.to)), Handle(array)}));
        EXPECT_EQ(c.ok, BoolResult());
        auto blocks = BlocksOf(array);
        // Both sides are sorted because the test fixes which blocks are found, not the order in
        // which they are added.
        std::sort(blocks.begin(), blocks.end());
        auto expected = c.blocks;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, blocks) << int{c.to.blockX};
    }

    // Different cells or instances are refused before anything is collected.
    Position inside = BlockPlace(4, 4);
    // Same block as the start but another cell, so the refusal cannot come from the distance or
    // the block numbers.
    inside.cell = 0x0100;
    const ScriptHandle array = NewValue(kHandleArrayType, HandleBuffer());
    ASSERT_EQ(NativeStatus::Done,
              Call(MakeNativeId(164, 13), {Handle(NewPosition(BlockPlace(4, 4))), Handle(NewPosition(inside)), Handle(array)}));
    EXPECT_FALSE(BoolResult());
    EXPECT_TRUE(BlocksOf(array).empty());

    // Locations already in the array are kept and not added twice.
    HandleBuffer known;
    CellLocation first;
    // The array already holds block (10, 10), the start of the line. The line covers (10, 10) and
    // (11, 10), so two entries mean one was kept and one added; three would mean a duplicate.
    first.CopyLocation(BlockPlace(10, 10));
    known.values.Add(NewValue(kCellLocationType, first));
    const ScriptHandle withKnown = NewValue(kHandleArrayType, known);
    ASSERT_EQ(NativeStatus::Done,
              Call(MakeNativeId(164, 13), {Handle(NewPosition(BlockPlace(10, 10))), Handle(NewPosition(BlockPlace(11, 10))), Handle(withKnown)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(2u, BlocksOf(withKnown).size());
}

// The script's map as (text, record) pairs, the records copied out.
template <class Record>
std::vector<std::pair<std::u16string, Record>> MapPairs(ScriptHandle map, std::uint32_t recordType)
{
    // A pair whose key is not a string or whose value is not of the given record type is left out.
    // The callers check the size, so such an entry shows up as a missing one.
    std::vector<std::pair<std::u16string, Record>> pairs;
    auto& entries = script_native_test::ScriptNativeFixture::Payload<InterpHashMap138>(map);
    for (auto it = entries.Begin(); it != entries.End(); ++it) {
        const InterpString* text = ResolveRecord<InterpString>(it->key.handle, kStringType);
        const Record* record = ResolveRecord<Record>(it->value, recordType);
        if (text != nullptr && record != nullptr) pairs.emplace_back(std::u16string(text->text.GetView()), *record);
    }
    // A hash map gives no useful order, so sorting by text is what allows the tests to refer to
    // entries by index.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}

TEST_F(PlaceNatives, tablesAreListedAndCopiedIntoTheScriptsMaps)
{
    const ScriptHandle places = NewEmpty(kScriptMapType);
    const ScriptHandle segments = NewEmpty(kScriptMapType);
    ASSERT_NE(kNullScriptHandle, segments);
    // With no table loaded the copying natives answer false, while the listing native below has no
    // such answer and returns an empty text.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 4), {Handle(places)}));
    EXPECT_FALSE(BoolResult()); // no table
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(188, 4), {Handle(segments)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 3), {}));
    EXPECT_EQ(u"", ResultText());

    g_places = PlacesTable::CreateEmpty();
    // The third argument is the one that reaches scripts as the point's word, 0x12 for this place.
    // The second place has 0 there and its number in the fourth argument.
    ASSERT_TRUE(g_places->Add(RefWString(u"Harbour"), BlockPlace(3, 4), 0x12, 0));
    ASSERT_TRUE(g_places->Add(RefWString(u"Old Town"), BlockPlace(5, 6), 0, 0x34));
    g_segments = SegmentTable::CreateEmpty();
    ASSERT_TRUE(g_segments->Add(RefWString(u"Gate"), BlockPlace(7, 8), 99));

    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 3), {}));
    RefWString listing;
    // Dump finds the table through the installed source, as the native does, so comparing the two
    // texts checks the native without repeating the format here.
    PlacesTable::Dump(listing);
    EXPECT_EQ(std::u16string(listing.GetView()), ResultText());
    EXPECT_NE(std::u16string::npos, ResultText().find(u"Harbour: "));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(188, 3), {}));
    EXPECT_NE(std::u16string::npos, ResultText().find(u"Gate: "));

    // The script's map gets one text and one point per place (the area as its word); what it
    // held before is gone, and the loaded table stays.
    PlacesPoint stale;
    // An entry that is in no table. If the native added to the map instead of replacing its
    // content, the count below would be 3.
    stale.position = BlockPlace(1, 1);
    ASSERT_TRUE(
        Payload<InterpHashMap138>(places).InsertUnique(InterpHandleKey(NewString(u"Stale")), NewValue(154, stale)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 4), {Handle(places)}));
    EXPECT_TRUE(BoolResult());
    const auto points = MapPairs<PlacesPoint>(places, 154);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(u"Harbour", points[0].first);
    EXPECT_EQ(3, points[0].second.position.blockX);
    EXPECT_EQ(0x12u, points[0].second.word);
    EXPECT_EQ(u"Old Town", points[1].first);
    EXPECT_EQ(5, points[1].second.position.blockX);
    // Guards the source side: filling the script's map must copy the entries and not move them out
    // of the loaded table.
    EXPECT_EQ(2u, g_places->GetMap().Count());

    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(188, 4), {Handle(segments)}));
    EXPECT_TRUE(BoolResult());
    const auto markers = MapPairs<PlacesMarker>(segments, 186);
    ASSERT_EQ(1u, markers.size());
    EXPECT_EQ(u"Gate", markers[0].first);
    EXPECT_EQ(99u, markers[0].second.value);
    EXPECT_EQ(7, markers[0].second.position.blockX);

    // Each table native takes only a map of handles.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(156, 4), {Handle(NewEmpty(kPlacesTableType))}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(188, 4), {Handle(NewEmpty(3261))}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(PlaceNatives, namedPlacesAndSegmentsGiveTheirPositionAreaAndTemplate)
{
    const Position before = BlockPlace(9, 9);
    const ScriptHandle target = NewPosition(before);
    // The variables start with values and a tag the natives would not produce, so it can be seen
    // which of the two a failed lookup changes. Locals 1 and 2 belong together, as the 64-bit
    // result needs two slots.
    Local(0) = InterpValue::Make(77, InterpTag::Handle);
    Local(1) = InterpValue::Make(5, InterpTag::Handle);
    Local(2) = InterpValue::Make(6, InterpTag::Handle);

    // No table: false, the position and the variables' words stay, the tags change.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 1), {Handle(NewString(u"Harbour")), Handle(target)}));
    EXPECT_FALSE(BoolResult());
    EXPECT_TRUE(PositionOf(target) == before);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 2), Slots{Handle(NewString(u"Harbour"))} + Ref(0)));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(77u, Local(0).value);
    // The tag turns from handle to int even though the lookup failed, while the word stays 77. A
    // script must therefore go by the answer, not by the variable.
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int), Local(0).tag);

    g_places = PlacesTable::CreateEmpty();
    ASSERT_TRUE(g_places->Add(RefWString(u"Harbour"), BlockPlace(3, 4), 0x12, 0));
    g_segments = SegmentTable::CreateEmpty();
    ASSERT_TRUE(g_segments->Add(RefWString(u"Gate"), BlockPlace(7, 8), 0x0123456789ABCDEFull));

    // Names are matched without regard to case: "harbour" finds the entry added as "Harbour". The
    // segment lookup below does the same with "gate".
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 1), {Handle(NewString(u"harbour")), Handle(target)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(3, PositionOf(target).blockX);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(156, 2), Slots{Handle(NewString(u"Harbour"))} + Ref(0)));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(0x12u, Local(0).value);

    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(188, 1), {Handle(NewString(u"Nowhere")), Handle(target)}));
    EXPECT_FALSE(BoolResult());
    // Still 3 from the place found before, so an unknown name leaves the position alone instead of
    // resetting it.
    EXPECT_EQ(3, PositionOf(target).blockX);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(188, 1), {Handle(NewString(u"Gate")), Handle(target)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(7, PositionOf(target).blockX);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(188, 2), Slots{Handle(NewString(u"gate"))} + Ref(1)));
    EXPECT_TRUE(BoolResult());
    // The number has different upper and lower halves, so a lost or swapped half would be seen.
    // Both slots must carry the 64-bit tag.
    EXPECT_EQ(0x0123456789ABCDEFull, ReadTwoSlotBits(&Local(1)));
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int64), Local(1).tag);
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int64), Local(2).tag);

    // The name must be a string.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(156, 1), {Handle(target), Handle(target)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(PlaceNatives, receiversMustResolve)
{
    for (const NativeRow& row : PlaceNativeRows()) {
        const std::uint32_t member = NativeMemberOf(row.id);
        // Members 156.3 and 188.3 take no arguments and so have no receiver to refuse, and neither
        // does 164.6, skipped below. Member 3 of class 164 does take handles and stays in the
        // loop. A new native without a receiver needs its own exception here.
        if (member == 3 && NativeClassOf(row.id) != 164) continue; // the static listings
        if (row.id == MakeNativeId(164, 6)) continue;
        EXPECT_EQ(NativeStatus::Error, Call(row.id, Slots(4, Handle(-1)))) << std::hex << row.id;
        EXPECT_TRUE(FrameUntouched());
    }
}

} // namespace
