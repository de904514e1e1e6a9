// The master property table, the enumeration mappers, instance numbers and the name filter
// seen from scripts (classes 121, 64, 65, 66, 2506, 85, 68, 1840 and 133), over the synthetic
// property world.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/DataIDPropertyTable.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

using namespace script_native_test;
using namespace interp_natives;
using namespace proptest;

// Tags are compared as raw 32-bit words against InterpValue::tag, so the enum values are cast once
// here.
constexpr auto kIntTag = static_cast<std::uint32_t>(InterpTag::Int);
constexpr auto kInt64Tag = static_cast<std::uint32_t>(InterpTag::Int64);

// Shared fixture for the property natives. A test pushes argument slots through Call, then reads
// the answer from the result and any by-reference output from the stack variables.
// NameFilterNatives derives from it and inherits the same setup and cleanup.
class PropertyTableNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        RegisterPropertyNatives();
    }
    void TearDown() override
    {
        // The override is static state that would outlive the test, and several name filter checks
        // need to start with no table in place.
        NameFilterSystem::SetTableOverride(nullptr);
        ScriptNativeFixture::TearDown();
    }

    // Stack variables a reference argument can name, filled with a recognisable word.
    static Slots Ref(std::uint32_t local) { return {Word(local), Handle(-1)}; }
    // Reads the same cell that Ref(i) names, so a test sees here exactly what a native wrote
    // through its reference argument.
    InterpValue& Local(std::uint32_t i) const { return context->base->values[i]; }
    // Gives the first four variables the words 900 to 903 and the Handle tag. A changed word then
    // shows that a native stored a value, and a changed tag shows that it retagged the cell, so
    // the two effects can be checked apart.
    void MarkLocals()
    {
        for (std::uint32_t i = 0; i < 4; ++i) Local(i) = InterpValue::Make(900 + i, InterpTag::Handle);
    }
    // Treats any non-zero word as true and does not look at the result's tag.
    bool BoolResult() const { return Result().value != 0; }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the synthetic
    // properties exist for the whole test.
    PropertyTestWorld world;
};

TEST_F(PropertyTableNatives, masterTableAnswersTypeCategoryNameAndId)
{
    MarkLocals();
    // The upper 16 bits of a native id are the class and the lower 16 the method: 0x0079 is 121,
    // method 1. The reference adds two slots after the property id, a variable index and a handle
    // of -1.
    ASSERT_EQ(NativeStatus::Done, Call(0x00790001, Slots{Word(kSpeed)} + Ref(0)));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(static_cast<std::uint32_t>(PropertyType::Float), Local(0).value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00790004, Slots{Word(kMode)} + Ref(1)));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(3u, Local(1).value);

    ASSERT_EQ(NativeStatus::Done, Call(0x00790002, Slots{Handle(NewString(u"Count"))} + Ref(2)));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(static_cast<std::uint32_t>(kCount), Local(2).value);

    // The name comes back by rewriting an existing string object, not through a reference, so the
    // string starts with other text to make the replacement visible.
    const ScriptHandle name = NewString(u"old");
    ASSERT_EQ(NativeStatus::Done, Call(0x00790003, {Word(kTint), Handle(name)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(u"Tint", TextOf(name));

    // Unknown ids and names: false, the string and the variables' words stay, tags become Int.
    MarkLocals();
    // The variables were marked afresh just before, so the Int tag seen here is set by the failing
    // call and is not left over from the successful ones above.
    for (const NativeId id : {0x00790001u, 0x00790004u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, Slots{Word(0x7777)} + Ref(0))) << std::hex << id;
        EXPECT_FALSE(BoolResult());
        EXPECT_EQ(900u, Local(0).value);
        EXPECT_EQ(kIntTag, Local(0).tag);
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00790002, Slots{Handle(NewString(u"NoSuchProperty"))} + Ref(1)));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(901u, Local(1).value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00790003, {Word(0x7777), Handle(name)}));
    EXPECT_FALSE(BoolResult());
    // The text is still the one from the earlier successful lookup, which shows that a failed
    // lookup does not clear the string.
    EXPECT_EQ(u"Tint", TextOf(name));
}

TEST_F(PropertyTableNatives, heldMappersLoadThroughMapSevenAndReleaseTheOldOne)
{
    // The three holder classes share method number 4 for loading, so the id is built from the
    // type: 2506 is 0x09CA, which gives 0x09CA0004.
    for (const std::uint32_t type : {64u, 65u, 2506u}) {
        const ScriptHandle holder = NewEmpty(type);
        ASSERT_NE(kNullScriptHandle, holder);
        const NativeId load = MakeNativeId(type, 4);
        ASSERT_EQ(NativeStatus::Done, Call(load, {Handle(holder), Word(MasterProperty::kTypeNameMapperKey)}));
        EXPECT_TRUE(BoolResult()) << type;
        // The cast gives null both for an empty holder and for a held object of another type, so
        // the assertion below covers both. The pointer is borrowed from the holder and must not be
        // used after the next load, which empties it.
        const auto* mapper = dynamic_cast<EnumMapper*>(Payload<InterfaceValue>(holder).held.Get());
        ASSERT_NE(nullptr, mapper) << type;
        EXPECT_EQ(kTypeNamesDID, mapper->GetDID());

        // A key map 7 does not hold: false, and the holder is empty.
        ASSERT_EQ(NativeStatus::Done, Call(load, {Handle(holder), Word(4242)}));
        EXPECT_FALSE(BoolResult());
        EXPECT_EQ(nullptr, Payload<InterfaceValue>(holder).held.Get());
    }
    // Each class takes only its own type.
    EXPECT_EQ(NativeStatus::Error, Call(0x00400004, {Handle(NewEmpty(65)), Word(75)}));
    EXPECT_TRUE(FrameUntouched());
}

// Both natives leave the words alone and change only the tags. They differ in width: the first
// retags one cell as Int, the second two cells as Int64, because a 64-bit value spans two
// variables.
TEST_F(PropertyTableNatives, theTwoRetaggingNativesAlwaysAnswerFalse)
{
    MarkLocals();
    ASSERT_EQ(NativeStatus::Done, Call(0x00400005, Slots{Handle(NewEmpty(64)), Handle(-1)} + Ref(0)));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(900u, Local(0).value);
    EXPECT_EQ(kIntTag, Local(0).tag);
    // The neighbouring cell keeps its Handle tag, so the Int form touches one variable only.
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Handle), Local(1).tag);

    // The reference names variable 2, and the 64-bit value it stands for also covers variable 3.
    ASSERT_EQ(NativeStatus::Done, Call(0x00410005, Slots{Handle(NewEmpty(65)), Handle(-1)} + Ref(2)));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(902u, Local(2).value);
    EXPECT_EQ(903u, Local(3).value);
    EXPECT_EQ(kInt64Tag, Local(2).tag);
    EXPECT_EQ(kInt64Tag, Local(3).tag);
}

TEST_F(PropertyTableNatives, mappersByDataIdNameValuesAndTexts)
{
    MarkLocals();
    // Two classes, 64 and 66, offer the same name-to-value lookup with the same arguments, so one
    // loop holds them to the same answers.
    for (const NativeId id : {0x00400006u, 0x00420003u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, Slots{Word(kModeMapperDID), Handle(NewString(u"Run"))} + Ref(0)));
        EXPECT_TRUE(BoolResult()) << std::hex << id;
        EXPECT_EQ(2u, Local(0).value);
        ASSERT_EQ(NativeStatus::Done, Call(id, Slots{Word(kModeMapperDID), Handle(NewString(u"Fly"))} + Ref(0)));
        EXPECT_FALSE(BoolResult());
        // The 2 is from the lookup of Run just above; a name the mapper lacks answers false
        // without writing to the variable.
        EXPECT_EQ(2u, Local(0).value);
    }

    const ScriptHandle name = NewString(u"");
    ASSERT_EQ(NativeStatus::Done, Call(0x00420001, {Word(kBitsMapperDID), Word(3), Handle(name)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(u"Blue", TextOf(name));
    // Value 9 has no name in this mapper, so the string keeps the text from the previous call.
    ASSERT_EQ(NativeStatus::Done, Call(0x00420001, {Word(kBitsMapperDID), Word(9), Handle(name)}));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(u"Blue", TextOf(name));
    ASSERT_EQ(NativeStatus::Done, Call(0x00420001, {Word(0x23009999), Word(1), Handle(name)})); // no mapper
    EXPECT_FALSE(BoolResult());

    const ScriptHandle info = NewValue(kStringInfoType, StringInfo());
    ASSERT_EQ(NativeStatus::Done, Call(0x00420006, {Word(kModeMapperDID), Word(1), Handle(info)}));
    EXPECT_TRUE(BoolResult());
    RefWString text;
    Payload<StringInfo>(info).GetLiteralText(text, false);
    EXPECT_EQ(u"Walking", std::u16string(text.GetView()));
    // Value 2 does have a name, Run, as the lookup above shows, yet this call answers false.
    // Having a name is therefore not enough for this native to yield a text.
    ASSERT_EQ(NativeStatus::Done, Call(0x00420006, {Word(kModeMapperDID), Word(2), Handle(info)}));
    EXPECT_FALSE(BoolResult());

    // The string and StringInfo arguments must be of their types.
    EXPECT_EQ(NativeStatus::Error, Call(0x00420001, {Word(kBitsMapperDID), Word(3), Handle(info)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x00420006, {Word(kModeMapperDID), Word(1), Handle(name)}));
    EXPECT_TRUE(FrameUntouched());
}

// The number occupies bits 24 to 35 of the id, twelve bits in all, so the largest that fits is
// 4095. With 0xABC, 0x0100000000000001 becomes 0x0100000ABC000001. Old bits are cleared first:
// writing 0 into 0x83123456FF000002 removes the digits 6FF and gives 0x8312345000000002. The 4096
// row reuses an id accepted in the row before it, so there the number alone causes the refusal.
TEST_F(PropertyTableNatives, instanceNumbersGoIntoPlacedObjectIdsOnly)
{
    const struct {
        std::uint64_t id;
        std::uint32_t number;
        bool ok;
        std::uint64_t expected;
    } cases[] = {
        {0x0100000000000001ull, 0xABC, true, 0x0100000ABC000001ull},
        {0x83123456FF000002ull, 0, true, 0x8312345000000002ull},
        {0x0500000000000000ull, 4095, true, 0x0500000FFF000000ull},
        {0x0500000000000000ull, 4096, false, 0x0500000000000000ull},
        {0x0200000012345678ull, 1, false, 0x0200000012345678ull}, // a player's id
        {0x0000000000000000ull, 1, false, 0},
    };
    for (const auto& t : cases) {
        // The id fills variables 0 and 1 and starts with the Handle tag. The Int64 tag checked
        // below is thus the native's doing, and it is expected on refused rows too, where the bits
        // stay as they were.
        WriteTwoSlotBits(&Local(0), t.id, InterpTag::Handle);
        ASSERT_EQ(NativeStatus::Done, Call(0x00550002, Slots{Word(t.number)} + Ref(0)));
        EXPECT_EQ(t.ok, BoolResult()) << std::hex << t.id << " " << t.number;
        EXPECT_EQ(t.expected, ReadTwoSlotBits(&Local(0))) << std::hex << t.id << " " << t.number;
        EXPECT_EQ(kInt64Tag, Local(0).tag);
    }
}

TEST_F(PropertyTableNatives, aPlaceWithoutARegionTableAnswersFalseAndKeepsTheValue)
{
    // The value starts at 4 so that a failed read which overwrote or reset it would show.
    const ScriptHandle value = NewValue(kPropertyValueType, IntValue(kCount, 4));
    Position nowhere;
    nowhere.region = 0;
    Position unknown;
    unknown.region = 9;
    for (const Position& at : {nowhere, unknown}) {
        ASSERT_EQ(NativeStatus::Done, Call(0x00A70001, {Word(kCount), Handle(NewValue(kPositionType, at)), Handle(value)}));
        EXPECT_FALSE(BoolResult());
        std::int32_t count = 0;
        ASSERT_TRUE(Payload<PropertyValue>(value).GetInt(count));
        EXPECT_EQ(4, count);
    }
    // A value argument that names no object is an error, whereas a place without a table is an
    // ordinary false answer.
    EXPECT_EQ(NativeStatus::Error, Call(0x00A70001, {Word(kCount), Handle(NewValue(kPositionType, nowhere)), Handle(-1)}));
}

TEST_F(PropertyTableNatives, perDataIdValuesAreReadUnderTheDefaultIdOrAMappedOne)
{
    const ScriptHandle value = NewValue(kPropertyValueType, IntValue(kCount, 1));
    std::int32_t count = 0;
    // Has to run before the table is installed below, since it checks the answer given without
    // one.
    ASSERT_EQ(NativeStatus::Done, Call(0x07D40001, {Word(kCount), Handle(value)}));
    EXPECT_FALSE(BoolResult()) << "no table is installed";

    // The two entries hold different counts for the same property, 5 under the default id and 8
    // under kTypeNamesDID, so the number read back tells which id the native used. Install takes
    // over ownership of the table.
    auto table = std::make_unique<DataIDPropertyTable>();
    table->Set(DataIDPropertyTable::kDefaultDataID, IntValue(kCount, 5));
    table->Set(kTypeNamesDID, IntValue(kCount, 8));
    DataIDPropertyTable::Install(std::move(table));
    ASSERT_EQ(NativeStatus::Done, Call(0x07D40001, {Word(kCount), Handle(value)}));
    EXPECT_TRUE(BoolResult());
    ASSERT_TRUE(Payload<PropertyValue>(value).GetInt(count));
    EXPECT_EQ(5, count);
    // The key is first turned into a data id through map 7, here kTypeNamesDID, and the property
    // is then read under that id, hence 8 and not the default 5.
    ASSERT_EQ(NativeStatus::Done, Call(0x07D40002, {Word(MasterProperty::kTypeNameMapperKey), Word(kCount), Handle(value)}));
    EXPECT_TRUE(BoolResult());
    ASSERT_TRUE(Payload<PropertyValue>(value).GetInt(count));
    EXPECT_EQ(8, count);

    // A key map 7 does not hold, or a property the data id lacks: false, the value kept.
    ASSERT_EQ(NativeStatus::Done, Call(0x07D40002, {Word(4242), Word(kCount), Handle(value)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(0x07D40001, {Word(kHealth), Handle(value)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_TRUE(Payload<PropertyValue>(value).GetInt(count));
    EXPECT_EQ(8, count);
    EXPECT_EQ(NativeStatus::Error, Call(0x07D40001, {Word(kCount), Handle(-1)}));
    // The installed table is shared beyond this fixture and TearDown does not remove it, so the
    // test does so itself.
    DataIDPropertyTable::Install(nullptr);
}

// These natives finish with Done but push no result, so the only things to observe are the empty
// result and the refusal of arguments that are not strings. An object of another class is refused
// just like a handle of -1.
TEST_F(PropertyTableNatives, resolvingOnlyNativesNeedStrings)
{
    const ScriptHandle a = NewString(u"a");
    ASSERT_EQ(NativeStatus::Done, Call(0x00440001, {Handle(a), Handle(NewString(u"b"))}));
    EXPECT_EQ(0u, ResultSlots());
    ASSERT_EQ(NativeStatus::Done, Call(0x07300002, {Handle(a)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(NativeStatus::Error, Call(0x00440001, {Handle(a), Handle(NewEmpty(64))}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x07300002, {Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

// --- Class 133 -----------------------------------------------------------------------------------

class NameFilterNatives : public PropertyTableNatives {
protected:
    // kRules selects the rule set inside the table, while kNames is a category bit that both the
    // rules and the calls carry.
    static constexpr std::uint32_t kRules = 5;
    static constexpr std::uint32_t kNames = 0x1;

    // With these rules Anna passes, its double n being within the limit of 2, while Annna has
    // three in a row and fails. Xena fails although the forbidden letter is given as a lower-case
    // x, so the first character is matched without regard to case.
    void InstallTable()
    {
        NameFilterRules rules;
        rules.letterCategories = kNames;
        rules.repeatLimit = 2;
        rules.forbiddenFirstCharacters = RefWString(u"x");
        auto* table = new NameFilterTable();
        table->SetRules(kRules, rules);
        NameFilterSystem::SetTableOverride(table);
        // Drops the reference that came with new. The table goes on being used after this, so the
        // override has to hold a reference of its own.
        table->Release();
    }
    std::int32_t IntResult() const { return Result().AsInt(); }
};

TEST_F(NameFilterNatives, checksAnswerTheFiltersCodes)
{
    // Without the table: 25 for characters, 34 for shapes.
    ASSERT_EQ(NativeStatus::Done, Call(0x00850001, {Word(kRules), Handle(NewString(u"Anna")), Word(kNames)}));
    EXPECT_EQ(kNameCodeBadCharacter, IntResult());
    ASSERT_EQ(NativeStatus::Done, Call(0x00850007, {Handle(NewString(u"Anna")), Word(kRules)}));
    EXPECT_EQ(kNameCodeNoTable, IntResult());

    InstallTable();
    // The rows vary one thing at a time from the accepted Anna: a digit in the name, a category
    // 0x2 that the rules do not list, then the repeat and first-letter rules. The two character
    // checks take the rule set first, the shape check takes the string first.
    const struct {
        NativeId id;
        Slots slots;
        std::int32_t expected;
    } cases[] = {
        {0x00850001, {Word(kRules), Handle(NewString(u"Anna")), Word(kNames)}, kNameCodeAccepted},
        {0x00850001, {Word(kRules), Handle(NewString(u"An7a")), Word(kNames)}, kNameCodeBadCharacter},
        {0x00850001, {Word(kRules), Handle(NewString(u"Anna")), Word(0x2)}, kNameCodeBadCharacter},
        {0x00850009, {Word(kRules), Handle(NewString(u"Anna")), Word(kNames), Word(1)}, kNameCodeAccepted},
        {0x00850009, {Word(kRules), Handle(NewString(u"")), Word(kNames), Word(0)}, kNameCodeBadCharacter},
        {0x00850007, {Handle(NewString(u"Anna")), Word(kRules)}, kNameCodeAccepted},
        {0x00850007, {Handle(NewString(u"Annna")), Word(kRules)}, kNameCodeRepeats},
        {0x00850007, {Handle(NewString(u"Xena")), Word(kRules)}, kNameCodeShape},
    };
    for (const auto& t : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(t.id, t.slots)) << std::hex << t.id;
        EXPECT_EQ(t.expected, IntResult()) << std::hex << t.id;
    }
}

// No table is installed here, so these natives must work without one. Method 4 trims the ends and
// folds runs of spaces, 5 raises the first letter, and 6 also lowers the rest: the M after the
// hyphen and the N after the apostrophe are lowered, while the O after the space stays a capital.
TEST_F(NameFilterNatives, tidyingRewritesTheScriptsString)
{
    const struct {
        NativeId id;
        const char16_t* in;
        const char16_t* out;
        bool changed;
    } cases[] = {
        {0x00850004, u"  anna   maria ", u"anna maria", true},
        {0x00850004, u"anna", u"anna", false},
        {0x00850005, u"anna", u"Anna", true},
        {0x00850006, u"ANNA-MARIA O'NEIL", u"Anna-maria O'neil", true},
    };
    for (const auto& t : cases) {
        // Each row gets a new string because the native rewrites its argument in place.
        const ScriptHandle text = NewString(t.in);
        ASSERT_EQ(NativeStatus::Done, Call(t.id, {Handle(text)}));
        EXPECT_EQ(t.changed, BoolResult()) << std::hex << t.id;
        EXPECT_EQ(t.out, TextOf(text)) << std::hex << t.id;
    }

    // Normalising reads slot 2 and writes slot 3; one string may be both.
    const ScriptHandle in = NewString(u"anna  maRIA");
    const ScriptHandle out = NewString(u"");
    ASSERT_EQ(NativeStatus::Done, Call(0x0085000A, {Word(kRules), Handle(in), Handle(out)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(u"Anna maria", TextOf(out));
    EXPECT_EQ(u"anna  maRIA", TextOf(in));
    // Passing one handle as both source and target must give the same text as two separate
    // strings, so writing the output may not disturb input that is still being read.
    ASSERT_EQ(NativeStatus::Done, Call(0x0085000A, {Word(kRules), Handle(in), Handle(in)}));
    EXPECT_EQ(u"Anna maria", TextOf(in));
}

TEST_F(NameFilterNatives, tabooChecksPassTheirArgumentsThrough)
{
    InstallTable();
    const ScriptHandle text = NewString(u"Anna");
    const ScriptHandle matched = NewString(u"");
    RefWString direct;
    // The expected code comes from calling the filter directly with the same arguments, so this
    // test pins how the native passes them on and returns the answer, not what the filter decides
    // about the name.
    const std::int32_t expected = NameFilterSystem::CheckTabooName(RefWString(u"Anna"), 3, direct, kRules);
    ASSERT_EQ(NativeStatus::Done, Call(0x00850002, {Handle(text), Word(3), Handle(matched), Word(kRules)}));
    EXPECT_EQ(expected, IntResult());
    EXPECT_EQ(std::u16string(direct.GetView()), TextOf(matched));
    // Uses the overload without the number; its native likewise takes one slot fewer.
    const std::int32_t expectedDefault = NameFilterSystem::CheckTabooName(RefWString(u"Anna"), direct, kRules);
    ASSERT_EQ(NativeStatus::Done, Call(0x00850008, {Handle(text), Handle(matched), Word(kRules)}));
    EXPECT_EQ(expectedDefault, IntResult());

    const ScriptHandle out = NewString(u"");
    RefWString masked;
    const bool expectedMask =
        NameFilterSystem::MaskTabooText(RefWString(u"Anna"), masked, kRules, 1, RefWString(u"*"));
    ASSERT_EQ(NativeStatus::Done,
              Call(0x00850003, {Handle(text), Handle(out), Word(kRules), Word(1), Handle(NewString(u"*"))}));
    // The filter's bool reaches the script as an integer, 1 or 0.
    EXPECT_EQ(expectedMask ? 1 : 0, IntResult());
    EXPECT_EQ(std::u16string(masked.GetView()), TextOf(out));

    // Without the table masking answers 0 and every text argument must be a string.
    NameFilterSystem::SetTableOverride(nullptr);
    ASSERT_EQ(NativeStatus::Done,
              Call(0x00850003, {Handle(text), Handle(out), Word(kRules), Word(1), Handle(NewString(u"*"))}));
    EXPECT_EQ(0, IntResult());
    EXPECT_EQ(NativeStatus::Error, Call(0x00850003, {Handle(text), Handle(out), Word(kRules), Word(1), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    // Here a plain integer stands where the matched text's string handle belongs, and the call is
    // refused with the frame left as it was.
    EXPECT_EQ(NativeStatus::Error, Call(0x00850002, {Handle(text), Word(3), Word(7), Word(kRules)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(NameFilterNatives, shortCallsAreRefused)
{
    // Walks the registration rows instead of a fixed list, so a native added there is covered
    // without a change here. No table is installed, yet the answer is Error and not a
    // missing-table code, so the argument check comes before the filter's answer.
    for (const NativeRow& row : NameFilterNativeRows()) {
        EXPECT_EQ(NativeStatus::Error, Call(row.id, {})) << std::hex << row.id;
        EXPECT_TRUE(FrameUntouched());
    }
}

} // namespace
