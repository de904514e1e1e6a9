// The event message rows and the server event registration order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/client/eventmsg/EventMessageTable.h"
#include "game/client/eventmsg/ids/GameEventMessageIds.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

// Records what RegisterServerEventHandlers asks for and checks its order, then checks the event
// message table against its own registration list. The recorder puts notice decoders and message
// types in one vector, because separate lists would lose how the two kinds interleave.
// Registration works once per reset and its state outlives the registrar, so the fixture resets it
// around each test. The table tests read rows directly and need no registrar.
class RecordingRegistrar final : public ServerEventRegistrar {
public:
    void RegisterNoticeDecoder(std::uint32_t noticeId) override { calls.push_back({true, noticeId}); }
    void RegisterMessageType(std::uint32_t typeId) override { calls.push_back({false, typeId}); }
    struct Call {
        bool decoder;
        std::uint32_t id;
        // Compares the kind as well as the id, so an id registered as the wrong kind fails the
        // vector comparisons below.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

class ServerEventRegistrationTest : public ::testing::Test {
protected:
    // Without this reset, an earlier registration in the same process would leave the recorder
    // empty.
    void SetUp() override { ResetServerEventHandlerRegistration(); }
    void TearDown() override { ResetServerEventHandlerRegistration(); }
};

TEST_F(ServerEventRegistrationTest, registers22DecodersAnd8GameTypesThen53ClientTypesInOrder)
{
    RecordingRegistrar registrar;
    RegisterServerEventHandlers(registrar);
    // Must be an ASSERT: the iterator offsets and indexes below reach entry 30 and would run past
    // a shorter vector.
    ASSERT_EQ(22u + 8u + 53u, registrar.calls.size());
    std::vector<RecordingRegistrar::Call> head(registrar.calls.begin(), registrar.calls.begin() + 8);
    EXPECT_EQ((std::vector<RecordingRegistrar::Call>{{true, 0x100003C4}, {true, 0x100003BE}, {true, 0x100004AD},
                                                     {true, 0x1000045F}, {true, 0x10000446}, {true, 0x10000440},
                                                     {false, 0x30000033}, {false, 0x30000034}}),
              head);
    // Entries 26 to 29 are the last four of the 22 + 8 = 30 that precede the client types. The
    // decoder at 28 sits between message types, so the kinds are not grouped.
    std::vector<RecordingRegistrar::Call> stepFourteen(registrar.calls.begin() + 26, registrar.calls.begin() + 30);
    EXPECT_EQ((std::vector<RecordingRegistrar::Call>{{false, 0x30000044}, {false, 0x30000040}, {true, 0x100004F3},
                                                     {false, 0x3000003D}}),
              stepFourteen);
    // Index 30 is the first of the 53 client types, and the last one is at index 82.
    EXPECT_EQ((RecordingRegistrar::Call{false, 0xAA}), registrar.calls[30]);
    EXPECT_EQ((RecordingRegistrar::Call{false, 0x92}), registrar.calls.back());

    int decoders = 0;
    for (std::size_t i = 0; i < registrar.calls.size(); ++i) {
        if (registrar.calls[i].decoder) {
            ++decoders;
            EXPECT_LT(i, 30u) << "decoders come before the client event messages";
        }
    }
    EXPECT_EQ(22, decoders);
}

TEST_F(ServerEventRegistrationTest, aSecondCallRegistersNothing)
{
    RecordingRegistrar first;
    RegisterServerEventHandlers(first);
    RecordingRegistrar second;
    RegisterServerEventHandlers(second);
    // A different registrar object still gets nothing, so the guard belongs to the registration
    // itself and not to the registrar.
    EXPECT_TRUE(second.calls.empty());
    ResetServerEventHandlerRegistration();
    RegisterServerEventHandlers(second);
    // The second recorder was empty until the reset, so equality means the whole sequence is
    // replayed in the same order.
    EXPECT_EQ(first.calls, second.calls);
}

TEST_F(ServerEventRegistrationTest, decodersAreExactlyTheServerRaisedNotices)
{
    RecordingRegistrar registrar;
    RegisterServerEventHandlers(registrar);
    std::set<std::uint32_t> decoded;
    for (const auto& call : registrar.calls) {
        if (call.decoder) {
            // Checks the insert result because a set would silently swallow a decoder registered
            // twice.
            EXPECT_TRUE(decoded.insert(call.id).second);
        }
    }
    std::set<std::uint32_t> expected;
    const NoticeCatalogue& notices = GameNoticeCatalogue();
    for (std::uint32_t i = 0; i < notices.rowCount; ++i) {
        if (notices.rows[i].serverDecoder) {
            expected.insert(notices.rows[i].eventId);
        }
    }
    // Set equality fails both for a flagged notice without a decoder and for a decoder whose
    // notice is not flagged.
    EXPECT_EQ(expected, decoded);
}

TEST(EventMessageTable, registersEveryReceivedTypeOnceAndNoSentOne)
{
    const EventMessageTable& table = GameEventMessages();
    EXPECT_EQ(kGameEventMessageCount, table.rowCount);
    std::map<std::uint32_t, int> registered;
    for (std::uint32_t i = 0; i < table.registrationCount; ++i) {
        if (table.registrations[i].kind == ServerEventRegistrationKind::MessageType) {
            ++registered[table.registrations[i].id];
        }
    }
    std::set<std::uint32_t> ids;
    std::uint32_t received = 0;
    std::map<EventHandlerInterface, int> perInterface;
    for (std::uint32_t i = 0; i < table.rowCount; ++i) {
        const EventMessageRow& row = table.rows[i];
        EXPECT_TRUE(ids.insert(row.typeId).second) << std::hex << row.typeId;
        // Compares addresses: Find has to return this very row of the table, not an equal one
        // elsewhere.
        EXPECT_EQ(&row, table.Find(row.typeId));
        if (row.direction == EventMessageDirection::Sent) {
            EXPECT_EQ(EventHandlerInterface::None, row.handler) << std::hex << row.typeId;
            // Uses count, which leaves the map unchanged; a sent type must not appear in it.
            EXPECT_EQ(0, registered.count(row.typeId)) << std::hex << row.typeId;
            continue;
        }
        // Rows marked Both get here too, since the branch above skips just the Sent ones.
        ++received;
        ++perInterface[row.handler];
        const bool isStatic = std::string(row.registration) == "static";
        // For an id missing from the map, operator[] yields 0, which is what a static row expects:
        // it is received but not in the registration list.
        EXPECT_EQ(isStatic ? 0 : 1, registered[row.typeId]) << std::hex << row.typeId;
    }
    EXPECT_EQ(kGameReceivedEventMessageCount, received);
    EXPECT_EQ(64u, received);
    // These five counts add up to 63, so one of the 64 received rows has a handler value not
    // checked here.
    EXPECT_EQ(16, perInterface[EventHandlerInterface::GlobalEventSink]);
    EXPECT_EQ(34, perInterface[EventHandlerInterface::EntityMessageTarget]);
    EXPECT_EQ(6, perInterface[EventHandlerInterface::WorldViewMessageTarget]);
    EXPECT_EQ(1, perInterface[EventHandlerInterface::ObjectMaintMessageTarget]);
    EXPECT_EQ(6, perInterface[EventHandlerInterface::GameEventSink]);
    EXPECT_EQ(nullptr, table.Find(0x12345));
}

TEST(EventMessageTable, namesEveryTypeByItsClass)
{
    EXPECT_EQ(0xAAu, game_event_messages::kEvt_DisplayStringInfo);
    EXPECT_EQ(0x30000044u, game_event_messages::kMsg_30000044);
    // A type that travels both ways has a send routine and still counts as received in the test
    // above.
    const EventMessageRow* both = GameEventMessages().Find(0x8E);
    ASSERT_NE(nullptr, both);
    EXPECT_EQ(EventMessageDirection::Both, both->direction);
    EXPECT_STREQ("SendMsg_008E", both->sendRoutine);
    EXPECT_STREQ("IGameEventSink::Notify_000000CF", GameEventMessages().Find(0x30000044)->operation);
}

} // namespace
