// The global event handler: owner of the global notice source, its creation through the
// class factory, and its RecvEvt_ operations (log lines, notices, the account provider).
#include "game/client/notice/GlobalEventHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/EventMessageTestSupport.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "net/message/TestMessages.h"

namespace {

using namespace eventmsgtest;

class LoginListener final : public ECM_Session {
public:
    void RecvNotice_LoginFinished() override { ++calls; }
    int calls = 0;
};

TEST(GlobalEventHandler, carriesGlobalNoticesFromItsCreationToItsDestruction)
{
    LoginListener listener;
    // The test needs a process without a handler at its start. One left over by another test would
    // make this check and the failed subscription below go wrong.
    ASSERT_EQ(nullptr, GetGlobalEventHandler());
    EXPECT_FALSE(ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &listener));
    auto* handler = new GlobalEventHandler();
    EXPECT_EQ(handler, GetGlobalEventHandler());
    EXPECT_TRUE(ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &listener));
    EXPECT_TRUE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_EQ(1, listener.calls);
    // The result is the number of references left. Zero means the handler was destroyed, which
    // also ends the global source.
    EXPECT_EQ(0u, handler->Release());
    EXPECT_EQ(nullptr, GetGlobalEventHandler());
    // The dying handler has detached the listener, so neither side keeps a pointer to the other. A
    // notice sent now finds nobody and the call count stays at 1.
    EXPECT_EQ(0u, listener.SourceCount());
    EXPECT_FALSE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_EQ(1, listener.calls);
}

TEST(GlobalEventHandler, isNoneWhileAnotherKindOfGlobalSourceStands)
{
    // A global source exists here but is not a handler. The lookup must check the kind and return
    // null, since treating this object as a handler would use the wrong type.
    TestGlobalNoticeSource other;
    EXPECT_EQ(nullptr, GetGlobalEventHandler());
}

class GlobalEventHandlerFactory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty registry, so the factory registered next is the one that creation
        // finds.
        ServiceRegistry::ResetForTesting();
        RegisterGlobalEventHandlerFactory();
    }
    void TearDown() override { ServiceRegistry::ResetForTesting(); }
};

TEST_F(GlobalEventHandlerFactory, makesTheGameHandlerForTheServiceInterface)
{
    GlobalEventHandler* handler = CreateGlobalEventHandler();
    ASSERT_NE(nullptr, handler);
    // The function returns the base type, so a dynamic cast is needed to see that the factory made
    // the game's class.
    EXPECT_NE(nullptr, dynamic_cast<gmGlobalEventHandler*>(handler));
    EXPECT_EQ(handler, GetGlobalEventHandler());
    EXPECT_EQ(kInvalidEntityInstanceID, handler->GetObjectId());
    // The count drops to zero at once, so the pointer returned by the creation carried the sole
    // reference and the caller has to release it.
    EXPECT_EQ(0u, handler->Release());
    EXPECT_EQ(nullptr, GetGlobalEventHandler());
}

TEST_F(GlobalEventHandlerFactory, withoutAFactoryStartUpUsesTheEngineClass)
{
    // Removes the factory that SetUp registered. Creation then has to fall back to the plain base
    // class, which the failed cast below confirms.
    ServiceRegistry::ResetForTesting();
    GlobalEventHandler* handler = CreateGlobalEventHandler();
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(nullptr, dynamic_cast<gmGlobalEventHandler*>(handler));
    handler->Release();
}

TEST_F(GlobalEventHandlerFactory, aFailedQueryLeavesNoHandlerAndKeepsTheCurrentOne)
{
    LoginListener listener;
    GlobalEventHandler* first = CreateGlobalEventHandler();
    ASSERT_TRUE(ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &listener));
    // Starts as a non-null value on purpose, so the null seen afterwards proves that the failed
    // call cleared it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE,
              ServiceRegistry::Get()->CreateInstance(CLSID_GlobalEventHandler, IID_ClassFactory, nullptr, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(first, GetGlobalEventHandler()) << "the short-lived second handler must not cut the first off";
    // The listener subscribed while the first handler was current. That it still hears the notice
    // shows the subscription survived the second handler's short life.
    EXPECT_TRUE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_EQ(1, listener.calls);
    first->Release();
}

TEST_F(GlobalEventHandlerFactory, refusesAggregation)
{
    InterfaceHolder<IClassFactory> factory;
    GetServiceByGuid(factory, CLSID_GlobalEventHandler);
    ASSERT_TRUE(factory);
    void* out = nullptr;
    // Serves just as a non-null outer object. Aggregation is refused for any such object, while
    // the call below passes none and fails for its missing result pointer.
    auto* some = new GlobalEventHandler();
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(some, IID_ServiceBase, &out));
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_ServiceBase, nullptr));
    some->Release();
}

// Records the notices the handler fires.
class SessionListener final : public ECM_Session, public ECM_Text, public ECM_Physics {
public:
    void RecvNotice_00000007(std::uint64_t id) override { Note("7 " + std::to_string(id)); }
    void RecvNotice_00000025(std::uint64_t id, std::int32_t result) override
    {
        Note("25 " + std::to_string(id) + " " + std::to_string(result));
    }
    void RecvNotice_0000001D(std::uint32_t code, StringInfo*) override { Note("1D " + std::to_string(code)); }
    void RecvNotice_00000008(std::uint32_t code, CharacterDesc* character, std::uint32_t detail) override
    {
        // Reads the id through the pointer, so the handler has to pass a character for failures as
        // well as for successes.
        Note("8 " + std::to_string(code) + " " + std::to_string(character->id) + " " + std::to_string(detail));
    }
    void RecvNotice_0000002C(NoticeCharacterSet* characters) override
    {
        Note("2C " + std::to_string(characters->Count()));
    }
    void RecvNotice_00000018(StringInfo*) override { Note("18"); }
    void RecvNotice_00000005(std::uint32_t a, std::uint32_t b, StringInfo*) override
    {
        Note("5 " + std::to_string(a) + " " + std::to_string(b));
    }
    void RecvNotice_0000002A(StringInfo*) override { Note("2A"); }
    void RecvNotice_SetPlayerID(std::uint64_t id, PropertyCollection* properties) override
    {
        Note("SetPlayerID " + std::to_string(id) + " " + std::to_string(properties->Count()));
    }
    void Note(const std::string& line) { calls.push_back(line); }
    std::vector<std::string> calls;
};

class GlobalEventHandlerEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        // Created before the subscriptions, which need a global source. Their results are not
        // checked here, so a failed one would show up as a missing line in a test's list.
        handler = new GlobalEventHandler();
        for (std::uint32_t id : {ECM_Session::kId_00000007, ECM_Session::kId_00000025, ECM_Session::kId_0000001D,
                                 ECM_Session::kId_00000008, ECM_Session::kId_0000002C, ECM_Session::kId_00000018})
            ECM_Session::Subscribe(id, &listener);
        // Notice 5 of the same family is left out, because one test first needs it to have no
        // listener and subscribes to it later.
        ECM_Text::Subscribe(ECM_Text::kId_0000002A, &listener);
        ECM_Physics::Subscribe(ECM_Physics::kId_SetPlayerID, &listener);
    }
    void TearDown() override
    {
        handler->Release();
        ServiceRegistry::ResetForTesting();
    }

    // Wraps plain text as a literal, so the log lines below can be expected to contain exactly
    // this text.
    StringInfo Text(const char* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString::FromNarrowCString(text, 0), false);
        return info;
    }

    PropertyScope properties;
    msgtest::CapturedLog log{0};
    SessionListener listener;
    GlobalEventHandler* handler = nullptr;
};

TEST_F(GlobalEventHandlerEvents, aNegativeDeletionResultFiresOnlyTheResultNotice)
{
    EXPECT_TRUE(handler->RecvEvt_CharacterDeletedResult(5, 0, -1));
    EXPECT_TRUE(handler->RecvEvt_CharacterDeletedResult(6, 1, 0));
    // The result -1 gives notice 25 alone. The result 0 gives notice 7 and then 25, both with the
    // id joined from its halves: low 6 and high 1 make 4294967296 + 6 = 4294967302.
    EXPECT_EQ((std::vector<std::string>{"25 5 -1", "7 4294967302", "25 4294967302 0"}), listener.calls);
    EXPECT_EQ(std::vector<std::string>(2, "3:GlobalEventHandler::RecvEvt_CharacterDeletedResult: called.\n"),
              log.lines);
}

TEST_F(GlobalEventHandlerEvents, characterCreationResultsFireNotice8)
{
    CharacterDesc made;
    made.id = 9;
    EXPECT_TRUE(handler->RecvEvt_CharGenSuccess(made));
    EXPECT_TRUE(handler->RecvEvt_CharGenError(3, 4));
    // Success is sent as code 0 with the new character's id and detail 0. An error has no
    // character, so its codes 3 and 4 surround the id 0 of an empty description.
    EXPECT_EQ((std::vector<std::string>{"8 0 9 0", "8 3 0 4"}), listener.calls);
}

TEST_F(GlobalEventHandlerEvents, textsAreLoggedAndDisplayedWhenSomeoneListens)
{
    // The return value tells whether the notice found a listener. The text is logged either way,
    // which is why its line appears twice in the log below.
    EXPECT_FALSE(handler->RecvEvt_DisplayStringInfo(1, 2, Text("hi"))) << "nobody listens to notice 5";
    ECM_Text::Subscribe(ECM_Text::kId_00000005, &listener);
    EXPECT_TRUE(handler->RecvEvt_DisplayStringInfo(1, 2, Text("hi")));
    EXPECT_TRUE(handler->RecvEvt_ServerLastWords(Text("bye")));
    EXPECT_TRUE(handler->RecvEvt_WorldName(Text("Aldor")));
    EXPECT_EQ((std::vector<std::string>{"5 1 2", "2A", "18"}), listener.calls);
    EXPECT_EQ((std::vector<std::string>{"3:GlobalEventHandler::RecvEvt_DisplayStringInfo: hi\n",
                                        "3:GlobalEventHandler::RecvEvt_DisplayStringInfo: hi\n",
                                        "3:GlobalEventHandler::RecvEvt_ServerLastWords: bye\n",
                                        "3:GlobalEventHandler::RecvEvt_WorldName: Aldor\n"}),
              log.lines);
}

TEST_F(GlobalEventHandlerEvents, theSessionStartLogsThePlayerAndHandsThePropertiesOn)
{
    PropertyCollection start;
    start.SetInt(proptest::kCount, 1);
    // The low half comes first: 0x2A with the high half 0x01000000 makes 0x010000000000002A, which
    // is 72057594037927978 in decimal. The 1 at the end of the notice line is the number of
    // properties.
    EXPECT_TRUE(handler->RecvEvt_PlayerSessionStart_ServerToClient(0x2A, 0x01000000, start));
    EXPECT_EQ(std::vector<std::string>{"SetPlayerID 72057594037927978 1"}, listener.calls);
    EXPECT_EQ(std::vector<std::string>{
                  "3:GlobalEventHandler::RecvEvt_PlayerSessionStart_ServerToClient: player: 0x010000000000002A\n"},
              log.lines);
}

TEST_F(GlobalEventHandlerEvents, aCharacterErrorStopsTheNetworkOnlyWhenThereIsOne)
{
    // Without a network service the event is refused before any notice is fired, so the listener
    // hears nothing although it is subscribed.
    EXPECT_FALSE(handler->RecvEvt_CharError(7));
    EXPECT_TRUE(listener.calls.empty());
    // Existing is enough for the handler to find the service. It goes away at the end of the test,
    // before TearDown releases the handler.
    ClientNetService service(false);
    EXPECT_TRUE(handler->RecvEvt_CharError(7));
    EXPECT_FALSE(service.IsRequestedToRun());
    EXPECT_EQ(std::vector<std::string>{"1D 7"}, listener.calls);
    // Being booted uses the same notice 1D with its own code. It succeeds although the service was
    // already told to stop, so the order of such events does not matter here.
    EXPECT_TRUE(handler->RecvEvt_AccountBooted(8, Text("x")));
    EXPECT_EQ((std::vector<std::string>{"1D 7", "1D 8"}), listener.calls);
}

TEST_F(GlobalEventHandlerEvents, accountEventsReachTheAccountProvider)
{
    NoticeCharacterSet characters;
    characters.characters.resize(2);
    PropertyCollection account;
    account.SetInt(proptest::kCount, 3);
    // Stores nothing, since there is no provider yet, but still reports success because the
    // character notice was delivered.
    EXPECT_TRUE(handler->RecvEvt_CharSet(characters, account)) << "without a provider the characters still go";
    EXPECT_EQ(std::vector<std::string>{"2C 2"}, listener.calls);

    ASSERT_TRUE(CreateAccountPropertyProvider());
    InterfaceHolder<IAccountPropertyStore> store = GetAccountPropertyStore();
    // The same call now also puts the account's properties into the provider's store, where the
    // lookup below finds them.
    EXPECT_TRUE(handler->RecvEvt_CharSet(characters, account));
    EXPECT_NE(nullptr, store->FindProperty(proptest::kCount));
    PropertyValue value = proptest::IntValue(proptest::kHealth, 5);
    // Adds a single property to the store. The next event carries just an id and removes the
    // property with that id.
    EXPECT_TRUE(handler->RecvEvt_AccountPropertyValue(value));
    EXPECT_NE(nullptr, store->FindProperty(proptest::kHealth));
    EXPECT_TRUE(handler->RecvEvt_AccountPropertyId(proptest::kCount));
    EXPECT_EQ(nullptr, store->FindProperty(proptest::kCount));
}

TEST_F(GlobalEventHandlerEvents, aServerMessageReachesTheListenersThroughTheHandler)
{
    // Follows the whole path: the message asks its target for IGlobalEventSink, gets the handler,
    // and calls the operation that fires the notices.
    auto* target = new AnsweringTarget<IGlobalEventSink>(handler);
    auto* message = new Evt_CharacterDeletedResult();
    message->characterId = 3;
    message->result = 1;
    EXPECT_EQ(S_OK, message->Execute(target));
    // The message is held by a bare pointer here, so its reference is given up by hand, like the
    // target's on the next line.
    message->Release();
    target->Release();
    EXPECT_EQ((std::vector<std::string>{"7 3", "25 3 1"}), listener.calls);
}

} // namespace
