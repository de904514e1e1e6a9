// The prompt callback and the pending selection: the callback's interfaces and answers, the
// word and position of an active selection, and the order UseSelection asks the scripts in.
#include "game/client/state/scripts/PromptCallbacks.h"

#include <gtest/gtest.h>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// Starts out active but with no callback, the half-set state the fallback test needs. The callback
// pointer is only borrowed: the test that fills it in keeps the reference and releases it.
class FakeSelection final : public PendingSelectionSource {
public:
    bool active = true;
    PromptCallback* callback = nullptr;
    bool Active() override { return active; }
    PromptCallback* Callback() override { return callback; }
    Position SelectionPosition() override { return position; }
    std::uint32_t SelectionWord() override { return 9; }
    Position position;
};

class PromptCallbacks : public ::testing::Test {
protected:
    // The 0x7777 set here is the word that GetPendingCallbackWord is expected to give back when
    // there is no active selection with a callback.
    void SetUp() override { GameDefaults::Set(0x7F00000000000001ull, 0x7777, 0); }
    void TearDown() override
    {
        // The registered source is a local variable of the test body, so it has to be taken out
        // before the next test runs.
        SetPendingSelectionSource(nullptr);
        GameDefaults::Reset();
    }
};

TEST_F(PromptCallbacks, theCallbackAnswersItsInterfacesAndCountsAtomically)
{
    auto* callback = new PromptCallback(4);
    void* out = nullptr;
    EXPECT_EQ(callback->QueryInterface(PromptCallback::InterfaceId, &out), S_OK);
    EXPECT_EQ(out, callback);
    EXPECT_EQ(callback->QueryInterface(IID_Base, &out), S_OK);
    // A refused query also clears the out pointer, which still held the callback from the query
    // before.
    EXPECT_EQ(callback->QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(callback->QueryInterface(IID_Base, nullptr), E_POINTER);
    // The count starts at 1 and the two successful queries raise it to 3, while the refused one
    // and the one with a null out pointer add nothing. The first release therefore answers 2 and
    // the second 1, which leaves the test's own reference for the type check below.
    EXPECT_EQ(callback->Release(), 2u);
    EXPECT_EQ(callback->Release(), 1u);
    EXPECT_TRUE(*callback->GetTypeId() == PromptCallback::TypeId);
    callback->Release();
}

TEST_F(PromptCallbacks, aChoiceGoesToItsScriptAndNoChoiceToThePlayersScript)
{
    ScriptCallRecorder recorder;
    auto* callback = new PromptCallback(4);
    callback->Answer(Position(), 12);
    EXPECT_EQ(recorder.calledId, 0x010C0001u);
    ASSERT_EQ(recorder.pushed.size(), 1u);
    EXPECT_EQ(recorder.pushed[0].AsInt(), 12);
    // The recorder keeps the id of the earlier call, so only an unchanged count can show that
    // choice 0 reached no script.
    const std::uint32_t calls = recorder.calls;
    callback->Answer(Position(), 0);
    EXPECT_EQ(recorder.calls, calls) << "no local player: the entity script is not reached";
    callback->Release();
}

TEST_F(PromptCallbacks, onlyAnActiveSelectionGivesItsWordAndPosition)
{
    Position position;
    std::uint32_t word = 0;
    EXPECT_EQ(GetPendingCallbackWord(), 0x7777u) << "no selection";
    EXPECT_FALSE(GetPendingSelectionPosition(position, word));
    FakeSelection selection;
    SetPendingSelectionSource(&selection);
    EXPECT_EQ(GetPendingCallbackWord(), 0x7777u) << "no callback";
    auto* callback = new PromptCallback(31);
    selection.callback = callback;
    EXPECT_EQ(GetPendingCallbackWord(), 31u);
    EXPECT_TRUE(GetPendingSelectionPosition(position, word));
    // The word is the selection's own 9, not the 31 of its callback.
    EXPECT_EQ(word, 9u);
    // The callback stays set, so this shows that the active flag alone decides.
    selection.active = false;
    EXPECT_EQ(GetPendingCallbackWord(), 0x7777u);
    EXPECT_FALSE(GetPendingSelectionPosition(position, word));
    callback->Release();
}

TEST_F(PromptCallbacks, useSelectionAsksTheScriptsInOrder)
{
    ScriptCallRecorder recorder;
    // Both halves of this test make two calls, so the count cannot tell the paths apart. The last
    // id does: 0x017A00D3 after a yes, 0x017A000C after a no.
    recorder.results = {InterpValue::MakeInt(1)};
    EXPECT_TRUE(UseSelection());
    EXPECT_EQ(recorder.calledId, 0x017A00D3u) << "the first script said yes";
    EXPECT_EQ(recorder.calls, 2u);
    recorder.results = {InterpValue::MakeInt(0)};
    // The recorder adds up over the whole test, so the two calls of the first half are cleared
    // before the second is counted.
    recorder.calls = 0;
    EXPECT_TRUE(UseSelection()) << "both said no and there is no local player";
    EXPECT_EQ(recorder.calls, 2u);
    EXPECT_EQ(recorder.calledId, 0x017A000Cu);
}

// Counts the two notices separately, so a prompt that should not appear cannot be mistaken for the
// selection notice.
class PromptListener final : public ECM_Game02 {
public:
    int prompts = 0;
    int selections = 0;
    void RecvNotice_10000444(std::uint32_t, std::int32_t, std::int32_t, float, float, float, NoticeObject*) override
    {
        ++prompts;
    }
    void RecvNotice_10000443() override { ++selections; }
};

TEST_F(PromptCallbacks, noPromptDataShowsNothingAndTheSelectionNoticeGoesOut)
{
    NoticeTestSources sources;
    PromptListener listener;
    ASSERT_TRUE(ECM_Game02::Subscribe(0x10000444, &listener));
    ASSERT_TRUE(ECM_Game02::Subscribe(0x10000443, &listener));
    AskWithCallback(4, 0, 0, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(listener.prompts, 0);
    SendSelectionNotice();
    EXPECT_EQ(listener.selections, 1);
    // The listener is a local variable, so both subscriptions end before it goes out of scope.
    ECM_Game02::Unsubscribe(0x10000444, &listener);
    ECM_Game02::Unsubscribe(0x10000443, &listener);
}

} // namespace
