// StateGatedMenuElement (0x1000015A): shows itself (and its partner, 0x10002A6F) only while the
// local player's state 0x10002A3A is 5 and the player is not of the marked kind (any of bits 0x38
// of its bitfield 0x10002A90). Its text (0x10002AB9) shows the player's 0x10002ABA for the marked
// kind and 0x10004FDD for the others; message 43 on it, while its menu anchor (0x10002A6E) exists,
// opens the text's context menu through its prompt watcher. The player leaving drops its
// listeners. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/controls/menus/MountDisplayMenu.h"
#include "game/client/ui/blocks/records/panels/TextPromptWatcher.h"

class UIElement_Text;
class WorldEntity;

class StateGatedMenuElement : public UIElement_Type14, public PropertyObserver, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x1000015A;
    static constexpr PropertyID kPartner = 0x10002A6F, kMenuAnchor = 0x10002A6E, kTextChild = 0x10002AB9;
    static constexpr PropertyID kPlayerState = 0x10002A3A, kPlayerKind = 0x10002A90;
    static constexpr PropertyID kMarkedKindText = 0x10002ABA, kOtherKindText = 0x10004FDD;
    static constexpr std::uint32_t kMarkedKindBits = 0x38, kShownState = 5, kMenuMessage = 43;

    StateGatedMenuElement(LayoutDesc* layout, const ElementDesc& desc);
    ~StateGatedMenuElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Whether the local player is of the marked kind.
    static bool IsMarkedKind();

    UIElement* GetPartner() const { return m_partner; }
    UIElement* GetMenuAnchor() const { return m_menuAnchor; }
    UIElement_Text* GetText() const { return m_text; }
    const TextPromptWatcher& GetMenu() const { return m_menu.GetWatcher(); }

protected:
    virtual void OnPlayerProperty(const PropertyValue& value);
    // Shows or hides the element, its pointer input and its partner.
    void Gate(bool shown);
    WorldEntity* Player() const { return m_player; }

private:
    void Attach(WorldEntity* player);

    UIElement* m_partner = nullptr;
    UIElement* m_menuAnchor = nullptr;
    UIElement_Text* m_text = nullptr;
    MountDisplayMenu m_menu;
    WorldEntity* m_player = nullptr;
};
