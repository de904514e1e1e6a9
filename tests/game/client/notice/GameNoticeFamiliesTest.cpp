// The game notice families against the totals they must meet (these numbers are the contract
// with the compiled scripts and the server), and every fire function against its handler slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeProbe.h"
#include "game/client/scriptglue/GameNativeRegistry.h"

namespace {

// Checks the catalogue's two views against each other: the flat list of rows, and the tables of
// the families that those rows point into by family and position.
TEST(GameNoticeFamilies, hold106FamiliesOf660NoticesBetween0x10000001And0x100004FB)
{
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    ASSERT_EQ(106u, catalogue.familyCount);
    EXPECT_EQ(660u, catalogue.rowCount);
    std::map<std::uint16_t, int> familiesBySize;
    for (std::uint32_t f = 0; f < catalogue.familyCount; ++f) {
        // The index starts at 0 and the names at 1, with two digits at least: index 8 gives
        // ECM_Game09 and index 9 gives ECM_Game10.
        const std::string expected = "ECM_Game" + std::string(f < 9 ? "0" : "") + std::to_string(f + 1);
        EXPECT_EQ(expected, catalogue.families[f].name);
        ++familiesBySize[catalogue.families[f].count];
        // Each table has one more entry than its count, and that entry's id is 0. It marks the
        // end, so 0 cannot be used as a notice id.
        EXPECT_EQ(0u, catalogue.families[f].table[catalogue.families[f].count].id);
    }
    EXPECT_EQ(26, familiesBySize[1]);
    EXPECT_EQ(24, familiesBySize[2]);
    // These are indexes and not the numbers in the names: index 14 is ECM_Game15, index 1 is
    // ECM_Game02, index 51 is ECM_Game52 and index 2 is ECM_Game03.
    EXPECT_EQ(64, catalogue.families[14].count);
    EXPECT_EQ(49, catalogue.families[1].count);
    EXPECT_EQ(32, catalogue.families[51].count);
    EXPECT_EQ(31, catalogue.families[2].count);
    // The map is sorted by size, so its last key is the largest family: none has more than 64
    // notices.
    EXPECT_EQ(64, familiesBySize.rbegin()->first);

    std::set<std::uint32_t> ids;
    // Holds the next expected position for each family. Rows of different families may be mixed,
    // but within one family the positions must run 0, 1, 2 and so on without a gap.
    std::vector<std::uint16_t> nextPosition(catalogue.familyCount, 0);
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        const NoticeRow& row = catalogue.rows[i];
        // The insertion reports false for an id already present, so a duplicate fails here. The
        // range below has room for 1275 ids and 660 are used, so gaps are allowed.
        EXPECT_TRUE(ids.insert(row.eventId).second) << std::hex << row.eventId;
        EXPECT_GE(row.eventId, 0x10000001u);
        EXPECT_LE(row.eventId, 0x100004FBu);
        EXPECT_EQ(nextPosition[row.family]++, row.position) << std::hex << row.eventId;
        EXPECT_EQ(row.eventId, catalogue.families[row.family].table[row.position].id);
        EXPECT_EQ(row.flags, catalogue.families[row.family].table[row.position].flags);
    }
    // No game id is used by a client family: 711 notices in all.
    const NoticeCatalogue& client = ClientNoticeCatalogue();
    // Goes on filling the same set, so an id shared with a game family fails at once. The total of
    // 711 leaves 51 for the client families.
    for (std::uint32_t i = 0; i < client.rowCount; ++i) {
        EXPECT_TRUE(ids.insert(client.rows[i].eventId).second);
    }
    EXPECT_EQ(711u, ids.size());
}

TEST(GameNoticeFamilies, split394GlobalAnd266PerSourceNoticesOver61GlobalOnly25SourceOnlyAnd20MixedFamilies)
{
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    std::map<std::uint32_t, int> byFlags;
    std::vector<std::uint8_t> kinds(catalogue.familyCount, 0);
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        const NoticeRow& row = catalogue.rows[i];
        ++byFlags[row.flags];
        // Bit 1 marks a family with a global notice and bit 2 one with a per-source notice. A
        // family with both ends at 3, which is the mixed kind counted below.
        kinds[row.family] |= row.flags == 3 ? 1 : 2;
    }
    // Comparing the whole map also rules out any flags value other than 1 and 3. The counts add up
    // to the 660 rows, and the three kinds below to the 106 families.
    EXPECT_EQ((std::map<std::uint32_t, int>{{1, 266}, {3, 394}}), byFlags);
    EXPECT_EQ(61, std::count(kinds.begin(), kinds.end(), 1));
    EXPECT_EQ(25, std::count(kinds.begin(), kinds.end(), 2));
    EXPECT_EQ(20, std::count(kinds.begin(), kinds.end(), 3));
}

TEST(GameNoticeFamilies, have642FireFunctions513ScriptNativesAnd22ServerDecoders)
{
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    int fired = 0;
    int global = 0;
    int decoded = 0;
    std::set<std::uint32_t> natives;
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        const NoticeRow& row = catalogue.rows[i];
        // Each comparison gives 0 or 1, so these sums are plain counts.
        fired += row.fire != NoticeFireKind::None;
        global += row.fire == NoticeFireKind::Global;
        decoded += row.serverDecoder;
        // A notice the client never raises knows its arguments only where a listener needs them: the
        // watch list's shown switch carries its bool.
        EXPECT_EQ(row.fire != NoticeFireKind::None || row.eventId == 0x100002FC, row.argumentsKnown)
            << std::hex << row.eventId;
        if (row.fire != NoticeFireKind::None) {
            // The way a notice is fired must agree with its flags: 3 goes with a global fire
            // function, and any other value with one that takes a source.
            EXPECT_EQ(row.fire == NoticeFireKind::Global, row.flags == 3) << std::hex << row.eventId;
        }
        // Zero means that scripts cannot fire this notice. Any other id must be unique, and its
        // notice must have a fire function for the native to call.
        if (row.nativeId != 0) {
            EXPECT_TRUE(natives.insert(row.nativeId).second) << std::hex << row.nativeId;
            EXPECT_NE(NoticeFireKind::None, row.fire) << std::hex << row.eventId;
            EXPECT_GE(row.nativeId & 0xFFFFu, 1u);
            // The upper 16 bits hold the class and the lower 16 the member, which starts at 1. For
            // example 0x01350001 is member 1 of class 309.
            const std::uint32_t cls = row.nativeId >> 16;
            EXPECT_TRUE((cls >= 288 && cls <= 4078)) << std::hex << row.nativeId;
        }
    }
    EXPECT_EQ(642, fired);
    // The 264 taken off are the per-source fire functions, which leaves 378 global ones. The 18
    // rows missing from the full 660 have no fire function.
    EXPECT_EQ(642 - 264, global);
    EXPECT_EQ(513u, natives.size());
    EXPECT_EQ(22, decoded);
    // Member numbers and positions are counted independently, so neither can be worked out from
    // the other. This row pins one pair where they differ.
    EXPECT_EQ(0x01350001u, catalogue.Find(0x10000169)->nativeId) << "member 1 fires position 9 of ECM_Game02";
    EXPECT_EQ(9, catalogue.Find(0x10000169)->position);
}

TEST(GameNoticeFamilies, everyNoticeNativeIsARowOfTheGameNativeTable)
{
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    const NativeContributionList& natives = GameNativeContributions();
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        if (catalogue.rows[i].nativeId != 0) {
            const std::int32_t row = natives.FindRow(catalogue.rows[i].nativeId);
            // A negative row means the id was not found. The check has to stop the test here,
            // because the cast below would turn a negative number into a huge index.
            ASSERT_GE(row, 0) << std::hex << catalogue.rows[i].nativeId;
            EXPECT_NE(0xFF, natives.GetRow(static_cast<std::uint32_t>(row)).argumentSlots);
        }
    }
    struct SlotCase {
        NativeId id;
        std::uint8_t slots;
        NativeResultKind result;
    };
    // The widest natives, a per-source one (the source object takes slot 1), and the two
    // natives that store no result.
    const SlotCase cases[] = {
        {0x012F0001, 10, NativeResultKind::Bool}, {0x0143001B, 10, NativeResultKind::Bool},
        {0x01300001, 2, NativeResultKind::Bool},  {0x01670011, 8, NativeResultKind::Bool},
        {0x0E5A0001, 6, NativeResultKind::None},  {0x0E5A0002, 0, NativeResultKind::None},
    };
    for (const SlotCase& c : cases) {
        const std::int32_t row = natives.FindRow(c.id);
        ASSERT_GE(row, 0) << std::hex << c.id;
        EXPECT_EQ(c.slots, natives.GetRow(static_cast<std::uint32_t>(row)).argumentSlots) << std::hex << c.id;
        EXPECT_EQ(c.result, natives.GetRow(static_cast<std::uint32_t>(row)).result) << std::hex << c.id;
    }
}

// Walks through all rows with one probe and leaves its subscriptions in place. The later a row
// comes, the more handlers could wrongly answer, so hearing exactly one id becomes a stricter
// check as the loop goes on.
TEST(GameNoticeFamilies, everyFireFunctionReachesOnlyItsOwnHandlerWithItsArguments)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    Entity* entity = FakeNoticeEntity(4);
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    std::vector<std::uint64_t> passed;
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        const NoticeRow& row = catalogue.rows[i];
        // Adds the notice id to any failure reported during this pass of the loop. Many of the
        // checks below do not name the row themselves.
        SCOPED_TRACE(::testing::Message() << std::hex << "notice 0x" << row.eventId);
        // The probe is shared by all rows, so what it recorded for the previous one is cleared
        // before the exact comparisons below.
        probe.heard.clear();
        probe.sources.clear();
        probe.args.clear();
        if (row.fire == NoticeFireKind::None) {
            EXPECT_FALSE(GameFireNoticeWithSamples(row.eventId, entity, passed));
            continue;
        }
        const NoticeTableEntry* table = catalogue.families[row.family].table;
        NoticeInterface* iface = probe.InterfaceFor(row.eventId);
        ASSERT_NE(nullptr, iface);
        const bool toSource = row.fire == NoticeFireKind::ToSource;
        // A fire function returns whether somebody received the notice. The false here and the
        // true after subscribing show that the new subscription made the difference.
        EXPECT_FALSE(GameFireNoticeWithSamples(row.eventId, entity, passed)) << "nobody listens yet";
        // A per-source notice is subscribed to on the entity, a global one without it. Using the
        // wrong kind would leave the listener out of reach of the fire function.
        ASSERT_TRUE(toSource ? NoticeSubscribeToSource(table, entity, row.eventId, iface)
                             : NoticeSubscribe(table, row.eventId, iface));
        EXPECT_TRUE(GameFireNoticeWithSamples(row.eventId, entity, passed));
        EXPECT_EQ(std::vector<std::uint32_t>{row.eventId}, probe.heard);
        // The call fills passed with the sample arguments it used, so they can be compared with
        // what the handler received without listing them for each notice.
        EXPECT_EQ(passed, probe.args);
        if (toSource) {
            EXPECT_EQ(std::vector<Entity*>{entity}, probe.sources);
            // The listener is subscribed on entity 4, so the same notice fired on entity 5 must
            // find nobody.
            EXPECT_FALSE(GameFireNoticeWithSamples(row.eventId, FakeNoticeEntity(5), passed)) << "another entity";
        }
    }
}

TEST(GameNoticeFamilies, familiesWithoutWrappersStillFireAndFindNobody)
{
    NoticeTestSources sources;
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    // Indexes 30 and 37 are ECM_Game31 and ECM_Game38, the two families fired below. Nothing has
    // subscribed, so both calls return false.
    EXPECT_EQ(0, catalogue.families[30].wrappers);
    EXPECT_EQ(0, catalogue.families[37].wrappers);
    EXPECT_FALSE(ECM_Game31::SendNoticeToSource_100001B7(FakeNoticeEntity(1), 5));
    EXPECT_FALSE(ECM_Game38::SendNoticeToSource_100000A1(FakeNoticeEntity(1), nullptr, nullptr));
}

class ValueListListener final : public ECM_Game15 {
public:
    void RecvNotice_10000307(NoticeValueList list) override
    {
        std::vector<NoticeObject*> seen(list.begin(), list.end());
        received.push_back(seen);
        // Changes the listener's own copy after it has been recorded. If listeners shared one
        // list, the next one would see a fourth, null entry.
        list.PushBack(nullptr);
    }
    std::vector<std::vector<NoticeObject*>> received;
};

TEST(GameNoticeFamilies, aListByValueIsCopiedForEveryListener)
{
    NoticeTestSources sources;
    ValueListListener a;
    ValueListListener b;
    ASSERT_TRUE(ECM_Game15::Subscribe(ECM_Game15::kId_10000307, &a));
    ASSERT_TRUE(ECM_Game15::Subscribe(ECM_Game15::kId_10000307, &b));
    // The three variables just supply distinct addresses. The test compares the pointers and does
    // not read the values.
    int x = 0;
    int y = 0;
    int z = 0;
    NoticeValueList list;
    ASSERT_TRUE(list.PushBack(&x) && list.PushBack(&y) && list.PushBack(&z));
    EXPECT_TRUE(ECM_Game15::SendNotice_10000307(list));
    const std::vector<NoticeObject*> expected{&x, &y, &z};
    EXPECT_EQ(std::vector<std::vector<NoticeObject*>>{expected}, a.received);
    EXPECT_EQ(std::vector<std::vector<NoticeObject*>>{expected}, b.received);
    // The sender's list still holds three entries although both listeners appended to theirs, so
    // the copies do not write back.
    EXPECT_EQ(3u, list.Count());
}

class PrecisionListener final : public ECM_Game10, public ECM_Game66, public ECM_Game14 {
public:
    void RecvNotice_10000450(Entity*, double value) override { doubles.push_back(value); }
    void RecvNotice_10000051(float value) override { floats.push_back(value); }
    void RecvNotice_10000215(NoticeFiveFieldRecord record, bool flag) override
    {
        // Sums the three middle fields into one number. With 2, 30 and 200 each field fills its
        // own decimal digit, so a lost one shows in the sum.
        records.push_back(record.second + record.third + record.fourth);
        flags.push_back(flag);
    }
    std::vector<double> doubles;
    std::vector<float> floats;
    std::vector<int> records;
    std::vector<bool> flags;
};

TEST(GameNoticeFamilies, floatingPointAndRecordArgumentsKeepTheirValues)
{
    NoticeTestSources sources;
    PrecisionListener listener;
    Entity* entity = FakeNoticeEntity(6);
    ASSERT_TRUE(ECM_Game10::SubscribeToSource(entity, ECM_Game10::kId_10000450, &listener));
    ASSERT_TRUE(ECM_Game66::Subscribe(ECM_Game66::kId_10000051, &listener));
    ASSERT_TRUE(ECM_Game14::Subscribe(ECM_Game14::kId_10000215, &listener));
    // The difference from 1 is far below what a float can hold near 1, about 1.2e-7. If the value
    // passed through a float on its way, it would arrive as exactly 1.0 and the comparison would
    // fail.
    const double precise = 1.0 + 1e-15;
    EXPECT_TRUE(ECM_Game10::SendNoticeToSource_10000450(entity, precise));
    EXPECT_TRUE(ECM_Game66::SendNotice_10000051(0.1f));
    NoticeFiveFieldRecord record;
    record.second = 2;
    record.third = 30;
    record.fourth = 200;
    EXPECT_TRUE(ECM_Game14::SendNotice_10000215(record, true));
    EXPECT_EQ(std::vector<double>{precise}, listener.doubles);
    EXPECT_EQ(std::vector<float>{0.1f}, listener.floats);
    EXPECT_EQ(std::vector<int>{232}, listener.records);
    EXPECT_EQ(std::vector<bool>{true}, listener.flags);
}

} // namespace
