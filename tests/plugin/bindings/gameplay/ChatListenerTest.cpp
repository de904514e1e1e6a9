#include "GameplayTestWorld.h"

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entity/support/TestWorldPropertySource.h"
#include "plugin/bindings/gameplay/LuaChatListenerNative.h"
#include "plugin/runtime/ScriptState.h"

namespace chat_listener_test {

// The handler on Morvane.Chat writes every "Received" to the global log as
// "type|sender|message|error", with "-" for a field that is not there.
constexpr char kLogHandler[] =
    "log = {} Morvane.Chat.Received = function(chat, args)\n"
    "  assert(chat == Morvane.Chat)\n"
    "  log[#log + 1] = tostring(args.ChatType) .. '|' .. (args.Sender or '-') .. '|' .. (args.Message or '-') .. '|' ..\n"
    "                  tostring(args.Error or '-')\n"
    "end";

struct MaskCase {
    const char* what;
    std::uint64_t mask;
    const char* expected;
};

} // namespace chat_listener_test

using chat_listener_test::kLogHandler;
using chat_listener_test::MaskCase;

class ChatListenerTest : public GameplayWorld {
protected:
    std::string Log(ScriptState* state)
    {
        ScriptState* previous = current;
        current = state;
        std::string text = Run("local t = table.concat(log, ', ') log = {} return t");
        current = previous;
        return text;
    }
    LuaChatListenerNative* ListenerOf(ScriptState* state)
    {
        const LuaRef object = state->GetRegistry().Index(LuaValue(LuaChatListenerNative::kRegistryKey)).GetRef();
        return static_cast<LuaChatListenerNative*>(GetNativeObjectOf(object, kLuaChatListenerClassKey));
    }
};

TEST_F(ChatListenerTest, theRootPackageKeepsTheListenerHiddenAndTheChatClassInTheRegistry)
{
    const std::uint32_t before = GetLiveChatListenerCount();
    ScriptState* first = NewState();
    EXPECT_EQ(Run("return tostring(Morvane.LuaChatListener) .. ' ' .. type(Morvane.Chat)"), "nil table");
    lua_State* L = first->GetLuaState();
    lua_getglobal(L, "Morvane");
    lua_getfield(L, -1, "Chat");
    const LuaRef chat = LuaRef::FromStack(L, -1);
    lua_pop(L, 2);
    EXPECT_TRUE(first->GetRegistry().Index(LuaValue("ChatClassDefinition")).GetRef().Equals(chat));
    ScriptState* second = NewState();
    EXPECT_EQ(GetLiveChatListenerCount(), before + 2);
    ASSERT_NE(ListenerOf(first), nullptr);
    ASSERT_NE(ListenerOf(second), nullptr);
    EXPECT_NE(ListenerOf(first), ListenerOf(second));
    EXPECT_EQ(ListenerOf(first)->GetSuppressedChatTypes(), 0u) << "no world property 2495: nothing is suppressed";
}

TEST_F(ChatListenerTest, objectsOfTheRootClassAndItsDescendantsAreNoChatListeners)
{
    NewState();
    const std::uint32_t before = GetLiveChatListenerCount();
    EXPECT_EQ(Run("local o = Morvane.Object() local t = {} Morvane.Object.Constructor(t)\n"
                  "return tostring(o:IsA(Morvane.Object))"),
              "true");
    EXPECT_EQ(Run("local bag = G.LocalPlayer.GetInstance():GetBackpack() return tostring(bag:IsA(Morvane.Object))"),
              "true");
    EXPECT_EQ(GetLiveChatListenerCount(), before);
    // One line, one "Received": the state still has one listener.
    EXPECT_EQ(Run(kLogHandler), "");
    EXPECT_EQ(DeliverChatToPluginStates(ChatTypeBit(kChatTypeStandard), u"Guide", u"hello"), before);
    EXPECT_EQ(Log(current), "4|Guide|hello|-");
}

TEST_F(ChatListenerTest, aLineIsRaisedOncePerChatTypeOfItsSetInAscendingOrder)
{
    NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    const MaskCase cases[] = {
        {"no chat type", 0, ""},
        {"types 1 and 35", (std::uint64_t{1} << 0) | (std::uint64_t{1} << 34), "1|Guide|hi|-, 35|Guide|hi|-"},
        {"the last bit", std::uint64_t{1} << 63, "64|Guide|hi|-"},
    };
    for (const MaskCase& c : cases) {
        DeliverChatToPluginStates(c.mask, u"Guide", u"hi");
        EXPECT_EQ(Log(current), c.expected) << c.what;
    }
}

TEST_F(ChatListenerTest, everyStateHearsEachLineOnceAndAPeersTextStaysText)
{
    ScriptState* first = NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    ScriptState* second = NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    DeliverChatToPluginStates(ChatTypeBit(kChatTypeTell), u"Peer", u"os.exit() ]] --");
    EXPECT_EQ(Log(first), "6|Peer|os.exit() ]] --|-");
    EXPECT_EQ(Log(second), "6|Peer|os.exit() ]] --|-");
}

TEST_F(ChatListenerTest, aLineThatArrivesWhileAHandlerRunsWaitsForItAndAnErrorThenIsDropped)
{
    ScriptState* state = NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    LuaChatListenerNative* listener = ListenerOf(state);
    ASSERT_NE(listener, nullptr);
    // The handler's own echo comes back while it runs, once (echoes is how many it makes).
    EXPECT_EQ(Run("echoes = 1 local inner = Morvane.Chat.Received Morvane.Chat.Received = function(chat, args)\n"
                  "  inner(chat, args) if echoes > 0 then echoes = echoes - 1 echo() end end"),
              "");
    lua_State* L = state->GetLuaState();
    lua_pushlightuserdata(L, listener);
    lua_pushcclosure(
        L,
        [](lua_State* l) {
            auto* self = static_cast<LuaChatListenerNative*>(lua_touserdata(l, lua_upvalueindex(1)));
            self->OnChatMessage(ChatTypeBit(kChatTypeStandard), RefWString(u"Echo"), RefWString(u"again"));
            self->DeliverChatError(7);
            return 0;
        },
        1);
    lua_setglobal(L, "echo");
    listener->OnChatMessage(ChatTypeBit(kChatTypeStandard), RefWString(u"Guide"), RefWString(u"first"));
    EXPECT_EQ(Log(state), "4|Guide|first|-, 4|Echo|again|-");
    EXPECT_FALSE(listener->IsBusy());
    // A handler that answers every line with another is heard a bounded number of times.
    EXPECT_EQ(Run("echoes = 1000"), "");
    listener->OnChatMessage(ChatTypeBit(kChatTypeStandard), RefWString(u"Guide"), RefWString(u"second"));
    EXPECT_EQ(Run("return #log"), std::to_string(1 + LuaChatListenerNative::kPendingLineLimit));
    EXPECT_FALSE(listener->IsBusy());
    EXPECT_EQ(Run("Morvane.Chat.Received = nil"), "");
    EXPECT_EQ(Run(kLogHandler), "");
    listener->DeliverChatError(42);
    EXPECT_EQ(Log(state), "1|-|-|42");
    listener->OnChatMessage(ChatTypeBit(kChatTypeStandard), RefWString(u"Guide"), RefWString(u"third"));
    EXPECT_EQ(Log(state), "4|Guide|third|-") << "nothing of the bounded run was left waiting";
}

// The messages the client displays (global client event 5) reach every plug-in as chat errors
// carrying their kind; a plug-in state that is gone hears nothing.
TEST_F(ChatListenerTest, aDisplayedMessageReachesThePluginsAsAChatError)
{
    NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    StringInfo text;
    text.SetLiteral(RefWString(u"The gates are closed."), false);
    ECM_Text::SendNotice_00000005(4, 0, &text);
    EXPECT_EQ(Log(current), "1|-|-|4");
    ScriptState* first = current;
    NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    ECM_Text::SendNotice_00000005(8, 0, &text);
    EXPECT_EQ(Log(current), "1|-|-|8");
    EXPECT_EQ(Log(first), "1|-|-|8");
}

TEST_F(ChatListenerTest, theLocalPlayersChatTextNoticeReachesTheScriptsWithoutASender)
{
    NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    StringInfo text;
    text.SetLiteral(RefWString(u"You feel rested."), false);
    ECM_Game32::SendNoticeToSource_10000111(NoticeEntityOf(player), ChatTypeBit(kChatTypeStandard),
                                            reinterpret_cast<NoticeObject*>(&text));
    // A chat text carries no sender at all.
    EXPECT_EQ(Log(current), "4|-|You feel rested.|-");
}

TEST_F(ChatListenerTest, eachChatNoticeFillsItsOwnFieldsAndANoticeDuringAHandlerWaits)
{
    ScriptState* state = NewState();
    LuaChatListenerNative* listener = ListenerOf(state);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(Run(kLogHandler), "");
    StringInfo text, failure;
    text.SetLiteral(RefWString(u"hi"), false);
    failure.SetLiteral(RefWString(u"No such player."), false);
    WorldEntity* npc = entities.Make(kNpcID);
    const ChatFailureRecord record{&failure, 17};
    const std::uint64_t sayAndTrade = ChatTypeBit(5) | ChatTypeBit(15);
    listener->OnChatMessage(player, sayAndTrade, text);
    EXPECT_EQ(Log(state), "5|Tester|hi|-, 15|Tester|hi|-");
    // Only a player names itself; no sender is an empty name, never a missing field.
    listener->OnChatMessage(npc, ChatTypeBit(5), text);
    listener->OnChatMessage(nullptr, ChatTypeBit(5), text);
    EXPECT_EQ(Log(state), "5||hi|-, 5||hi|-");
    // Types 1, 5 and 64: three raises on one table, in ascending order; an empty set none.
    listener->OnChatText(ChatTypeBit(1) | ChatTypeBit(5) | ChatTypeBit(64), text);
    listener->OnChatText(0, text);
    EXPECT_EQ(Log(state), "1|-|hi|-, 5|-|hi|-, 64|-|hi|-");
    listener->OnTell(player, 1, 2, 3, text);
    EXPECT_EQ(Log(state), "6|Tester|hi|-");
    // The failure takes its message from the record, or from the text given with it.
    listener->OnChatFailure(record);
    listener->OnChatFailureText(record, text);
    EXPECT_EQ(Log(state), "1|-|No such player.|17, 1|-|hi|17");

    // A notice during a handler of the same listener waits for it; one that every handler run
    // brings anew stops after a bounded number of runs.
    listener->AddRef();
    EXPECT_EQ(Run("log = {}"), "");
    {
        StringInfo inner;
        inner.SetLiteral(RefWString(u"inner"), false);
        struct Reentry {
            LuaChatListenerNative* listener;
            StringInfo* text;
        };
        static Reentry reentry;
        reentry = {listener, &inner};
        lua_State* L = state->GetLuaState();
        lua_pushcfunction(L, [](lua_State*) -> int {
            reentry.listener->OnTell(nullptr, 0, 0, 0, *reentry.text);
            return 0;
        });
        lua_setglobal(L, "reenter");
        EXPECT_EQ(Run("Morvane.Chat.Received = function(chat, args) log[#log + 1] = args.Message reenter() end"), "");
        listener->OnTell(nullptr, 0, 0, 0, text);
        std::string expected = "hi";
        for (std::uint32_t i = 0; i < LuaChatListenerNative::kPendingLineLimit; ++i) expected += ", inner";
        EXPECT_EQ(Run("return table.concat(log, ', ')"), expected);
        EXPECT_FALSE(listener->IsBusy());
    }
    listener->Release();
}

// The world's property 2495 says which chat types plug-ins may not hear: the listener reads it
// as it is made and again whenever the world's value is set, changed or removed, so a line of a
// suppressed type and, with type 1 suppressed, a chat error reach no handler.
TEST_F(ChatListenerTest, theWorldsSuppressedChatTypesKeepTheirLinesAndErrorsFromThePlugins)
{
    PropertyDefinition* definition = proptest::MakeDefinition(kChatSuppressionProperty, PropertyType::Bitfield64);
    definition->sourceKind = 3;
    MasterProperty::Get()->AddDefinition(definition);
    // The world's properties for this test alone, whatever assertion ends it.
    struct WorldSource {
        WorldSource()
        {
            registered = SUCCEEDED(ServiceRegistry::Get()->Register(WorldPropertySource::ServiceId, world, &previous));
        }
        ~WorldSource()
        {
            if (registered) ServiceRegistry::Get()->Unregister(WorldPropertySource::ServiceId, world);
            if (previous != nullptr) {
                ServiceRegistry::Get()->Register(WorldPropertySource::ServiceId, previous);
                previous->Release();
            }
            world->Release();
        }
        TestWorldPropertySource* world = new TestWorldPropertySource();
        IUnknown* previous = nullptr;
        bool registered = false;
    } source;
    ASSERT_TRUE(source.registered);
    const auto suppress = [](std::uint64_t types) {
        PropertyValue value(kChatSuppressionProperty);
        return value.SetBitfield64(types) && WorldProperties::Set(value);
    };
    ASSERT_TRUE(suppress(ChatTypeBit(kChatTypeTell)));
    ScriptState* state = NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    LuaChatListenerNative* listener = ListenerOf(state);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->GetSuppressedChatTypes(), ChatTypeBit(kChatTypeTell)) << "read as the listener is made";

    struct Step {
        const char* what;
        std::uint64_t suppressed; // 0: the property removed
        const char* heard;
    };
    const Step steps[] = {
        {"tells suppressed", ChatTypeBit(kChatTypeTell), "4|Guide|say|-, 1|-|-|9"},
        {"errors suppressed", ChatTypeBit(kChatTypeError), "6|Peer|tell|-, 4|Guide|say|-"},
        {"the property removed", 0, "6|Peer|tell|-, 4|Guide|say|-, 1|-|-|9"},
    };
    StringInfo shown;
    shown.SetLiteral(RefWString(u"The gates are closed."), false);
    for (const Step& step : steps) {
        if (step.suppressed != 0)
            ASSERT_TRUE(suppress(step.suppressed)) << step.what;
        else
            ASSERT_TRUE(WorldProperties::Remove(kChatSuppressionProperty)) << step.what;
        EXPECT_EQ(listener->GetSuppressedChatTypes(), step.suppressed) << step.what;
        DeliverChatToPluginStates(ChatTypeBit(kChatTypeTell), u"Peer", u"tell");
        DeliverChatToPluginStates(ChatTypeBit(kChatTypeStandard), u"Guide", u"say");
        ECM_Text::SendNotice_00000005(9, 0, &shown);
        EXPECT_EQ(Log(state), step.heard) << step.what;
    }
    // A set that meets the suppressed types in one of its types is kept whole.
    ASSERT_TRUE(suppress(ChatTypeBit(kChatTypeTell)));
    DeliverChatToPluginStates(ChatTypeBit(kChatTypeTell) | ChatTypeBit(kChatTypeStandard), u"Peer", u"both");
    EXPECT_EQ(Log(state), "");
}

// Finalizers that multiply until the state's memory is spent, then another player's lines: each
// is dropped for that state (never the end of the client), the next state hears it, and after a
// few drops in a row the spent state hears no more.
TEST_F(ChatListenerTest, aLineToAStateWhoseMemoryIsSpentIsDroppedForThatStateAlone)
{
    ScriptState* spent = NewState();
    spent->SetMemoryLimit(spent->GetBytesInUse() + 1024 * 1024);
    EXPECT_EQ(Run("local function chain() local p = newproxy(true) getmetatable(p).__gc = function() chain() chain() end end "
                  "chain() Morvane.Chat.Received = function(s, a) SecLast = a.Message end"),
              "");
    ScriptState* other = NewState();
    EXPECT_EQ(Run(kLogHandler), "");
    for (int step = 0; step < 100; ++step) spent->StepGarbageCollector(10);
    spent->CollectGarbage();
    spent->SetMemoryLimit(spent->GetBytesInUse());
    for (std::uint32_t line = 0; line < ScriptState::kEventDropsBeforeStopped + 2; ++line)
        DeliverChatToPluginStates(ChatTypeBit(kChatTypeTell), u"Peer", u"hello");
    EXPECT_TRUE(spent->AreEventsStopped());
    EXPECT_FALSE(other->AreEventsStopped());
    EXPECT_EQ(Log(other), "6|Peer|hello|-, 6|Peer|hello|-, 6|Peer|hello|-, 6|Peer|hello|-, 6|Peer|hello|-");
}
