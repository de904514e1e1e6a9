// The world-property rows: a descriptor binds a row to a world property, the row shows the name,
// the value and whether it is the default, and edits go out as set-world-property requests only,
// never for a read-only descriptor or an answer that is no number of the type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../eventmsg/EventMessageTestSupport.h"
#include "../blocks/entity/EntityUITestWorld.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/ui/developer/BoolWorldPropertyRow.h"
#include "game/client/ui/developer/FloatWorldPropertyRow.h"
#include "game/client/ui/developer/IntWorldPropertyRow.h"
#include "game/client/ui/developer/StringWorldPropertyRow.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace world_property_row_test {

using namespace entityuitest;

// The tests that check request bodies spell these ids out byte by byte, lowest byte first:
// kWorldInt 0x22A30101 appears as 01 01 A3 22. Changing an id here means changing those byte
// strings too.
constexpr PropertyID kWorldInt = 0x22A30101, kWorldFloat = 0x22A30102, kWorldBool = 0x22A30103, kWorldText = 0x22A30104;
// Two of these share a world property with another one: kLockedDescriptor names kWorldInt like
// kIntDescriptor, and kSecondDescriptor names kWorldFloat like kFloatDescriptor.
constexpr DID kIntDescriptor = 0x22A30001, kFloatDescriptor = 0x22A30002, kBoolDescriptor = 0x22A30003;
constexpr DID kTextDescriptor = 0x22A30004, kLockedDescriptor = 0x22A30005, kSecondDescriptor = 0x22A30006;

// The lines the default log channel writes while it lives.
class LogLines {
public:
    LogLines()
    {
        // A log system that already runs is used as it is. Only one created here is remembered in
        // m_created, so that the destructor does not destroy a log system someone else owns.
        m_created = LogSystem::Get() == nullptr;
        if (m_created) LogSystem::CreateEmpty();
        m_sink = new Sink(lines);
        m_id = LogAddSink(kLogChannelDefault, m_sink);
    }
    ~LogLines()
    {
        // The sink is unhooked before this object's reference to it is dropped, and both happen
        // while the log system still exists. The sink writes into lines by reference, so it must
        // not be called once this object is gone.
        LogRemoveSink(m_id);
        m_sink->Release();
        if (m_created) LogSystem::Destroy();
    }
    // A copy would remove and release the same sink a second time, and the sink would still write
    // to the first object's lines.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    std::vector<std::string> lines;

private:
    class Sink final : public LogSink {
    public:
        explicit Sink(std::vector<std::string>& out) : m_out(out) {}
        std::int32_t Write(std::int32_t, std::uint32_t, const char* text) override
        {
            // push_back builds a std::string from the text, so the caller's buffer need not
            // outlive the call.
            m_out.push_back(text);
            return 1;
        }

    private:
        std::vector<std::string>& m_out;
    };
    Sink* m_sink;
    std::int32_t m_id = 0;
    bool m_created = false;
};

// Fixture for the rows: it defines the descriptor and dialog properties, four world properties and
// six descriptors, then offers helpers to build a bound row, click it and answer its prompt.
// Requests end up in sink, where the tests count them and read their bytes.
class WorldPropertyRows : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        ResetUIDialogs();
        // Property definitions come first in the set-up, since the descriptors below are filled
        // with values of these properties.
        for (PropertyID id : {WorldPropertyRow::kDescCategory, WorldPropertyRow::kDescProperty, WorldPropertyRow::kCategory})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(WorldPropertyRow::kDescName, PropertyType::String);
        DefineProperty(WorldPropertyRow::kDescHelp, PropertyType::String);
        DefineProperty(WorldPropertyRow::kDescReadOnly, PropertyType::Bool);
        DefineProperty(WorldPropertyRow::kEditReadOnly, PropertyType::Bool);
        DefineProperty(WorldPropertyRow::kDescriptor, PropertyType::UInt32);
        DefineProperty(dialogprop::kKind, PropertyType::Enum);
        DefineProperty(dialogprop::kPromptText7, PropertyType::StringInfo);
        DefineProperty(dialogprop::kPromptAnswer, PropertyType::StringInfo);
        DefineProperty(dialogprop::kPromptFocus, PropertyType::Bool);
        World(kWorldInt, PropertyType::Int, "ViewRange");
        World(kWorldFloat, PropertyType::Float, "FogDensity");
        World(kWorldBool, PropertyType::Bool, "RainOn");
        World(kWorldText, PropertyType::String, "Motd");
        Descriptor(kIntDescriptor, kWorldInt, u"View range", u"How far one sees.");
        Descriptor(kFloatDescriptor, kWorldFloat, u"Fog", u"");
        Descriptor(kBoolDescriptor, kWorldBool, u"Rain", u"");
        Descriptor(kTextDescriptor, kWorldText, u"Message", u"");
        Descriptor(kLockedDescriptor, kWorldInt, u"View range", u"", true);
        Descriptor(kSecondDescriptor, kWorldFloat, u"Fog again", u"");
        ASSERT_TRUE(RegisterClientWorldPropertySource());
        ASSERT_TRUE(service.CreateConnection());
    }
    // Dialogs and the ui go before the world-property source that SetUp registered, and the base
    // class is torn down last, the reverse of the set-up.
    void TearDown() override
    {
        ResetUIDialogs();
        ui.reset();
        ShutdownClientWorldPropertySource();
        EntityUIWorld::TearDown();
    }
    static void World(PropertyID id, PropertyType type, const char* name)
    {
        DefineProperty(id, type);
        // DefineProperty has to run first, because the definition found here is dereferenced
        // without a check.
        MasterProperty::Get()->FindDefinition(id)->sourceKind = 3;
        // This is the name that tooltips, prompts and log lines show, such as ViewRange. The name
        // label shows the descriptor's own name instead, such as "View range".
        MasterProperty::Get()->Names().SetName(id, RefString(name));
    }
    void Descriptor(DID did, PropertyID property, const char16_t* name, const char16_t* help, bool readOnly = false)
    {
        PropertyCollection values;
        values.SetEnum(WorldPropertyRow::kDescProperty, property);
        // The category is the same for all descriptors; the first test expects the row to report
        // this 7.
        values.SetEnum(WorldPropertyRow::kDescCategory, 7);
        PropertyValue text(WorldPropertyRow::kDescName);
        text.SetText(RefWString(name));
        values.Set(text);
        PropertyValue helpText(WorldPropertyRow::kDescHelp);
        helpText.SetText(RefWString(help));
        values.Set(helpText);
        // The flag is written even when false, so each descriptor states it explicitly.
        values.SetBool(WorldPropertyRow::kDescReadOnly, readOnly);
        entities->PutDataObject(did, values);
    }
    // A row of the class with its name label, value label and edit button, bound to the descriptor.
    template <class Row> Row* MakeRow(std::uint32_t classId, DID descriptor)
    {
        ElementDesc desc = Desc(0xC10, classId, 300, 20);
        desc.AddChild(Desc(WorldPropertyRow::kNameLabel, 16));
        ElementDesc value = Desc(WorldPropertyRow::kValueLabel, 16);
        // The value label gets a look for both states, as the tests read its state to tell a
        // default value from a changed one.
        for (StateID state : {WorldPropertyRow::kDefaultState, WorldPropertyRow::kChangedState}) {
            StateDesc look;
            look.stateId = state;
            value.AddState(look);
        }
        desc.AddChild(value);
        desc.AddChild(Desc(WorldPropertyRow::kEditButton, 14));
        Row* row = Build<Row>(desc);
        // Setting this property is what binds the row. It happens after the build, when the name
        // label, value label and edit button are already there to be filled. A failed build
        // returns null, which the tests assert against before going on.
        if (row != nullptr) row->SetDataIDProperty(WorldPropertyRow::kDescriptor, DataID(descriptor, 50));
        return row;
    }
    // The message goes straight to the row and not through the button, so a read-only button
    // cannot swallow it. When a click has no effect, it is the row itself that refused.
    static void Click(UIElement* row)
    {
        UIMessage message;
        message.targetId = WorldPropertyRow::kEditButton;
        message.type = WorldPropertyRow::kClickMessage;
        row->HandleMessage(message);
    }
    // Closes the open prompt with the answer.
    static void Answer(const char16_t* text)
    {
        UIDialog* dialog = GetOpenUIDialog();
        // A failed ASSERT leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_NE(dialog, nullptr);
        // The request number is read before the close, since the dialog pointer is not used again
        // afterwards.
        const std::uint32_t request = dialog->GetRequest();
        StringInfo answer;
        answer.SetLiteral(RefWString(text), false);
        dialog->Properties().SetStringInfo(dialogprop::kPromptAnswer, answer);
        CloseUIDialog(request);
        // The helper sends the closing notice itself. It carries the request number, by which the
        // row can match the answer to its pending prompt.
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(0).Properties());
    }
    // The tooltip as given, mark-up included.
    static std::u16string Tip(UIElement* row)
    {
        RefWString text;
        // The qualified call takes UIElement's own GetText even if the row's class overrides it. A
        // missing text gives an empty string, which is what the test of an unbound row compares
        // with.
        if (!row->UIElement::GetText().GetText(text, false) || text.CStr() == nullptr) return u"";
        return std::u16string(text.CStr());
    }
    static bool ButtonReadOnly(UIElement* row)
    {
        // Starts as false, so a button on which the property was never set reads as editable.
        bool value = false;
        row->FindChild(WorldPropertyRow::kEditButton)->GetBoolProperty(WorldPropertyRow::kEditReadOnly, value);
        return value;
    }
    std::size_t Sent() const { return sink.sink->sent.size(); }
    // Needs at least one sent message, as back() on an empty list is undefined. That is why the
    // tests check Sent() with ASSERT_EQ, which stops the test, before they call this.
    testsupport::Bytes LastBody() const { return sink.sink->sent.back().body; }

    // Declared before service, so it is constructed first and destroyed last and covers the
    // service's whole life.
    eventmsgtest::SinkScope sink;
    ClientNetService service{false};
};

TEST_F(WorldPropertyRows, aLoadedRowShowsItsNameValueCategoryAndTooltip)
{
    // The value is set before the row exists, so the 12 below must be read while binding and
    // cannot come from a change notification.
    ASSERT_TRUE(WorldProperties::Set(proptest::IntValue(kWorldInt, 12)));
    auto* row = MakeRow<IntWorldPropertyRow>(IntWorldPropertyRow::kClassId, kIntDescriptor);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->IsA(WorldPropertyRow::kClassId), nullptr);
    EXPECT_NE(row->IsA(14), nullptr);
    EXPECT_EQ(kWorldInt, row->GetWorldPropertyID());
    EXPECT_EQ(std::u16string(u"View range"), std::u16string(row->GetDisplayName().CStr()));
    EXPECT_EQ(u"View range", Shown(row->FindChild(WorldPropertyRow::kNameLabel)));
    EXPECT_EQ(u"12", Shown(row->FindChild(WorldPropertyRow::kValueLabel)));
    std::uint32_t category = 0;
    EXPECT_TRUE(row->GetEnumProperty(WorldPropertyRow::kCategory, category));
    EXPECT_EQ(7u, category);
    EXPECT_FALSE(row->IsReadOnly());
    EXPECT_FALSE(ButtonReadOnly(row));
    // The first paragraph uses the world property's name, the help heading the descriptor's name.
    // The last one gives the default, 0, although the current value is 12.
    EXPECT_EQ(u"<rgb=#FFFF00>World Property:</rgb> ViewRange\n\n<rgb=#FFFF00>View range Help:</rgb>\nHow far one "
              u"sees.\n\n<rgb=#FFFF00>Default:</rgb> 0",
              Tip(row));
}

TEST_F(WorldPropertyRows, anEmptyHelpTextLeavesTheHelpParagraphOut)
{
    auto* row = MakeRow<FloatWorldPropertyRow>(FloatWorldPropertyRow::kClassId, kFloatDescriptor);
    ASSERT_NE(row, nullptr);
    // Only the help text drops out. The blank lines on both sides of it stay, hence four line
    // breaks in a row. Floats are written with six decimals.
    EXPECT_EQ(u"<rgb=#FFFF00>World Property:</rgb> FogDensity\n\n\n\n<rgb=#FFFF00>Default:</rgb> 0.000000", Tip(row));
}

TEST_F(WorldPropertyRows, theValueLabelMarksANonDefaultValueAndFollowsChanges)
{
    auto* row = MakeRow<IntWorldPropertyRow>(IntWorldPropertyRow::kClassId, kIntDescriptor);
    ASSERT_NE(row, nullptr);
    UIElement* value = row->FindChild(WorldPropertyRow::kValueLabel);
    EXPECT_EQ(u"0", Shown(value));
    EXPECT_EQ(WorldPropertyRow::kDefaultState, value->GetState());
    // Now the row is already bound, so the label has to follow the change by itself: 40 differs
    // from the default 0 and switches the state as well.
    ASSERT_TRUE(WorldProperties::Set(proptest::IntValue(kWorldInt, 40)));
    EXPECT_EQ(u"40", Shown(value));
    EXPECT_EQ(WorldPropertyRow::kChangedState, value->GetState());
}

TEST_F(WorldPropertyRows, aDescriptorThatDoesNotLoadLeavesTheRowUnbound)
{
    // No descriptor was stored under this id. The row is still built, but it has property id 0,
    // counts as read-only and ignores clicks.
    auto* row = MakeRow<IntWorldPropertyRow>(IntWorldPropertyRow::kClassId, 0x22A300FF);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(0u, row->GetWorldPropertyID());
    EXPECT_TRUE(row->IsReadOnly());
    EXPECT_EQ(u"", Tip(row));
    Click(row);
    EXPECT_EQ(nullptr, GetOpenUIDialog());
}

TEST_F(WorldPropertyRows, bindingASecondDescriptorListensToItsPropertyToo)
{
    auto* row = MakeRow<FloatWorldPropertyRow>(FloatWorldPropertyRow::kClassId, kFloatDescriptor);
    ASSERT_NE(row, nullptr);
    // Both descriptors name kWorldFloat, so the new display name shows that the second one was
    // loaded, and the value set afterwards shows that the row still follows the property after
    // being bound twice.
    row->SetDataIDProperty(WorldPropertyRow::kDescriptor, DataID(kSecondDescriptor, 50));
    EXPECT_EQ(std::u16string(u"Fog again"), std::u16string(row->GetDisplayName().CStr()));
    PropertyValue fog(kWorldFloat);
    fog.SetFloat(0.5f);
    ASSERT_TRUE(WorldProperties::Set(fog));
    EXPECT_EQ(u"0.500000", Shown(row->FindChild(WorldPropertyRow::kValueLabel)));
}

TEST_F(WorldPropertyRows, theBoolRowSendsTheOtherValueAndTrueWhenNoneIsKnown)
{
    auto* row = MakeRow<BoolWorldPropertyRow>(BoolWorldPropertyRow::kClassId, kBoolDescriptor);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(u"FALSE", Shown(row->FindChild(WorldPropertyRow::kValueLabel)));
    Click(row);
    ASSERT_EQ(1u, Sent());
    EXPECT_EQ(0x3000001Eu, sink.sink->sent[0].typeId);
    // After a leading 00 come the property id 0x22A30103, the new value as one byte, 01 for true,
    // and the descriptor id 0x22A30003. No value was set before, and the label read FALSE.
    EXPECT_EQ(eventmsgtest::HexBytes("00  03 01 A3 22  01  03 00 A3 22"), LastBody());
    EXPECT_EQ(nullptr, GetOpenUIDialog()) << "the bool row opens no prompt";
    // The row does not write the value: it still shows the server's.
    EXPECT_EQ(u"FALSE", Shown(row->FindChild(WorldPropertyRow::kValueLabel)));
}

TEST_F(WorldPropertyRows, theIntegerPromptSendsAWholeNumberAndNothingElse)
{
    auto* row = MakeRow<IntWorldPropertyRow>(IntWorldPropertyRow::kClassId, kIntDescriptor);
    ASSERT_NE(row, nullptr);
    Click(row);
    UIDialog* dialog = GetOpenUIDialog();
    ASSERT_NE(dialog, nullptr);
    StringInfo prompt;
    ASSERT_TRUE(dialog->Properties().GetStringInfo(dialogprop::kPromptText7, prompt));
    RefWString promptText;
    ASSERT_TRUE(prompt.GetText(promptText, false));
    EXPECT_EQ(std::u16string(u"Please enter a new integer value for ViewRange"), std::u16string(promptText.CStr()));
    std::uint32_t kind = 0;
    EXPECT_TRUE(dialog->Properties().GetEnum(dialogprop::kKind, kind));
    EXPECT_EQ(WorldPropertyRow::kPromptKind, kind);
    const std::uint32_t request = row->GetPendingRequest();
    Click(row);
    EXPECT_EQ(request, row->GetPendingRequest()) << "a second click opens no second prompt";
    // Hexadecimal input counts as a whole number: 0x10 is 16, sent below as the four bytes 10 00
    // 00 00.
    Answer(u"0x10");
    // The answer clears the pending request. Without that, the clicks in the loop below would open
    // no new prompt.
    EXPECT_EQ(0u, row->GetPendingRequest());
    ASSERT_EQ(1u, Sent());
    EXPECT_EQ(eventmsgtest::HexBytes("00  01 01 A3 22  10 00 00 00  01 00 A3 22"), LastBody());
    // Capturing starts only after the accepted answer, so the four lines counted below belong to
    // the four typos.
    LogLines log;
    // The cases are no digits at all, digits followed by letters, 2 to the power of 32, which is
    // one more than 32 bits can hold, and blanks only.
    for (const char16_t* typo : {u"abc", u"12abc", u"4294967296", u"   "}) {
        Click(row);
        Answer(typo);
        // The count stays at 1 because of the request that the 0x10 answer sent earlier.
        EXPECT_EQ(1u, Sent()) << "nothing is sent for a typo";
    }
    ASSERT_EQ(4u, log.lines.size());
    EXPECT_EQ("WorldPropertyRow: the answer for ViewRange is no integer value; nothing sent\n", log.lines[0]);
}

TEST_F(WorldPropertyRows, theFloatPromptRefusesLettersAndOutOfRangeNumbers)
{
    auto* row = MakeRow<FloatWorldPropertyRow>(FloatWorldPropertyRow::kClassId, kFloatDescriptor);
    ASSERT_NE(row, nullptr);
    // 1e39 is a well-formed number but lies above the largest float, about 3.4e38, so it is
    // refused like the letters.
    for (const char16_t* typo : {u"abc", u"1e39"}) {
        Click(row);
        Answer(typo);
    }
    EXPECT_EQ(0u, Sent());
    Click(row);
    Answer(u"0.5");
    ASSERT_EQ(1u, Sent());
    // 0.5 as a 32-bit float is 0x3F000000, which gives 00 00 00 3F with the lowest byte first. The
    // descriptor id follows the value here too.
    EXPECT_EQ(eventmsgtest::HexBytes("00  02 01 A3 22  00 00 00 3F  02 00 A3 22"), LastBody());
}

TEST_F(WorldPropertyRows, theStringPromptSendsTheTextAsTyped)
{
    auto* row = MakeRow<StringWorldPropertyRow>(StringWorldPropertyRow::kClassId, kTextDescriptor);
    ASSERT_NE(row, nullptr);
    Click(row);
    Answer(u"hi");
    ASSERT_EQ(1u, Sent());
    EXPECT_EQ(0x3000001Eu, sink.sink->sent[0].typeId);
    PropertyValue text(kWorldText);
    text.SetText(RefWString(u"hi"));
    // Sending the request does not change the stored value, so the test sets it in the server's
    // place before it looks at the label.
    ASSERT_TRUE(WorldProperties::Set(text));
    EXPECT_EQ(u"hi", Shown(row->FindChild(WorldPropertyRow::kValueLabel)));
}

TEST_F(WorldPropertyRows, aReadOnlyDescriptorSaysSoPromptsForNothingAndSendsNothing)
{
    // This descriptor names the same world property as the editable kIntDescriptor, so the refusal
    // comes from the descriptor's flag and not from the property.
    auto* row = MakeRow<IntWorldPropertyRow>(IntWorldPropertyRow::kClassId, kLockedDescriptor);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsReadOnly());
    EXPECT_TRUE(ButtonReadOnly(row));
    EXPECT_NE(std::u16string::npos, Tip(row).find(u"Read Only: Cannot be modified by this panel."));
    Click(row);
    EXPECT_EQ(nullptr, GetOpenUIDialog());
    EXPECT_EQ(0u, Sent());
}

} // namespace world_property_row_test
