// The fixture of the collection panel tests: the stat views' world (UI, entities, data objects)
// with a local player, menus that can hold items, and literal texts.
#pragma once

#include "../../blocks/stats/StatViewsFixture.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"

namespace collections_test {

// Derived fixtures call this SetUp first, then define their own properties and layouts, and call
// MakePlayer themselves.
class Collections : public statviews_test::StatViews {
protected:
    static constexpr UIElementID kMenuPopup = 0x7A00, kMenuList = 0x7A01, kMenuItem = 0x7A02;

    void SetUp() override
    {
        StatViews::SetUp();
        Define({{menuprop::kPopupId, PropertyType::Enum}, {menuprop::kListId, PropertyType::Enum},
                {menuprop::kItemId, PropertyType::Enum}});
        // The pop-up holds the list, while the item template is a separate element of the layout.
        // MenuDesc refers to the three by id, so the ids must stay the same in both places.
        ElementDesc popup = uitest::MakeDesc(kMenuPopup, 14, 0, 0, 100, 50);
        popup.AddChild(uitest::MakeDesc(kMenuList, UIElement_ListBox::kClassNumber, 0, 0, 100, 50));
        world.Layout()->AddElement(popup);
        world.Layout()->AddElement(uitest::MakeDesc(kMenuItem, 16, 0, 0, 50, 10));
    }
    void MakePlayer(InstanceID id = 0x0200000000000181ull)
    {
        player = entities.Make(id);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override
    {
        // The local player is unset before the entity is destroyed, so nothing reaches a dead
        // entity through it, and both happen before the base takes its world down. A test that
        // never made a player skips this.
        if (player != nullptr) {
            entities.SetLocalPlayer(nullptr);
            entities.Destroy(player);
        }
        StatViews::TearDown();
    }
    // A menu that opens a pop-up list of text items.
    static ElementDesc MenuDesc(UIElementID id)
    {
        ElementDesc desc = uitest::MakeDesc(id, UIElement_Menu::kClassNumber, 0, 0, 60, 14);
        desc.properties.SetEnum(menuprop::kPopupId, kMenuPopup);
        desc.properties.SetEnum(menuprop::kListId, kMenuList);
        desc.properties.SetEnum(menuprop::kItemId, kMenuItem);
        return desc;
    }
    static StringInfo Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return info;
    }
    static std::u16string Text(const UIElement* element)
    {
        auto* text = element != nullptr ? dynamic_cast<const UIElement_Text*>(element) : nullptr;
        return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
    }
    static std::vector<std::u16string> MenuTexts(const UIElement_Menu* menu)
    {
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; menu != nullptr && i < menu->GetItemCount(); ++i) out.push_back(Text(menu->GetItem(i)));
        return out;
    }
    // Calls the handler directly and returns its result, so the effects can be checked on the next
    // line. Only param1 can be passed; a message that needs param2 has to be built by the test.
    static int Send(UIElement& handler, std::uint32_t type, UIElement* target, std::uintptr_t param = 0)
    {
        UIMessage message;
        message.type = type;
        message.target = target;
        message.targetId = target != nullptr ? target->GetElementID() : 0;
        message.param1 = param;
        return handler.HandleMessage(message);
    }

    // Null until MakePlayer is called.
    WorldEntity* player = nullptr;
};

} // namespace collections_test
