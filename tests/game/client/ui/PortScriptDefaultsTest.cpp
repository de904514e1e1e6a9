// The game UI ports whose built-in defaults are their owners ask the game's scripts (or the name
// rules) themselves: each default is checked here against the recorder that stands in for the
// interpreter, so a default that falls back to answering nothing fails.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/ids/EngineScriptCallIds.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/blocks/entity/effects/EffectListServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/social/crafting/RecordListWindowController.h"
#include "game/client/ui/social/groups/GroupWindowsPorts.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace portdefaults_test {

// The two ids share their high word and differ in the low one, 1 against 2.
constexpr InstanceID kPlayerId = 0x5000000000000001ull, kOtherId = 0x5000000000000002ull;

// Fixture with a world of entities and one recorder. Script calls made through an entity reach the
// recorder when that entity came from Hosted; an entity from world.Make alone has no host that
// leads there.
class PortScriptDefaults : public ::testing::Test {
protected:
    // An entity of the world whose script host answers the recorder.
    WorldEntity* Hosted(InstanceID id)
    {
        WorldEntity* entity = world.Make(id);
        auto* host = new FakeScriptHost;
        host->runtime = scripts.Runtime();
        // The component slot is emptied first so that the fake host can take it.
        entity->DetachComponent(kGameComponentType);
        EXPECT_TRUE(entity->AttachComponent(host));
        // Gives up the reference held since new. This comes after the attach, so the entity
        // already holds the host and keeps it alive for the calls that follow.
        host->Release();
        return entity;
    }

    gameuitest::GameUIEntityWorld world;
    ScriptCallRecorder scripts;
};

TEST_F(PortScriptDefaults, theEffectListIsTheEntitysOwnScriptListAndNoLiveEntityAsksNothing)
{
    EffectListServices services;
    // The list starts with one stale record, so the check below shows that a refused fill also
    // empties it.
    std::vector<EffectRecord> effects{EffectRecord{}};
    // No entity with this id exists in the world yet, so the reader must give up before it reaches
    // a script.
    EXPECT_FALSE(services.FillEffects(kOtherId, effects));
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(scripts.calls, 0u);

    Hosted(kOtherId);
    scripts.results = {InterpValue::MakeBool(true)};
    // Gives the call one by-reference variable next to its yes or no result.
    scripts.variableSlots = 1;
    EXPECT_TRUE(services.FillEffects(kOtherId, effects));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_010B_0020);
    // The run itself still finishes here; the false comes from the script's own result and must be
    // passed on.
    scripts.results = {InterpValue::MakeBool(false)};
    EXPECT_FALSE(services.FillEffects(kOtherId, effects));
}

TEST_F(PortScriptDefaults, theGroupRecordIsTheLocalPlayersGroupQueryBehindItsGroupTest)
{
    GroupWindowsPorts ports;
    ScriptQueryResult record;
    // No local player is set yet, so not even the group test may run.
    EXPECT_FALSE(ports.PlayerGroupRecord(record));
    EXPECT_EQ(scripts.calls, 0u);

    world.SetLocalPlayer(Hosted(kPlayerId));
    scripts.results = {InterpValue::MakeBool(false)};
    EXPECT_FALSE(ports.PlayerGroupRecord(record));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_019D_000E);
    // One call means that the "no" of the group test ended the matter and the record query was
    // never sent.
    EXPECT_EQ(scripts.calls, 1u);

    // The test says yes, but the query's record names no group.
    scripts.results = {InterpValue::MakeBool(true)};
    scripts.variableSlots = 2;
    EXPECT_FALSE(ports.PlayerGroupRecord(record));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_019D_000F);
    // The count runs on from the first part: one refused test, then a second test and the query
    // behind it, makes three. calledId holds the last of them.
    EXPECT_EQ(scripts.calls, 3u);
}

TEST_F(PortScriptDefaults, aMembersMenuIsTheGamesContextMenuEntryWithItsIdAndName)
{
    GroupWindowsPorts ports;
    StringInfo name;
    name.SetLiteral(RefWString(u"Ada"), false);
    // Neither a local player nor a hosted entity is set up; the menu call goes out without them.
    // The checks cover the number of calls and the script id, not the arguments.
    ports.OpenPlayerMenu(kOtherId, name);
    EXPECT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, engine_script_calls::kInvokeScript_0004_0001);
}

TEST_F(PortScriptDefaults, aBindingSlotsOwnBlockIsThePlayersSlotQueryAndAFailedRunGivesNone)
{
    InfoBlockServices services;
    InfoBlockRecord record;
    // Both outs start at 7, a value that would be lost if the reader cleared or wrote them on a
    // failed run.
    std::uint32_t word = 7, link = 7;
    const BindingSlotKey key{3, 0, 1, 2, false};
    EXPECT_FALSE(services.QuerySlotBlock(nullptr, key, record, word, link));
    EXPECT_EQ(scripts.calls, 0u);

    WorldEntity* player = Hosted(kPlayerId);
    scripts.status = RunStatus::Failed;
    EXPECT_FALSE(services.QuerySlotBlock(player, key, record, word, link));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_0125_0002);
    EXPECT_EQ(word, 7u);
    EXPECT_EQ(link, 7u);

    scripts.status = RunStatus::Finished;
    // The test prepares no results, so a finished run is enough for a true answer. The failed run
    // above counted as a call as well, hence two.
    EXPECT_TRUE(services.QuerySlotBlock(player, key, record, word, link));
    EXPECT_EQ(scripts.calls, 2u);
}

TEST_F(PortScriptDefaults, aTargetsNameDisplayStateIsItsNameColourCode)
{
    // This local hides the fixture's recorder of the same name, so scripts means the object under
    // test in this body.
    VitalsPanelScripts scripts;
    std::uint32_t state = 99;
    EXPECT_FALSE(scripts.DisplayState(nullptr, state));
    EXPECT_EQ(state, 99u);
    // The entity is made without a script host: the expected state comes from the name rules, with
    // GetEntityNameColorCode as the reference.
    WorldEntity* entity = world.Make(kOtherId);
    EXPECT_TRUE(scripts.DisplayState(entity, state));
    EXPECT_EQ(state, GetEntityNameColorCode(entity));
}

TEST(EntryListNotice, theEntriesAreTheRecordsIdTextsAndWordInArrayOrder)
{
    Buffer<ScriptRecord455> records;
    ScriptRecord455 first, second;
    first.dataId1 = 0x11;
    first.text1.SetLiteral(RefWString(u"one"), false);
    first.text2.SetLiteral(RefWString(u"first"), false);
    first.word = 4;
    // The second record leaves both texts unset, so its entry is checked by id and group alone.
    second.dataId1 = 0x12;
    second.word = 5;
    records.Add(first);
    records.Add(second);
    EntityWindowScripts scripts;
    std::vector<NoticeListEntry> entries;
    EXPECT_FALSE(scripts.ReadListEntries(nullptr, entries));
    // The reader takes an opaque list pointer and reads it as a buffer of these records. The cast
    // checks nothing, so the element type here has to match the one the reader assumes.
    ASSERT_TRUE(scripts.ReadListEntries(reinterpret_cast<NoticeObjectList*>(&records), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 0x11u);
    EXPECT_EQ(entries[0].name, first.text1);
    EXPECT_EQ(entries[0].second, first.text2);
    EXPECT_EQ(entries[0].group, 4u);
    EXPECT_EQ(entries[1].id, 0x12u);
    EXPECT_EQ(entries[1].group, 5u);
}

// The counter package's answers: each call takes no argument and hands its answer back, which the
// reader returns; a run that does not finish, or no runtime, answers false, 0 or the invalid id.
struct CounterAnswerCase {
    // Used for the failure message only; ask decides which reader runs.
    const char* reader;
    // A plain function pointer, so each reader needs a free function with this one signature.
    std::uint32_t (*ask)();
    // The script expected to be called; compared only when the case has a runtime, since otherwise
    // nothing is called.
    ScriptCallId id;
    bool runtime;
    RunStatus status;
    // What the script hands back. It is set even for failed runs, so a reader that ignores the run
    // status returns it and fails the case.
    std::uint32_t written;
    // What the reader must return: the written word, a flag made from it, or the reader's own
    // fallback.
    std::uint32_t answer;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a case with it, in place
// of the raw bytes of the struct.
void PrintTo(const CounterAnswerCase& c, std::ostream* os)
{
    *os << c.reader << " status " << static_cast<int>(c.status) << (c.runtime ? "" : " without a runtime")
        << " written 0x" << std::hex << c.written;
}

// These adapters bring the different readers to one signature. Each builds or fetches its service
// at the moment of asking, and a yes or no comes out as 1 or 0 through the return type.
std::uint32_t AskShown() { EntityWindowScripts s; return s.CounterShown(); }
std::uint32_t AskStates() { EntityWindowScripts s; return s.CounterStates(); }
std::uint32_t AskRecord() { EntityWindowScripts s; return s.CounterRecord(); }
std::uint32_t AskTextRecord() { EntityWindowScripts s; return s.CounterTextRecord(); }
std::uint32_t AskSecondTab() { NpcOfferScripts s; return s.SecondTabShown(); }
std::uint32_t AskScriptButton() { return RecordListWindowController::DefaultServices().scriptButtonShown(); }
// The action id handed to adjustedId. It differs from the written 0x70000456, so the cases can
// tell the script's id from the slot's own.
constexpr std::uint32_t kSlotAction = 0x70000001;
std::uint32_t AskAdjustedAction() { return DefaultShortcutSlotServices().adjustedId(kSlotAction); }

class CounterAnswers : public ::testing::TestWithParam<CounterAnswerCase> {};

TEST_P(CounterAnswers, theReaderReturnsWhatTheScriptHandsBack)
{
    const CounterAnswerCase& c = GetParam();
    // The recorder is not passed to the reader: constructing it puts it in the interpreter's
    // place. It therefore has to exist, with its answer set, before ask runs.
    ScriptCallRecorder scripts;
    scripts.hasRuntime = c.runtime;
    scripts.status = c.status;
    scripts.results = {InterpValue::Make(c.written, InterpTag::Int)};
    EXPECT_EQ(c.ask(), c.answer);
    // A failed run still counts as one call, whereas a missing runtime must stop the reader before
    // the call.
    EXPECT_EQ(scripts.calls, c.runtime ? 1u : 0u);
    if (c.runtime) {
        EXPECT_EQ(scripts.calledId, c.id);
        EXPECT_TRUE(scripts.pushed.empty()) << "the call takes no argument";
    }
}

namespace {
using game_script_calls::kInvokeScript_08E0_0007;
using game_script_calls::kInvokeScript_08E0_0008;
using game_script_calls::kInvokeScript_08E0_000A;
using game_script_calls::kInvokeScript_08E0_000D;
// Short names to keep the table rows below readable.
constexpr RunStatus kDone = RunStatus::Finished, kFailed = RunStatus::Failed;
} // namespace

// The rows pair each reader with a finished run and a failed one, some also with no runtime. The
// call 08E0_000D shows why the fallback is listed per row: on a failed run with 0x70000456
// written, CounterTextRecord gives InvalidDID, ScriptButton gives 0 and AdjustedAction gives
// kSlotAction.
INSTANTIATE_TEST_SUITE_P(
    Package08E0, CounterAnswers,
    ::testing::Values(CounterAnswerCase{"CounterShown", AskShown, kInvokeScript_08E0_0008, true, kDone, 1, 1},
                      CounterAnswerCase{"CounterShown", AskShown, kInvokeScript_08E0_0008, true, kDone, 0, 0},
                      CounterAnswerCase{"CounterShown", AskShown, kInvokeScript_08E0_0008, true, kFailed, 1, 0},
                      CounterAnswerCase{"CounterShown", AskShown, kInvokeScript_08E0_0008, false, kDone, 1, 0},
                      CounterAnswerCase{"CounterStates", AskStates, kInvokeScript_08E0_0007, true, kDone, 0x321, 0x321},
                      CounterAnswerCase{"CounterStates", AskStates, kInvokeScript_08E0_0007, true, kFailed, 0x321, 0},
                      CounterAnswerCase{"CounterRecord", AskRecord, kInvokeScript_08E0_000A, true, kDone, 0x70000123,
                                        0x70000123},
                      CounterAnswerCase{"CounterRecord", AskRecord, kInvokeScript_08E0_000A, true, kFailed, 0x70000123,
                                        InvalidDID},
                      CounterAnswerCase{"CounterRecord", AskRecord, kInvokeScript_08E0_000A, false, kDone, 0x70000123,
                                        InvalidDID},
                      CounterAnswerCase{"CounterTextRecord", AskTextRecord, kInvokeScript_08E0_000D, true, kDone,
                                        0x70000456, 0x70000456},
                      CounterAnswerCase{"CounterTextRecord", AskTextRecord, kInvokeScript_08E0_000D, true, kFailed,
                                        0x70000456, InvalidDID},
                      // The offer panel's second tab reads the same shown flag.
                      CounterAnswerCase{"SecondTabShown", AskSecondTab, kInvokeScript_08E0_0008, true, kDone, 1, 1},
                      CounterAnswerCase{"SecondTabShown", AskSecondTab, kInvokeScript_08E0_0008, true, kDone, 0, 0},
                      CounterAnswerCase{"SecondTabShown", AskSecondTab, kInvokeScript_08E0_0008, true, kFailed, 1, 0},
                      // The crafting window's script button shows on any answer of the record call.
                      CounterAnswerCase{"ScriptButton", AskScriptButton, kInvokeScript_08E0_000D, true, kDone,
                                        0x70000456, 1},
                      CounterAnswerCase{"ScriptButton", AskScriptButton, kInvokeScript_08E0_000D, true, kDone, 0, 0},
                      CounterAnswerCase{"ScriptButton", AskScriptButton, kInvokeScript_08E0_000D, true, kFailed,
                                        0x70000456, 0},
                      // A shortcut slot's adjusted action is the id the same call hands back; the
                      // slot keeps its own when the call does not finish.
                      CounterAnswerCase{"AdjustedAction", AskAdjustedAction, kInvokeScript_08E0_000D, true, kDone,
                                        0x70000456, 0x70000456},
                      CounterAnswerCase{"AdjustedAction", AskAdjustedAction, kInvokeScript_08E0_000D, true, kFailed,
                                        0x70000456, kSlotAction},
                      CounterAnswerCase{"AdjustedAction", AskAdjustedAction, kInvokeScript_08E0_000D, false, kDone,
                                        0x70000456, kSlotAction}));

// The portrait's state is the one the entity's own script names; a run that does not finish, or an
// entity without scripts, names none.
TEST_F(PortScriptDefaults, thePortraitScriptAnswersTheStateTheEntitysScriptNames)
{
    RelationScripts relation;
    EXPECT_EQ(relation.PortraitScript(world.Make(kPlayerId)), 0u);
    EXPECT_EQ(scripts.calls, 0u) << "an entity without a script host asks nothing";
    WorldEntity* other = Hosted(kOtherId);
    for (RunStatus status : {RunStatus::Finished, RunStatus::Failed}) {
        scripts.status = status;
        // The same word is prepared for both runs, so the 0 expected after the failed one can only
        // come from the status check.
        scripts.results = {InterpValue::Make(0x4242u, InterpTag::Int)};
        EXPECT_EQ(relation.PortraitScript(other), status == RunStatus::Finished ? 0x4242u : 0u);
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_0183_007F);
    }
}

// The shortcut bar takes a dropped item only when the game's usability test of that item says so,
// the test the item slots show; without a player or an item it asks nothing.
TEST_F(PortScriptDefaults, theBarsItemUseTestIsTheGamesUsabilityOfTheItem)
{
    const ShortcutBarServices bar = DefaultShortcutBarServices();
    WorldEntity* player = Hosted(kPlayerId);
    WorldEntity* item = Hosted(kOtherId);
    // Each null is tried with the other argument valid, so both have to be checked before the
    // script is asked.
    EXPECT_FALSE(bar.mayUseItem(nullptr, item));
    EXPECT_FALSE(bar.mayUseItem(player, nullptr));
    EXPECT_EQ(scripts.calls, 0u);
    for (bool usable : {true, false}) {
        // Both answers are tried, so a default that returns a fixed value fails one of the two
        // rounds.
        scripts.results = {InterpValue::MakeBool(usable)};
        EXPECT_EQ(bar.mayUseItem(player, item), usable);
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0127_0004);
        ASSERT_EQ(scripts.pushed.size(), 2u) << "the item's id, low word first";
        // The 64-bit id travels as two 32-bit values. For 0x5000000000000002 the first push is 2
        // and the second 0x50000000; shifting the second up by 32 bits joins them again.
        EXPECT_EQ((std::uint64_t{scripts.pushed[1].value} << 32) | scripts.pushed[0].value, kOtherId);
    }
    EXPECT_TRUE(ShortcutBarMainMenuIsStandIn(bar)) << "the client has no main menu panel";
}

} // namespace portdefaults_test
