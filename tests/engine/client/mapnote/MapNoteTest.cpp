// Map notes: the checks of Verify with their messages, category matching, the archive form of
// a row (with and without "MTRV" 2), and the lists' refusal of impossible counts and their
// dropping of rows linked to unknown places.
#include "engine/client/mapnote/MapNote.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace map_note_test {

// Global because AcquirePlaces is installed as a plain function and cannot reach the fixture. The
// test that sets it owns one reference, which TearDown gives back.
PlacesTable* g_places = nullptr;
// Adds a reference for the caller on each call, so the test's own reference stays in place. The
// result is null while no table has been set.
PlacesTable* AcquirePlaces()
{
    if (g_places != nullptr) g_places->AddRef();
    return g_places;
}

Position Valid()
{
    Position p;
    p.SetOutside(1, 10, 20, 0);
    return p;
}

// Gives each test a fresh log system whose map note channel goes to a capturing sink, so the
// messages of Verify can be compared as text.
class MapNoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The categories list needs a definition in the master table before a note can append
        // categories to it.
        PropertyDefinition* list = proptest::MakeDefinition(kMapNoteCategoriesProperty, PropertyType::Array);
        MasterProperty::Get()->AddDefinition(list);
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        sink = new testsupport::CapturingLogSink();
        LogAddSink(kMapNoteCheckChannel, sink);
    }
    void TearDown() override
    {
        // The source is taken away before the table is released, so no later lookup can reach the
        // released table through AcquirePlaces.
        PlacesTable::SetSource(nullptr);
        if (g_places != nullptr) g_places->Release();
        g_places = nullptr;
        LogSystem::Destroy();
        // The fixture's own reference to the sink is dropped last, after the log system that was
        // using it is gone.
        sink->Release();
    }
    // A row that passes every check. Tests change one thing at a time, so a failure can be traced
    // to that change. Kind 2 is not linked to a place.
    CMapNoteRow GoodRow()
    {
        CMapNoteRow row;
        row.position = Valid();
        row.kind = 2;
        row.level = 1;
        row.description.SetLiteral(u"Inn", false);
        return row;
    }
    std::vector<std::string> Lines() const { return sink->Texts(); }

    proptest::PropertyTestWorld world;
    testsupport::CapturingLogSink* sink = nullptr;
};

TEST_F(MapNoteTest, aNoteWithoutAValidPositionFailsWithItsDescription)
{
    CMapNoteRow row = GoodRow();
    row.position = Position();
    row.entity = 0x12;
    EXPECT_FALSE(row.Verify());
    ASSERT_FALSE(Lines().empty());
    // rfind with position 0 matches only at the start of the text, so this is a prefix check. The
    // prefix stops before the printed position.
    EXPECT_EQ(Lines()[0].rfind("CMapNoteBase::Verify: ERROR: All mapnotes need a valid position!\nEntity [0x00000012][<unknown>] Pos [", 0), 0u);
    EXPECT_NE(Lines()[0].find("Area [0x00000000][<none>] Dungeon [0x00000000][<none>]"), std::string::npos);
}

TEST_F(MapNoteTest, rowChecksReportEachFault)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(CMapNoteRow&);
        bool passes;
        const char* message;
    };
    // A minimum may exceed the maximum by a small tolerance: 5.0001 over 5.0 passes, 5.1 over 5.0
    // does not. The last case would fail on level and description if its kind did not mark it as
    // linked.
    const Case cases[] = {
        {"good", [](CMapNoteRow&) {}, true, nullptr},
        {"no kind", [](CMapNoteRow& r) { r.kind = 0; }, false, "CMapNoteRow::Verify: All mapnotes need a valid map note type. "},
        {"no level", [](CMapNoteRow& r) { r.level = 0; }, false, "CMapNoteRow::Verify: All mapnotes need a valid map level. "},
        {"unresolved", [](CMapNoteRow& r) { r.description = StringInfo(0x1234); }, false,
         "CMapNoteRow::Verify: All mapnotes need a valid StringInfo description. Ensure that MapNote_StringInfo"},
        {"range within tolerance", [](CMapNoteRow& r) { r.minimum = 5.0001f; r.maximum = 5.0f; }, true, nullptr},
        {"range reversed", [](CMapNoteRow& r) { r.minimum = 5.1f; r.maximum = 5.0f; }, false,
         "CMapNoteRow::Verify: min [5.10] greater than max [5.00]. Entity"},
        // A place-linked note skips the description, level and range checks.
        {"linked", [](CMapNoteRow& r) { r.kind = 1; r.level = 0; r.description = StringInfo(0x1234); }, true, nullptr},
    };
    for (const Case& c : cases) {
        // Lines of the previous case are dropped, so the count below covers one call to Verify.
        sink->ClearLines();
        CMapNoteRow row = GoodRow();
        c.change(row);
        EXPECT_EQ(row.Verify(), c.passes) << c.name;
        if (c.message == nullptr) {
            EXPECT_TRUE(Lines().empty()) << c.name;
        } else {
            // Exactly one line is expected for each fault. The ASSERT also guards the access to
            // the first line that follows.
            ASSERT_EQ(Lines().size(), 1u) << c.name;
            EXPECT_EQ(Lines()[0].rfind(c.message, 0), 0u) << c.name << ": " << Lines()[0];
        }
    }
}

// A note without categories matches every mode tried here. Category 2 matches modes 0 and 3,
// category 1 matches mode 0 but not 3, and category 3 matches only its own mode of the two.
TEST_F(MapNoteTest, categoriesMatchTheModeTwoAndOneForModeZero)
{
    auto with = [](std::uint32_t word) {
        MapNoteWithProperties note;
        PropertyValue element;
        element.InitForProperty(proptest::kFile);
        element.SetUInt(word);
        note.categories.Append(element);
        return note;
    };
    MapNoteWithProperties empty;
    EXPECT_TRUE(empty.MatchesMode(7));
    EXPECT_TRUE(with(1).MatchesMode(0));
    EXPECT_TRUE(with(2).MatchesMode(0));
    EXPECT_FALSE(with(3).MatchesMode(0));
    EXPECT_TRUE(with(3).MatchesMode(3));
    EXPECT_TRUE(with(2).MatchesMode(3));
    EXPECT_FALSE(with(1).MatchesMode(3));
}

TEST_F(MapNoteTest, aRowRoundTripsWithItsPropertiesOnlyFromVersionTwo)
{
    CMapNoteRow row = GoodRow();
    row.kind = 3; // linked: the place link is stored
    row.link.position = Valid();
    row.link.did = 0x77;
    row.minimum = 1.5f;
    row.maximum = 2.5f;
    row.extra = 9;
    row.properties.Set(proptest::IntValue(proptest::kCount, 4));
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    // The version has to be declared before Serialize, on the writing and the reading archive
    // alike, because it decides whether the properties are part of the row.
    ASSERT_TRUE(out.DeclareVersion(kMapNoteVersionTag, 2));
    row.Serialize(out);
    ASSERT_FALSE(out.IsInError());

    MemoryArchive in(out.GetWrittenSlice());
    ASSERT_TRUE(in.DeclareVersion(kMapNoteVersionTag, 2));
    CMapNoteRow read;
    read.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(read.kind, 3u);
    EXPECT_EQ(read.link.did, 0x77u);
    EXPECT_EQ(read.extra, 9u);
    EXPECT_FLOAT_EQ(read.maximum, 2.5f);
    EXPECT_TRUE(read.properties.Contains(proptest::kCount));

    // An older archive cannot carry the properties: writing fails, reading leaves them empty.
    MemoryArchive old;
    old.InitForWrite(BufferSlice());
    // The same row now goes to an archive with no declared version. It still holds a property, so
    // the write ends in an error instead of dropping it silently.
    row.Serialize(old);
    EXPECT_TRUE(old.IsInError());
}

TEST_F(MapNoteTest, aListCountBeyondTheBytesLeftIsRefused)
{
    // Four id bytes, then the count 0x7FFFFFFF in little-endian order, then a single byte. The
    // list must stay empty, with no attempt to make room for that many rows.
    const std::uint8_t bytes[] = {1, 0, 0, 0x0A, 0xFF, 0xFF, 0xFF, 0x7F, 0};
    MemoryArchive in(BufferSlice(bytes, sizeof(bytes)));
    auto* list = new MapNoteRowList();
    list->Serialize(in);
    EXPECT_TRUE(in.IsInError());
    EXPECT_EQ(list->GetCount(), 0u);
    list->Release();
}

// Writing changes the list itself. The rows go in as unknown, known, plain; dropping the first
// moves plain to index 0 and leaves known at index 1.
TEST_F(MapNoteTest, writingARowListDropsRowsLinkedToUnknownPlaces)
{
    g_places = PlacesTable::CreateEmpty();
    Position inn = Valid();
    g_places->Add(u"Inn", inn, 0x55, 0);
    PlacesTable::SetSource(&AcquirePlaces);
    auto* list = new MapNoteRowList(0x25000001);
    CMapNoteRow known = GoodRow();
    known.kind = 1;
    // Only the name is given. Serializing looks it up in the places table and fills in the id,
    // which is why 0x55 can be checked at the end.
    known.link.name = RefString("Inn");
    CMapNoteRow unknown = known;
    unknown.link.name = RefString("Nowhere");
    CMapNoteRow plain = GoodRow();
    for (const CMapNoteRow* r : {&unknown, &known, &plain})
        list->Append(*r);
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    out.DeclareVersion(kMapNoteVersionTag, 2);
    list->Serialize(out);
    EXPECT_FALSE(out.IsInError());
    ASSERT_EQ(list->GetCount(), 2u);
    // The last row moved into the dropped row's place.
    EXPECT_EQ(list->notes[0].kind, 2u);
    EXPECT_EQ(list->notes[1].link.did, 0x55u);
    list->Release();
}

} // namespace map_note_test
