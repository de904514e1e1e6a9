// The null-safe element helpers and the child accessors.
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

#include <gtest/gtest.h>

#include "engine/client/render/font/Font.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/element/ElementItemsRecord.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/gameui/GameUITestKit.h"

namespace element_helpers_test {

// A small tree shared by the tests: root 0x500 holds child 0x501 and the text 0x503, and child
// holds grandchild 0x502. The link tests write these ids into properties, so the numbers matter.
class ElementHelpers : public ::testing::Test {
protected:
    ElementHelpers()
    {
        root = kit.Plain(0x500, 0, 0, 200, 200);
        child = kit.Plain(0x501, 10, 10, 50, 50, root);
        grandchild = kit.Plain(0x502, 1, 1, 5, 5, child);
        text = kit.Text(0x503, u"hello", root);
    }
    // The parameter hides the member of the same name inside this method.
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
    // Gives helpers with different parameters one common shape. The lambdas capture nothing, so
    // they convert to plain function pointers, and each one fixes its helper's extra argument
    // itself.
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
    // Three ways to miss: no parent, the id 0, and an id that no element in the tree has. The
    // getters answer false as well, so false from them can mean either "off" or "not found".
    for (const Case& c : cases) {
        EXPECT_FALSE(c.call(nullptr, 0x501)) << c.name;
        EXPECT_FALSE(c.call(root, 0)) << c.name;
        EXPECT_FALSE(c.call(root, 0x7777)) << c.name << " (missing child)";
    }
    // Nothing was written on the elements that are there.
    EXPECT_TRUE(child->GetOwnProperties().IsEmpty());
    // One row asks to make the child invisible and another to hide it, so a visible child shows
    // that none of the misses reached it.
    EXPECT_TRUE(child->IsVisible());
    EXPECT_FALSE(SetElementDisabledReason(nullptr, reason));
    EXPECT_FALSE(SetElementDisabled(nullptr, true));
    EXPECT_FALSE(IsElementDisabled(nullptr));
    EXPECT_FALSE(SetElementVisible(nullptr, true));
    EXPECT_FALSE(SetElementTooltip(nullptr, reason));
    EXPECT_FALSE(ClearElementTooltip(nullptr));
    EXPECT_FALSE(SetElementText(nullptr, reason));
    // Padding answers its default of 1 even without an element.
    EXPECT_EQ(GetElementPaddingX(nullptr), 1);
    // With a null element the output keeps its 7.0; an existing element without a scale has 1.0
    // written to it, though the answer is false there too.
    float scale = 7.0f;
    EXPECT_FALSE(GetElementScale(nullptr, scale));
    EXPECT_EQ(scale, 7.0f);
    // These return nothing, so the check is that they accept null.
    BindElementToInstance(nullptr, 5);
    SetElementSearchNumber(nullptr, 3);
    SortChildrenByText(nullptr);
}

TEST_F(ElementHelpers, layoutStatesForDifferencesStepToNineAndSaturateFromTen)
{
    // Zero is 0x1000005D. Negative values count up from there, so -9 gives 0x10000066, and
    // everything from -10 down shares 0x10000067. Positive values count down from 0x10000072, so 1
    // gives 0x10000071 and 9 gives 0x10000069, and everything from 10 up shares 0x10000068.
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
    // Five is a minimum width, not a limit: 42 is padded to 00042, but 123456 keeps its six
    // digits.
    const struct {
        std::int32_t number;
        const char16_t* text;
    } cases[] = {{42, u"00042"}, {0, u"00000"}, {99999, u"99999"}, {123456, u"123456"}};
    for (const auto& c : cases) {
        SetElementSearchNumber(child, c.number);
        StringInfo out;
        GetElementSearchText(&out, child);
        EXPECT_EQ(std::u16string(out.GetText(false).CStr()), c.text) << c.number;
    }
}

TEST_F(ElementHelpers, lookupsFollowTheLinkPropertiesAndAnswerTheStartForEqualIds)
{
    // The search goes below the direct children: 0x502 sits under child, not under root.
    EXPECT_EQ(FindChildElement(root, 0x502), grandchild);
    EXPECT_EQ(ResolveLinkedElement(grandchild), grandchild) << "neither property set";
    // The first property names where to start, the second what to find below it. With both set to
    // 0x500 there is nothing to search for and the start itself is the answer.
    grandchild->SetEnumProperty(gameuiprop::kLinkAncestor, 0x500);
    grandchild->SetEnumProperty(gameuiprop::kLinkDescendant, 0x500);
    EXPECT_EQ(ResolveLinkedElement(grandchild), root) << "equal ids give the ancestor";
    // The text is not under grandchild but under root, so it can be found only because the search
    // begins at the linked ancestor.
    grandchild->SetEnumProperty(gameuiprop::kLinkDescendant, 0x503);
    EXPECT_EQ(ResolveLinkedElement(grandchild), text);
    // A descendant that does not exist gives null; there is no fallback to the ancestor or to the
    // element itself.
    grandchild->SetEnumProperty(gameuiprop::kLinkDescendant, 0x9999);
    EXPECT_EQ(ResolveLinkedElement(grandchild), nullptr);
    // Here the property on the parent holds the id of the child to look for, so the helper reads
    // it first and then searches.
    root->SetEnumProperty(gameuiprop::kLinkDescendant, 0x502);
    EXPECT_EQ(FindChildElementByIdProperty(root, gameuiprop::kLinkDescendant), grandchild);
}

TEST_F(ElementHelpers, tooltipsCopyTheDisabledStateAndDisabledReasonsSwitchBothWays)
{
    EXPECT_TRUE(SetElementTooltip(child, Literal(u"tip")));
    // Starts as true so that the false read below must come from the stored property.
    bool copy = true;
    EXPECT_TRUE(child->GetBoolProperty(gameuiprop::kDisabledCopy, copy));
    EXPECT_FALSE(copy) << "no property 1311 held";
    EXPECT_NE(child->GetFlags2() & UIElement::kF2Tooltip, 0u);

    // A reason does three things at once: it disables the element, becomes its tooltip text and
    // turns the tooltip flag on.
    EXPECT_TRUE(SetElementDisabledReason(child, Literal(u"too far away")));
    EXPECT_TRUE(IsElementDisabled(child));
    EXPECT_EQ(std::u16string(child->GetTooltipText().GetText(false).CStr()), u"too far away");
    // An empty reason undoes all three, so one call serves both to block and to release an
    // element.
    EXPECT_TRUE(SetElementDisabledReason(child, Literal(u"")));
    EXPECT_FALSE(IsElementDisabled(child));
    EXPECT_EQ(child->GetFlags2() & UIElement::kF2Tooltip, 0u);
    EXPECT_TRUE(child->GetTooltipText().IsEmpty());
}

TEST_F(ElementHelpers, bindingSwitchesToTheObjectTooltipOnlyForAValidObject)
{
    // Both ids are needed: with a null data id the element keeps its own tooltip and does not ask
    // for rest messages.
    BindElementToItem(child, 0x0300000000000001ull, DataID());
    EXPECT_NE(child->GetFlags2() & UIElement::kF2Tooltip, 0u) << "a null data id keeps the own tooltip";
    EXPECT_EQ(child->GetFlags1() & UIElement::kF1RestMessages, 0u);
    // With a valid object the two flags trade places: the own tooltip goes off and rest messages
    // go on.
    BindElementToItem(child, 0x0300000000000001ull, DataID(0x70000001, 0));
    EXPECT_EQ(child->GetFlags2() & UIElement::kF2Tooltip, 0u);
    EXPECT_NE(child->GetFlags1() & UIElement::kF1RestMessages, 0u);
    // Instance 0 is no object, so the own tooltip comes back on.
    BindElementToInstance(child, 0);
    EXPECT_NE(child->GetFlags2() & UIElement::kF2Tooltip, 0u);
}

TEST_F(ElementHelpers, progressWithoutATotalChangesNothingAndAboveTheTotalGoesPastOne)
{
    // A total of 0 allows no fraction, so the property is not written at all, not even as 0.
    SetElementProgress(child, 3, 0, text);
    float fraction = -1.0f;
    EXPECT_FALSE(child->GetFloatProperty(gameuiprop::kMeterFraction, fraction));
    // 3 of 2 is stored as 1.5 without a cap, and the text element is optional.
    SetElementProgress(child, 3, 2, nullptr);
    EXPECT_TRUE(child->GetFloatProperty(gameuiprop::kMeterFraction, fraction));
    EXPECT_FLOAT_EQ(fraction, 1.5f);
}

TEST_F(ElementHelpers, childAccessorsActOnlyOnChildrenOfTheirClass)
{
    EXPECT_TRUE(SetChildLiteralText(root, 0x503, RefWString(u"world")));
    EXPECT_EQ(std::u16string(text->GetText().CStr()), u"world");
    EXPECT_FALSE(SetChildLiteralText(root, 0x501, RefWString(u"x"))) << "a plain element has no text part";
    // The property is set to true, yet the getter below must answer false: the class is checked
    // before the property is read.
    child->SetBoolProperty(gameuiprop::kToggle, true);
    EXPECT_FALSE(GetChildToggleState(root, 0x501)) << "not of class 9";
    // Disabling and hiding work on a plain element too, unlike the text, toggle and menu helpers.
    EXPECT_TRUE(SetChildElementDisabled(root, 0x501, true));
    EXPECT_TRUE(IsChildElementDisabled(root, 0x501));
    EXPECT_TRUE(SetChildElementHidden(root, 0x501, true));
    EXPECT_FALSE(SelectFirstChildMenuItem(root, 0x501, true)) << "not a menu";
}

TEST_F(ElementHelpers, sortingByTextOrdersTheChildListAndInvalidates)
{
    UIElement* list = kit.Plain(0x600, 0, 0, 100, 100);
    kit.Text(0x601, u"b", list);
    kit.Text(0x602, u"B", list);
    kit.Text(0x603, u"a", list);
    // Moves the elements themselves: the loop below reads the new order from the sibling links.
    SortChildrenByText(list);
    std::u16string order;
    // IsA(16) gives the text part of a row; it is used without a null check because all three rows
    // were made as texts.
    for (UIElement* row = list->GetFirstChild(); row != nullptr; row = row->GetNextSibling())
        order += static_cast<UIElement_Text*>(row->IsA(16))->GetText().CStr();
    EXPECT_EQ(order, u"Bab") << "code units: capitals first";
    UIElement* empty = kit.Plain(0x610, 0, 0, 10, 10);
    // A list without children must be accepted as well.
    SortChildrenByText(empty);
}

TEST_F(ElementHelpers, sizesScaleAndPaddingHaveTheirDefaults)
{
    // Starts at a value other than the default, so the 1.0 below shows that the helper wrote it.
    float scale = 0.0f;
    EXPECT_FALSE(GetElementScale(child, scale));
    EXPECT_EQ(scale, 1.0f);
    std::int32_t w = -1, h = -1;
    EXPECT_FALSE(GetElementDesignSize(child, w, h));
    SetElementDesignSize(child, 640, 480);
    EXPECT_TRUE(GetElementDesignSize(child, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(GetElementPaddingX(child), 1);
    child->SetIntProperty(gameuiprop::kPaddingX, 4);
    EXPECT_EQ(GetElementPaddingX(child), 4);
}

// The font the element's body format was last given.
std::uint32_t BodyStyle(UIElement_Text* element)
{
    // An element that was never given a font answers 0, so 0 stands for "no style applied" in the
    // checks below.
    DataID font;
    return element->GetDataIDProperty(textprop::kFont0, font) ? font.did : 0;
}

TEST_F(ElementHelpers, styleListsAreTriedInOrderUntilTheTextFits)
{
    FitTextWithStyleList(nullptr);
    FitTextWithStyleList(text);
    EXPECT_EQ(BodyStyle(text), 0u) << "no list: the styles stay";

    PropertyValue styles(gameuiprop::kTextStyles);
    // The list is an array of entries under the font property's id, tried from the front. The
    // leading 0 names no font and must not count as a style that fits.
    for (std::uint32_t style : {0u, 0x40000011u, 0x40000012u}) {
        PropertyValue entry(textprop::kFont0);
        entry.SetUInt(style);
        styles.Append(entry);
    }
    text->SetProperty(styles);
    FitTextWithStyleList(text);
    EXPECT_EQ(BodyStyle(text), 0x40000011u) << "the first real style fits: the null one is skipped";

    EXPECT_EQ(text->GetTruncationIndex(), -1);
}

// A font whose printable glyphs are all `width` pixels wide.
void PutFont(gameuitest::GameUIEntityWorld& world, DID did, std::uint8_t width)
{
    Font* font = new Font();
    font->SetDID(did);
    font->lineHeight = 10;
    font->baseline = 8;
    // Covers the printable ASCII characters 32 to 126; a test text using others would have no
    // glyph here. Equal widths make a line's width simply the character count times width.
    for (char16_t c = 32; c < 127; ++c) {
        GlyphRecord glyph;
        glyph.width = width;
        glyph.height = 8;
        glyph.character = c;
        font->glyphs.push_back(glyph);
    }
    world.PutObject(did, *font);
    // Drops the reference from new once the world has been given the font.
    font->Release();
}

TEST(StyleLists, theFirstStyleWhoseLayoutFitsIsKeptAndTheLastWhenNoneFits)
{
    gameuitest::GameUIEntityWorld data;
    gameuitest::GameUIElementWorld kit;
    // The font types and the mapper are set up before a font is stored or asked for; the assertion
    // after PutFont confirms that the mapper finds one before any layout depends on it.
    RegisterFontTypes();
    FontMapper::Init();
    PutFont(data, 0x40000021, 8);
    PutFont(data, 0x40000022, 4);
    PutFont(data, 0x40000023, 2);
    ASSERT_NE(FontMapper::GetFont(0x40000021), nullptr);
    PropertyValue styles(gameuiprop::kTextStyles);
    for (std::uint32_t style : {0x40000021u, 0x40000022u, 0x40000023u}) {
        PropertyValue entry(textprop::kFont0);
        entry.SetUInt(style);
        styles.Append(entry);
    }
    // The text has 12 characters, so the three fonts need 96, 48 and 24 pixels. A width of 100
    // takes the first, 50 the second and 25 the third. At 10 none fits, so the last one stays and
    // the text is cut.
    const struct {
        std::int32_t width;
        std::uint32_t kept;
        bool cut;
    } cases[] = {{100, 0x40000021, false}, {50, 0x40000022, false}, {25, 0x40000023, false}, {10, 0x40000023, true}};
    UIElementID id = 0x600;
    for (const auto& c : cases) {
        UIElement_Text* text = kit.Text(++id, u"twelve chars");
        ASSERT_NE(text, nullptr);
        // The height equals the fonts' line height, so one line fits and the width alone decides.
        text->SetSize(c.width, 10);
        // Without this the text could wrap instead of running out of width.
        text->SetBoolProperty(textprop::kSingleLine, true);
        StringInfo suffix;
        suffix.SetLiteral(RefWString(u"."), false);
        text->SetStringInfoProperty(textprop::kSuffix, suffix);
        text->SetProperty(styles);
        FitTextWithStyleList(text);
        EXPECT_EQ(BodyStyle(text), c.kept) << c.width;
        // The index is -1 when nothing was cut, so zero or more means that the text was shortened.
        EXPECT_EQ(text->GetTruncationIndex() >= 0, c.cut) << c.width;
    }
    FontMapper::Shutdown();
}

TEST(ElementItems, itemsAreAppendedOnlyWithAnElementAndTheArgumentIsAlwaysEmptied)
{
    // Only the addresses of these are used; list is a made-up element pointer that the test
    // compares but never reads through.
    int a = 0, b = 0, c = 0;
    auto* list = reinterpret_cast<UIElement*>(&c);
    ElementItemsRecord record;
    record.Init();
    Buffer<void*> items;
    items.Add(&a);
    // Without an element the items are thrown away: the record stays as it was, but the argument
    // is emptied all the same.
    record.Assign(nullptr, items);
    EXPECT_EQ(record.element, nullptr);
    EXPECT_EQ(items.Count(), 0u);
    items.Add(&a);
    record.Assign(list, items);
    items.Add(&b);
    // The previous call emptied items, so only b is handed over here, and it lands behind a.
    record.Assign(list, items);
    ASSERT_EQ(record.items.Count(), 2u) << "appended, not replaced";
    EXPECT_EQ(record.items[1], &b);
    record.Assign(list, items);
    EXPECT_EQ(record.items.Count(), 2u) << "no items: nothing changes";
    // Set to something other than 0 so that the reset by Destroy can be seen.
    record.wordA = 5;
    record.Destroy();
    EXPECT_EQ(record.element, nullptr);
    EXPECT_EQ(record.items.Count(), 0u);
    EXPECT_EQ(record.wordA, 0u);
}

} // namespace element_helpers_test
