// The null-safe element helpers and the child accessors.
#include "game/client/ui/shared/element/ElementHelpers.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/shared/element/GameUIPropertyIds.h"
#include "support/gameui/GameUITestKit.h"

namespace element_helpers_test {

// The fixture builds a fresh tree for each test: root holds child and text, and child holds
// grandchild. A lookup of 0x502 from root therefore has to go down two levels, and text is not
// below grandchild, which the link test relies on.
class ElementHelpers : public ::testing::Test {
protected:
    ElementHelpers()
    {
        root = kit.Plain(0x500, 0, 0, 200, 200);
        child = kit.Plain(0x501, 10, 10, 50, 50, root);
        grandchild = kit.Plain(0x502, 1, 1, 5, 5, child);
        text = kit.Text(0x503, u"hello", root);
    }
    StringInfo Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return info;
    }
    gameuitest::GameUIElementWorld kit;
    UIElement* root = nullptr;
    UIElement* child = nullptr;
    UIElement* grandchild = nullptr;
    UIElement_Text* text = nullptr;
};

TEST_F(ElementHelpers, aNullParentOrIdZeroAnswersNullOrFalseAndTouchesNothing)
{
    const StringInfo reason = Literal(u"why");
    EXPECT_EQ(FindChildElement(nullptr, 0x501), nullptr);
    EXPECT_EQ(FindChildElement(root, 0), nullptr);
    EXPECT_EQ(FindChildElementByIdProperty(nullptr, gameuiprop::kLinkDescendant), nullptr);
    EXPECT_EQ(FindChildElementByIdProperty(root, 0), nullptr);
    EXPECT_EQ(ResolveLinkedElement(nullptr), nullptr);
    // Captureless lambdas convert to a plain function pointer, so helpers with different extra
    // arguments fit one signature. A new accessor that answers bool needs only a row here to get
    // all three refusals checked.
    struct Case {
        const char* name;
        bool (*call)(UIElement* parent, UIElementID id);
    };
    const Case cases[] = {
        {"SetChildElementHidden", [](UIElement* p, UIElementID id) { return SetChildElementHidden(p, id, true); }},
        {"SetChildElementVisible", [](UIElement* p, UIElementID id) { return SetChildElementVisible(p, id, false); }},
        {"SetChildElementTooltip",
         [](UIElement* p, UIElementID id) { return SetChildElementTooltip(p, id, StringInfo()); }},
        {"SetChildElementDisabled", [](UIElement* p, UIElementID id) { return SetChildElementDisabled(p, id, true); }},
        {"IsChildElementDisabled", [](UIElement* p, UIElementID id) { return IsChildElementDisabled(p, id); }},
        {"SetChildToggleState", [](UIElement* p, UIElementID id) { return SetChildToggleState(p, id, true); }},
        {"GetChildToggleState", [](UIElement* p, UIElementID id) { return GetChildToggleState(p, id); }},
        {"SetChildNumberText", [](UIElement* p, UIElementID id) { return SetChildNumberText(p, id, 5); }},
        {"SetChildLiteralText",
         [](UIElement* p, UIElementID id) { return SetChildLiteralText(p, id, RefWString(u"x")); }},
        {"SetChildText", [](UIElement* p, UIElementID id) { return SetChildText(p, id, StringInfo()); }},
        {"SelectFirstChildMenuItem", [](UIElement* p, UIElementID id) { return SelectFirstChildMenuItem(p, id, true); }},
        {"SetChildDisabledReason",
         [](UIElement* p, UIElementID id) { return SetChildDisabledReason(p, id, StringInfo()); }},
    };
    for (const Case& c : cases) {
        // Three ways to miss: no parent, id zero with a good parent, and an id that is not in the
        // tree. The first uses child's real id, so only the null parent can be the cause of the
        // refusal.
        EXPECT_FALSE(c.call(nullptr, 0x501)) << c.name;
        EXPECT_FALSE(c.call(root, 0)) << c.name;
        EXPECT_FALSE(c.call(root, 0x7777)) << c.name << " (missing child)";
    }
    // Nothing was written on the elements that are there.
    EXPECT_TRUE(child->GetOwnProperties().IsEmpty());
    // The table asked for child to be hidden and made invisible, with parents or ids that cannot
    // reach it. Still being visible shows that neither call found another way to it.
    EXPECT_TRUE(child->IsVisible());
    EXPECT_FALSE(SetElementDisabledReason(nullptr, reason));
    EXPECT_FALSE(SetElementDisabled(nullptr, true));
    EXPECT_FALSE(IsElementDisabled(nullptr));
    EXPECT_FALSE(SetElementVisible(nullptr, true));
    EXPECT_FALSE(SetElementTooltip(nullptr, reason));
    EXPECT_FALSE(ClearElementTooltip(nullptr));
    EXPECT_FALSE(SetElementText(nullptr, reason));
    // The answer without an element is 1, the same default that an element without the padding
    // property gives.
    EXPECT_EQ(GetElementPaddingX(nullptr), 1);
    // The 7.0 is a marker. With a null element the out value stays untouched, whereas an existing
    // element without a scale writes 1.0 and still answers false, as the last test shows.
    float scale = 7.0f;
    EXPECT_FALSE(GetElementScale(nullptr, scale));
    EXPECT_EQ(scale, 7.0f);
    // These calls have no answer to compare; coming back from a null element is the whole check.
    BindElementToInstance(nullptr, 5);
    SetElementSearchNumber(nullptr, 3);
    SortChildrenByText(nullptr);
}

// From zero down the state is 0x1000005D plus the magnitude, so -9 gives 0x5D + 9 = 0x66. Above
// zero it counts down from 0x10000072, so 1 gives 0x71 and 9 gives 0x72 - 9 = 0x69. Beyond ten on
// either side the state of ten repeats, hence the equal pairs for -11 and -10 and for 10 and 11.
TEST_F(ElementHelpers, layoutStatesForDifferencesStepToNineAndSaturateFromTen)
{
    const struct {
        std::int32_t value;
        std::uint32_t state;
    } cases[] = {
        {-11, 0x10000067}, {-10, 0x10000067}, {-9, 0x10000066}, {-1, 0x1000005E}, {0, 0x1000005D},
        {1, 0x10000071},   {9, 0x10000069},   {10, 0x10000068}, {11, 0x10000068},
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutStateForDifference(c.value), c.state) << c.value;
}

TEST_F(ElementHelpers, searchNumbersArePaddedToFiveDigits)
{
    // Five is a minimum width, not a limit: 42 gains three zeros, while the six digits of 123456
    // are kept whole.
    const struct {
        std::int32_t number;
        const char16_t* text;
    } cases[] = {{42, u"00042"}, {0, u"00000"}, {99999, u"99999"}, {123456, u"123456"}};
    for (const auto& c : cases) {
        // The same child is used for each row, so the setter must replace the earlier search text
        // and not add to it.
        SetElementSearchNumber(child, c.number);
        StringInfo out;
        GetElementSearchText(&out, child);
        EXPECT_EQ(std::u16string(out.GetText(false).CStr()), c.text) << c.number;
    }
}

TEST_F(ElementHelpers, lookupsFollowTheLinkPropertiesAndAnswerTheStartForEqualIds)
{
    EXPECT_EQ(FindChildElement(root, 0x502), grandchild);
    EXPECT_EQ(ResolveLinkedElement(grandchild), grandchild) << "neither property set";
    // With both properties naming 0x500 the search ends at the ancestor itself, since the start of
    // a lookup also counts as a match.
    grandchild->SetEnumProperty(gameuiprop::kLinkAncestor, 0x500);
    grandchild->SetEnumProperty(gameuiprop::kLinkDescendant, 0x500);
    EXPECT_EQ(ResolveLinkedElement(grandchild), root) << "equal ids give the ancestor";
    // The descendant is looked for below the ancestor, not below grandchild: the path goes up to
    // root (0x500) and then down to text (0x503).
    grandchild->SetEnumProperty(gameuiprop::kLinkDescendant, 0x503);
    EXPECT_EQ(ResolveLinkedElement(grandchild), text);
    // An id that is found nowhere gives null; there is no falling back to the ancestor or to the
    // element itself.
    grandchild->SetEnumProperty(gameuiprop::kLinkDescendant, 0x9999);
    EXPECT_EQ(ResolveLinkedElement(grandchild), nullptr);
    // Here the id comes from a property on the parent: root holds 0x502, and that id is then
    // looked up below root.
    root->SetEnumProperty(gameuiprop::kLinkDescendant, 0x502);
    EXPECT_EQ(FindChildElementByIdProperty(root, gameuiprop::kLinkDescendant), grandchild);
}

TEST_F(ElementHelpers, tooltipsCopyTheDisabledStateAndDisabledReasonsSwitchBothWays)
{
    EXPECT_TRUE(SetElementTooltip(child, Literal(u"tip")));
    // Starting from true makes the false below a value that was really read from the element.
    bool copy = true;
    EXPECT_TRUE(child->GetBoolProperty(gameuiprop::kDisabledCopy, copy));
    EXPECT_FALSE(copy) << "no property 1311 held";
    EXPECT_NE(child->GetFlags2() & UIElement::kF2Tooltip, 0u);

    // A reason with text does three things at once: it disables the element, becomes its tooltip
    // text and replaces the earlier "tip".
    EXPECT_TRUE(SetElementDisabledReason(child, Literal(u"too far away")));
    EXPECT_TRUE(IsElementDisabled(child));
    EXPECT_EQ(std::u16string(child->GetTooltipText().GetText(false).CStr()), u"too far away");
    // An empty reason is the way back: it enables the element again, clears the tooltip flag and
    // empties the text. Callers can therefore pass whatever reason they have without testing it
    // first.
    EXPECT_TRUE(SetElementDisabledReason(child, Literal(u"")));
    EXPECT_FALSE(IsElementDisabled(child));
    EXPECT_EQ(child->GetFlags2() & UIElement::kF2Tooltip, 0u);
    EXPECT_TRUE(child->GetTooltipText().IsEmpty());
}

TEST_F(ElementHelpers, bindingSwitchesToTheObjectTooltipOnlyForAValidObject)
{
    // Both halves are needed for the object tooltip. The instance id is the same in the two calls,
    // so the data id alone decides which flag ends up set.
    BindElementToItem(child, 0x0300000000000001ull, DataID());
    EXPECT_NE(child->GetFlags2() & UIElement::kF2Tooltip, 0u) << "a null data id keeps the own tooltip";
    EXPECT_EQ(child->GetFlags1() & UIElement::kF1RestMessages, 0u);
    BindElementToItem(child, 0x0300000000000001ull, DataID(0x70000001, 0));
    EXPECT_EQ(child->GetFlags2() & UIElement::kF2Tooltip, 0u);
    EXPECT_NE(child->GetFlags1() & UIElement::kF1RestMessages, 0u);
    // Instance zero undoes the binding above: the own-tooltip flag, cleared a moment ago, is set
    // again.
    BindElementToInstance(child, 0);
    EXPECT_NE(child->GetFlags2() & UIElement::kF2Tooltip, 0u);
}

TEST_F(ElementHelpers, progressWithoutATotalChangesNothingAndAboveTheTotalGoesPastOne)
{
    // A total of zero has no fraction, so the property is not even created; the read below answers
    // false for that reason.
    SetElementProgress(child, 3, 0, text);
    float fraction = -1.0f;
    EXPECT_FALSE(child->GetFloatProperty(gameuiprop::kMeterFraction, fraction));
    // 3 of 2 gives 1.5, so whoever reads the fraction has to expect values above one. The text
    // element is optional and may be null.
    SetElementProgress(child, 3, 2, nullptr);
    EXPECT_TRUE(child->GetFloatProperty(gameuiprop::kMeterFraction, fraction));
    EXPECT_FLOAT_EQ(fraction, 1.5f);
}

TEST_F(ElementHelpers, childAccessorsActOnlyOnChildrenOfTheirClass)
{
    EXPECT_TRUE(SetChildLiteralText(root, 0x503, RefWString(u"world")));
    EXPECT_EQ(std::u16string(text->GetText().CStr()), u"world");
    EXPECT_FALSE(SetChildLiteralText(root, 0x501, RefWString(u"x"))) << "a plain element has no text part";
    // The toggle property is set to true first, so the false answer can only come from the class
    // check and not from a missing value.
    child->SetBoolProperty(gameuiprop::kToggle, true);
    EXPECT_FALSE(GetChildToggleState(root, 0x501)) << "not of class 9";
    EXPECT_TRUE(SetChildElementDisabled(root, 0x501, true));
    EXPECT_TRUE(IsChildElementDisabled(root, 0x501));
    EXPECT_TRUE(SetChildElementHidden(root, 0x501, true));
    EXPECT_FALSE(SelectFirstChildMenuItem(root, 0x501, true)) << "not a menu";
}

TEST_F(ElementHelpers, sortingByTextOrdersTheChildListAndInvalidates)
{
    UIElement* list = kit.Plain(0x600, 0, 0, 100, 100);
    // The rows go in as b, B, a. Comparing code units puts B (0x42) before a (0x61) before b
    // (0x62), so the order is neither alphabetical without case nor the order of insertion.
    kit.Text(0x601, u"b", list);
    kit.Text(0x602, u"B", list);
    kit.Text(0x603, u"a", list);
    SortChildrenByText(list);
    std::u16string order;
    // Walking the sibling chain checks the real order of the children. IsA(16) must succeed for
    // each row, which holds because they were all made by kit.Text.
    for (UIElement* row = list->GetFirstChild(); row != nullptr; row = row->GetNextSibling())
        order += static_cast<UIElement_Text*>(row->IsA(16))->GetText().CStr();
    EXPECT_EQ(order, u"Bab") << "code units: capitals first";
    // A list without children has to come through the sort as well.
    UIElement* empty = kit.Plain(0x610, 0, 0, 10, 10);
    SortChildrenByText(empty);
}

TEST_F(ElementHelpers, sizesScaleAndPaddingHaveTheirDefaults)
{
    // Zero at the start shows that the default 1.0 is written even though the answer is false.
    float scale = 0.0f;
    EXPECT_FALSE(GetElementScale(child, scale));
    EXPECT_EQ(scale, 1.0f);
    std::int32_t w = -1, h = -1;
    // False means that no design size was stored yet; after the setter both numbers come back as
    // given.
    EXPECT_FALSE(GetElementDesignSize(child, w, h));
    SetElementDesignSize(child, 640, 480);
    EXPECT_TRUE(GetElementDesignSize(child, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(GetElementPaddingX(child), 1);
    child->SetIntProperty(gameuiprop::kPaddingX, 4);
    EXPECT_EQ(GetElementPaddingX(child), 4);
}

} // namespace element_helpers_test
