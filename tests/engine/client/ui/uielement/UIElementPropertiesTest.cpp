/*
 * Checks how an element looks up a property value and what writing one does to the element. A read
 * tries the element's own values, then those of the current state, then those of the description,
 * and ends at the definition's default when no layer holds the id. The fixture builds an element
 * whose description and state 5 disagree on kTestInt, so the number read tells which layer
 * answered. Later tests write special properties and look at the visibility, flags, surface or
 * opacity that follows. No test here runs a manager update, so each effect has to be there when
 * the setter returns.
 */
#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "core/math/Color.h"
#include "engine/shared/property/PropertyCollection.h"

using namespace uitest;

namespace uielementproperties_test {

PropertyValue ElementIntValue(PropertyID id, std::int32_t v)
{
    PropertyValue value(id);
    value.SetInt(v);
    return value;
}

PropertyValue ElementFloatValue(PropertyID id, float v)
{
    PropertyValue value(id);
    value.SetFloat(v);
    return value;
}

class Properties : public ::testing::Test {
protected:
    UIWorld world;

    // Desc holds kTestInt = 1, state 5 holds kTestInt = 2 and kTestFloat = 0.5.
    UIElement* Build()
    {
        ElementDesc desc = MakeDesc(0x60, 14, 0, 0, 10, 10);
        desc.properties.Set(ElementIntValue(kTestInt, 1));
        StateDesc state;
        state.stateId = 5;
        state.properties.Set(ElementIntValue(kTestInt, 2));
        state.properties.Set(ElementFloatValue(kTestFloat, 0.5f));
        desc.AddState(state);
        return world.Build(desc);
    }
};

} // namespace uielementproperties_test

using namespace uielementproperties_test;

TEST_F(Properties, ownValuesShouldWinOverTheStateWhichWinsOverTheDescription)
{
    UIElement* e = Build();
    std::int32_t v = 0;
    EXPECT_TRUE(e->GetIntProperty(kTestInt, v));
    EXPECT_EQ(v, 1);
    e->SetState(5);
    EXPECT_TRUE(e->GetIntProperty(kTestInt, v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(e->SetIntProperty(kTestInt, 3));
    EXPECT_TRUE(e->GetIntProperty(kTestInt, v));
    EXPECT_EQ(v, 3);
    // Leaving state 5 takes its 2 away, but the element's own 3 stays on top because own values do
    // not belong to a state.
    e->SetState(0);
    EXPECT_TRUE(e->GetIntProperty(kTestInt, v));
    EXPECT_EQ(v, 3);
    // The state and description layers were never written.
    EXPECT_EQ(e->GetDesc().properties.Find(kTestInt)->GetWord32(), 1u);
}

TEST_F(Properties, aGetterForAValueOfAnotherTypeShouldLeaveTheCallersVariableUnchanged)
{
    UIElement* e = Build();
    // The start value is a marker. A layer does hold kTestInt, only with another type, so the
    // getter answers false without writing. An id that no layer holds is different: there the
    // variable is overwritten although the answer is also false.
    float f = 9.0f;
    EXPECT_FALSE(e->GetFloatProperty(kTestInt, f));
    EXPECT_EQ(f, 9.0f);
    bool b = true;
    EXPECT_FALSE(e->GetBoolProperty(kTestInt, b));
    EXPECT_TRUE(b);
}

struct FallbackCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and made
    // of letters, digits or underscores.
    const char* name;
    PropertyID id;
    std::int32_t expected;
};

// Properties already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class GetterFallbacks : public Properties, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(GetterFallbacks, anIdNoLayerHoldsShouldGiveTheDefinitionsDefaultOrTheFallbackAndAnswerFalse)
{
    // Build() would not do here, because its description holds kTestInt and the lookup would stop
    // there.
    ElementDesc desc = MakeDesc(0x61, 14, 0, 0, 10, 10);
    UIElement* e = world.Build(desc);
    // No case expects -5, so a getter that left the variable alone would fail every case.
    std::int32_t v = -5;
    EXPECT_FALSE(e->GetIntProperty(GetParam().id, v));
    EXPECT_EQ(v, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ids, GetterFallbacks,
                         ::testing::Values(FallbackCase{"definitionDefault", kTestInt, 7},
                                           FallbackCase{"typeZero", kTestNoDefault, 0},
                                           FallbackCase{"noDefinition", 99999, 0},
                                           FallbackCase{"definitionOfAnotherType", kTestFloat, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Properties, typedSettersShouldRefuseAnotherTypeOrAnUnknownId)
{
    UIElement* e = Build();
    EXPECT_FALSE(e->SetFloatProperty(kTestInt, 1.0f));
    EXPECT_FALSE(e->SetIntProperty(99999, 1));
    // Has to come before the vector write below, which puts a value into the own layer. Here it
    // shows that a refused setter leaves nothing behind.
    EXPECT_TRUE(e->GetOwnProperties().IsEmpty());
    EXPECT_TRUE(e->SetVector4Property(kTestVector, Color(0.1f, 0.2f, 0.3f, 0.4f)));
    Color c;
    EXPECT_TRUE(e->GetVector4Property(kTestVector, c));
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    Color fallback;
    EXPECT_FALSE(e->GetVector4Property(99999, fallback));
    EXPECT_FLOAT_EQ(fallback.a, 1.0f);
}

TEST_F(Properties, property897ShouldHideAndShowTheElement)
{
    UIElement* e = Build();
    ASSERT_TRUE(e->SetBoolProperty(uiprop::kHidden, true));
    EXPECT_FALSE(e->IsVisible());
    ASSERT_TRUE(e->SetBoolProperty(uiprop::kHidden, false));
    EXPECT_TRUE(e->IsVisible());
}

TEST_F(Properties, property1878ShouldTurnOnPixelHitTestingForGoodEvenWithZero)
{
    UIElement* e = Build();
    // Writing the property is what sets the flag; the value 0 does not clear it, and neither does
    // the state change below.
    ASSERT_TRUE(e->SetIntProperty(uiprop::kPixelHitTest, 0));
    EXPECT_NE(e->GetFlags1() & UIElement::kF1PixelHitTest, 0u);
    e->SetState(5);
    EXPECT_NE(e->GetFlags1() & UIElement::kF1PixelHitTest, 0u);
}

TEST_F(Properties, property515ShouldGiveAndDropTheElementsOwnSurface)
{
    UIElement* e = Build();
    ASSERT_TRUE(e->SetEnumProperty(uiprop::kObjectMode, 3));
    EXPECT_NE(e->GetUISurface(), nullptr);
    // Mode 0 takes the surface away again, so code that changes the mode has to ask for the
    // surface anew and expect null.
    ASSERT_TRUE(e->SetEnumProperty(uiprop::kObjectMode, 0));
    EXPECT_EQ(e->GetUISurface(), nullptr);
}

TEST_F(Properties, stateChangesShouldReapplyOnlyValuesThatDiffer)
{
    // Records the id of each value the element applies, then passes it on so that the element
    // still behaves as usual.
    class Counting final : public UIElement {
    public:
        using UIElement::UIElement;
        void ApplyProperty(const PropertyValue& value) override
        {
            applied.push_back(value.GetPropertyID());
            UIElement::ApplyProperty(value);
        }
        std::vector<PropertyID> applied;
    };
    ElementDesc desc = MakeDesc(0x62, 14, 0, 0, 10, 10);
    desc.properties.Set(ElementIntValue(kTestInt, 1));
    // The description and state 5 both give 4 here, so switching between them leaves the effective
    // value as it was and must not apply it again. Only kTestInt changes, from 1 to 2.
    desc.properties.Set(ElementIntValue(kTestNoDefault, 4));
    StateDesc state;
    state.stateId = 5;
    state.properties.Set(ElementIntValue(kTestInt, 2));
    state.properties.Set(ElementIntValue(kTestNoDefault, 4));
    desc.AddState(state);
    // Constructed directly because world.Build returns a plain UIElement. Values applied inside
    // the base constructor cannot reach the override, so the list starts empty and the comparisons
    // below can be exact.
    Counting e(world.Layout(), desc);
    e.SetState(5);
    EXPECT_EQ(e.applied, (std::vector<PropertyID>{kTestInt}));
    e.applied.clear();
    e.SetState(5);
    EXPECT_TRUE(e.applied.empty());
    // The element falls back to state 0, where kTestInt goes from 2 back to 1 and is the one value
    // applied.
    e.SetState(42); // no such state: the base state
    EXPECT_EQ(e.GetState(), 0u);
    EXPECT_EQ(e.applied, (std::vector<PropertyID>{kTestInt}));
}

TEST_F(Properties, setPropertyRecursiveShouldReachEveryDescendant)
{
    UIElement* e = Build();
    // The child's description holds no properties, so without the recursive write it would read
    // the definition's default 7 and not 11.
    UIElement* child = world.Build(MakeDesc(0x63, 14, 0, 0, 1, 1), e);
    EXPECT_TRUE(e->SetPropertyRecursive(ElementIntValue(kTestInt, 11)));
    std::int32_t v = 0;
    child->GetIntProperty(kTestInt, v);
    EXPECT_EQ(v, 11);
}

TEST_F(Properties, describePropertiesShouldListCategory94AndTheClassCategory)
{
    UIElement* e = Build();
    PropertyCollection described;
    EXPECT_TRUE(e->DescribeProperties(described));
    EXPECT_TRUE(described.Contains(kTestCategory94));
    EXPECT_TRUE(described.Contains(uiprop::kOpacity));
    EXPECT_FALSE(described.Contains(750));
}

TEST_F(Properties, theTooltipTextShouldFallBackToProperty1537)
{
    UIElement* e = Build();
    EXPECT_TRUE(e->GetTooltipText().IsEmpty());
    EXPECT_FALSE(e->GetSurfaceResourceID().IsValid());
    // An assertion, because if the switch were refused the last check would pass without testing
    // anything.
    ASSERT_TRUE(e->SetBoolProperty(uiprop::kShowsTooltip, true));
    // Tooltips on but no text: not mouse-enabled for that reason.
    EXPECT_FALSE(e->ComputeMouseEnabled());
}

TEST_F(Properties, imageOpacityShouldBeClampedToZeroToOne)
{
    UIElement* e = Build();
    // A value out of range is accepted and clamped, not refused: 3 becomes 1 and -1 becomes 0, and
    // the setter answers true both times.
    ASSERT_TRUE(e->SetFloatProperty(uiprop::kImageOpacity, 3.0f));
    EXPECT_FLOAT_EQ(e->GetImageOpacity(), 1.0f);
    ASSERT_TRUE(e->SetFloatProperty(uiprop::kImageOpacity, -1.0f));
    EXPECT_FLOAT_EQ(e->GetImageOpacity(), 0.0f);
}

TEST_F(Properties, aDisplayValueShouldBeKeptUntilClearedAndClearingShouldKeepTheGivenValueWithNoneShown)
{
    UIElement* e = Build();
    EXPECT_FALSE(e->HasDisplayValue());
    e->SetDisplayValue(0x10000044);
    EXPECT_TRUE(e->HasDisplayValue());
    EXPECT_EQ(e->GetDisplayValue(), 0x10000044);
    // Whether a value is shown is kept apart from the number itself. The argument is stored as the
    // new number, and GetDisplayValue still answers it while HasDisplayValue says false.
    e->ClearDisplayValue(0);
    EXPECT_FALSE(e->HasDisplayValue());
    EXPECT_EQ(e->GetDisplayValue(), 0);
}
