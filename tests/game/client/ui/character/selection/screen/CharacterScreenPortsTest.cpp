// The program's character screen ports ask the game's scripts and hand their answers on; a data
// set without the scripts answers nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/entity/GamePropertyServices.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/character/selection/screen/CharacterCreationRecord.h"
#include "game/client/ui/character/selection/screen/CharacterNamingSection.h"
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace {

struct StageAnswer {
    bool hasRuntime;
    bool answer;
    std::int32_t stage;
    bool expected;
};

} // namespace

TEST(CharacterScreenPorts, theStageShouldComeFromTheStageScriptOnlyWhenItAnswersAValidStage)
{
    const StageAnswer cases[] = {{true, true, 0x0D000042, true},
                                 {true, false, 0x0D000042, false},
                                 {true, true, 0, false},
                                 {false, true, 0x0D000042, false}};
    CharacterScreenPorts ports;
    for (const StageAnswer& c : cases) {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = c.hasRuntime;
        scripts.variableSlots = 3;
        scripts.results = {InterpValue::MakeBool(c.answer)};
        // The first declared output sits highest: stage, near marker, far marker.
        scripts.editVariables = [&c](InterpValue* variables) {
            variables[2] = InterpValue::MakeInt(c.stage);
            variables[1] = InterpValue::MakeInt(0x10000042);
            variables[0] = InterpValue::MakeInt(0x10000043);
        };
        DID stage = InvalidDID;
        std::uint32_t nearMarker = 0, farMarker = 0;
        EXPECT_EQ(ports.GetStageFor(23, 4096, stage, nearMarker, farMarker), c.expected) << c.stage;
        if (!c.hasRuntime) {
            EXPECT_EQ(scripts.calls, 0u);
            continue;
        }
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_018A_0019);
        if (!c.expected) continue;
        EXPECT_EQ(stage, static_cast<DID>(c.stage));
        EXPECT_EQ(nearMarker, 0x10000042u);
        EXPECT_EQ(farMarker, 0x10000043u);
    }
}

TEST(CharacterScreenPorts, aClassImageShouldComeFromItsScriptAndNoneWithoutAnAnswer)
{
    CharacterScreenPorts ports;
    {
        ScriptCallRecorder scripts;
        scripts.variableSlots = 1;
        scripts.results = {InterpValue::MakeBool(true)};
        scripts.editVariables = [](InterpValue* variables) { variables[0] = InterpValue::MakeInt(0x06001234); };
        EXPECT_EQ(ports.GetClassImage(7), DID{0x06001234});
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_018A_0051);
    }
    ScriptCallRecorder none;
    none.hasRuntime = false;
    EXPECT_EQ(ports.GetClassImage(7), InvalidDID);
    std::vector<std::uint32_t> races{1, 2};
    EXPECT_FALSE(ports.GetRaces(races));
    EXPECT_EQ(races, (std::vector<std::uint32_t>{1, 2})) << "a failed call leaves the list as it was";
}

// The lock of a character and the creation's permission are the scripts' answers for the
// account's world; without the scripts a character is unlocked and nothing may be made.
TEST(CharacterScreenPorts, theLockAndThePermissionShouldBeTheScriptsAnswersForTheAccount)
{
    CharacterScreenPorts ports;
    CharacterCreationRecord record;
    record.classValue = 5;
    {
        ScriptCallRecorder scripts;
        scripts.results = {InterpValue::MakeInt(0x100006AD)};
        EXPECT_EQ(ports.GetLock(0x5000000000000001ull), 0x100006ADu);
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_09F2_000F);
    }
    for (const bool answer : {true, false}) {
        ScriptCallRecorder scripts;
        scripts.results = {InterpValue::MakeBool(answer)};
        EXPECT_EQ(ports.MayCreate(record), answer);
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_08EC_0006);
    }
    ScriptCallRecorder none;
    none.hasRuntime = false;
    EXPECT_EQ(ports.GetLock(0x5000000000000001ull), 0u);
    EXPECT_FALSE(ports.MayCreate(record));
    EXPECT_FALSE(ports.AccountNoticeDue());
    std::vector<std::uint32_t> presets;
    EXPECT_FALSE(ports.GetPresets(0, presets));
    EXPECT_TRUE(ports.GetClasses().empty());
}

class CreationRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        table->AddDefinition(proptest::MakeDefinition(ClientRequestMessage::kKindProperty, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(ClientRequestMessage::kDescriptionProperty, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(ClientRequestMessage::kAppearanceProperty, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(kHeight, PropertyType::Float));
        MasterProperty::Install(table);
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }
    static constexpr PropertyID kHeight = 0x10000777;
};

namespace {

std::vector<std::uint8_t> Written(ClientRequestMessage& message)
{
    MemoryArchive archive;
    archive.InitForWrite();
    message.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice slice = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

} // namespace

// The request names the race, variant, class and preset in its words and the name in its text,
// carries the model description and the appearance choices, and reads back as it was written.
TEST_F(CreationRequestTest, theCreationRequestShouldCarryTheRecordAndReadBackAsWritten)
{
    CharacterCreationRecord record;
    record.race = 2;
    record.variant = 4096;
    record.classValue = 7;
    record.preset = 31;
    record.name = u"Newcomer";
    record.option = true;
    record.appearance.SetFloat(kHeight, 1.25f);
    ClientRequestMessage* message = MakeCreationRequest(record, 0x7A000002);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->words[0], 2u);
    EXPECT_EQ(message->words[1], 4096u);
    EXPECT_EQ(message->words[2], 7u);
    EXPECT_EQ(message->words[3], 31u);
    EXPECT_EQ(std::u16string(message->text.GetView()), u"Newcomer");
    EXPECT_TRUE(message->HasFlag(ClientRequestMessage::kFlagOption));
    EXPECT_TRUE(message->HasFlag(ClientRequestMessage::kFlagCustomised));
    EXPECT_FALSE(message->HasFlag(ClientRequestMessage::kFlagPreset));
    EXPECT_EQ(message->Kind(), ClientRequestMessage::kKindCustomised);
    std::uint32_t description = 0;
    EXPECT_TRUE(message->GetUInt(ClientRequestMessage::kDescriptionProperty, description));
    EXPECT_EQ(description, 0x7A000002u);
    const PropertyValue* appearance = message->Find(ClientRequestMessage::kAppearanceProperty);
    ASSERT_NE(appearance, nullptr);
    ASSERT_NE(appearance->GetSubCollection(), nullptr);
    float height = 0.0f;
    EXPECT_TRUE(appearance->GetSubCollection()->GetFloat(kHeight, height));
    EXPECT_EQ(height, 1.25f);

    const std::vector<std::uint8_t> bytes = Written(*message);
    auto* back = new ClientRequestMessage();
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    back->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_EQ(std::u16string(back->text.GetView()), u"Newcomer");
    EXPECT_EQ(back->words[2], 7u);
    EXPECT_EQ(back->flags, message->flags);
    EXPECT_EQ(Written(*back), bytes);
    back->Release();
    message->Release();

    // A flagged creation asks for the preset; no description or appearance is sent without one.
    record.flags = CharacterNamingSection::kFlaggedCreation;
    record.option = false;
    record.appearance.Clear();
    ClientRequestMessage* flagged = MakeCreationRequest(record, InvalidDID);
    ASSERT_NE(flagged, nullptr);
    EXPECT_TRUE(flagged->HasFlag(ClientRequestMessage::kFlagPreset));
    EXPECT_FALSE(flagged->HasFlag(ClientRequestMessage::kFlagOption));
    EXPECT_EQ(flagged->Find(ClientRequestMessage::kDescriptionProperty), nullptr);
    EXPECT_EQ(flagged->Find(ClientRequestMessage::kAppearanceProperty), nullptr);
    flagged->Release();
}

// The option records are the scripts' answer over the record as its creation request; a script
// that answers false, or no scripts, gives none.
TEST_F(CreationRequestTest, theOptionRecordsShouldBeAskedOverTheRecordsRequest)
{
    CharacterScreenPorts ports;
    CharacterCreationRecord record;
    record.preset = 3;
    {
        ScriptCallRecorder scripts;
        scripts.results = {InterpValue::MakeBool(false)};
        PropertyValue records;
        EXPECT_FALSE(ports.GetOptionRecords(record, records));
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_018A_000D);
    }
    ScriptCallRecorder none;
    none.hasRuntime = false;
    PropertyValue records;
    EXPECT_FALSE(ports.GetOptionRecords(record, records));
}

// An appearance value is one entry of the preview's keyed appearance list: it replaces the entry
// of its kind and table or joins the list, and the whole list comes back; an entity that is not
// there, or a value that is no entry, applies nothing.
TEST(CharacterScreenPortsAppearance, anAppearanceValueShouldJoinThePreviewsListAndTheListComeBack)
{
    using namespace game_properties;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    MasterProperty* table = MasterProperty::Get();
    const std::pair<PropertyID, PropertyType> definitions[] = {{kKeyedListProperty, PropertyType::Array},
                                                               {kKeyedKindProperty, PropertyType::Enum},
                                                               {kKeyedKeyProperty, PropertyType::UInt32},
                                                               {kKeyedValueProperty, PropertyType::Float},
                                                               {CharacterNamingSection::kAppearanceValue,
                                                                PropertyType::Struct}};
    for (const auto& [id, type] : definitions) table->AddDefinition(proptest::MakeDefinition(id, type));
    constexpr InstanceID kPreview = 0x7000000000000031ull;
    ASSERT_NE(entities.Make(kPreview), nullptr);
    auto entry = [](std::uint32_t kind, std::uint32_t key, float value) {
        PropertyValue made;
        made.InitForProperty(CharacterNamingSection::kAppearanceValue);
        PropertyValueNested::SetObjectEnum(made, kKeyedKindProperty, kind);
        PropertyValueNested::SetObjectUInt(made, kKeyedKeyProperty, key);
        PropertyValueNested::SetObjectFloat(made, kKeyedValueProperty, value);
        return made;
    };
    CharacterScreenPorts ports;
    PropertyValue list;
    std::uint32_t count = 0;
    ASSERT_TRUE(ports.ApplyPreviewAppearance(kPreview, entry(10, 0x21000001, 0.5f), list));
    EXPECT_EQ(list.GetPropertyID(), CharacterNamingSection::kEntityAppearance);
    EXPECT_TRUE(list.GetArraySize(count));
    EXPECT_EQ(count, 1u);
    ASSERT_TRUE(ports.ApplyPreviewAppearance(kPreview, entry(10, 0x21000002, 0.25f), list));
    ASSERT_TRUE(ports.ApplyPreviewAppearance(kPreview, entry(10, 0x21000001, 0.75f), list));
    EXPECT_TRUE(list.GetArraySize(count));
    EXPECT_EQ(count, 2u) << "the first table's entry was replaced";
    float value = 0.0f;
    ASSERT_TRUE(PropertyValueNested::GetObjectFloat(*PropertyValueNested::GetArrayElement(list, 0), kKeyedValueProperty,
                                                    value));
    EXPECT_EQ(value, 0.75f);

    PropertyValue untouched;
    EXPECT_FALSE(ports.ApplyPreviewAppearance(0x7000000000000032ull, entry(10, 1, 1.0f), untouched));
    EXPECT_FALSE(ports.ApplyPreviewAppearance(kPreview, PropertyValue(), untouched));
    EXPECT_FALSE(untouched.IsBound());
}

// A template's character needs the local player: without one the scripts are not asked for its
// collection. The chosen template is told to the scripts.
TEST(CharacterScreenPorts, theTemplatesCharacterShouldNeedTheLocalPlayerAndItsTemplateReachTheScripts)
{
    CharacterScreenPorts ports;
    ScriptCallRecorder scripts;
    scripts.hasRuntime = true;
    scripts.results = {InterpValue::MakeBool(true)};
    PropertyCollection filled;
    EXPECT_FALSE(ports.PrepareTemplateCharacter(0x7E000001, filled));
    EXPECT_EQ(scripts.calls, 0u);
    ports.StartTemplateCharacter(0x7E000001);
    EXPECT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0DD0_0002);
}

// The account chooses the characters it keeps only while its property says so: without the
// account's properties, or with the property false, no choice is asked for.
TEST(CharacterScreenPorts, theAccountShouldChooseItsCharactersOnlyWhileItsPropertySaysSo)
{
    proptest::PropertyTestWorld properties;
    constexpr PropertyID kChooses = 0x10003876;
    CharacterScreenPorts ports;
    EXPECT_FALSE(ports.AccountChoosesCharacters()) << "no account properties yet";
    ASSERT_TRUE(CreateAccountPropertyProvider());
    PropertyDefinition* definition = proptest::MakeDefinition(kChooses, PropertyType::Bool);
    definition->sourceKind = 7;
    MasterProperty::Get()->AddDefinition(definition);
    {
        InterfaceHolder<IAccountPropertyStore> store = GetAccountPropertyStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(ports.AccountChoosesCharacters());
        PropertyValue chooses(kChooses);
        ASSERT_TRUE(chooses.SetBool(true));
        ASSERT_TRUE(store->SetProperty(chooses));
        EXPECT_TRUE(ports.AccountChoosesCharacters());
        ASSERT_TRUE(chooses.SetBool(false));
        ASSERT_TRUE(store->SetProperty(chooses));
        EXPECT_FALSE(ports.AccountChoosesCharacters());
    }
    ReleaseAccountPropertyProvider();
}

// The record's look is asked of the creation scripts over the record as its request; a script
// that does not answer gives no look.
TEST(CharacterScreenPorts, theRecordsLookShouldBeAskedOfTheCreationScripts)
{
    CharacterScreenPorts ports;
    CharacterCreationRecord record;
    record.race = 2;
    DescriptionChoiceList choices;
    {
        ScriptCallRecorder scripts;
        scripts.results = {InterpValue::MakeBool(false)};
        EXPECT_FALSE(ports.GetRecordAppearance(record, choices));
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_018A_0022);
    }
    ScriptCallRecorder none;
    none.hasRuntime = false;
    EXPECT_FALSE(ports.GetRecordAppearance(record, choices));
    EXPECT_EQ(choices.entries.Count(), 0u);
}

// The naming page's and the rename window's name boxes take the scripts' longest name, the value
// the script answers (not how its run ended); without the scripts neither has a limit.
TEST(CharacterScreenPorts, theNameBoxesLimitShouldBeTheLongestNameTheScriptAnswers)
{
    CharacterScreenPorts screen;
    CharacterRenamePorts rename;
    for (const bool hasRuntime : {true, false}) {
        const std::int32_t expected = hasRuntime ? 16 : 0;
        {
            ScriptCallRecorder scripts;
            scripts.hasRuntime = hasRuntime;
            scripts.results = {InterpValue::MakeInt(16)};
            EXPECT_EQ(screen.GetNameLengthLimit(), expected) << hasRuntime;
        }
        {
            ScriptCallRecorder scripts;
            scripts.hasRuntime = hasRuntime;
            scripts.results = {InterpValue::MakeInt(16)};
            EXPECT_EQ(rename.NameLengthLimit(), expected) << hasRuntime;
            if (hasRuntime) {
                EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0882_0001);
            }
        }
    }
}
