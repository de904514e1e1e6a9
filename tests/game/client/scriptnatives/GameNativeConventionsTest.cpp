// The record id natives and the static utility natives, called through the game native table.
#include "game/client/scriptnatives/GameNativeConventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptnatives/GameNativeCallFixture.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace game_native_test;

// Drives the record id natives and the static utility natives: a payload is bound to a handle, a
// native is called by its id with typed slots, and the test reads the result slots and the payload
// behind the handle. A refused call is a different outcome from an answer of 0, and the tests keep
// the two apart. The record id types and the property fallback query live outside the fixture, so
// set-up, tear-down or the test body puts them back. Some helpers are also called directly,
// without a native call.
class GameConventionNatives : public GameNativeCall {
public:
    void SetUp() override
    {
        GameNativeCall::SetUp();
        // Registered id types outlive a single test. A type left over from an earlier one would
        // let 3599 be served before the test registers it.
        ResetGameRecordIdTypesForTesting();
        ASSERT_EQ(0u, RegisterGameConventionNatives());
    }
    void TearDown() override
    {
        ResetGameRecordIdTypesForTesting();
        GameNativeCall::TearDown();
    }
    // The handle refers to the caller's own string, so the string must outlive the calls that use
    // it, and a test can read the native's output straight from it.
    ScriptHandle BindString(ScriptHandle h, InterpString& s) { return Bind(h, &s, 225); }
};

TEST_F(GameConventionNatives, theIdSetterAndGetterReachTheRecordIdOfARegisteredType)
{
    Recipe recipe;
    Bind(1, &recipe, 289);
    // The setter takes the receiver first, then the id, and leaves no result slot; the change
    // shows in the bound record.
    ExpectReturned(Call(0x01210002, {Handle(1), Int(1234)}), 0);
    EXPECT_EQ(1234u, recipe.id);
    ExpectReturned(Call(0x01210001, {Handle(1)}), 1);
    EXPECT_EQ(1234, Result().AsInt());
    EXPECT_EQ(InterpTag::Int, Result().Tag());
}

TEST_F(GameConventionNatives, aRecordDerivedFromTheBaseIsServedOnceItsTypeIsRegistered)
{
    struct Derived : GameDataRecord {
        float other = 0;
    } record;
    // A value type whose record has no id convention of its own.
    Bind(2, &record, 3599);
    // The payload does derive from GameDataRecord, yet the call is refused: the handler goes by
    // the registered value type, not by the C++ base class.
    EXPECT_TRUE(Refused(Call(0x08EB0001, {Handle(2)})));
    ASSERT_TRUE(RegisterGameRecordIdType(3599, &GameDataRecordIdWord<Derived>));
    ExpectReturned(Call(0x08EB0002, {Handle(2), Int(-7)}), 0);
    // The signed slot value is kept bit for bit, so -7 reads back as the unsigned id 0xFFFFFFF9.
    EXPECT_EQ(static_cast<std::uint32_t>(-7), record.GetID());
}

TEST_F(GameConventionNatives, theIdNativesRefuseAnUnresolvedReceiverAShortCallAndAnUnknownType)
{
    Recipe recipe;
    // A bare word bound under a type without an id convention. If the setter wrote through it, the
    // 5 would change.
    std::uint32_t notARecord = 5;
    Bind(1, &recipe, 289);
    Bind(3, &notARecord, 300);
    EXPECT_TRUE(Refused(Call(0x01210002, {Handle(-1), Int(9)})));
    EXPECT_TRUE(Refused(Call(0x01210002, {Handle(3), Int(9)})));
    // The last argument reports one passed slot where the setter needs two, so the id must not be
    // read.
    EXPECT_TRUE(Refused(Call(0x01210002, {Handle(1), Int(9)}, 1)));
    EXPECT_EQ(5u, notARecord);
}

TEST_F(GameConventionNatives, everyIdNativeIsBoundToTheSharedHandler)
{
    // Comparing handler addresses catches an id in the list that is left unbound or bound to
    // another function, without needing a record of each type.
    for (const NativeId id : kGameRecordIdGetters) EXPECT_EQ(&GameDataRecordGetID, HandlerOf(id)) << std::hex << id;
    for (const NativeId id : kGameRecordIdSetters) EXPECT_EQ(&GameDataRecordSetID, HandlerOf(id)) << std::hex << id;
}

TEST_F(GameConventionNatives, atanhFollowsItsStepsAtTheEdges)
{
    struct Case {
        double x;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // At 1 and -1 the result is infinite. For 1e-10 the cubic term is about 3e-31, too small to
    // alter a double, so x itself comes back. For 0.5 the formula gives 0.5 * ln(1.5 / 0.5), which
    // is 0.5 * ln 3.
    for (const Case c : {Case{1.0, inf}, Case{-1.0, -inf}, Case{1e-10, 1e-10}, Case{0.5, 0.5 * std::log(3.0)}}) {
        ExpectReturned(Call(0x018F0001, Wide(DoubleToBits(c.x), InterpTag::Double)), 2);
        EXPECT_EQ(c.expected, BitsToDouble(Result64())) << c.x;
        EXPECT_EQ(InterpTag::Double, Result().Tag());
    }
    // An input outside [-1, 1] is still answered, with NaN in the two result slots, and is not
    // refused.
    ExpectReturned(Call(0x018F0001, Wide(DoubleToBits(2.0), InterpTag::Double)), 2);
    EXPECT_TRUE(std::isnan(BitsToDouble(Result64())));
    EXPECT_TRUE(std::isnan(AtanhFloat(std::numeric_limits<float>::quiet_NaN())));

    ExpectReturned(Call(0x018F0002, {Float(1.0f)}), 1);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), Result().AsFloat());
    // Between sqrt(eps) and its square root the cubic term is used.
    const float x = 0.001f;
    // For float, eps is about 1.19e-7, its square root about 0.000345 and the root of that about
    // 0.0186, so 0.001 falls in this range. The cubic term adds about 3.3e-10.
    EXPECT_FLOAT_EQ(x + x * x * x / 3.0f, AtanhFloat(x));
}

TEST_F(GameConventionNatives, bitCountsOfBothWidths)
{
    // The upper half contributes 32 set bits and the lower half 1, which makes 33; a count that
    // dropped either half would show here.
    ExpectReturned(Call(0x018F0004, Wide(0xFFFFFFFF00000001ull)), 1);
    EXPECT_EQ(33, Result().AsInt());
    ExpectReturned(Call(0x018F0003, {Word(0xF0F0F0F0u)}), 1);
    EXPECT_EQ(16, Result().AsInt());
    // The direct form takes the two 32-bit halves as separate arguments.
    EXPECT_EQ(64, CountBits64(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(0, CountBits64(0, 0));
}

TEST_F(GameConventionNatives, instanceIdFlagTestsNeedKindTwo)
{
    struct Case {
        NativeId id;
        std::uint64_t value;
        bool expected;
    };
    // The leading byte 02 is the kind and the third byte holds the flags. The value starting
    // 0x030005 has flag 04 set, which 0x01AA0005 accepts under kind two, but its kind is three, so
    // the answer is false.
    const Case cases[] = {
        {0x01AA0001, 0x0200010000000000ull, true},  {0x01AA0002, 0x0200010000000000ull, false},
        {0x01AA0002, 0x0200020000000000ull, true},  {0x01AA0003, 0x0200040000000000ull, true},
        {0x01AA0005, 0x0200040000000000ull, true},  {0x01AA0005, 0x0300050000000000ull, false},
        {0x01AA0006, 0x0200080000000000ull, true},  {0x01AA0007, 0x0200020000000000ull, false},
        {0x01AA0007, 0x0200080000000000ull, true},
    };
    for (const Case& c : cases) {
        ExpectReturned(Call(c.id, Wide(c.value)), 1);
        EXPECT_EQ(c.expected ? 1 : 0, Result().AsInt()) << std::hex << c.id << ' ' << c.value;
    }
}

TEST_F(GameConventionNatives, nameNormalisationTrimsFoldsBlanksAndCasesLetters)
{
    InterpString source{RefWString(u"  hELLO   wORLD ")};
    InterpString target{RefWString(u"old")};
    BindString(1, source);
    BindString(2, target);
    // Outer blanks go, the inner run of three becomes one, the first letter is raised and the rest
    // are lowered. The old text of the target is replaced.
    ExpectReturned(Call(0x075C0001, {Handle(1), Handle(2)}), 1);
    EXPECT_EQ(u"Hello world", target.text.GetView());
    EXPECT_EQ(1, Result().AsInt());

    InterpString done{RefWString(u"Hello world")};
    BindString(3, done);
    // A name already in its normal form answers 0, where the untidy one answered 1.
    ExpectReturned(Call(0x075C0001, {Handle(3), Handle(2)}), 1);
    EXPECT_EQ(0, Result().AsInt());

    // Handle 5 was never bound, so there is no target to write and the call is refused.
    EXPECT_TRUE(Refused(Call(0x075C0001, {Handle(1), Handle(5)})));
}

TEST_F(GameConventionNatives, enumerationMappingSendsUnknownValuesToTheDefaultId)
{
    EXPECT_EQ(0x100000F7u, MapDifficultyEnum(1));
    EXPECT_EQ(0x100000F2u, MapDifficultyEnum(5));
    // 7 and 0 have no entry of their own and share the default id 0x100000EE.
    EXPECT_EQ(0x100000EEu, MapDifficultyEnum(7));
    EXPECT_EQ(0x100000EEu, MapDifficultyEnum(0));
    // Without a loaded property object the data-id form answers the default as well.
    ExpectReturned(Call(0x01A00002, {Word(0x45000001)}), 1);
    EXPECT_EQ(0x100000EE, Result().AsInt());
    // Only indirect (type-69) ids are mapped: a property object's own id gives the default.
    EXPECT_EQ(0x100000EEu, GetDataQualityStyle(0x32000001));
}

class GamePropertyUtilityNatives : public GameConventionNatives {
protected:
    // As a member it is built before SetUp runs and destroyed after TearDown, so it is there for
    // the whole life of the interpreter.
    proptest::PropertyTestWorld world;
};

TEST_F(GamePropertyUtilityNatives, definitionTestsAnswerForDefinedPropertiesOnly)
{
    ExpectReturned(Call(0x01A90001, {Word(proptest::kHealth)}), 1);
    EXPECT_EQ(1, Result().AsInt());
    // An undefined property id is a valid question with the answer 0; it is not refused.
    ExpectReturned(Call(0x01A90001, {Word(0x1FFFFFFF)}), 1);
    EXPECT_EQ(0, Result().AsInt());
    ExpectReturned(Call(0x01A90002, {Word(0x1FFFFFFF)}), 1);
    EXPECT_EQ(0, Result().AsInt());
}

TEST_F(GamePropertyUtilityNatives, bindingAValueGivesItThePropertysDefaultWhichTheDefaultTestSees)
{
    // The value starts out bound to another property, so the check on its id below proves that the
    // native rebinds it.
    PropertyValue value(proptest::kCount);
    Bind(4, &value, 39);
    ExpectReturned(Call(0x01A90003, {Word(proptest::kHealth), Handle(4)}), 1);
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(proptest::kHealth, value.GetPropertyID());
    ExpectReturned(Call(0x01A90014, {Handle(4)}), 1);
    EXPECT_EQ(1, Result().AsInt());

    // Moving the value away from its default must turn the default test from 1 to 0.
    ASSERT_TRUE(value.SetInt(99));
    ExpectReturned(Call(0x01A90014, {Handle(4)}), 1);
    EXPECT_EQ(0, Result().AsInt());

    // Binding to an undefined property answers 0 and leaves the earlier binding in place.
    ExpectReturned(Call(0x01A90003, {Word(0x1FFFFFFF), Handle(4)}), 1);
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ(proptest::kHealth, value.GetPropertyID());

    // A value without a property answers 0, while a handle that resolves to nothing is refused.
    PropertyValue unbound;
    Bind(5, &unbound, 39);
    ExpectReturned(Call(0x01A90014, {Handle(5)}), 1);
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_TRUE(Refused(Call(0x01A90014, {Handle(6)})));
}

bool AnswerSpeedFromFallback(const ScriptObject* fallback, PropertyID id, PropertyValue& out)
{
    // The fallback is read without a null test, so the lookup has to deal with a null fallback
    // before it calls the query.
    if (fallback->typeId != 7 || id != proptest::kSpeed) return false;
    // The value is bound to the property first, and the result of SetFloat then decides whether
    // the query counts as answered.
    out = PropertyValue(proptest::kSpeed);
    return out.SetFloat(4.5f);
}

TEST_F(GamePropertyUtilityNatives, typedLookupsTryTheCollectionThenTheFallbackAndCheckTheKind)
{
    PropertyCollection collection;
    PropertyValue count(proptest::kCount);
    ASSERT_TRUE(count.SetInt(12));
    ASSERT_TRUE(collection.Set(count));
    ScriptObject fallback;
    fallback.typeId = 7;

    std::int32_t i = 0;
    EXPECT_TRUE(LookupIntWithFallback(&fallback, collection, proptest::kCount, i));
    EXPECT_EQ(12, i);
    float f = 0;
    // The collection does hold kCount, but as an Int, so the float lookup fails on the kind.
    EXPECT_FALSE(LookupFloatWithFallback(&fallback, collection, proptest::kCount, f)); // an Int there
    EXPECT_FALSE(LookupFloatWithFallback(&fallback, collection, proptest::kSpeed, f)); // no query yet
    SetPropertyFallbackQuery(&AnswerSpeedFromFallback);
    EXPECT_TRUE(LookupFloatWithFallback(&fallback, collection, proptest::kSpeed, f));
    EXPECT_EQ(4.5f, f);
    EXPECT_FALSE(LookupFloatWithFallback(nullptr, collection, proptest::kSpeed, f));
    std::uint32_t u = 0;
    // The fallback answers kSpeed with a float, so the kind check applies to its answers too.
    EXPECT_FALSE(LookupUIntWithFallback(&fallback, collection, proptest::kSpeed, u));
    // The query is shared by the whole process; left installed, it would answer lookups in later
    // tests.
    SetPropertyFallbackQuery(nullptr);
}

TEST(GameRecordPredicates, needAValidIdAndTellTheWordApart)
{
    // The second argument tells the two predicates apart: 0 satisfies the first and 1 the second.
    // An id of 0 fails both, whatever that word is.
    EXPECT_TRUE(RecordHasIdWithoutValue(5, 0, 0));
    EXPECT_FALSE(RecordHasIdWithoutValue(5, 1, 0));
    EXPECT_TRUE(RecordHasIdAndValue(5, 1, 0));
    EXPECT_FALSE(RecordHasIdAndValue(0, 1, 0));
    EXPECT_FALSE(RecordHasIdWithoutValue(0, 0, 0));
}

} // namespace
