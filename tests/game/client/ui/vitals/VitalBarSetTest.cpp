/*
 * Checks how a set of vital bars routes records, how a split bar shares one width between two
 * bars, and how a property bar works out its numbers from an entity. The fixtures build on each
 * other: the first adds a second container, another entity and a stored definition to the shared
 * world, and the split one adds a container with two spans. Ordinary bars change when a record is
 * dispatched to them. A property bar takes no record; it listens to its entity's properties and
 * reads them through the definition.
 */
#include <gtest/gtest.h>

#include "VitalTestKit.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/state/data/VitalDefinition.h"
#include "game/client/ui/vitals/VitalBarSet.h"

namespace {

using namespace vitaltest;

constexpr UIElementID kSecondContainer = 0x200, kSecondMain = 0x201;
constexpr InstanceID kVitalOther = 0x0300000000000020;
constexpr PropertyID kValue = 0x10007001, kBonus = 0x10007002, kUnrelated = 0x10007003;

class VitalBarSetTest : public VitalWorld {
protected:
    VitalBarSetTest()
    {
        if (MasterProperty* table = MasterProperty::Get())
        {
            // Numbers are defined as Int, while the two properties that name another property are
            // Enum.
            for (PropertyID id : {kValue, kBonus, kUnrelated, VitalDefinition::kBaseMaximum, VitalDefinition::kLowerLimit})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
            for (PropertyID id : {VitalDefinition::kValueProperty, VitalDefinition::kMaximumProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
        }
        secondContainer = elements.Plain(kSecondContainer, 0, 20, 101, 10);
        secondMain = Meter(kSecondMain, 0, 0, 101, 10, secondContainer);
        other = entities.Make(kVitalOther);
        PropertyCollection values;
        // The value is read from kValue. The maximum is the base of 100 plus whatever kBonus
        // holds, kept between the lower limit of 10 and the base.
        values.SetEnum(VitalDefinition::kValueProperty, kValue);
        values.SetEnum(VitalDefinition::kMaximumProperty, kBonus);
        values.SetInt(VitalDefinition::kBaseMaximum, 100);
        values.SetInt(VitalDefinition::kLowerLimit, 10);
        entities.PutDataObject(definition, values);
    }
    UIElement* secondContainer = nullptr;
    UIElement* secondMain = nullptr;
    WorldEntity* other = nullptr;
    // Only this id has data behind it; the tests use the ids one and two above it as keys that
    // find nothing.
    const DID definition = DataTypeRegistry::GetBaseDID(50) + 0x71;
};

TEST_F(VitalBarSetTest, recordsReachTheFirstDisplayOfTheirKindAndOthersAreDropped)
{
    VitalBarSet set;
    ASSERT_TRUE(set.AddBar(1, container, kMain, 0, 0));
    ASSERT_TRUE(set.AddBar(1, secondContainer, kSecondMain, 0, 0));
    // 20 of 80 gives 0.25. Both bars are of kind 1, and only the one added first may take the
    // record.
    set.Dispatch(MakeVitalRecord(1, 20.0f, 80.0f));
    EXPECT_FLOAT_EQ(Fill(main), 0.25f);
    EXPECT_NE(Fill(secondMain), 0.25f);
    // No bar has kind 7, so the record is dropped without an error.
    set.Dispatch(MakeVitalRecord(7, 1.0f, 80.0f));
    EXPECT_EQ(set.FindByKind(7), nullptr);
    EXPECT_EQ(set.FindByKind(1), set.At(0));
}

TEST_F(VitalBarSetTest, barsAreBuiltOnlyOverElementsOfTheirClass)
{
    VitalBarSet set;
    // The text element is no meter, the container no text.
    EXPECT_EQ(set.CreateBar(1, container, kText, 0, 0), nullptr);
    EXPECT_FALSE(set.AddBar(1, container, 0x999, 0, 0));
    EXPECT_FALSE(set.Add(nullptr));
    // The container passed as text is no text element, yet the bar is built without one. Only the
    // main bar is required.
    std::unique_ptr<VitalBar> bar = set.CreateBar(1, container, kMain, kTemporary, kContainer);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->TemporaryBar(), temporary);
    EXPECT_EQ(bar->TextElement(), nullptr);
    // CreateBar adds nothing to the set; the caller owns the bar until it hands it over.
    EXPECT_EQ(set.Count(), 0u);
}

TEST_F(VitalBarSetTest, suppressingAndResettingReachEveryDisplay)
{
    VitalBarSet set;
    ASSERT_TRUE(set.AddBar(1, container, kMain, 0, kText));
    ASSERT_TRUE(set.AddBar(2, secondContainer, kSecondMain, 0, 0));
    set.SuppressAllText(true);
    EXPECT_FALSE(text->IsVisible());
    // Sets the second bar to 0.5 first, so the 1.0 after the reset is a real change.
    set.Dispatch(MakeVitalRecord(2, 5.0f, 10.0f));
    set.ResetAll();
    EXPECT_FLOAT_EQ(Fill(secondMain), 1.0f);
    set.DeleteAll();
    EXPECT_EQ(set.Count(), 0u);
}

TEST_F(VitalBarSetTest, aSplitBarWithAMissingPartIsNotBuiltAndTheSetTakesTheBarItWasGiven)
{
    VitalBarSet set;
    // The first bar is valid and is moved into the call, so the failure uses it up: it is neither
    // added to the set nor handed back.
    EXPECT_FALSE(set.AddSplitBar(set.CreateBar(1, container, kMain, 0, 0), nullptr, kText, container));
    EXPECT_EQ(set.Count(), 0u);
}

class SplitVitalBarTest : public VitalBarSetTest {
protected:
    // A 100-wide container holding a kind 1 bar and a kind 0 bar, each in its own span.
    SplitVitalBarTest()
    {
        split = elements.Plain(0x300, 0, 40, 100, 10);
        firstSpan = elements.Plain(0x310, 0, 0, 100, 10, split);
        secondSpan = elements.Plain(0x320, 0, 0, 100, 10, split);
        firstBar = Meter(0x311, 0, 0, 100, 10, firstSpan);
        secondBar = Meter(0x321, 0, 0, 100, 10, secondSpan);
        splitText = elements.Text(0x330, u"", split);
    }
    // The split bar takes ownership of both bars, finds its text by id under the container, and
    // lays out the spans while it is being constructed.
    std::unique_ptr<SplitVitalBar> Make()
    {
        return std::make_unique<SplitVitalBar>(std::make_unique<VitalBar>(1, firstBar, nullptr, nullptr),
                                               std::make_unique<VitalBar>(0, secondBar, nullptr, nullptr), 0x330,
                                               split);
    }
    UIElement* split = nullptr;
    UIElement *firstSpan = nullptr, *secondSpan = nullptr, *firstBar = nullptr, *secondBar = nullptr;
    UIElement_Text* splitText = nullptr;
};

TEST_F(SplitVitalBarTest, emptyMaximaGiveTheSecondBarTheWholeContainerAndNoFill)
{
    std::unique_ptr<SplitVitalBar> bar = Make();
    // Both maxima are 0, so there is no ratio to split by, and the second span takes all 100.
    EXPECT_EQ(firstSpan->GetWidth(), 0);
    EXPECT_EQ(secondSpan->GetLayoutRect().left, 0);
    EXPECT_EQ(secondSpan->GetWidth(), 100);
    EXPECT_FLOAT_EQ(bar->GetFill(), 0.0f);
    EXPECT_EQ(bar->TextElement(), splitText);
}

TEST_F(SplitVitalBarTest, aRecordForOneBarGivesTheOtherTheRestOfTheTotalAndSplitsByTheMaxima)
{
    std::unique_ptr<SplitVitalBar> bar = Make();
    // Kind 0 is the second bar: maximum 30 of a total 100 leaves 70 of 70 to the first bar.
    bar->SetValues(MakeVitalRecord(0, 15.0f, 30.0f, 100.0f));
    EXPECT_FLOAT_EQ(bar->First()->Current(), 70.0f);
    EXPECT_FLOAT_EQ(bar->First()->Maximum(), 70.0f);
    EXPECT_FLOAT_EQ(Fill(firstBar), 1.0f);
    EXPECT_EQ(firstSpan->GetWidth(), 70);
    EXPECT_EQ(secondSpan->GetLayoutRect().left, 70);
    EXPECT_EQ(secondSpan->GetWidth(), 30);
    // The first bar holds kind 1, so the first bar's value is the one shown.
    EXPECT_FLOAT_EQ(bar->GetFill(), 0.7f);

    // A total below the maximum leaves the other bar 0 of 0 and the target the whole width.
    bar->SetValues(MakeVitalRecord(1, 5.0f, 50.0f, 20.0f));
    EXPECT_FLOAT_EQ(bar->Second()->Maximum(), 0.0f);
    EXPECT_EQ(firstSpan->GetWidth(), 100);

    // A kind neither bar takes changes nothing.
    bar->SetValues(MakeVitalRecord(4, 1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(bar->IsKind(4));
    EXPECT_FLOAT_EQ(bar->First()->Maximum(), 50.0f);
}

TEST_F(SplitVitalBarTest, resetClearsTheSuppressionAndTheTextFollowsItsShownFlag)
{
    std::unique_ptr<SplitVitalBar> bar = Make();
    ASSERT_TRUE(bar->IsTextShown());
    bar->SetTextSuppressed(true);
    EXPECT_FALSE(splitText->IsVisible());
    bar->Reset();
    EXPECT_FALSE(bar->IsTextSuppressed());
    EXPECT_TRUE(splitText->IsVisible());
    // Ownership covers the container as well as the elements of the inner bars.
    EXPECT_TRUE(bar->OwnsElement(split));
    EXPECT_TRUE(bar->OwnsElement(secondBar));
}

TEST_F(VitalBarSetTest, aPropertyBarReadsItsEntityThroughTheDefinitionAndTheLaterOneKeepsTheKey)
{
    gameuitest::GameUIEntityWorld::SetInt(other, kValue, 150);
    gameuitest::GameUIEntityWorld::SetInt(other, kBonus, 20);
    VitalBarSet set;
    std::uint32_t valueProperty = 0;
    // The last argument is an output: it receives the id of the value property named by the
    // definition.
    ASSERT_TRUE(set.AddPropertyBar(container, kVitalOther, kMain, 0, definition, valueProperty));
    EXPECT_EQ(valueProperty, kValue);
    PropertyVitalBar* first = set.FindPropertyBar(definition);
    ASSERT_NE(first, nullptr);
    // The maximum is 100 + 20 held to at most 100; the value 150 is held to it.
    EXPECT_FLOAT_EQ(first->Maximum(), 100.0f);
    EXPECT_FLOAT_EQ(first->Current(), 100.0f);

    // 100 - 200 = -100, which the lower limit raises to 10. The bar is not told to update; its
    // listener does that.
    gameuitest::GameUIEntityWorld::SetInt(other, kBonus, -200);
    EXPECT_FLOAT_EQ(first->Maximum(), 10.0f) << "held to at least the lower limit";
    gameuitest::GameUIEntityWorld::SetInt(other, kValue, 4);
    EXPECT_FLOAT_EQ(first->Current(), 4.0f);

    // The same definition a second time. Both bars stay in the set, but a search by definition
    // finds the later one.
    ASSERT_TRUE(set.AddPropertyBar(secondContainer, kVitalOther, kSecondMain, 0, definition, valueProperty));
    EXPECT_NE(set.FindPropertyBar(definition), first);
    EXPECT_EQ(set.Count(), 2u);
    EXPECT_EQ(set.FindPropertyBar(definition + 1), nullptr);
    // A property bar answers to kind 0, and a search by kind still finds the first.
    EXPECT_EQ(set.FindByKind(0), first);
}

TEST_F(VitalBarSetTest, aPropertyBarWithoutAnEntityListensToNothingAndShowsAFullBar)
{
    PropertyVitalBar bar(container, kInvalidEntityInstanceID, main, nullptr, definition);
    EXPECT_FALSE(EntityProperties::IsListening(other, &bar, kValue));
    EXPECT_FLOAT_EQ(bar.Maximum(), 0.0f);
    // With a maximum of 0 there is nothing to divide by, and the bar shows full.
    bar.UpdateBars();
    EXPECT_FLOAT_EQ(Fill(main), 1.0f);

    bar.SetEntity(kVitalOther);
    // Both properties need a listener, as a change of the bonus moves the maximum just as a change
    // of the value moves the fill.
    EXPECT_TRUE(EntityProperties::IsListening(other, &bar, kValue));
    EXPECT_TRUE(EntityProperties::IsListening(other, &bar, kBonus));
    // A removal notice that replaces the entity drops the listeners and keeps the bar's state.
    main->SetState(0x1234);
    bar.RecvNotice_0000001F(reinterpret_cast<Entity*>(other), 1);
    EXPECT_FALSE(EntityProperties::IsListening(other, &bar, kValue));
    EXPECT_EQ(main->GetState(), 0x1234u);
    // The previous notice dropped the listeners, so the entity is bound again before the removal
    // without a replacement, which does set the removed state.
    bar.SetEntity(kVitalOther);
    bar.RecvNotice_0000001F(reinterpret_cast<Entity*>(other), 0);
    EXPECT_EQ(main->GetState(), PropertyVitalBar::kRemovedState);
}

TEST_F(VitalBarSetTest, aDefinitionThatDoesNotLoadReadsAsAbsent)
{
    PropertyVitalBar bar(container, kVitalOther, main, nullptr, definition + 2);
    EXPECT_EQ(bar.ValueProperty(), 0u);
    DBPropertiesRef missing(definition + 2);
    const VitalDefinition view(missing);
    EXPECT_EQ(view.BaseMaximum(), -1);
    // The entity exists and is passed in, so the -1 comes from the absent definition alone.
    EXPECT_EQ(VitalMaximum(view, other), -1);
}

} // namespace
