/*
 * Checks a colour picker made of a button, a swatch, and a popup holding a palette list. The
 * fixture assembles the whole element tree as layout descriptions, and the tests then pass
 * messages straight to the picker or call it directly. Results are read from the list's current
 * index, the swatch's background colour, the popup's visibility and a recording callback. Much
 * depends on when the player's stored colour becomes available: at build time it selects a
 * matching entry, and after a later login it selects the nearest one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/entity/pickers/ColorSwatchPicker.h"

namespace color_swatch_picker_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000E1ull;
constexpr PropertyID kStoredColor = 0x10009101, kTemplateEntry = 0x7A60;
constexpr DID kItemLayout = 0x21009101;
constexpr UIElementID kItem = 0x9101;

// Keeps the picked colours in order, so a test can tell no pick from a single pick and inspect its
// colour.
struct Picks final : ColorPickCallback {
    void OnColorPicked(float r, float g, float b, float a) override { picked.push_back(Color(r, g, b, a)); }
    std::vector<Color> picked;
};

class SwatchPicker : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {ColorSwatchPicker::kInitialColor, ColorSwatchPicker::kItemColor, kStoredColor})
            DefineProperty(id, PropertyType::Color);
        DefineProperty(ColorSwatchPicker::kPlayerProperty, PropertyType::Enum);
        DefineProperty(ColorSwatchPicker::kPaletteColors, PropertyType::Array);
        DefineProperty(listprop::kTemplates, PropertyType::Array);
        DefineProperty(listprop::kTemplateLayout, PropertyType::UInt32);
        DefineProperty(listprop::kTemplateId, PropertyType::Enum);
        DefineProperty(kTemplateEntry, PropertyType::Struct);
        // The palette list creates its items from this one-element layout. The template entry in
        // Make refers to it by the same kItemLayout and kItem.
        layouts.Add(kItemLayout)->AddElement(uitest::MakeDesc(kItem, 14, 0, 0, 10, 10));
    }

    // The picker with its four children; a palette of the given colours (a non-colour entry
    // where `odd` asks), the player property named when `named`.
    ColorSwatchPicker* Make(const std::vector<Color>& palette, bool named, bool withButton = true, bool odd = false)
    {
        ElementDesc desc = Desc(0x100, ColorSwatchPicker::kClassId, 200, 100);
        desc.properties.Set(ColorValue(ColorSwatchPicker::kInitialColor, Color(0.0f, 0.0f, 0.0f, 1.0f)));
        // The description holds the id of the player property, not a colour. Without it the
        // picker's player property reads as 0.
        if (named) DescEnum(desc, ColorSwatchPicker::kPlayerProperty, kStoredColor);
        PropertyValue colours(ColorSwatchPicker::kPaletteColors);
        for (const Color& c : palette) {
            // Comparing addresses finds the first palette entry even if the same colour occurs
            // again later. It works because c is a reference into palette, not a copy. One entry
            // of another type then goes in ahead of the first colour.
            if (odd && &c == &palette.front()) {
                PropertyValue number(ColorSwatchPicker::kPlayerProperty);
                number.SetEnum(3);
                colours.Append(number);
            }
            colours.Append(ColorValue(ColorSwatchPicker::kItemColor, c));
        }
        desc.properties.Set(colours);
        if (withButton) {
            ElementDesc button = Desc(ColorSwatchPicker::kButton, 14, 20, 20);
            uitest::AddStates(button, {ColorSwatchPicker::kOpenState, ColorSwatchPicker::kClosedState});
            desc.AddChild(button);
        }
        desc.AddChild(Desc(ColorSwatchPicker::kSwatch, 14, 20, 20));
        ElementDesc popup = Desc(ColorSwatchPicker::kPopup, 14, 100, 80);
        ElementDesc list = Desc(ColorSwatchPicker::kPalette, 7, 100, 80);
        // The list takes an array of templates, each a struct with two members: the layout to load
        // and the id of the element inside it. Here there is a single template, shared by the
        // palette's items.
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kTemplateEntry);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue layoutValue(listprop::kTemplateLayout);
        layoutValue.SetUInt(kItemLayout);
        PropertyValue keyValue(listprop::kTemplateId);
        keyValue.SetEnum(kItem);
        fields->SetMember(listprop::kTemplateLayout, layoutValue);
        fields->SetMember(listprop::kTemplateId, keyValue);
        templates.Append(entry);
        list.properties.Set(templates);
        popup.AddChild(list);
        desc.AddChild(popup);
        auto* picker = Build<ColorSwatchPicker>(desc);
        if (picker != nullptr) picker->SetCallback(&picks);
        return picker;
    }
    static PropertyValue ColorValue(PropertyID id, const Color& c)
    {
        PropertyValue v(id);
        v.SetVector4(c);
        return v;
    }
    static Color Swatch(ColorSwatchPicker* picker)
    {
        // Components of -1 match no palette colour, so a missing swatch or a failed read cannot
        // pass for a correct one.
        Color c(-1.0f, -1.0f, -1.0f, -1.0f);
        std::uint32_t mode = 0;
        if (picker->GetSwatch() != nullptr) picker->GetSwatch()->GetBackgroundColor(c, mode);
        return c;
    }
    // Hands the picker a message directly, with no input travelling through the UI. The target
    // tells the picker which child is concerned, so the same helper serves the button and the
    // palette.
    static void Click(ColorSwatchPicker* picker, UIElement* target, std::uint32_t type)
    {
        UIMessage message;
        message.type = type;
        message.target = target;
        picker->HandleMessage(message);
    }

    uitest::LayoutTable layouts;
    Picks picks;
    const Color red{1.0f, 0.0f, 0.0f, 1.0f}, green{0.0f, 1.0f, 0.0f, 1.0f}, blue{0.0f, 0.0f, 1.0f, 1.0f};
};

// Runs the normal cycle: build with a stored colour, open the popup, pick another entry, and see
// the popup close.
TEST_F(SwatchPicker, buildingThePaletteSelectsTheStoredColourQuietlyAndAPickIsApplied)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    PropertyValue stored = ColorValue(kStoredColor, green);
    // The colour is stored before the picker is built, so building can find green at index 1 and
    // select it.
    EntityProperties::Set(player, stored);
    auto* picker = Make({red, green, blue}, true);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->GetPalette(), nullptr);
    ASSERT_EQ(picker->GetPalette()->GetItemCount(), 3);
    EXPECT_EQ(picker->GetPalette()->GetCurrentIndex(), 1);
    EXPECT_TRUE(Swatch(picker).ApproxEquals(green));
    EXPECT_TRUE(picks.picked.empty()) << "building the palette applies nothing";
    EXPECT_FALSE(picker->GetPopup()->IsVisible());
    EXPECT_EQ(picker->GetButton()->GetState(), ColorSwatchPicker::kClosedState);
    Color item;
    // Each palette item carries its own colour as a property, and a pick gets its colour from
    // there.
    ASSERT_TRUE(picker->GetPalette()->GetItem(2)->GetVector4Property(ColorSwatchPicker::kItemColor, item));
    EXPECT_TRUE(item.ApproxEquals(blue));

    Click(picker, picker->GetButton(), ColorSwatchPicker::kActivate);
    EXPECT_TRUE(picker->GetPopup()->IsVisible());
    EXPECT_EQ(picker->GetButton()->GetState(), ColorSwatchPicker::kOpenState);
    // The selection moves first and the message follows, because the picker takes the colour from
    // the item that is current when it handles the message.
    picker->GetPalette()->SelectIndex(2, false);
    Click(picker, picker->GetPalette(), ColorSwatchPicker::kSelectionChanged);
    ASSERT_EQ(picks.picked.size(), 1u);
    EXPECT_TRUE(picks.picked[0].ApproxEquals(blue));
    EXPECT_TRUE(Swatch(picker).ApproxEquals(blue));
    EXPECT_FALSE(picker->GetPopup()->IsVisible());
    EXPECT_EQ(picker->GetButton()->GetState(), ColorSwatchPicker::kClosedState);
    delete picker;
}

TEST_F(SwatchPicker, aStoredColourOutsideThePaletteShowsTheFirstEntryAndIsNotOverwritten)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // Building does not look for the nearest entry. By squared distance teal is closer to green
    // (0.25 + 0.25 = 0.5) than to red (1 + 0.25 + 0.25 = 1.5), yet the first entry, red, is
    // expected.
    const Color teal(0.0f, 0.5f, 0.5f, 1.0f);
    PropertyValue stored = ColorValue(kStoredColor, teal);
    EntityProperties::Set(player, stored);
    auto* picker = Make({red, green}, true, true, true);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetPalette()->GetItemCount(), 2) << "a non-colour entry is skipped";
    EXPECT_EQ(picker->GetPalette()->GetCurrentIndex(), 0);
    EXPECT_TRUE(Swatch(picker).ApproxEquals(red));
    EXPECT_TRUE(picks.picked.empty());
    // Reads the property back from the player: showing red in the swatch must not replace the
    // stored teal.
    PropertyValue now;
    ASSERT_TRUE(EntityProperties::Inq(player, kStoredColor, now));
    Color kept;
    ASSERT_TRUE(now.GetVector4(kept));
    EXPECT_TRUE(kept.ApproxEquals(teal));
    delete picker;
}

TEST_F(SwatchPicker, madeBeforeThePlayerItSelectsTheNearestEntryTheEarlierOfEqualOnesOnceThePlayerArrives)
{
    // Squared distances over red, green and blue are 1.5 to the blue entry and 0.5 to both the red
    // and the green one. Red comes earlier in the palette, so index 1 wins.
    const Color between(0.5f, 0.5f, 0.0f, 0.2f); // as near to red as to green; alpha is not counted
    auto* picker = Make({blue, red, green}, true);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetPalette()->GetCurrentIndex(), 0);
    // The player is set up step by step so that the colour is already stored when the login notice
    // goes out, as that notice triggers the deferred selection.
    WorldEntity* player = entities->Make(kPlayer);
    entities->SetLocalPlayer(player);
    PropertyValue stored = ColorValue(kStoredColor, between);
    EntityProperties::Set(player, stored);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(picker->GetPalette()->GetCurrentIndex(), 1);
    EXPECT_TRUE(Swatch(picker).ApproxEquals(red));
    EXPECT_TRUE(picks.picked.empty()) << "the deferred selection writes nothing back";
    // Green is entry 2. A second deferred selection would move the index there, so staying at 1
    // shows that the first login used it up.
    EntityProperties::Set(player, ColorValue(kStoredColor, green));
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(picker->GetPalette()->GetCurrentIndex(), 1) << "one deferred selection only";
    delete picker;
}

// Two incomplete set-ups: a picker without its button, which gets no palette at all, and a palette
// item that has no colour to give.
TEST_F(SwatchPicker, missingChildrenOrAnItemWithoutItsColourChangeNothing)
{
    auto* bare = Make({red, green}, false, false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetPalette(), nullptr) << "no button: no palette";
    delete bare;
    auto* picker = Make({red}, false);
    ASSERT_NE(picker, nullptr);
    // The popup is opened first; otherwise its staying open after the failed pick could not be
    // observed.
    Click(picker, picker->GetButton(), ColorSwatchPicker::kActivate);
    // An item made straight from the template lacks the colour property that building the palette
    // attaches to its own items.
    UIElement* plain = picker->GetPalette()->CreateItemFromTemplateAt(0, nullptr);
    ASSERT_NE(plain, nullptr);
    picker->GetPalette()->SetCurrentItem(plain, false);
    Click(picker, picker->GetPalette(), ColorSwatchPicker::kSelectionChanged);
    EXPECT_TRUE(picks.picked.empty());
    EXPECT_TRUE(picker->GetPopup()->IsVisible()) << "the popup stays open";
    delete picker;
}

TEST_F(SwatchPicker, aPickWithoutAPlayerPropertyChangesOnlyTheCallbackAndTheSwatch)
{
    // A player is present, so the missing property name is what keeps the pick away from the
    // player.
    PlayerEnters(kPlayer);
    auto* picker = Make({red, green}, false);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetPlayerProperty(), 0u);
    picker->GetPalette()->SelectIndex(1, false);
    // Applies the list's current item directly, without a selection message.
    picker->ApplyPickedColor();
    ASSERT_EQ(picks.picked.size(), 1u);
    EXPECT_TRUE(Swatch(picker).ApproxEquals(green));
    delete picker;
}

} // namespace color_swatch_picker_test
