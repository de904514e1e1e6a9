// The game layer's script call stubs against a recorder standing in for the interpreter: every
// row as its table gives it, the game defaults on failure, and the object results through a
// started interpreter's reference table.
#include <gtest/gtest.h>

#include <bit>
#include <optional>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameRecordTypes.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// Two marked values, neither of them zero, so a stub that falls back to the game defaults can be
// told from one that returns plain zero.
constexpr std::uint64_t kInvalidInstance = 0x7F00000000000001ull;
constexpr std::uint32_t kDefaultWord = 0x7777;

// Runs one test for each probe row. GameDefaults is shared by all tests, so the marked defaults
// are set before the row and reset after it; without the reset they would leak into the tests that
// follow.
class GameStubRows : public ::testing::TestWithParam<ScriptStubProbe> {
protected:
    void SetUp() override { GameDefaults::Set(kInvalidInstance, kDefaultWord, 0); }
    void TearDown() override { GameDefaults::Reset(); }
};

TEST_P(GameStubRows, pushReadBackAndFallBackAsTheirRowSays)
{
    CheckStubRow(GetParam(), kInvalidInstance, kDefaultWord);
}

INSTANTIATE_TEST_SUITE_P(All, GameStubRows,
                         ::testing::ValuesIn(GameScriptStubProbes().begin(), GameScriptStubProbes().end()),
                         [](const ::testing::TestParamInfo<ScriptStubProbe>& info) {
                             // GoogleTest builds the test's name from this, so a row's name must
                             // be unique and made of letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

// Holds the id list and the probe table to the same length: a call id added without a probe, or a
// probe without an id, fails here.
TEST(GameStubTable, everyRowHasAStub)
{
    // 0x019D0077 and 0x06910007 copy their maps out as the other map-returning stubs do.
    EXPECT_EQ(kGameScriptCallCount, GameScriptStubProbes().size());
}

TEST(GameStubScalars, aDoubleResultIsReadLowWordFirstAndZeroWhenTheCallFails)
{
    ScriptCallRecorder recorder;
    // -2.75e10 has the bits 0xC2199C82CC000000, so the first result carries 0xCC000000 and the
    // second 0xC2199C82. Neither word is zero and the two differ, so reading them in the wrong
    // order would give another number.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(-2.75e10);
    recorder.results = {InterpValue::Make(static_cast<std::uint32_t>(bits), InterpTag::Double),
                        InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), InterpTag::Double)};
    EXPECT_EQ(-2.75e10, InvokeScript_07A6_0057());
    recorder.status = RunStatus::Failed;
    // The two result words have not been touched since the first call; the status alone turns the
    // result into 0.0.
    EXPECT_EQ(0.0, InvokeScript_07A6_0057());
}

TEST(GameStubScalars, aBoolVariableBecomesTrueForAnyNonZeroWord)
{
    ScriptCallRecorder recorder;
    recorder.variableSlots = 1;
    // 7 rather than 1, so that a stub comparing the word with 1 instead of with 0 would fail.
    recorder.editVariables = [](InterpValue* vars) { vars[0] = InterpValue::MakeInt(7); };
    recorder.results = {InterpValue::MakeInt(1)};
    bool flag = false;
    EXPECT_TRUE(InvokeScript_017A_013F(3, flag));
    EXPECT_TRUE(flag);
    recorder.status = RunStatus::Suspended;
    // Set back to false, because a variable copied back after a suspended run would show as true.
    flag = false;
    EXPECT_FALSE(InvokeScript_017A_013F(3, flag));
    EXPECT_FALSE(flag);
}

// For stubs whose arguments or results are objects. Such a value crosses as a handle into the
// ReferenceTable, so these tests need the base fixture's interpreter, the sequence and container
// descriptors registered here, and a hosted entity for the stubs that take one.
class GameStubObjects : public engine_values_test::EngineValueGraphFixture {
protected:
    void RegisterTypes() override
    {
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
    }
    void SetUp() override
    {
        EngineValueGraphFixture::SetUp();
        // The entity is hosted on the recorder's runtime, so calls made on it end up in the
        // recorder too. It can be built only now, after the base fixture is set up.
        hosted.emplace(recorder.Runtime());
        host = hosted->host;
    }
    // Makes the next calls return one object: the value is put into a script object, the object
    // into the reference table, and its handle becomes the only result, replacing whatever results
    // were set before. The id decides how the value is read, so it has to belong to T, such as 160
    // for a Position or 199 for a StringInfo.
    template <class T> void ScriptReturns(std::uint32_t typeId, const T& value)
    {
        recorder.results = {
            InterpValue::MakeHandle(ReferenceTable::Instance().Add(InterpCreateObject(typeId, &value)))};
    }
    // Declared before the hosted entity, which is built on its runtime. Members are destroyed in
    // reverse order, so the recorder outlives the entity.
    ScriptCallRecorder recorder;
    std::optional<HostedEntity> hosted;
    FakeScriptHost* host = nullptr;
};

TEST_F(GameStubObjects, aStringInfoResultIsCopiedOutOrEmptyForTheNullHandle)
{
    StringInfo text;
    text.SetRawLiteral(RefWString(u"seven"));
    ScriptReturns(199, text);
    EXPECT_TRUE(InvokeScript_0194_0005(7) == text);
    // The run still counts as finished here; only the handle is null, and the stub answers it with
    // a default StringInfo.
    recorder.results = {InterpValue::MakeHandle(kNullScriptHandle)};
    EXPECT_TRUE(InvokeScript_0194_0005(7) == StringInfo());
    recorder.status = RunStatus::Suspended;
    // A live handle is offered again in place of the null one, so the empty text below can come
    // only from the suspended status.
    ScriptReturns(199, text);
    EXPECT_TRUE(InvokeScript_0194_0005(7) == StringInfo());
}

// This stub returns the run status itself and hands the text back through its parameter, so a
// caller has to look at the status to know whether the parameter was written.
TEST_F(GameStubObjects, aStringInfoOutputIsWrittenOnlyAfterAFinishedCall)
{
    StringInfo text;
    text.SetRawLiteral(RefWString(u"name"));
    ScriptReturns(199, text);
    StringInfo out;
    EXPECT_EQ(RunStatus::Finished, InvokeScript_0199_0003(hosted->entity.get(), out));
    EXPECT_TRUE(out == text);
    StringInfo kept;
    kept.SetRawLiteral(RefWString(u"kept"));
    // Copied before the call, so that the text can be compared with what it was and not with
    // itself.
    const StringInfo before = kept;
    recorder.status = RunStatus::Failed;
    EXPECT_EQ(RunStatus::Failed, InvokeScript_0199_0003(hosted->entity.get(), kept));
    EXPECT_TRUE(kept == before);
}

TEST_F(GameStubObjects, positionWideStringAndPropertyValueResults)
{
    // Two fields are set, so this position cannot be mistaken for the Position() expected after a
    // failed run.
    Position where;
    where.region = 4;
    where.blockX = 10;
    ScriptReturns(160, where);
    EXPECT_TRUE(InvokeScript_00F8_002E(1) == where);
    recorder.status = RunStatus::Failed;
    EXPECT_TRUE(InvokeScript_00F8_002E(1) == Position());

    recorder.status = RunStatus::Finished;
    const InterpString text{RefWString(u"label")};
    ScriptReturns(225, text);
    EXPECT_EQ(u"label", std::u16string(InvokeScript_09E7_0061().GetView()));
    // A handle of another type is not read as a text.
    ScriptReturns(160, where);
    // The run finished and the handle is live, but it names type 160 and not 225. The stub
    // compares the type before it reads, and gives an empty text instead of taking a Position's
    // bytes for a string.
    EXPECT_TRUE(InvokeScript_09E7_0061().GetView().empty());

    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(InvokeScript_019C_0001(hosted->entity.get()).IsBound());
}

// Traces one container both ways. The native {1, 2} is wrapped in an object of type 17 before the
// call; the edit sees a count of 2 and swaps in the handle of an object holding {9}; after the run
// the native buffer is {9}, replaced and not appended to.
TEST_F(GameStubObjects, aContainerVariableIsFilledForTheScriptAndCopiedBack)
{
    Buffer<std::uint32_t> words;
    words.PushBack(1);
    words.PushBack(2);
    WordBuffer answer;
    answer.values.PushBack(9);
    const ScriptHandle answerHandle = ReferenceTable::Instance().Add(InterpCreateObject(17, &answer));
    recorder.variableSlots = 1;
    recorder.results = {InterpValue::MakeInt(1)};
    std::uint32_t seenCount = 0;
    recorder.editVariables = [&](InterpValue* variables) {
        // The variable arrives as a handle. The payload is an untyped pointer, so the object is
        // looked up and its type id compared before the cast; a wrong type leaves seenCount at 0
        // and fails the check below.
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(variables[0].value));
        if (o != nullptr && o->typeId == 17) seenCount = static_cast<const WordBuffer*>(o->payload)->values.Count();
        variables[0] = InterpValue::MakeHandle(answerHandle);
    };
    EXPECT_TRUE(InvokeScript_01CC_0001(5, words));
    EXPECT_EQ(2u, seenCount);
    ASSERT_EQ(1u, words.Count());
    EXPECT_EQ(9u, words[0]);

    // A handle of another type leaves the native container as it was.
    const Position notWords;
    const ScriptHandle other = ReferenceTable::Instance().Add(InterpCreateObject(160, &notWords));
    recorder.editVariables = [other](InterpValue* variables) { variables[0] = InterpValue::MakeHandle(other); };
    // The return value comes from the result word, which is still 1, and not from the variable.
    // The call therefore succeeds although nothing could be copied back.
    EXPECT_TRUE(InvokeScript_01CC_0001(5, words));
    ASSERT_EQ(1u, words.Count());
}

TEST_F(GameStubObjects, aKeySetResultIsCopiedOutAndEmptyOnFailure)
{
    InterpHashSet18 answer;
    answer.InsertUnique(4);
    answer.InsertUnique(8);
    ScriptReturns(18, answer);
    const WordKeySet keys = InvokeScript_0BE4_0005();
    EXPECT_EQ(2u, keys.Count());
    EXPECT_TRUE(keys.Contains(8));
    recorder.status = RunStatus::Failed;
    ScriptReturns(18, answer);
    // Another stub with the same kind of result. It is offered a live set, so it is the failed
    // status that makes the answer empty.
    EXPECT_TRUE(InvokeScript_01CC_002B().IsEmpty());
    // A handle of another type gives the empty set as well.
    recorder.status = RunStatus::Finished;
    const Position notASet;
    ScriptReturns(160, notASet);
    EXPECT_TRUE(InvokeScript_0BE4_0005().IsEmpty());
}

TEST_F(GameStubObjects, aMapOfBitSetsResultKeepsItsKeysAndCopiesOnlyBitSets)
{
    // Bit 33 lies past the first 32 bits, so a copy that carried one word only would lose it. The
    // size of 40 is checked as well, since it cannot be told from the set bits.
    BitSet bits(40);
    ASSERT_TRUE(bits.SetBit(33, true));
    const Position notBits;
    InterpHashMap35 answer;
    // Only the entry under 7 can cross: 8 names a Position and 9 holds the null handle. A bad
    // entry is dropped by itself and does not spoil the rest of the map, so one entry of three is
    // left.
    answer.InsertUnique(7, ReferenceTable::Instance().Add(InterpCreateObject(57, &bits)));
    answer.InsertUnique(8, ReferenceTable::Instance().Add(InterpCreateObject(160, &notBits)));
    answer.InsertUnique(9, kNullScriptHandle);
    ScriptReturns(35, answer);
    const auto groups = InvokeScript_0D8E_001E();
    ASSERT_EQ(1u, groups.Count());
    const BitSet* copied = groups.FindValue(7);
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(40u, copied->BitCount());
    EXPECT_TRUE(copied->Test(33));
    EXPECT_FALSE(copied->Test(32));
    recorder.status = RunStatus::Failed;
    ScriptReturns(35, answer);
    EXPECT_TRUE(InvokeScript_0D8E_001E().IsEmpty());
}

// Three cases for one stub: a finished run with a type 17 object gives a native copy in the same
// order, while a failed run, or a finished one with an object of type 160, gives an empty buffer.
// The caller cannot tell the last two from a script that answered with no words.
TEST_F(GameStubObjects, aWordBufferResultIsCopiedOutAndEmptyOnFailure)
{
    WordBuffer answer;
    answer.values.PushBack(5);
    answer.values.PushBack(6);
    ScriptReturns(17, answer);
    const Buffer<std::uint32_t> words = InvokeScript_0125_0041(3);
    ASSERT_EQ(2u, words.Count());
    EXPECT_EQ(6u, words[1]);
    recorder.status = RunStatus::Failed;
    ScriptReturns(17, answer);
    EXPECT_EQ(0u, InvokeScript_0125_0041(3).Count());
    recorder.status = RunStatus::Finished;
    const Position notWords;
    ScriptReturns(160, notWords);
    EXPECT_EQ(0u, InvokeScript_0125_0041(3).Count());
}

TEST_F(GameStubObjects, aStringVariableTakesTheScriptsTextOnlyWhenTheCallFinished)
{
    const RefWString answer(u"answer");
    const ScriptHandle answerHandle = ReferenceTable::Instance().Add(InterpCreateObject(225, &answer));
    recorder.variableSlots = 1;
    recorder.results = {InterpValue::MakeInt(1)};
    recorder.editVariables = [answerHandle](InterpValue* variables) {
        variables[0] = InterpValue::MakeHandle(answerHandle);
    };
    RefWString text(u"question");
    EXPECT_TRUE(InvokeScript_0102_0070(0x100000002ull, text));
    EXPECT_EQ(u"answer", std::u16string(text.GetView()));
    // The first call left "answer" here. Without this the failed call could not be seen to leave
    // the text alone.
    text = RefWString(u"question");
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(InvokeScript_0102_0070(0x100000002ull, text));
    EXPECT_EQ(u"question", std::u16string(text.GetView()));
}

TEST_F(GameStubObjects, aHandleArrayVariableTakesBackOnlyLiveObjectsOfItsType)
{
    StringInfo a;
    a.SetRawLiteral(RefWString(u"a"));
    StringInfo b;
    b.SetRawLiteral(RefWString(u"b"));
    Buffer<StringInfo> first;
    first.PushBack(a);
    Buffer<StringInfo> second;
    const Position notText;
    // Three elements, of which one can come back: the text b. The null handle and the Position are
    // skipped, so each native list ends with a single element and holds no gap for the other two.
    HandleBuffer answer;
    answer.values.PushBack(ReferenceTable::Instance().Add(InterpCreateObject(199, &b)));
    answer.values.PushBack(kNullScriptHandle);
    answer.values.PushBack(ReferenceTable::Instance().Add(InterpCreateObject(160, &notText)));
    const ScriptHandle answerHandle = ReferenceTable::Instance().Add(InterpCreateObject(176, &answer));
    recorder.variableSlots = 2;
    recorder.results = {InterpValue::MakeInt(1)};
    std::uint32_t seenCount = 0;
    recorder.editVariables = [&](InterpValue* variables) {
        // Slot 1 holds the list made from `first`: it counts 1, and the empty `second` would count
        // 0. The slots thus run in the reverse order of the stub's two list arguments.
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(variables[1].value));
        if (o != nullptr && o->typeId == 176) seenCount = static_cast<const HandleBuffer*>(o->payload)->values.Count();
        variables[0] = InterpValue::MakeHandle(answerHandle);
        // Both slots name the same object, yet each native list gets its own copy of b below.
        // `first` had one element before and `second` none, and they end alike because the old
        // contents are replaced.
        variables[1] = InterpValue::MakeHandle(answerHandle);
    };
    EXPECT_TRUE(InvokeEntityScript_011F_00F3(hosted->entity.get(), 5, first, second));
    EXPECT_EQ(1u, seenCount);
    ASSERT_EQ(1u, first.Count());
    EXPECT_TRUE(first[0] == b);
    ASSERT_EQ(1u, second.Count());
    EXPECT_TRUE(second[0] == b);
}

TEST_F(GameStubObjects, aHandleMapVariableKeepsItsKeysAndTakesBackOnlyObjectsOfItsType)
{
    StringInfo a;
    a.SetRawLiteral(RefWString(u"a"));
    StringInfo b;
    b.SetRawLiteral(RefWString(u"b"));
    HashTable<HashMapNode<std::uint64_t, StringInfo>> texts;
    texts.Insert(7, a);
    const Position notText;
    InterpHashMap117 answer;
    // This key needs more than 32 bits, so finding it again below shows that keys cross whole. The
    // entry under 9 names a Position and is dropped, and the native entry under 7 is gone because
    // the answer replaces the map.
    answer.InsertUnique(0x0200000000000005ull, ReferenceTable::Instance().Add(InterpCreateObject(199, &b)));
    answer.InsertUnique(9, ReferenceTable::Instance().Add(InterpCreateObject(160, &notText)));
    const ScriptHandle answerHandle = ReferenceTable::Instance().Add(InterpCreateObject(117, &answer));
    recorder.variableSlots = 1;
    std::uint32_t seenCount = 0;
    recorder.editVariables = [&](InterpValue* variables) {
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(variables[0].value));
        if (o != nullptr && o->typeId == 117) seenCount = static_cast<const InterpHashMap117*>(o->payload)->Count();
        variables[0] = InterpValue::MakeHandle(answerHandle);
    };
    EXPECT_EQ(RunStatus::Finished, InvokeScript_0A43_0006(1, texts));
    EXPECT_EQ(1u, seenCount);
    ASSERT_EQ(1u, texts.Count());
    StringInfo back;
    ASSERT_TRUE(texts.Get(0x0200000000000005ull, back));
    EXPECT_TRUE(back == b);

    // A failed run leaves the map as the script got it back the last time.
    recorder.status = RunStatus::Failed;
    EXPECT_EQ(RunStatus::Failed, InvokeScript_0A43_0006(1, texts));
    EXPECT_EQ(1u, texts.Count());
}

// Neither half of an entry crosses as it is: a Position key becomes a handle to a type 160 object,
// and a float value becomes the word with the same bits. The edit undoes both by hand to see what
// the stub built, then answers with a map made in the same way.
TEST_F(GameStubObjects, aPositionMapVariableCrossesWithPositionKeysAndFloatValues)
{
    Position place;
    place.region = 1;
    place.blockX = 2;
    place.blockY = 3;
    place.cell = 1;
    PositionHashMap<float> places;
    places.Insert(place, 0.5f);
    // Differs from the first key in one field only, so finding it below shows that the returned
    // key was rebuilt from the script's object and not kept from the old map.
    Position other = place;
    other.blockX = 9;
    InterpHashMap3261 answer;
    answer.InsertUnique(InterpHandleKey(ReferenceTable::Instance().Add(InterpCreateObject(160, &other))),
                        std::bit_cast<std::uint32_t>(4.25f));
    const ScriptHandle answerHandle = ReferenceTable::Instance().Add(InterpCreateObject(3261, &answer));
    recorder.variableSlots = 1;
    recorder.results = {InterpValue::MakeInt(1)};
    float seenValue = 0.0f;
    std::uint8_t seenBlock = 0;
    recorder.editVariables = [&](InterpValue* variables) {
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(variables[0].value));
        if (o != nullptr && o->typeId == 3261) {
            const auto* map = static_cast<const InterpHashMap3261*>(o->payload);
            if (map->Count() == 1) {
                const auto it = map->Core().Begin();
                seenValue = std::bit_cast<float>(it->value);
                // The key is itself a handle and takes a second lookup, with its own checks for a
                // dead handle and for the type.
                const ScriptObject* key = ReferenceTable::Instance().Lookup(it->key.handle);
                if (key != nullptr && key->typeId == 160)
                    seenBlock = static_cast<const Position*>(key->payload)->blockX;
            }
        }
        variables[0] = InterpValue::MakeHandle(answerHandle);
    };
    EXPECT_TRUE(InvokeScript_011F_007D(6, places));
    EXPECT_EQ(0.5f, seenValue);
    EXPECT_EQ(2u, seenBlock);
    ASSERT_EQ(1u, places.Count());
    ASSERT_NE(nullptr, places.FindValue(other));
    EXPECT_EQ(4.25f, *places.FindValue(other));

    // A suspended run leaves the map as it was.
    recorder.status = RunStatus::Suspended;
    EXPECT_FALSE(InvokeScript_011F_007D(6, places));
    ASSERT_EQ(1u, places.Count());
    EXPECT_NE(nullptr, places.FindValue(other));
}

TEST_F(GameStubObjects, aSavedStateBlobGoesToTheScriptItselfAndNoneAsTheNullHandle)
{
    auto* blob = new ScriptStateBlob();
    const void* seen = nullptr;
    std::uint32_t seenType = 0;
    InterpValue first{};
    // Runs while the call is under way, when the pushed values can still be looked up. The
    // captured variables hold what was seen, so that the checks can follow after the stub has
    // returned.
    recorder.duringCall = [&] {
        // A failed ASSERT leaves only this lambda, not the test. It guards the read of pushed[0],
        // which must not happen on an empty list.
        ASSERT_FALSE(recorder.pushed.empty());
        first = recorder.pushed[0]; // pushed last declared first
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(first.value));
        if (o != nullptr) {
            seen = o->payload;
            seenType = o->typeId;
        }
    };
    EXPECT_EQ(RunStatus::Finished, InvokeEntityScript_01B6_0002(hosted->entity.get(), 4, blob));
    EXPECT_EQ(blob, seen) << "the script works on the blob, not a copy";
    EXPECT_EQ(142u, seenType);
    blob->Release(); // the script's value keeps the blob until the table lets it go

    // No blob does not mean no argument: a value is still pushed, with the Handle tag and the null
    // handle in it. `first` is overwritten by this second call, while `seen` and `seenType` keep
    // what the first one left.
    EXPECT_EQ(RunStatus::Finished, InvokeEntityScript_01B6_0002(hosted->entity.get(), 4, nullptr));
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Handle), first.tag);
    EXPECT_EQ(static_cast<std::uint32_t>(kNullScriptHandle), first.value);
}

TEST_F(GameStubObjects, aWordMapVariableIsFilledForTheEntityScriptAndCopiedBack)
{
    WordMap limits;
    limits.Set(0x10000001, 3);
    // The answer has a key the native map lacks, and lacks the one it has. A count of 1 with only
    // 0x10000002 in it shows a replacement; a merge would leave two entries.
    InterpHashMap11 answer;
    answer.InsertUnique(0x10000002, 7);
    const ScriptHandle answerHandle = ReferenceTable::Instance().Add(InterpCreateObject(11, &answer));
    recorder.variableSlots = 1;
    recorder.results = {InterpValue::MakeInt(1)};
    std::uint32_t seen = 0;
    recorder.editVariables = [&](InterpValue* variables) {
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(variables[0].value));
        if (o != nullptr && o->typeId == 11) seen = static_cast<const InterpHashMap11*>(o->payload)->Count();
        variables[0] = InterpValue::MakeHandle(answerHandle);
    };
    EXPECT_TRUE(InvokeScript_01CE_0053(hosted->entity.get(), limits));
    EXPECT_EQ(1u, seen);
    EXPECT_EQ(1u, limits.Count());
    EXPECT_EQ(7u, *limits.FindValue(0x10000002));
}

// The interpreter started with the game's value types too, so game records can travel.
using gamescriptglue_test::GameRecordTypes;

// Adds the game's own value types to the object tests. The game descriptors are contributed on top
// of the engine's, and ValueTypes hands the interpreter a provider whose highest id is the game's,
// so that ids such as 422 and 2397 have a place in its table.
class GameStubRecords : public GameStubObjects {
protected:
    void RegisterTypes() override
    {
        GameStubObjects::RegisterTypes();
        RegisterGameValueDescriptors();
    }
    ValueTypeRegistrar* ValueTypes() override { return &gameTypes; }
    void TearDown() override
    {
        // The contribution list is shared by all tests. It is emptied last, after the base fixture
        // has been torn down, so that the next test starts with nothing contributed.
        GameStubObjects::TearDown();
        GameValueTypeContributions().ResetForTesting();
    }
    // Held by value in the fixture: its AddRef and Release only return 1 and never delete, so the
    // interpreter may release it as it likes.
    GameRecordTypes gameTypes;
};

TEST_F(GameStubRecords, aLinkedObjectRecordGoesToTheScriptAndTheAnswerIsCopiedBack)
{
    LinkedObjectRecord record;
    record.word1 = 4;
    record.tableA.Set(1, 5);
    LinkedObjectRecord answer;
    answer.object = 0x0200000000000009ull;
    answer.word8 = 8;
    answer.list.PushBack(3);
    const ScriptHandle answerHandle = ReferenceTable::Instance().Add(InterpCreateObject(2397, &answer));
    recorder.variableSlots = 1;
    recorder.results = {InterpValue::MakeInt(1)};
    std::uint32_t seenWord = 0;
    std::uint32_t seenEntry = 0;
    recorder.editVariables = [&](InterpValue* variables) {
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(variables[0].value));
        if (o != nullptr && o->typeId == 2397) {
            const auto* seen = static_cast<const LinkedObjectRecord*>(o->payload);
            seenWord = seen->word1;
            seen->tableA.Get(1, seenEntry);
        }
        variables[0] = InterpValue::MakeHandle(answerHandle);
    };
    // The answer replaces the record whole. word1 goes from 4 to the answer's 0 and tableA from
    // one entry to none, while object, word8 and the list take the values that were set on the
    // answer.
    EXPECT_TRUE(InvokeScript_0843_00A1(hosted->entity.get(), 0x0200000000000009ull, record));
    EXPECT_EQ(4u, seenWord);
    EXPECT_EQ(5u, seenEntry);
    EXPECT_EQ(answer.object, record.object);
    EXPECT_EQ(0u, record.word1);
    EXPECT_EQ(0u, record.tableA.Count());
    EXPECT_EQ(8u, record.word8);
    ASSERT_EQ(1u, record.list.Count());
    EXPECT_EQ(3u, *record.list.begin());

    // A failed run, or no entity, leaves the record as it was.
    record.word1 = 6;
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(InvokeScript_0843_00A1(hosted->entity.get(), 1, record));
    EXPECT_FALSE(InvokeScript_0843_00A1(nullptr, 1, record));
    EXPECT_EQ(6u, record.word1);
    EXPECT_EQ(1u, record.list.Count());
}

// A message is not copied like the records above: the script gets the very object. The count of 2
// during the call is the test's reference from the creation plus the one held by the script's
// value, so the caller may release its own once the stub has returned.
TEST_F(GameStubRecords, aRequestGoesToTheScriptItselfWithAReferenceOfItsOwn)
{
    auto* request = new ClientRequestMessage();
    recorder.results = {InterpValue::MakeInt(7)};
    const ClientRequestMessage* seen = nullptr;
    std::int32_t referencesDuringCall = 0;
    recorder.duringCall = [&] {
        ASSERT_FALSE(recorder.pushed.empty());
        const ScriptObject* o = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(recorder.pushed[0].value));
        if (o != nullptr && o->typeId == 422) seen = static_cast<const ClientRequestMessage*>(o->payload);
        referencesDuringCall = request->GetRefCount();
    };
    EXPECT_EQ(7u, InvokeScript_018A_0017(*request));
    EXPECT_EQ(request, seen) << "the script works on the request, not a copy";
    EXPECT_EQ(2, referencesDuringCall) << "the script's value holds a reference of its own";
    request->Release(); // the script's value keeps the request until the table lets it go
}

TEST(GameStubFuzzSeeds, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    // The test writes files, so in an ordinary run it is skipped; it acts only when the variable
    // names a folder.
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    // A call: stub byte (stub + 27 x variable slots), status, result count, then 5-byte slots
    // (tag, little-endian word; tag 0xFF picks a live object) for the results and eight variables.
    const auto pick = [](std::uint8_t stub, std::uint8_t slots) {
        return static_cast<std::uint8_t>(stub + 27 * slots);
    };
    struct Slot {
        std::uint8_t tag;
        std::uint32_t word;
    };
    const auto call = [](std::vector<std::uint8_t>& bytes, std::uint8_t which, std::uint8_t status,
                         const std::vector<Slot>& results, const std::vector<Slot>& variables) {
        bytes.push_back(which);
        bytes.push_back(status);
        bytes.push_back(static_cast<std::uint8_t>(results.size()));
        std::vector<Slot> all = results;
        all.insert(all.end(), variables.begin(), variables.end());
        // Pads the list to the results plus exactly eight variables, so a reader can find the end
        // of a call from its result count alone. A call with one result takes 3 + 9 * 5 = 48
        // bytes, one without results 3 + 8 * 5 = 43.
        all.resize(results.size() + 8, Slot{2, 0});
        // The low byte goes first whatever machine writes the seed: 0x3FF80000 becomes 00 00 F8
        // 3F.
        for (const Slot& s : all) {
            bytes.push_back(s.tag);
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(s.word >> (8 * i)));
        }
    };
    const auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps a byte of value 10 from being changed on Windows. The folder has to
        // exist already, since fopen makes the file but not its folder.
        std::FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    std::vector<std::uint8_t> objects;
    // Several calls go into one buffer and so into one file; as each tells its own length, they
    // simply follow one another.
    call(objects, 0, 1, {{0xFF, 0}}, {});        // a StringInfo result naming a live StringInfo
    call(objects, 1, 1, {{0xFF, 2}}, {});        // a text result naming a Position
    call(objects, 2, 1, {{1, 0xFFFFFFFFu}}, {}); // a Position result of the null handle
    write("object_results", objects);
    std::vector<std::uint8_t> inouts;
    call(inouts, pick(4, 5), 1, {{2, 1}}, {{2, 9}, {2, 8}, {0xFF, 0}, {2, 7}, {2, 6}});
    call(inouts, pick(6, 1), 1, {{2, 1}}, {{0xFF, 4}}); // a word array comes back
    call(inouts, pick(7, 1), 1, {{2, 1}}, {{0xFF, 1}}); // a text where a list belongs
    write("inout_values", inouts);
    std::vector<std::uint8_t> statuses;
    call(statuses, pick(5, 8), 2, {}, {});
    call(statuses, pick(10, 1), 3, {}, {});
    // The plain 11 is the same as pick(11, 0): stub 11 with no variable slots.
    call(statuses, 11, 1, {}, {}); // a finished call that left nothing
    write("statuses", statuses);
    // Live objects: 0 a StringInfo, 2 a Position, 3 a PropertyValue, 4 a word buffer, 6 a handle buffer.
    std::vector<std::uint8_t> kinds;
    // The first two slots form one double, 0 below 0x3FF80000, which is 1.5.
    call(kinds, pick(14, 3), 1, {{2, 1}}, {{131, 0}, {131, 0x3FF80000u}, {3, 0x40200000u}}); // a double, low word first
    call(kinds, pick(15, 1), 1, {{2, 1}}, {{2, 7}}); // any non-zero word is true
    call(kinds, pick(16, 0), 3, {}, {});             // nothing to read after a failed run
    // The same word order as above, but in the results: 0 below 0x40000000 is 2.0.
    call(kinds, pick(17, 0), 1, {{131, 0}, {131, 0x40000000u}}, {});
    call(kinds, pick(18, 1), 1, {{2, 1}}, {{0xFF, 3}}); // a handle list of the wrong elements
    call(kinds, pick(19, 1), 1, {{2, 1}}, {{0xFF, 0}}); // a text variable given a StringInfo
    call(kinds, pick(20, 0), 1, {{0xFF, 4}}, {});       // a word buffer result
    call(kinds, pick(21, 2), 1, {{2, 1}}, {{2, 5}, {0xFF, 2}});
    call(kinds, pick(22, 2), 2, {}, {{2, 5}, {0xFF, 6}});
    call(kinds, pick(23, 0), 1, {{2, 1}}, {});
    call(kinds, pick(24, 0), 2, {}, {}); // kept, not closed as done
    write("scalar_and_handle_kinds", kinds);
    // Live objects: 11 a position-keyed map, 12 a handle map, 13 a bit set.
    std::vector<std::uint8_t> maps;
    call(maps, pick(25, 1), 1, {{2, 1}}, {{0xFF, 11}}); // a position map comes back
    // Stub and status match the call above and only the object differs, so this seed leads to the
    // type check and not to another stub.
    call(maps, pick(25, 1), 1, {{2, 1}}, {{0xFF, 12}}); // a map of another type where it belongs
    call(maps, pick(25, 1), 2, {}, {{0xFF, 11}});       // suspended: the map stays
    call(maps, pick(26, 0), 1, {{0xFF, 12}}, {});       // a handle map of bit sets
    call(maps, pick(26, 0), 1, {{0xFF, 13}}, {});       // a bit set where the map belongs
    write("position_and_bitset_maps", maps);
}

} // namespace
