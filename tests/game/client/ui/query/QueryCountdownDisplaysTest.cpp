/*
 * Checks displays that show a time, standing or running down, and one that shows a layered icon.
 * SetUp fills a string table with templates whose prefixes "stand ", "run " and "fix " reveal in
 * the shown text which one was chosen. The tests build an element, feed it answers through
 * OnQueryResult and read the countdown's state, its text or the icon's layers. Several answers go
 * to the same element in turn, so later checks also cover what an earlier answer left behind.
 */
#include "QueryDisplayFixture.h"

#include <map>

#include "game/client/ui/blocks/text/TooltipTextLabelVariant.h"
#include "game/client/ui/query/QueryCountdownDisplays.h"

namespace querytext_test {

// Extends the text display fixture with the countdown templates and the property types of their
// answers.
class QueryCountdownDisplays : public QueryTextDisplays {
protected:
    void SetUp() override
    {
        QueryTextDisplays::SetUp();
        RegisterQueryCountdownDisplays();
        // Links the id 0x10000053 to kTable, the table that receives the templates just below.
        services.mapped[0x10000053] = kTable;
        StringTable& table = services.Table(kTable);
        // An entry holds the text before and after one variable, so with the variable at 20 the
        // "run " entry reads "run 20".
        AddEntry(table, 0x973E0EE, {u"stand ", u""}, {CountdownTextElement::kWrapperVariable});
        AddEntry(table, 0x85F0B57, {u"run ", u""}, {CountdownTextElement::kWrapperVariable});
        AddEntry(table, 0xEDBB215, {u"fix ", u""}, {CountdownTextElement::kWrapperVariable});
        MasterProperty* master = MasterProperty::Get();
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {CountdownTextElement::kWrapperText, PropertyType::StringInfo},
                 {CountdownTextElement::kLength, PropertyType::Float},
                 {0x1000094A, PropertyType::Struct},
                 {0x10001176, PropertyType::Struct},
                 {0x10000695, PropertyType::Struct},
                 {0x10000022, PropertyType::Struct},
                 {0x100002CC, PropertyType::Float},
                 {0x100004BB, PropertyType::Float},
                 {0x10000697, PropertyType::Float},
                 {0x10001254, PropertyType::Float},
                 {0x10000694, PropertyType::Bool},
                 {0x10000021, PropertyType::Float},
                 {0x10000BC9, PropertyType::UInt32},
                 {0x100030C8, PropertyType::UInt32},
                 {0x10000DBA, PropertyType::Bool},
                 {kQueryBindDataID, PropertyType::UInt32}})
            master->AddDefinition(proptest::MakeDefinition(id, type));
    }

    // Makes the element without a template of its own, so a wrapper text found on it later came
    // from the display. Gives null when the class does not build a countdown.
    GameUIElement_Countdown* Countdown(std::uint32_t classId)
    {
        return dynamic_cast<GameUIElement_Countdown*>(static_cast<UIElement*>(Make(classId, false)));
    }

    // Lets a test write every member as a plain number and leaves the choice of kind to the
    // property's defined type.
    static PropertyValue Bag(PropertyID id, std::initializer_list<std::pair<PropertyID, double>> members)
    {
        PropertyValue bag(id);
        PropertyPayload* payload = bag.MakePayloadUnique();
        for (const auto& [member, number] : members) {
            PropertyValue v(member);
            // A setter that does not fit the type returns false, so the attempts run from float to
            // bool to unsigned. The unsigned value is taken from the double, not from the float,
            // so a large id such as 0x06000011 arrives unrounded.
            if (!v.SetFloat(static_cast<float>(number)) && !v.SetBool(number != 0))
                v.SetUInt(static_cast<std::uint32_t>(number));
            payload->SetMember(member, v);
        }
        return bag;
    }
};

// With the second number at 0 the time stands at the first; with it above 0 the countdown runs. A
// first number below 0 overrides both.
TEST_F(QueryCountdownDisplays, aTimeStandsStillOrCountsDownWithTheTemplateTheAnswerChooses)
{
    GameUIElement_Countdown* timed = Countdown(0x10000093);
    ASSERT_NE(timed, nullptr);
    timed->OnQueryResult(Bag(0x1000094A, {{0x100002CC, 30}, {0x100004BB, 0}}));
    EXPECT_FALSE(timed->IsRunning());
    EXPECT_EQ(timed->GetEndTime(), 30.0) << "stopped at a";
    StringInfo wrapper;
    ASSERT_TRUE(timed->GetStringInfoProperty(CountdownTextElement::kWrapperText, wrapper));
    EXPECT_EQ(wrapper.GetToken(), 0x973E0EEu) << "the standing template";
    // The 9 would otherwise start a countdown, so the empty text shows that the negative first
    // number is decisive.
    timed->OnQueryResult(Bag(0x1000094A, {{0x100002CC, -1}, {0x100004BB, 9}}));
    EXPECT_EQ(Shown(timed), u"") << "a below 0: emptied and nothing more";

    GameUIElement_Countdown* seconds = Countdown(0x10000088);
    ASSERT_NE(seconds, nullptr);
    // The first number is 0 and the second 20, so the text starts from 20 and uses the running
    // template.
    seconds->OnQueryResult(Bag(0x10001176, {{0x10000697, 0}, {0x10001254, 20}}));
    EXPECT_TRUE(seconds->IsRunning());
    EXPECT_TRUE(seconds->IsRunningForm());
    EXPECT_EQ(Shown(seconds), u"run 20") << "whole seconds while running";
    // Sent to the countdown that is still running, so this also checks that a standing answer
    // stops it.
    seconds->OnQueryResult(Bag(0x10001176, {{0x10000697, 2.5}, {0x10001254, 0}}));
    EXPECT_FALSE(seconds->IsRunning());
    EXPECT_EQ(Shown(seconds), u"fix 2.5") << "one decimal standing";
}

// A switch that is absent is not the same as one that is false: the same 40 starts the countdown
// once the switch is left out.
TEST_F(QueryCountdownDisplays, aFalseSwitchEmptiesTheTextWithoutTouchingTheCountdown)
{
    GameUIElement_Countdown* referenced = Countdown(0x1000009A);
    ASSERT_NE(referenced, nullptr);
    referenced->OnQueryResult(Bag(0x10000695, {{0x10000694, 0}, {0x10000021, 40}}));
    EXPECT_EQ(Shown(referenced), u"");
    EXPECT_FALSE(referenced->IsRunning());
    referenced->OnQueryResult(Bag(0x10000695, {{0x10000021, 40}}));
    EXPECT_TRUE(referenced->IsRunning());
    EXPECT_EQ(referenced->GetEndTime(), 40.0);
}

// The element is looked at through two of its types, one that receives the answer and one that
// exposes the layers.
TEST_F(QueryCountdownDisplays, theLayeredIconShowsTheAnswersLayersOrTheBoundRecordsOwn)
{
    UIElement* element = world.Build(MakeDesc(0x7AD0, 0x1000008D, 0, 0, 20, 20));
    auto* icon = dynamic_cast<TooltipTextLabelVariant*>(element);
    auto* query = dynamic_cast<GameUIElement_TextDerived*>(element);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(query, nullptr);
    query->OnQueryResult(Bag(0x10000022, {{0x10000BC9, 0x06000011}, {0x100030C8, 0x06000013}}));
    // The whole map is compared, so a missing, extra or misplaced layer fails. 0x10000BC9 fills
    // layer 4000 and 0x100030C8 fills layer 6000.
    const std::map<std::uint32_t, DID> layered{{4000, 0x06000011}, {6000, 0x06000013}};
    EXPECT_EQ(icon->GetLayers(), layered);

    PropertyValue bind(kQueryBindDataID);
    bind.SetUInt(0x79000005);
    element->ApplyProperty(bind);
    // With 0x10000DBA set, the bound record takes precedence. The answer still carries an icon, so
    // the empty result shows that this icon is ignored and that the two old layers are gone.
    query->OnQueryResult(Bag(0x10000022, {{0x10000BC9, 0x06000011}, {0x10000DBA, 1}}));
    EXPECT_TRUE(icon->GetLayers().empty()) << "the bound record's icon (a record that does not load has none)";
}

} // namespace querytext_test
