// The game-service natives against recording doubles of the music player, the game UI and the
// game state.
#include "game/client/scriptnatives/GameServiceNatives.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/GameNativeCallFixture.h"
#include "game/client/state/scripts/PromptCallbacks.h"

namespace {

using namespace game_native_test;

// Runs the game-service natives against doubles that record what they receive and give fixed
// answers, so an argument can be followed from the pushed slots to the service, and an answer back
// to the result slot. The natives find the music, UI and state services through globally set
// pointers, and the pending selection through another. Tests install only the doubles they need,
// which lets them check what a native answers when a service is absent. Fixture tear-down clears
// the three service pointers; the test that sets a selection source clears it itself.
class RecordingMusic final : public GameMusicService {
public:
    void TakeText(const RefWString& t, std::int32_t v, bool f) override
    {
        text = t;
        value = v;
        flag = f;
    }
    void SetTimes(double a, double b) override { times = {a, b}; }
    void ListSongFiles(const RefWString& filter) override { listed = filter; }
    void AddEvent(const MusicEvent& e) override { events.push_back(e); }
    void EndAllForId(std::uint64_t id) override { ended = id; }
    // There is no special case for id 0 here: with entry set to 0 this would answer true, so a
    // false result must come from the native's own check.
    bool HasEntry(std::uint64_t id) override { return id == entry; }
    // Keeps the address and not a copy, so a test can prove that the very payload bound to the
    // handle arrived. The batch must outlive the check.
    void QueueItems(const MusicNoteBatch& batch) override { queued = &batch; }
    // The null test lets an answer of 1 also prove that an object was handed over.
    bool RecordQuery(std::int32_t key, void* object) override { return key == 1 && object != nullptr; }
    bool RecordFloatQuery(std::int32_t key, float& out) override
    {
        // On failure the output is left unwritten, so whatever the script variable holds
        // afterwards is the native's doing.
        if (key != 1) return false;
        out = 2.5f;
        return true;
    }
    void AppendKeysFor(std::uint64_t id, Buffer<std::uint32_t>& keys) override
    {
        if (id != entry) return;
        // Appends to what the buffer already holds and skips the zero key, so a known id adds
        // exactly 5 and 9.
        for (const std::uint32_t k : {5u, 0u, 9u})
            if (k != 0) keys.Add(k);
    }

    RefWString text;
    std::int32_t value = 0;
    bool flag = false;
    std::vector<double> times;
    RefWString listed;
    std::vector<MusicEvent> events;
    std::uint64_t ended = 0;
    std::uint64_t entry = 0x1234;
    const MusicNoteBatch* queued = nullptr;
};

// Stands in for the game UI. Operations leave their arguments in public fields, while queries
// answer from constants or from fields that a test can change between calls, such as localPlayer
// and objectPasses.
class RecordingUi final : public GameUiService {
public:
    std::uint32_t GetObjectStatusCode(void*) override { return 0x100000E4; }
    void FloatFlagsOp(float v, bool a, bool b, bool c, void* o) override
    {
        floatValue = v;
        // Packs the three flags into one number so that a swapped pair shows: true, false, true
        // gives 1 + 4 = 5.
        flags = (a ? 1 : 0) | (b ? 2 : 0) | (c ? 4 : 0);
        object = o;
    }
    void IntScaleOp(std::int32_t v, float s) override
    {
        intValue = v;
        scale = s;
    }
    // Doubles the input, so a result of 42 for 21 can only have come back through the output
    // reference.
    void MakeHandleOp(std::int32_t v, std::int32_t, std::uint32_t& out) override { out = static_cast<std::uint32_t>(v) * 2; }
    bool LocalPlayerCheck() override { return localPlayer; }
    void LocalPlayerOp(std::int32_t v, void*) override { intValue = v; }
    bool ObjectCheck(void* entity) override
    {
        checked = entity;
        return objectPasses;
    }
    // Differs from the starting mode word of 0 and from the 2 that a native can store, so a test
    // can tell which source a native used.
    std::uint32_t ReportedModeWord() override { return 9; }
    std::uint32_t ModeWord() override { return mode; }
    void SetModeWord(std::uint32_t word) override { mode = word; }
    bool RootForward(void* a, void* b, bool f) override
    {
        // Records true only when both pointers are the same and the flag arrived set.
        forwarded = a == b && f;
        return true;
    }
    void RegistryLookup(std::uint32_t kind, std::int32_t v) override { lookup = {kind, static_cast<std::uint32_t>(v)}; }

    float floatValue = 0;
    int flags = 0;
    void* object = nullptr;
    std::int32_t intValue = 0;
    float scale = 0;
    bool localPlayer = false;
    bool objectPasses = false;
    // Starts as its own address, a value no native would pass, so that a null argument can be told
    // from a check that was never called.
    void* checked = &checked;
    std::uint32_t mode = 0;
    bool forwarded = false;
    std::vector<std::uint32_t> lookup;
};

class RecordingState final : public GameStateService {
public:
    bool HasEntityTracker() override { return true; }
    void TrackerRefresh() override { ++refreshes; }
    void TrackerAdd(void* e) override { tracked.push_back(e); }
    // Removes every matching pointer, so one removal empties the list even if the entity had been
    // added twice.
    void TrackerRemove(void* e) override { std::erase(tracked, e); }
    bool KeyedTableHasKey(std::uint64_t key) override { return key == 5; }
    // Ignores the key and looks only at the value; any dependence on the key therefore has to come
    // from the native asking KeyedTableHasKey.
    bool KeyedTableNotify(std::uint64_t, std::int32_t v, void*) override { return v != 0; }

    int refreshes = 0;
    std::vector<void*> tracked;
};

// A pending selection whose prompt holds word 77, at a fixed spot with the word 3.
class FixedSelection final : public PendingSelectionSource {
public:
    // The new prompt's first reference belongs to this object, which gives it up in the
    // destructor.
    FixedSelection() : prompt(new PromptCallback(77)) { spot.SetOffset(Vec3(1, 2, 3)); }
    ~FixedSelection() override { prompt->Release(); }
    bool Active() override { return active; }
    // Hands the prompt out without adding a reference, so the result is valid only while the
    // selection lives.
    PromptCallback* Callback() override { return prompt; }
    Position SelectionPosition() override { return spot; }
    std::uint32_t SelectionWord() override { return 3; }

    bool active = true;
    PromptCallback* prompt;
    Position spot;
};

// Fixture that contributes the natives and owns the doubles. SetUp installs none of them, so each
// test starts without services and chooses when one appears.
class GameServiceNativeCall : public GameNativeCall {
public:
    void SetUp() override
    {
        GameNativeCall::SetUp();
        ASSERT_EQ(0u, RegisterGameServiceNatives());
    }
    void TearDown() override
    {
        // The doubles are members and die with the fixture after TearDown, so the global pointers
        // must be cleared here or they would dangle.
        SetGameMusicService(nullptr);
        SetGameUiService(nullptr);
        SetGameStateService(nullptr);
        GameNativeCall::TearDown();
    }

    RecordingMusic music;
    RecordingUi ui;
    RecordingState state;
    int someObject = 0;
};

TEST_F(GameServiceNativeCall, registersThirtyEightNatives)
{
    // Adding or removing a native changes the row count, so this number has to change with the
    // table.
    EXPECT_EQ(38u, GameServiceNativeRows().size());
}

TEST_F(GameServiceNativeCall, decrementReturnsTheIntMinusOneWithTagInt)
{
    ExpectReturned(Call(0x0181000D, {Int(-5)}), 1);
    EXPECT_EQ(-6, Result().AsInt());
    EXPECT_EQ(InterpTag::Int, Result().Tag());
}

TEST_F(GameServiceNativeCall, theBoxQueryTakesOnlyABoxObject)
{
    SetGameMusicService(&music);
    float box[6] = {};
    Bind(4, &box, 41);
    Bind(5, &someObject, 300);
    // The native receives a reference to a local variable and finds the handle inside it. Handle 5
    // resolves, but to type 300 and not to the box type 41, so the call is refused.
    Local(1) = InterpValue::Make(5u, InterpTag::Handle);
    EXPECT_TRUE(Refused(Call(0x0FEB0001, Slots{Int(1)} + Ref(1))));
    Local(1) = InterpValue::Make(4u, InterpTag::Handle);
    // The double answers true only for a non-null object, so the 1 shows that the box payload was
    // reached through the variable.
    ExpectReturned(Call(0x0FEB0001, Slots{Int(1)} + Ref(1)), 1);
    EXPECT_EQ(1, Result().AsInt());
}

TEST_F(GameServiceNativeCall, aFailedFloatQueryKeepsTheWordButTagsTheVariableFloat)
{
    SetGameMusicService(&music);
    // The variable starts with an Int tag, which makes the change of tag visible. After the failed
    // query for key 3 its bits are still 0x12345678 but are now read as a float.
    Local(1) = InterpValue::Make(0x12345678u, InterpTag::Int);
    ExpectReturned(Call(0x0FEB0002, Slots{Int(3)} + Ref(1)), 1);
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ(0x12345678u, Local(1).value);
    EXPECT_EQ(InterpTag::Float, Local(1).Tag());

    ExpectReturned(Call(0x0FEB0002, Slots{Int(1)} + Ref(1)), 1);
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(2.5f, Local(1).AsFloat());

    // Without a player the query fails the same way.
    SetGameMusicService(nullptr);
    Local(1) = InterpValue::Make(7u, InterpTag::Int);
    ExpectReturned(Call(0x0FEB0002, Slots{Int(1)} + Ref(1)), 1);
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ(7u, Local(1).value);
    EXPECT_EQ(InterpTag::Float, Local(1).Tag());
}

TEST_F(GameServiceNativeCall, hasEntryIsFalseWithoutAPlayerAndForTheInvalidId)
{
    ExpectReturned(Call(0x07DE0008, Wide(0x1234)), 1);
    EXPECT_EQ(0, Result().AsInt());
    SetGameMusicService(&music);
    ExpectReturned(Call(0x07DE0008, Wide(0x1234)), 1);
    EXPECT_EQ(1, Result().AsInt());
    // The double would now accept id 0, so the 0 below proves that the native rejects that id
    // before it asks the service.
    music.entry = 0;
    ExpectReturned(Call(0x07DE0008, Wide(0)), 1);
    EXPECT_EQ(0, Result().AsInt());
}

TEST_F(GameServiceNativeCall, musicEventsTakeTheirArgumentsInSlotOrder)
{
    SetGameMusicService(&music);
    // Slots in order: id in two, value, note key, two flags, time in two, channel. The flag word 9
    // arrives as true, since a nonzero word counts as set.
    ExpectReturned(Call(0x07DE0004, Wide(0xAA00000001ull) + Slots{Int(3), Int(4), Word(9), Word(0)} +
                                        Wide(DoubleToBits(1.5), InterpTag::Double) + Slots{Int(11)}),
                   0);
    // A stop event has one int and no flags between the id and the time, so its time sits three
    // slots earlier than in a start event.
    ExpectReturned(Call(0x07DE0005, Wide(0xBBull) + Slots{Int(6)} + Wide(DoubleToBits(2.0), InterpTag::Double) +
                                        Slots{Int(12)}),
                   0);
    ASSERT_EQ(2u, music.events.size());
    const MusicEvent& start = music.events[0];
    EXPECT_EQ(1u, start.kind);
    // The id has bits in both halves, so swapped or dropped halves would show.
    EXPECT_EQ(0xAA00000001ull, start.id);
    EXPECT_EQ(3, start.a);
    EXPECT_EQ(4, start.b);
    EXPECT_TRUE(start.flagA);
    EXPECT_FALSE(start.flagB);
    EXPECT_EQ(1.5, start.time);
    EXPECT_EQ(11, start.channel);
    const MusicEvent& stop = music.events[1];
    EXPECT_EQ(2u, stop.kind);
    EXPECT_EQ(0xBBull, stop.id);
    EXPECT_EQ(6, stop.a);
    EXPECT_EQ(2.0, stop.time);
    EXPECT_EQ(12, stop.channel);

    InterpString text{RefWString(u"tune")};
    Bind(1, &text, 225);
    ExpectReturned(Call(0x07DE0001, {Handle(1), Int(8), Word(2)}), 0);
    EXPECT_EQ(u"tune", music.text.GetView());
    EXPECT_EQ(8, music.value);
    EXPECT_TRUE(music.flag);

    ExpectReturned(Call(0x07DE0003, {Handle(1)}), 0);
    EXPECT_EQ(u"tune", music.listed.GetView());
    // Only a note batch is queued: a string object is refused.
    EXPECT_TRUE(Refused(Call(0x07DE000A, {Handle(1)})));
    // A refused call must not reach the service, so the pointer is still null here.
    EXPECT_EQ(nullptr, music.queued);
    MusicNoteBatch batch;
    Bind(3, &batch, 2052);
    ExpectReturned(Call(0x07DE000A, {Handle(3)}), 0);
    EXPECT_EQ(&batch, music.queued);
}

TEST_F(GameServiceNativeCall, unresolvedObjectAndReferenceArgumentsAreRefusedBeforeAnythingRuns)
{
    SetGameMusicService(&music);
    SetGameUiService(&ui);
    SetGameStateService(&state);
    // Handle 2 resolves, but to type 300, which none of the natives below accept. It separates a
    // wrong type from a handle that resolves to nothing.
    Bind(2, &someObject, 300);
    EXPECT_TRUE(Refused(Call(0x07DE0001, {Handle(2), Int(1), Int(0)}))); // not a string
    EXPECT_TRUE(Refused(Call(0x07DE000A, {Handle(-1)})));
    // The last two slots stand where a reference to a variable belongs, but they do not lead to
    // one.
    EXPECT_TRUE(Refused(Call(0x0FEB0001, Slots{Int(1)} + Slots{Word(4000), Handle(-1)})));
    EXPECT_TRUE(Refused(Call(0x01810002, {Float(1), Int(1), Int(1), Int(1), Handle(7)})));
    EXPECT_TRUE(Refused(Call(0x0E390005, {Handle(2)}))); // a value object is not an entity
    EXPECT_TRUE(Refused(Call(0x0E5A0004, Slots{Handle(2)} + Ref(1))));
    // Reports no passed slots, so even the plain decrement has nothing to read and is refused.
    EXPECT_TRUE(Refused(Call(0x0181000D, {}, 0)));
    // The doubles still hold their starting values, which shows that each refusal came before the
    // service was called.
    EXPECT_EQ(nullptr, music.queued);
    EXPECT_EQ(0.0f, ui.floatValue);
    EXPECT_TRUE(state.tracked.empty());
}

TEST_F(GameServiceNativeCall, uiNativesHandOverTheirArguments)
{
    SetGameUiService(&ui);
    Bind(2, &someObject, 300);
    ExpectReturned(Call(0x01810001, {Handle(2)}), 1);
    EXPECT_EQ(0x100000E4, Result().AsInt());
    // The ints 1, 0 and 3 become true, false and true, and the double packs these as 5.
    ExpectReturned(Call(0x01810002, {Float(0.5f), Int(1), Int(0), Int(3), Handle(2)}), 0);
    EXPECT_EQ(0.5f, ui.floatValue);
    EXPECT_EQ(5, ui.flags);
    EXPECT_EQ(&someObject, ui.object);
    ExpectReturned(Call(0x01810003, {Int(4)}), 0);
    // The script passed only the int; the scale of 1 is supplied by the native.
    EXPECT_EQ(1.0f, ui.scale);
    ExpectReturned(Call(0x01810004, {Int(21)}), 1);
    EXPECT_EQ(42, Result().AsInt());

    ExpectReturned(Call(0x01810007, {Int(31), Handle(2)}), 0);
    // The 4 is left from the call to 0x01810003 above; a call that got past the player check would
    // have put 31 there.
    EXPECT_EQ(4, ui.intValue); // no local player: nothing handed over
    ui.localPlayer = true;
    ExpectReturned(Call(0x01810007, {Int(31), Handle(2)}), 0);
    EXPECT_EQ(31, ui.intValue);
    ExpectReturned(Call(0x01810016, {}), 1);
    EXPECT_EQ(1, Result().AsInt());

    // The object check fails, so the mode word becomes the reported one, 9.
    ExpectReturned(Call(0x01810009, {Handle(2), Int(0)}), 0);
    EXPECT_EQ(9u, ui.mode);
    // A value object is no entity: the check is handed none, never the object as one.
    EXPECT_EQ(nullptr, ui.checked);
    ui.objectPasses = true;
    // With the check passing and a last argument of 0, the mode word becomes 2; the next call
    // passes 1 and gets the reported 9 again.
    ExpectReturned(Call(0x01810009, {Handle(2), Int(0)}), 0);
    EXPECT_EQ(2u, ui.mode);
    ExpectReturned(Call(0x01810009, {Handle(2), Int(1)}), 0);
    EXPECT_EQ(9u, ui.mode);
    ExpectReturned(Call(0x0181000C, {}), 1);
    EXPECT_EQ(9, Result().AsInt());

    ExpectReturned(Call(0x01810018, {Handle(2), Int(1)}), 0);
    EXPECT_TRUE(ui.forwarded);
    ExpectReturned(Call(0x0181001B, {Int(17)}), 0);
    // The script gives only 17; the kind 6 comes from the native.
    EXPECT_EQ((std::vector<std::uint32_t>{6, 17}), ui.lookup);
}

TEST_F(GameServiceNativeCall, stateNativesReachTheTrackerThePanelAndTheKeyedTable)
{
    int entity = 0;
    // Bound as an engine object and not as a value, which the tracker natives require: they refuse
    // handle 2, a value object.
    BindEngineObject(3, &entity);
    Bind(2, &someObject, 300);
    // Without the services the natives still return.
    ExpectReturned(Call(0x0E390005, {Handle(3)}), 0);
    ExpectReturned(Call(0x0E5A0003, {}), 1);
    // With no selection source set, the prompt native answers the default data id and is not
    // refused.
    EXPECT_EQ(GameDefaults::DefaultDataID(), static_cast<std::uint32_t>(Result().AsInt()));

    SetGameStateService(&state);
    ExpectReturned(Call(0x0E390001, {}), 0);
    EXPECT_EQ(1, state.refreshes);
    ExpectReturned(Call(0x0E390005, {Handle(3)}), 0);
    ASSERT_EQ(1u, state.tracked.size());
    ExpectReturned(Call(0x0E390006, {Handle(3)}), 0);
    EXPECT_TRUE(state.tracked.empty());
    // These natives have no effect the double records, so only their return without a result is
    // checked.
    ExpectReturned(Call(0x0E390002, {}), 0);
    ExpectReturned(Call(0x0E390007, {}), 0);
    ExpectReturned(Call(0x0E390008, {}), 0);
    ExpectReturned(Call(0x0E390009, {}), 0);
    ExpectReturned(Call(0x0C510001, {}), 0);

    // The panel's natives read the pending selection, not the state service.
    Position where;
    Bind(4, &where, 160);
    // The word 40 under a Float tag marks the variable, so an untouched word can be told from the
    // selection's word 3 written with an Int tag.
    Local(1) = InterpValue::Make(40u, InterpTag::Float);
    ExpectReturned(Call(0x0E5A0004, Slots{Handle(4)} + Ref(1)), 1);
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ(40u, Local(1).value);
    FixedSelection selection;
    SetPendingSelectionSource(&selection);
    ExpectReturned(Call(0x0E5A0003, {}), 1);
    EXPECT_EQ(77, Result().AsInt());
    Local(1) = InterpValue::Make(40u, InterpTag::Float);
    ExpectReturned(Call(0x0E5A0004, Slots{Handle(4)} + Ref(1)), 1);
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(3u, Local(1).value);
    EXPECT_EQ(InterpTag::Int, Local(1).Tag());
    // The position is written into the bound payload, while the word goes into the referenced
    // variable.
    EXPECT_TRUE(where == selection.spot);
    // A source that is installed but not active counts the same as none: the default data id comes
    // back.
    selection.active = false;
    ExpectReturned(Call(0x0E5A0003, {}), 1);
    EXPECT_EQ(GameDefaults::DefaultDataID(), static_cast<std::uint32_t>(Result().AsInt()));
    // The selection is a local of this test and fixture tear-down does not clear this pointer, so
    // it must be reset before the object goes out of scope.
    SetPendingSelectionSource(nullptr);

    Local(2) = Handle(2);
    ExpectReturned(Call(0x0CA80001, Wide(5) + Slots{Int(1)} + Ref(2)), 1);
    EXPECT_EQ(1, Result().AsInt());
    // Key 6 is not in the table. The double's notify would answer true for the value 1, so the 0
    // shows that the native asks for the key first.
    ExpectReturned(Call(0x0CA80001, Wide(6) + Slots{Int(1)} + Ref(2)), 1);
    EXPECT_EQ(0, Result().AsInt());
}

// Every music and visual-bounds native, one row each: the slots as the script pushes them (the
// last argument in slot 1), what the service receives, and how many results replace them.
TEST_F(GameServiceNativeCall, everyMusicNativeDecodesItsArgumentsAsTheScriptPushesThem)
{
    SetGameMusicService(&music);
    InterpString name{RefWString(u"folk/reel1")};
    Bind(1, &name, 225);
    MusicNoteBatch batch;
    Bind(3, &batch, 2052);
    WordBuffer array;
    Bind(6, &array, 17);
    float box[6] = {};
    Bind(4, &box, 41);
    struct Row {
        const char* what;
        NativeId id;
        Slots slots;
        std::uint32_t results;
        // Returns nothing because the ASSERT macros used in some checks can leave only a void
        // function.
        std::function<void()> check;
    };
    // The rows share one double and run from top to bottom: the start event expects one recorded
    // event and the stop event two, so moving or adding an event row changes those counts. In the
    // start prepared row the first pair of slots, 10.0, must reach the service as its first
    // argument and 0.7 as its second.
    const Row rows[] = {
        {"play: file name, tune, prepare flag", 0x07DE0001, {Handle(1), Int(-1), Word(0)}, 0,
         [&] {
             EXPECT_EQ(u"folk/reel1", music.text.GetView());
             EXPECT_EQ(-1, music.value);
             EXPECT_FALSE(music.flag);
         }},
        {"start prepared: start time on top, then look-ahead", 0x07DE0002,
         Wide(DoubleToBits(10.0), InterpTag::Double) + Wide(DoubleToBits(0.7), InterpTag::Double), 0,
         [&] { EXPECT_EQ((std::vector<double>{10.0, 0.7}), music.times); }},
        {"list: the filter", 0x07DE0003, {Handle(1)}, 0, [&] { EXPECT_EQ(u"folk/reel1", music.listed.GetView()); }},
        {"start event", 0x07DE0004,
         Wide(0x77ull) + Slots{Int(40), Int(0x5A000003), Word(0), Word(1)} +
             Wide(DoubleToBits(3.25), InterpTag::Double) + Slots{Int(21)},
         0,
         [&] {
             ASSERT_EQ(1u, music.events.size());
             const MusicEvent& e = music.events.back();
             EXPECT_EQ(1u, e.kind);
             EXPECT_EQ(0x77ull, e.id);
             EXPECT_EQ(40, e.a) << "value";
             EXPECT_EQ(0x5A000003, e.b) << "note key";
             EXPECT_FALSE(e.flagA) << "alternate flag";
             EXPECT_TRUE(e.flagB) << "song flag";
             EXPECT_EQ(3.25, e.time);
             EXPECT_EQ(21, e.channel) << "sequence number";
         }},
        {"stop event", 0x07DE0005, Wide(0x78ull) + Slots{Int(3)} + Wide(DoubleToBits(4.5), InterpTag::Double) +
                                       Slots{Int(22)},
         0,
         [&] {
             ASSERT_EQ(2u, music.events.size());
             const MusicEvent& e = music.events.back();
             EXPECT_EQ(2u, e.kind);
             EXPECT_EQ(0x78ull, e.id);
             EXPECT_EQ(3, e.a) << "note key";
             EXPECT_EQ(4.5, e.time);
             EXPECT_EQ(22, e.channel);
         }},
        {"stop everything of the entity", 0x07DE0006, Wide(0x1234ull), 0, [&] { EXPECT_EQ(0x1234ull, music.ended); }},
        {"sounding: true for the playing entity", 0x07DE0008, Wide(0x1234ull), 1,
         [&] { EXPECT_EQ(1, Result().AsInt()); }},
        {"keys: list under the entity id", 0x07DE0009, Slots{Wide(0x1234ull)} + Slots{Handle(6)}, 0,
         [&] { EXPECT_EQ(2u, array.values.Count()); }},
        {"batch", 0x07DE000A, {Handle(3)}, 0, [&] { EXPECT_EQ(&batch, music.queued); }},
        {"box: id under the box variable", 0x0FEB0001, Slots{Int(1)} + Ref(2), 1,
         [&] { EXPECT_EQ(1, Result().AsInt()); }},
        {"radius: id under the radius variable", 0x0FEB0002, Slots{Int(1)} + Ref(3), 1,
         [&] {
             EXPECT_EQ(1, Result().AsInt());
             EXPECT_EQ(2.5f, Local(3).AsFloat());
         }},
    };
    // The last two rows only refer to locals 2 and 3, so these must hold the box handle and a
    // plain Int before the loop makes the calls.
    Local(2) = InterpValue::Make(4u, InterpTag::Handle);
    Local(3) = InterpValue::Make(0u, InterpTag::Int);
    for (const Row& row : rows) {
        // Names the row in any failure message, since all rows fail from the same source lines.
        SCOPED_TRACE(row.what);
        ExpectReturned(Call(row.id, row.slots), row.results);
        row.check();
    }
}

TEST_F(GameServiceNativeCall, musicKeysJoinTheArrayOnlyForAKnownId)
{
    SetGameMusicService(&music);
    WordBuffer array;
    // The array starts with one element, so the test can tell appending from replacing.
    array.values.Add(1);
    Bind(3, &array, 17);
    const struct {
        std::uint64_t id;
        std::vector<std::uint32_t> expected;
    } cases[] = {{0, {1}}, {0x99, {1}}, {0x1234, {1, 5, 9}}};
    // The cases share the array. The first two leave it as it is and the last one extends it, so a
    // case added after that would start from 1, 5, 9.
    for (const auto& k : cases) {
        ExpectReturned(Call(0x07DE0009, Slots{Wide(k.id)} + Slots{Handle(3)}), 0);
        EXPECT_EQ(k.expected, std::vector<std::uint32_t>(array.values.begin(), array.values.end())) << k.id;
    }
    // The id is known here, so the refusal comes from the array handle alone.
    EXPECT_TRUE(Refused(Call(0x07DE0009, Slots{Wide(0x1234)} + Slots{Handle(-1)})));
}

} // namespace
