// The client notice families: their tables against the counts they must meet, and every fire
// function against the handler slot it must reach.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/ids/ClientNoticeProbe.h"
#include "engine/shared/notice/support/NoticeTestSources.h"

namespace {

// Client notices are checked on two levels here: as catalogue data, compared with a hand-written
// list of family shapes, and as behaviour, by subscribing listeners and firing. The data tests tie
// each catalogue row to its family's table, and the fire test relies on those rows to choose how
// the probe subscribes. Tests that need delivery first build a NoticeTestSources, which installs
// the global source; one test runs without it and expects false answers. The others use small
// listeners to check entity scope, argument values and string copies.
struct FamilyShape {
    const char* name;
    std::uint16_t count;
    std::uint8_t wrappers;
};

constexpr std::uint8_t kGlobalWrappers = kNoticeWrapSubscribe | kNoticeWrapUnsubscribe;
constexpr std::uint8_t kAllWrappers =
    kGlobalWrappers | kNoticeWrapSubscribeToSource | kNoticeWrapUnsubscribeFromSource;

// The order matters, because entry f is compared with catalogue family f. The counts add up to the
// expected rows: 2 + 16 + 12 + 5 + 1 + 15 = 51.
const FamilyShape kClientFamilies[] = {
    {"ECM_Text", 2, kGlobalWrappers},    {"ECM_Session", 16, kGlobalWrappers}, {"ECM_Physics", 12, kAllWrappers},
    {"ECM_Plugin", 5, kGlobalWrappers},  {"ECM_World", 1, 0},                  {"ECM_Client", 15, kGlobalWrappers},
};

TEST(ClientNoticeFamilies, holdSixFamiliesOf51NoticesIn45FireFunctions)
{
    const NoticeCatalogue& catalogue = ClientNoticeCatalogue();
    // Fatal on a mismatch, since the loop below indexes kClientFamilies with the catalogue's
    // count.
    ASSERT_EQ(std::size(kClientFamilies), catalogue.familyCount);
    EXPECT_EQ(51u, catalogue.rowCount);
    for (std::uint32_t f = 0; f < catalogue.familyCount; ++f) {
        EXPECT_STREQ(kClientFamilies[f].name, catalogue.families[f].name);
        EXPECT_EQ(kClientFamilies[f].count, catalogue.families[f].count) << kClientFamilies[f].name;
        EXPECT_EQ(kClientFamilies[f].wrappers, catalogue.families[f].wrappers) << kClientFamilies[f].name;
    }
    std::uint32_t fired = 0;
    std::set<std::uint32_t> ids;
    // Rows of different families may be mixed, but within one family the positions must run 0, 1,
    // 2 and so on without a gap, so each family gets its own counter.
    std::vector<std::uint16_t> nextPosition(catalogue.familyCount, 0);
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        const NoticeRow& row = catalogue.rows[i];
        // The set spans all families, so an id used by two of them fails as well as one repeated
        // within a family.
        EXPECT_TRUE(ids.insert(row.eventId).second) << std::hex << row.eventId;
        EXPECT_GE(row.eventId, 0x1u);
        EXPECT_LE(row.eventId, 0xD0u);
        EXPECT_EQ(nextPosition[row.family]++, row.position) << std::hex << row.eventId;
        const NoticeTableEntry& entry = catalogue.families[row.family].table[row.position];
        EXPECT_EQ(row.eventId, entry.id);
        EXPECT_EQ(row.flags, entry.flags);
        EXPECT_EQ(0u, row.nativeId);
        fired += row.fire != NoticeFireKind::None;
    }
    // Six of the 51 rows have kind None and so no fire function.
    EXPECT_EQ(45u, fired);
    for (std::uint32_t f = 0; f < catalogue.familyCount; ++f) {
        // The entry just past the counted ones must have id 0, because that is where a flags
        // lookup stops scanning.
        EXPECT_EQ(0u, catalogue.families[f].table[catalogue.families[f].count].id);
    }
}

TEST(ClientNoticeFamilies, raiseOnlyThreeNoticesOnEntities)
{
    const NoticeCatalogue& catalogue = ClientNoticeCatalogue();
    std::set<std::uint32_t> toSource;
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        if (catalogue.rows[i].flags == 1) {
            toSource.insert(catalogue.rows[i].eventId);
        } else {
            // Every row that is not raised on an entity must have exactly 3, so no client notice
            // carries the extra bit 4 that makes flags 7 single-listener.
            EXPECT_EQ(3u, catalogue.rows[i].flags);
        }
    }
    EXPECT_EQ((std::set<std::uint32_t>{0x1F, 0xA, 0xC}), toSource);
}

// Subscribes the probe to one notice the way its kind is raised, fires it with default
// arguments, and checks that exactly the notice's own handler ran.
TEST(ClientNoticeFamilies, everyFireFunctionReachesOnlyItsOwnHandler)
{
    NoticeTestSources sources;
    ClientNoticeProbe probe;
    Entity* entity = FakeNoticeEntity(1);
    const NoticeCatalogue& catalogue = ClientNoticeCatalogue();
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        const NoticeRow& row = catalogue.rows[i];
        // The probe stays subscribed to the notices of earlier rows, so only the records are
        // emptied. A fire function that reached an earlier row's handler would therefore show up
        // in heard.
        probe.heard.clear();
        probe.sources.clear();
        if (row.fire == NoticeFireKind::None) {
            EXPECT_FALSE(ClientFireNoticeWithDefaults(row.eventId, entity)) << std::hex << row.eventId;
            continue;
        }
        // The probe listens for several families, so the interface to subscribe depends on the id.
        NoticeInterface* iface = probe.InterfaceFor(row.eventId);
        ASSERT_NE(nullptr, iface);
        const NoticeTableEntry* table = catalogue.families[row.family].table;
        const bool toSource = row.fire == NoticeFireKind::ToSource;
        EXPECT_FALSE(ClientFireNoticeWithDefaults(row.eventId, entity)) << "nobody listens yet";
        // The subscription has to match the way the notice is raised: a global listener does not
        // hear a notice fired on an entity.
        ASSERT_TRUE(toSource ? NoticeSubscribeToSource(table, entity, row.eventId, iface)
                             : NoticeSubscribe(table, row.eventId, iface));
        EXPECT_TRUE(ClientFireNoticeWithDefaults(row.eventId, entity)) << std::hex << row.eventId;
        EXPECT_EQ(std::vector<std::uint32_t>{row.eventId}, probe.heard) << std::hex << row.eventId;
        if (toSource) {
            EXPECT_EQ(std::vector<Entity*>{entity}, probe.sources);
        }
    }
}

TEST(ClientNoticeFamilies, answerFalseWhileNoRegistryIsInstalled)
{
    ClientNoticeProbe probe;
    // Checks the precondition as well as the starting state: a global source left installed by an
    // earlier test would make the answers below meaningless.
    ASSERT_EQ(nullptr, GetGlobalNoticeSource());
    EXPECT_FALSE(ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &probe));
    EXPECT_FALSE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_FALSE(ECM_Physics::SubscribeToSource(FakeNoticeEntity(0), ECM_Physics::kId_0000001F, &probe));
    EXPECT_FALSE(ECM_Physics::SendNoticeToSource_0000001F(FakeNoticeEntity(0), 7));
    EXPECT_TRUE(probe.heard.empty());
}

TEST(ClientNoticeFamilies, noticesToASourceStayOnTheirEntity)
{
    NoticeTestSources sources;
    ClientNoticeProbe onFirst;
    ClientNoticeProbe global;
    Entity* first = FakeNoticeEntity(1);
    Entity* second = FakeNoticeEntity(2);
    ASSERT_TRUE(ECM_Physics::SubscribeToSource(first, ECM_Physics::kId_0000000A, &onFirst));
    // Subscribing globally to a notice raised only on entities succeeds and hears nothing.
    ASSERT_TRUE(ECM_Physics::Subscribe(ECM_Physics::kId_0000000A, &global));

    // Both the first entity and the global source have a listener by now, so true here would mean
    // that the notice had leaked from the second entity to one of them.
    EXPECT_FALSE(ECM_Physics::SendNoticeToSource_0000000A(second, 1, 2));
    EXPECT_FALSE(ECM_Physics::SendNoticeToSource_0000000A(nullptr, 1, 2));
    EXPECT_TRUE(onFirst.heard.empty());
    EXPECT_TRUE(ECM_Physics::SendNoticeToSource_0000000A(first, 1, 2));
    EXPECT_EQ(std::vector<std::uint32_t>{0xA}, onFirst.heard);
    EXPECT_TRUE(global.heard.empty());

    EXPECT_FALSE(ECM_Physics::SubscribeToSource(nullptr, ECM_Physics::kId_0000000A, &onFirst));
    EXPECT_TRUE(ECM_Physics::UnsubscribeFromSource(first, ECM_Physics::kId_0000000A, &onFirst));
    // The list on the first entity is empty again, and a firing that calls nobody answers false.
    EXPECT_FALSE(ECM_Physics::SendNoticeToSource_0000000A(first, 1, 2));
}

// Keeps the two arguments in parallel vectors, one element per call, so the sizes also show how
// often the handler ran.
class PlayerListener final : public ECM_Physics {
public:
    void RecvNotice_SetPlayerID(std::uint64_t id, PropertyCollection* properties) override
    {
        ids.push_back(id);
        collections.push_back(properties);
    }
    std::vector<std::uint64_t> ids;
    std::vector<PropertyCollection*> collections;
};

TEST(ClientNoticeFamilies, argumentsReachEveryListenerUnchangedAndInOrder)
{
    NoticeTestSources sources;
    PlayerListener a;
    PlayerListener b;
    ASSERT_TRUE(ECM_Physics::Subscribe(ECM_Physics::kId_SetPlayerID, &a));
    ASSERT_TRUE(ECM_Physics::Subscribe(ECM_Physics::kId_SetPlayerID, &b));
    EXPECT_TRUE(ECM_Physics::Subscribe(ECM_Physics::kId_SetPlayerID, &b)) << "a second subscription keeps one entry";
    // Only an address to recognise: the listener stores the pointer and the test compares it,
    // without reading through it.
    auto* properties = reinterpret_cast<PropertyCollection*>(&a);
    // The id fills both 32-bit halves, so a cut to 32 bits would arrive as 0x89ABCDEF and fail the
    // comparison.
    EXPECT_TRUE(ECM_Physics::SendNotice_SetPlayerID(0x0123456789ABCDEFull, properties));
    for (const PlayerListener* listener : {&a, &b}) {
        // A one-element vector also proves that b, subscribed twice, was called once.
        EXPECT_EQ(std::vector<std::uint64_t>{0x0123456789ABCDEFull}, listener->ids);
        EXPECT_EQ(std::vector<PropertyCollection*>{properties}, listener->collections);
    }
}

// Changes its own copy of the text after recording it. If listeners shared one string, the one
// called second would record "loaded!" instead of "loaded".
class PluginTextListener final : public ECM_Plugin {
public:
    void RecvNotice_000000BC(RefString text) override
    {
        texts.push_back(text.CStr());
        text.Append("!");
    }
    std::vector<std::string> texts;
};

TEST(ClientNoticeFamilies, aStringArgumentIsCopiedForEveryListenerAndReleased)
{
    NoticeTestSources sources;
    PluginTextListener a;
    PluginTextListener b;
    ASSERT_TRUE(ECM_Plugin::Subscribe(ECM_Plugin::kId_000000BC, &a));
    ASSERT_TRUE(ECM_Plugin::Subscribe(ECM_Plugin::kId_000000BC, &b));
    RefString text("loaded");
    EXPECT_TRUE(ECM_Plugin::SendNotice_000000BC(text));
    EXPECT_EQ(std::vector<std::string>{"loaded"}, a.texts);
    EXPECT_EQ(std::vector<std::string>{"loaded"}, b.texts);
    EXPECT_STREQ("loaded", text.CStr());
    // Only the local variable still holds the string, so every reference taken for the firing has
    // been given back.
    EXPECT_EQ(1, text.RefCount());
    EXPECT_FALSE(ECM_Plugin::SendNotice_000000BD(text)) << "nobody listens to the neighbour";
    // The path without listeners must not keep a reference either.
    EXPECT_EQ(1, text.RefCount());
}

} // namespace
