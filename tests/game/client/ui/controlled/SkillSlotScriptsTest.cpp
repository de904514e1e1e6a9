// What the skill slots ask the game, over a recorder standing in for the scripts: the cooldown,
// group cooldown and induction answers and their by-reference forms, the skill-info loader over
// the records the database serves, and a slot that shows the cooldown a script reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "game/client/ui/controlled/SkillSlotScripts.h"
#include "game/client/ui/controlled/gmEntitySkillSlot.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "shell/client/TriggerScheduler.h"
#include "support/script/ScriptStubProbe.h"

namespace skill_slot_scripts_test {

// Checks the skill slot's script calls by letting a recorder play the interpreter: the test sets
// the run status and the by-reference variables, makes the call, then inspects both the answer and
// the stack that was pushed. The fixture files script and field ids in the process-wide role
// table, and SkillSlotScripts reaches its scripts through that table. The loader tests feed
// hand-built property records through the same field ids. The last test joins the parts, building
// a real slot whose overlay follows the recorder's answers and a settable clock. Tests that change
// the role table put an empty one back.
constexpr InstanceID kPlayer = 0x0300000000000001ull, kEntity = 0x0300000000000002ull;
// The two ids differ so that a group passed where a skill belongs shows up on the recorded stack.
// kSkill + 1 also serves later as a skill with no record in the data.
constexpr std::uint32_t kSkill = 0x70000511, kGroup = 0x70000520;

// The scripts of the role table, by arbitrary ids.
constexpr std::uint32_t kStateScript = 0x7E000500, kCanUseScript = 0x7E000501, kCooldownScript = 0x7E000505,
                        kGroupScript = 0x7E000506, kInductionScript = 0x7E000507;
// The skill record's fields, by arbitrary property ids.
constexpr PropertyID kNameField = 0x7F000601, kGroupField = 0x7F000602, kPlayerField = 0x7F000603,
                     kEntityField = 0x7F000604, kModeField = 0x7F000605, kRangeField = 0x7F000606,
                     kFirstField = 0x7F000607, kSecondField = 0x7F000608, kShowsCooldownField = 0x7F000609,
                     kToggleField = 0x7F00060A, kIdElement = 0x7F00060B;

// Builds the table the fixture installs; the loader tests also pass it straight to ReadSkillInfo.
// Roles not assigned here keep the default of ControlledRoleIds, so a script without a line here
// counts as not filed.
ControlledRoleIds RoleIds()
{
    ControlledRoleIds ids;
    ids[SkillScript::State] = kStateScript;
    ids[SkillScript::CanUse] = kCanUseScript;
    ids[SkillScript::Cooldown] = kCooldownScript;
    ids[SkillScript::GroupCooldown] = kGroupScript;
    ids[SkillScript::Induction] = kInductionScript;
    ids[SkillInfoField::Name] = kNameField;
    ids[SkillInfoField::CooldownGroup] = kGroupField;
    ids[SkillInfoField::PlayerProperties] = kPlayerField;
    ids[SkillInfoField::EntityProperties] = kEntityField;
    ids[SkillInfoField::RangeMode] = kModeField;
    ids[SkillInfoField::RangeProperty] = kRangeField;
    ids[SkillInfoField::FirstData] = kFirstField;
    ids[SkillInfoField::SecondData] = kSecondField;
    ids[SkillInfoField::ShowsCooldown] = kShowsCooldownField;
    ids[SkillInfoField::ShowsAsToggle] = kToggleField;
    return ids;
}

// A double fills two neighbouring stack slots, and low is the first of them. A caller writing
// several doubles must therefore step by two: variables, variables + 2 and so on.
void WriteDouble(InterpValue* low, double value)
{
    WriteTwoSlotBits(low, DoubleToBits(value), InterpTag::Double);
}

// Joins the bits of low and the slot after it without looking at the tag, so a test that cares
// about the type has to compare the tag itself.
double ReadDouble(const InterpValue* low)
{
    return BitsToDouble(ReadTwoSlotBits(low));
}

// Gives each test a local player whose script runtime is the recorder, a second entity to ask
// about, and a filled role table. The scheduler and the role table outlive a single test object,
// so the destructor has to undo both.
class SkillSlotScriptsTest : public ::testing::Test {
protected:
    SkillSlotScriptsTest()
    {
        TriggerScheduler::Create();
        gameuitest::AddGameUIProperties();
        MasterProperty* table = MasterProperty::Get();
        using D = std::pair<PropertyID, PropertyType>;
        // The property table is shared by the whole process, so a definition is added only when an
        // earlier test has not already added it. The types matter: a PropertyValue made with one
        // of these ids takes its type from here, which is why bool and int elements are later
        // built from kShowsCooldownField and kModeField.
        for (auto [id, type] : {D{kNameField, PropertyType::StringInfo}, D{kGroupField, PropertyType::UInt32},
                                D{kPlayerField, PropertyType::Array}, D{kEntityField, PropertyType::Array},
                                D{kModeField, PropertyType::Int}, D{kRangeField, PropertyType::Enum},
                                D{kFirstField, PropertyType::UInt32}, D{kSecondField, PropertyType::UInt32},
                                D{kShowsCooldownField, PropertyType::Bool}, D{kToggleField, PropertyType::Bool},
                                D{kIdElement, PropertyType::UInt32}, D{gmEntitySkillSlot::kButtonSkill, PropertyType::UInt32},
                                D{gmEntitySkillSlot::kButtonEntity, PropertyType::InstanceID}})
            if (table != nullptr && table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        WorldEntity* player = entities.Make(kPlayer);
        auto* host = new FakeScriptHost;
        host->runtime = recorder.Runtime();
        // The player's own game component has to go before the fake host takes its place;
        // otherwise script calls would not end up at the recorder.
        player->DetachComponent(kGameComponentType);
        EXPECT_TRUE(player->AttachComponent(host));
        // Gives up the reference held since new, which leaves the attached component in the
        // player's keeping.
        host->Release();
        entities.SetLocalPlayer(player);
        entities.Make(kEntity);
        // From here on the scripts resolve to the ids above. A test that needs an unfiled table
        // overwrites this one in its own body.
        EXPECT_TRUE(SetControlledRoleIds(RoleIds()));
    }
    ~SkillSlotScriptsTest() override
    {
        // An empty table keeps these made-up ids from leaking into tests that run later in the
        // same process.
        SetControlledRoleIds(ControlledRoleIds{});
        TriggerScheduler::Destroy();
    }

    // The recorder's stack at the call, as 32-bit words.
    std::uint32_t Pushed(std::size_t slot) const { return slot < recorder.pushed.size() ? recorder.pushed[slot].value : 0xDEADu; }

    // Members are built in this order before the constructor's body runs, so the body can already
    // make entities and take the recorder's runtime.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    ScriptCallRecorder recorder;
    SkillSlotScripts scripts;
};

// Runs the same table of cases through Cooldown and GroupCooldown, since both promise the same:
// true with the two times, or false with both times at -1. A script that finishes without writing
// counts as answered, because the -1 values pushed beforehand come back untouched.
TEST_F(SkillSlotScriptsTest, theCooldownScriptsAnswerStartAndLengthThroughTwoDoublesOrMinusOneWhenTheyFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The fields status, writes, start and length are what the recorder plays; answered and the
    // two want fields are what the caller must see. Failed and suspended runs still write 50 and
    // 10, which proves that the status alone makes the call discard them.
    const struct Case {
        const char* what;
        RunStatus status;
        bool writes;
        double start, length;
        bool answered;
        double wantStart, wantLength;
    } cases[] = {
        {"a running cooldown", RunStatus::Finished, true, 50.0, 10.0, true, 50.0, 10.0},
        {"a script that writes nothing reports none", RunStatus::Finished, false, 0, 0, true, -1.0, -1.0},
        {"a failed run", RunStatus::Failed, true, 50.0, 10.0, false, -1.0, -1.0},
        {"a suspended run", RunStatus::Suspended, true, 50.0, 10.0, false, -1.0, -1.0},
        {"a start that is not a number", RunStatus::Finished, true, nan, 10.0, false, -1.0, -1.0},
        {"an endless length", RunStatus::Finished, true, 50.0, inf, false, -1.0, -1.0},
    };
    for (const bool group : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (group ? " (group)" : ""));
            recorder.status = c.status;
            // Two by-reference doubles of two slots each.
            recorder.variableSlots = 4;
            // The lambda holds c by reference, which is enough because the call it serves happens
            // within the same pass of the loop.
            recorder.editVariables = [&](InterpValue* variables) {
                // The length lies deepest, the start above it.
                if (!c.writes) return;
                WriteDouble(variables + 2, c.start);
                WriteDouble(variables, c.length);
            };
            // Starting at 7 tells an output that was set to -1 from one that was never touched.
            double start = 7.0, length = 7.0;
            const bool answered = group ? scripts.GroupCooldown(kEntity, kGroup, start, length)
                                        : scripts.Cooldown(kEntity, kSkill, start, length);
            EXPECT_EQ(answered, c.answered);
            EXPECT_EQ(start, c.wantStart);
            EXPECT_EQ(length, c.wantLength);
            // The two calls take the same kinds of arguments, so the id that was called is what
            // shows they were not mixed up.
            EXPECT_EQ(recorder.calledId, group ? kGroupScript : kCooldownScript);
            // Two doubles at -1, their references (the start's nearest the arguments), then the
            // skill or the group, the entity and the player.
            ASSERT_EQ(recorder.pushed.size(), 4u + 4u + 1u + 2u + 1u);
            // Slots 0 and 1 hold the length and slots 2 and 3 the start, both at -1 before the
            // script runs. That is the value a silent script leaves behind.
            EXPECT_EQ(ReadDouble(recorder.pushed.data()), -1.0);
            EXPECT_EQ(ReadDouble(recorder.pushed.data() + 2), -1.0);
            EXPECT_EQ(recorder.pushed[0].tag, static_cast<std::uint32_t>(InterpTag::Double));
            // A reference takes two slots and its second word names the variable's first slot. The
            // length's reference fills slots 4 and 5, the start's fills 6 and 7, so the words to
            // read are 5 and 7.
            EXPECT_EQ(Pushed(5), 0u) << "the length's reference names slot 0";
            EXPECT_EQ(Pushed(7), 2u) << "the start's reference names slot 2";
            EXPECT_EQ(Pushed(8), group ? kGroup : kSkill);
            // A 64-bit id is pushed low word first: slot 9 holds 0x00000002 and slot 10 holds
            // 0x03000000, which join to kEntity. The player's single slot, 11, completes the
            // twelve.
            EXPECT_EQ((std::uint64_t{Pushed(10)} << 32) | Pushed(9), kEntity);
        }
    }
}

// Covers the call with four outputs of mixed width, where a bool of one slot shifts the doubles to
// odd slots. It then checks that a refused answer changes nothing, unlike the cooldown calls,
// which reset their outputs to -1.
TEST_F(SkillSlotScriptsTest, theInductionScriptAnswersLengthElapsedRemainingAndTheOwnerFlag)
{
    // One slot for the flag and two for each of the three times: 1 + 3 * 2 = 7.
    recorder.variableSlots = 7;
    recorder.editVariables = [](InterpValue* variables) {
        // Deepest first: the owner flag, then remaining, elapsed and length.
        variables[0] = InterpValue::MakeBool(true);
        // The three times differ, so a pair read in the wrong order cannot pass.
        WriteDouble(variables + 1, 1.5);
        WriteDouble(variables + 3, 2.5);
        WriteDouble(variables + 5, 4.0);
    };
    SkillInduction induction;
    ASSERT_TRUE(scripts.Induction(kEntity, kSkill, induction));
    EXPECT_EQ(recorder.calledId, kInductionScript);
    EXPECT_EQ(induction.length, 4.0);
    EXPECT_EQ(induction.elapsed, 2.5);
    EXPECT_EQ(induction.remaining, 1.5);
    EXPECT_TRUE(induction.ownedByPlayer);
    // The references: the flag's deepest, the length's nearest the skill.
    ASSERT_EQ(recorder.pushed.size(), 7u + 8u + 1u + 2u + 1u);
    // The references start after the seven variable slots, two slots each, so their second words
    // lie at 8, 10, 12 and 14. They name the variables' first slots: 0 for the flag, then 1, 3 and
    // 5 for remaining, elapsed and length.
    EXPECT_EQ(Pushed(8), 0u);
    EXPECT_EQ(Pushed(10), 1u);
    EXPECT_EQ(Pushed(12), 3u);
    EXPECT_EQ(Pushed(14), 5u);
    EXPECT_EQ(Pushed(15), kSkill);

    // A failed run or a time that is not finite leaves the record as it was.
    const SkillInduction before{9.0, 9.0, 9.0, false};
    // The successful call above filled the record, so it is set back to known values before the
    // refusals are tried.
    induction = before;
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(scripts.Induction(kEntity, kSkill, induction));
    recorder.status = RunStatus::Finished;
    recorder.editVariables = [](InterpValue* variables) {
        // A single endless time is enough to refuse the whole answer; the other variables keep
        // what the caller pushed.
        WriteDouble(variables + 5, std::numeric_limits<double>::infinity());
    };
    EXPECT_FALSE(scripts.Induction(kEntity, kSkill, induction));
    EXPECT_EQ(induction.length, 9.0);
    EXPECT_FALSE(induction.ownedByPlayer);
}

// With no id on file, the calls must report failure without reaching the runtime. The cooldown
// outputs still go from 7 to -1, so a caller that ignores the result does not read stale times.
TEST_F(SkillSlotScriptsTest, aScriptTheTableDoesNotFileIsNeverCalled)
{
    SetControlledRoleIds(ControlledRoleIds{});
    double start = 7.0, length = 7.0;
    SkillInduction induction;
    EXPECT_FALSE(scripts.Cooldown(kEntity, kSkill, start, length));
    EXPECT_EQ(start, -1.0);
    EXPECT_EQ(length, -1.0);
    EXPECT_FALSE(scripts.GroupCooldown(kEntity, kGroup, start, length));
    EXPECT_FALSE(scripts.Induction(kEntity, kSkill, induction));
    EXPECT_EQ(recorder.calls, 0u);
    EXPECT_FALSE(scripts.SkillBarSwitch());
}

// Checks the order of the start-up id list: the notice roles first, then the scripts, then the
// record fields, each placed by its enum value. It needs no entities or recorder, so it runs
// without the fixture and cleans up the shared tables itself.
TEST(SkillRolesAtStartUp, theStartUpListNamesTheScriptsAfterTheNoticesAndTheRecordsFieldsAfterTheScripts)
{
    GetKeyedDataIdListTable().Clear();
    // The leading roles are zero, and zero ids are not counted as loaded, so the expected total
    // below holds just the scripts and the fields.
    std::vector<DID> list(kControlledRoleCount, 0);
    // Each id carries its own position in the low digits. Cooldown is expected at 0x7E0C0505, for
    // instance, so its enum value is 5 and a shift by one entry would show.
    for (std::size_t i = 0; i < kSkillScriptCount; ++i)
        list.push_back(0x7E0C0500u + static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < kSkillInfoFieldCount; ++i)
        list.push_back(0x7E0C0600u + static_cast<std::uint32_t>(i));
    ASSERT_TRUE(GetKeyedDataIdListTable().Insert(kControlledRoleListKey, list));
    EXPECT_EQ(LoadControlledRoleIds(), static_cast<int>(kSkillScriptCount + kSkillInfoFieldCount));
    const ControlledRoleIds& ids = GetControlledRoleIds();
    EXPECT_EQ(ids[SkillScript::Cooldown], 0x7E0C0505u);
    EXPECT_EQ(ids[SkillScript::GroupCooldown], 0x7E0C0506u);
    EXPECT_EQ(ids[SkillScript::Induction], 0x7E0C0507u);
    EXPECT_EQ(ids[SkillInfoField::Name], 0x7E0C0600u);
    EXPECT_EQ(ids[SkillInfoField::ShowsAsToggle], 0x7E0C0609u);

    // A list that stops inside the fields leaves the rest of them unnamed.
    GetKeyedDataIdListTable().Clear();
    // Keeps all the scripts and the first two fields, Name and CooldownGroup.
    list.resize(kControlledRoleCount + kSkillScriptCount + 2);
    ASSERT_TRUE(GetKeyedDataIdListTable().Insert(kControlledRoleListKey, list));
    EXPECT_EQ(LoadControlledRoleIds(), static_cast<int>(kSkillScriptCount + 2));
    EXPECT_EQ(GetControlledRoleIds()[SkillInfoField::CooldownGroup], 0x7E0C0601u);
    // The longer list had named this field, so the 0 also shows that a second load does not keep
    // ids from the first.
    EXPECT_EQ(GetControlledRoleIds()[SkillInfoField::PlayerProperties], 0u);
    GetKeyedDataIdListTable().Clear();
    SetControlledRoleIds(ControlledRoleIds{});
}

// --- The skill-info loader ---------------------------------------------------------------------

PropertyValue IdList(PropertyID id, std::initializer_list<std::uint32_t> ids)
{
    PropertyValue list(id);
    for (std::uint32_t element : ids) {
        PropertyValue value(kIdElement);
        value.SetUInt(element);
        EXPECT_TRUE(list.Append(value));
    }
    return list;
}

// A record with all ten fields present, well formed and different from their defaults, so a test
// can spoil one and see exactly which value falls back.
PropertyCollection CompleteRecord()
{
    PropertyCollection record;
    StringInfo name;
    name.SetLiteral(RefWString(u"Volley"), false);
    PropertyValue text(kNameField);
    EXPECT_TRUE(text.SetStringInfo(name));
    record.Set(text);
    record.SetUInt(kGroupField, kGroup);
    record.Set(IdList(kPlayerField, {0x10000100, 0x10000101}));
    record.Set(IdList(kEntityField, {0x10000200}));
    record.SetInt(kModeField, 2);
    PropertyValue range(kRangeField);
    EXPECT_TRUE(range.SetEnum(0x10000300));
    record.Set(range);
    record.SetUInt(kFirstField, 0x70000601);
    record.SetUInt(kSecondField, 0x70000602);
    record.SetBool(kShowsCooldownField, true);
    record.SetBool(kToggleField, true);
    return record;
}

// ReadSkillInfo returns the number of malformed fields. A missing field is not malformed: it keeps
// its default and adds nothing to the count.
TEST_F(SkillSlotScriptsTest, theLoaderFillsEachFieldFromTheRecordAndKeepsTheDefaultsOfMissingOrMalformedOnes)
{
    SkillInfo complete;
    EXPECT_EQ(ReadSkillInfo(CompleteRecord(), RoleIds(), complete), 0);
    RefWString text;
    complete.name.GetLiteralText(text, false);
    EXPECT_EQ(std::u16string(text.CStr()), u"Volley");
    EXPECT_EQ(complete.cooldownGroup, kGroup);
    EXPECT_EQ(complete.playerProperties, (std::vector<std::uint32_t>{0x10000100, 0x10000101}));
    EXPECT_EQ(complete.entityProperties, (std::vector<std::uint32_t>{0x10000200}));
    EXPECT_EQ(complete.rangeMode, 2);
    EXPECT_EQ(complete.rangeProperty, 0x10000300u);
    EXPECT_EQ(complete.firstData, 0x70000601u);
    EXPECT_EQ(complete.secondData, 0x70000602u);
    EXPECT_TRUE(complete.showsCooldown);
    EXPECT_TRUE(complete.showsAsToggle);

    // Each case spoils one field: that one keeps its default, every other is still read.
    PropertyValue boolElement(kShowsCooldownField);
    boolElement.SetBool(true);
    // The first element is a valid id and the second a bool. The list is expected to come back
    // empty, so one bad element rejects all of it rather than being skipped.
    PropertyValue mixedList = IdList(kPlayerField, {0x10000100});
    EXPECT_TRUE(mixedList.Append(boolElement));
    const struct Case {
        const char* what;
        PropertyID field;
        bool malformed;
    } cases[] = {
        {"a missing name", kNameField, false},
        {"a missing group", kGroupField, false},
        {"a player list holding a bool", kPlayerField, true},
        {"a missing entity list", kEntityField, false},
        {"a missing range mode", kModeField, false},
        {"a missing toggle flag", kToggleField, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyCollection record = CompleteRecord();
        if (c.malformed)
            record.Set(mixedList);
        else
            record.Remove(c.field);
        SkillInfo info;
        EXPECT_EQ(ReadSkillInfo(record, RoleIds(), info), c.malformed ? 1 : 0);
        // The comparisons cover the spoiled field and the untouched ones alike. For the missing
        // group, cooldownGroup must be 0 while the player list still has 2 entries and rangeMode
        // is still 2.
        EXPECT_EQ(info.name.IsLiteral(), c.field != kNameField);
        EXPECT_EQ(info.cooldownGroup, c.field == kGroupField ? 0u : kGroup);
        EXPECT_EQ(info.playerProperties.size(), c.field == kPlayerField ? 0u : 2u);
        EXPECT_EQ(info.entityProperties.size(), c.field == kEntityField ? 0u : 1u);
        EXPECT_EQ(info.rangeMode, c.field == kModeField ? 0 : 2);
        EXPECT_EQ(info.showsAsToggle, c.field != kToggleField);
        EXPECT_EQ(info.secondData, 0x70000602u);
    }
    // Property ids stored as ints are property ids too.
    PropertyCollection intIds = CompleteRecord();
    // kModeField is borrowed for the element because its definition is Int, which makes SetInt the
    // matching setter.
    PropertyValue intList(kEntityField), intId(kModeField);
    ASSERT_TRUE(intId.SetInt(0x10000205));
    EXPECT_TRUE(intList.Append(intId));
    intIds.Set(intList);
    SkillInfo fromInts;
    EXPECT_EQ(ReadSkillInfo(intIds, RoleIds(), fromInts), 0);
    EXPECT_EQ(fromInts.entityProperties, (std::vector<std::uint32_t>{0x10000205}));

    SkillInfo empty;
    // With nothing in the record, all fields are missing and none malformed, so the count stays 0.
    EXPECT_EQ(ReadSkillInfo(PropertyCollection(), RoleIds(), empty), 0);
    EXPECT_EQ(empty.rangeMode, 0);
    EXPECT_FALSE(empty.showsCooldown);
}

// Unlike a missing field, a value of the wrong type is counted. Reading must go on after a
// refusal, or the fields behind it would be lost.
TEST_F(SkillSlotScriptsTest, fieldsOfTheWrongTypeAreReportedEachAndTheRestStillRead)
{
    // Each field's id names another field's value, of another type.
    const PropertyCollection record = CompleteRecord();
    ControlledRoleIds swapped = RoleIds();
    // The name read from the int field, the group from the bool field, the lists from the range
    // mode and the first DataID, the range mode from the text: five refusals.
    swapped[SkillInfoField::Name] = kModeField;
    swapped[SkillInfoField::CooldownGroup] = kShowsCooldownField;
    // kModeField now stands in for both the name and the player list. It adds two to the count, so
    // refusals are counted per field read and not per property in the record.
    swapped[SkillInfoField::PlayerProperties] = kModeField;
    swapped[SkillInfoField::EntityProperties] = kFirstField;
    swapped[SkillInfoField::RangeMode] = kNameField;
    SkillInfo info;
    EXPECT_EQ(ReadSkillInfo(record, swapped, info), 5);
    EXPECT_FALSE(info.name.IsLiteral());
    EXPECT_EQ(info.cooldownGroup, 0u);
    EXPECT_TRUE(info.playerProperties.empty());
    EXPECT_TRUE(info.entityProperties.empty());
    EXPECT_EQ(info.rangeMode, 0);
    EXPECT_EQ(info.rangeProperty, 0x10000300u) << "the fields of the right type are still read";
    EXPECT_EQ(info.secondData, 0x70000602u);
    EXPECT_TRUE(info.showsCooldown);
}

// LoadInfo maps the skill's id to the id of its property record, and that mapping decides success.
// Whether the record can be found affects just the values, not the result.
TEST_F(SkillSlotScriptsTest, loadInfoReadsTheSkillsRecordAndFailsOnlyForAnIdThatNamesNoRecord)
{
    const DID file = MapToPropertyObjectDID(kSkill);
    ASSERT_NE(file, InvalidDID);
    // The record is stored under the mapped id, since that is where LoadInfo looks, and not under
    // kSkill itself.
    entities.PutDataObject(file, CompleteRecord());
    SkillInfo info;
    ASSERT_TRUE(scripts.LoadInfo(kSkill, info));
    EXPECT_EQ(info.id, kSkill);
    EXPECT_EQ(info.cooldownGroup, kGroup);
    EXPECT_TRUE(info.showsCooldown);

    // A skill whose record is not in the data keeps every default.
    ASSERT_TRUE(scripts.LoadInfo(kSkill + 1, info));
    EXPECT_EQ(info.id, kSkill + 1);
    EXPECT_EQ(info.cooldownGroup, 0u);
    EXPECT_FALSE(info.showsCooldown);

    EXPECT_FALSE(scripts.LoadInfo(0, info)) << "the invalid DataID";
    EXPECT_FALSE(scripts.LoadInfo(0xFFFFFFFFu, info));
    EXPECT_FALSE(scripts.LoadInfo(file, info)) << "a collection's own id names no property record";
}

// --- A slot over the scripts -------------------------------------------------------------------

// The scripts of the role table, with the record and the clock of the test.
class ClockedScripts final : public SkillSlotScripts {
public:
    ClockedScripts() { SkillSlotScripts::Set(this); }
    ~ClockedScripts() override { SkillSlotScripts::Set(nullptr); }
    bool LoadInfo(std::uint32_t skill, SkillInfo& out) override
    {
        out = SkillInfo();
        out.id = skill;
        // Without this flag the default is false, and the record would not ask for a cooldown
        // display.
        out.showsCooldown = true;
        return true;
    }
    // Replaces the game's clock, so the remaining time follows from the test's numbers and not
    // from how long the test takes.
    double Now() override { return now; }
    double now = 100.0;
};

// Follows a cooldown from the script's two doubles to the fraction the overlay draws, then checks
// that the overlay goes away again.
TEST_F(SkillSlotScriptsTest, aSlotShowsTheOverlayOfTheCooldownItsScriptReports)
{
    uitest::UIWorld world;
    RegisterTextElementClasses(world.Manager());
    RegisterControlElementClasses(world.Manager());
    // The slot's class has to be registered before the description is built, or the cast to
    // gmEntitySkillSlot below would yield null.
    RegisterGameUIFactories(&world.Manager());
    ClockedScripts clocked;
    // The state script answers idle, the may-use script yes, the cooldown script (96, 10), the
    // induction script nothing running.
    recorder.duringCall = [&] {
        recorder.results.clear();
        recorder.variableSlots = 0;
        recorder.editVariables = [](InterpValue*) {};
        if (recorder.calledId == kStateScript) recorder.results = {InterpValue::MakeInt(0)};
        if (recorder.calledId == kCanUseScript) recorder.results = {InterpValue::MakeBool(true)};
        if (recorder.calledId == kCooldownScript) {
            recorder.variableSlots = 4;
            recorder.editVariables = [](InterpValue* variables) {
                WriteDouble(variables + 2, 96.0);
                WriteDouble(variables, 10.0);
            };
        }
        // The script writes nothing, but its seven variable slots must still be declared to match
        // what the caller pushed.
        if (recorder.calledId == kInductionScript) recorder.variableSlots = 7;
    };
    ElementDesc desc = uitest::MakeDesc(0x7100, gmEntitySkillSlot::kClassId, 0, 0, 32, 32);
    // The children carry the ids the slot itself defines for its button, overlay and induction
    // bar.
    desc.AddChild(uitest::MakeDesc(gmEntitySkillSlot::kUseButton, 9, 0, 0, 32, 32));
    desc.AddChild(uitest::MakeDesc(gmEntitySkillSlot::kCooldownOverlay, 14, 0, 0, 32, 32));
    desc.AddChild(uitest::MakeDesc(gmEntitySkillSlot::kInductionBar, 14, 0, 0, 32, 4));
    auto* slot = dynamic_cast<gmEntitySkillSlot*>(world.Build(desc));
    ASSERT_NE(slot, nullptr);
    // No refresh follows, so setting the skill must by itself query the scripts and bring up the
    // overlay.
    ASSERT_TRUE(slot->SetSkill(kEntity, kSkill));
    EXPECT_TRUE(slot->IsOverlayShown());
    // The cooldown runs from 96 to 106 and the clock stands at 100, so 6 seconds of 10 remain and
    // the fraction is 0.6. The tolerance is there because 0.6 has no exact float value.
    EXPECT_NEAR(slot->GetOverlayFraction(), 0.6f, 1e-6f) << "6 of its 10 seconds are left";
    EXPECT_NE(slot->GetFlags() & gmEntitySkillSlot::kFlagCooldown, 0u);

    // Once the script reports none, a refresh clears it.
    recorder.duringCall = [&] {
        recorder.results.clear();
        // The slot counts stay as before while the writers do nothing, so the cooldown comes back
        // as -1 and -1, which means none is running.
        recorder.variableSlots = recorder.calledId == kCooldownScript ? 4u : recorder.calledId == kInductionScript ? 7u : 0u;
        recorder.editVariables = [](InterpValue*) {};
        if (recorder.calledId == kStateScript || recorder.calledId == kCanUseScript) recorder.results = {InterpValue::MakeInt(1)};
    };
    // 110 lies past the old end at 106, so neither the script's answer nor the clock leaves a
    // cooldown to show.
    clocked.now = 110.0;
    slot->Refresh();
    EXPECT_FALSE(slot->IsOverlayShown());
}

} // namespace skill_slot_scripts_test
