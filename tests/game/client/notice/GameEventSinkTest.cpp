// The game's event handler as the game event sink, the WSLDbg service, and the run-time
// registration of the server's notices and game-level types.
#include "game/client/notice/GameServerEventRegistration.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/eventmsg/EventMessageTestSupport.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/notice/GlobalEventHandler.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/notice/WSLDbgService.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "support/script/ScriptAssembler.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

using namespace eventmsgtest;

// Keeps one list for all four notices so that their order can be checked. Three handlers store
// their own id, and the fourth stores the value it was given.
class GameSinkListener final : public ECM_Session, public ECM_Game104, public ECM_Game15, public ECM_Game85 {
public:
    void RecvNotice_000000CF() override { calls.push_back(0xCF); }
    void RecvNotice_100004F3() override { calls.push_back(0x100004F3); }
    void RecvNotice_100003CC(NoticeObject*) override { calls.push_back(0x100003CC); }
    void RecvNotice_100003CD(std::uint32_t value) override { calls.push_back(value); }
    std::vector<std::uint32_t> calls;
};

class GameEventSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler has to come first: it is the source of global notices, and the subscriptions
        // below fail while no such source exists.
        handler = new gmGlobalEventHandler();
        ASSERT_TRUE(ECM_Session::Subscribe(ECM_Session::kId_000000CF, &listener));
        ASSERT_TRUE(ECM_Game104::Subscribe(0x100004F3, &listener));
        ASSERT_TRUE(ECM_Game15::Subscribe(0x100003CC, &listener));
        ASSERT_TRUE(ECM_Game85::Subscribe(0x100003CD, &listener));
        // Gives the handler to messages that ask their target for IGameEventSink, so Execute finds
        // it the way it would on a real recipient.
        target = new AnsweringTarget<IGameEventSink>(handler);
    }
    void TearDown() override
    {
        // The target goes first, while the handler it was built on is still alive. Releasing the
        // handler then ends the global source for this test.
        target->Release();
        handler->Release();
    }

    // Takes over the message's reference and gives it up on return. Callers must set all fields
    // beforehand and must not touch the message afterwards.
    HRESULT Deliver(NetMessage* message)
    {
        MessageRef ref(message);
        return message->Execute(target);
    }

    GameSinkListener listener;
    gmGlobalEventHandler* handler = nullptr;
    AnsweringTarget<IGameEventSink>* target = nullptr;
};

TEST_F(GameEventSinkTest, theSessionNoticeFiresOnlyForATrueFlag)
{
    // The flag is left at its initial value, which must count as false. Execute still succeeds, so
    // a false flag is a normal message and not an error.
    auto* off = new Msg_30000044();
    EXPECT_EQ(S_OK, Deliver(off));
    EXPECT_TRUE(listener.calls.empty());
    auto* on = new Msg_30000044();
    on->flag = true;
    EXPECT_EQ(S_OK, Deliver(on));
    EXPECT_EQ(std::vector<std::uint32_t>{0xCF}, listener.calls);
}

TEST_F(GameEventSinkTest, messagesWithoutFieldsStillFireTheirNotices)
{
    EXPECT_EQ(S_OK, Deliver(new Msg_30000026()));
    EXPECT_EQ(S_OK, Deliver(new Msg_30000040()));
    // The value 77 stands for notice 0x100003CD in the list below, because that handler stores its
    // argument. This checks both the delivery and the value.
    auto* value = new Msg_30000025();
    value->value = 77;
    EXPECT_EQ(S_OK, Deliver(value));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::uint32_t>{0x100003CC, 0x100004F3, 77}), listener.calls);
}

TEST_F(GameEventSinkTest, theHandlerStillAnswersTheEngineInterfaces)
{
    void* out = nullptr;
    // A successful query adds a reference, which the next line gives back. Otherwise the handler
    // would outlive TearDown and remain the global source for later tests.
    ASSERT_EQ(S_OK, handler->QueryInterface(IID_GlobalEventSink, &out));
    static_cast<IUnknown*>(out)->Release();
    // The debug service is a separate object, so the handler must not claim its interface.
    EXPECT_EQ(E_NOINTERFACE, handler->QueryInterface(IID_WSLDbgService, &out));
}

TEST(GameServerEventRegistration, runsOnceInOrderAndASecondCallRegistersNothing)
{
    // The registration remembers that it has run, apart from the decoder and message tables. All
    // four are reset so that the next call really fills the tables, whatever earlier tests did.
    ResetServerEventHandlerRegistration();
    ResetEventMessageRegistration();
    ResetNoticeDecodersForTests();
    MessageFactory::Instance().ResetForTesting();
    RegisterGameServerEventHandlers();
    for (std::uint32_t id : ServerNoticeDecoderIds())
        EXPECT_NE(nullptr, FindNoticeDecoder(id)) << std::hex << id;
    for (std::uint32_t type : {0x30000033u, 0x30000034u, 0x30000025u, 0x30000024u, 0x30000026u, 0x30000044u,
                               0x30000040u, 0x3000003Du, 0x18u, 0x63u, 0xA8u, 0x6Bu})
        EXPECT_TRUE(MessageFactory::Instance().IsRegistered(type)) << std::hex << type;

    // Just the tables are emptied here and the memory of the first run is kept. The second call
    // must therefore leave them empty, which two sample ids confirm.
    ResetNoticeDecodersForTests();
    MessageFactory::Instance().ResetForTesting();
    RegisterGameServerEventHandlers();
    EXPECT_EQ(nullptr, FindNoticeDecoder(0x100003C4));
    EXPECT_FALSE(MessageFactory::Instance().IsRegistered(0x30000033));

    // Both the memory of the run and the tables are cleared again. If the memory stayed, a later
    // test calling the registration would find its tables empty.
    ResetServerEventHandlerRegistration();
    ResetEventMessageRegistration();
    ResetNoticeDecodersForTests();
    MessageFactory::Instance().ResetForTesting();
}

// Stands in for the console. The service receives two plain function pointers, so the state they
// use has to be static, and each test sets it before registering the service.
struct ConsoleProbe {
    static inline bool exists = true;
    static inline std::vector<std::string> removed;
    static bool Exists() { return exists; }
    static void Unregister(const RefString& name) { removed.push_back(name.CStr()); }
};

TEST(WSLDbgService, answersItsInterfacesAndRemovesItsCommandOnlyWhileTheConsoleExists)
{
    ServiceRegistry::ResetForTesting();
    ConsoleProbe::exists = true;
    ConsoleProbe::removed.clear();
    RegisterWSLDbgService({&ConsoleProbe::Exists, &ConsoleProbe::Unregister});
    // The lookup returns a reference the test has to release. The registry keeps its own, so the
    // service survives that release until the registry is reset.
    IUnknown* found = GetRegisteredService(CLSID_WSLDbgService);
    ASSERT_NE(nullptr, found);
    void* out = nullptr;
    EXPECT_EQ(S_OK, found->QueryInterface(IID_WSLDbgService, &out));
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(S_OK, found->QueryInterface(IID_Base, &out));
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(E_NOINTERFACE, found->QueryInterface(IID_GlobalEventSink, &out));
    auto* service = static_cast<WSLDbgService*>(found);
    EXPECT_TRUE(service->IsAvailable());
    // The result tells whether an interpreter was stopped, and none was. The command is removed
    // all the same, as the next check shows.
    EXPECT_FALSE(service->Shutdown(false)) << "no interpreter was running";
    EXPECT_EQ(std::vector<std::string>{"WSLDbg"}, ConsoleProbe::removed);
    found->Release();

    // Destroyed after the console is gone: the console is not touched.
    ConsoleProbe::exists = false;
    // Forgets the removal made by Shutdown above, so that the last check sees just what the
    // destruction does.
    ConsoleProbe::removed.clear();
    ServiceRegistry::ResetForTesting();
    EXPECT_TRUE(ConsoleProbe::removed.empty());
}

// The game's service is the interpreter service of the game's program: key 2 of data-id map
// 14; without a database (no map) it names no program and starts nothing.
TEST(WSLDbgService, isTheInterpreterServiceOfTheGamesProgram)
{
    ServiceRegistry::ResetForTesting();
    ConsoleProbe::exists = false;
    RegisterWSLDbgService({&ConsoleProbe::Exists, &ConsoleProbe::Unregister});
    InterpreterService* service = FindGameInterpreterService();
    ASSERT_NE(nullptr, service);
    EXPECT_EQ(InvalidDID, service->GetProgramDID());
    // With no program id there is nothing to load, so Init reports failure and the service holds
    // no program afterwards.
    EXPECT_FALSE(service->Init());
    EXPECT_FALSE(service->IsHoldingProgram());
    service->Release();
    ServiceRegistry::ResetForTesting();
    // After the reset the lookup finds nothing and returns null, so callers have to check the
    // result before using it.
    EXPECT_EQ(nullptr, FindGameInterpreterService());
}

// While an interpreter runs, the service's start-up loads nothing and answers true; its
// shutdown stops the running interpreter, whoever started it.
TEST(WSLDbgService, startsNothingWhileAnInterpreterRunsAndStopsIt)
{
    testsupport::ScriptAssembler as;
    as.Enter(0, 0).Op(19);
    ScriptImage image;
    ASSERT_TRUE(as.Load(image));
    InterpStartupOptions options;
    options.tableEntries = 64;
    // The interpreter is started directly and not through the service. This makes the test cover a
    // running interpreter that the service does not own.
    ASSERT_TRUE(InterpStartup(image, options));
    ServiceRegistry::ResetForTesting();
    ConsoleProbe::exists = false;
    RegisterWSLDbgService({&ConsoleProbe::Exists, &ConsoleProbe::Unregister});
    InterpreterService* service = FindGameInterpreterService();
    ASSERT_NE(nullptr, service);
    // True here means that an interpreter is running, not that this service loaded one.
    // IsHoldingProgram tells the two apart and stays false.
    EXPECT_TRUE(service->Init());
    EXPECT_FALSE(service->IsHoldingProgram());
    EXPECT_TRUE(InterpIsRunning());
    // Returns true because an interpreter was stopped, although the service held no program. With
    // none running, the same call returned false in the test above.
    EXPECT_TRUE(service->Shutdown(false));
    EXPECT_FALSE(InterpIsRunning());
    service->Release();
    ServiceRegistry::ResetForTesting();
    // The type registry is shut down separately, after the interpreter has stopped, so that its
    // types do not carry over into other tests.
    TypeRegistry::Shutdown();
}

} // namespace
