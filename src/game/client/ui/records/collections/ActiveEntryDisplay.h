// ActiveEntryDisplay (0x100000B5): the name, description and icon of the local player's active
// collection entry (DataID 0x1000088B). Its layout names the three children through enumeration
// properties 0x10001579 (icon holder, class 14), 0x1000157A (name) and 0x1000157B (description,
// both class 16); a child that is missing or of another class is left out. It follows the
// player's notices of a changed active entry and of changed entries, and re-subscribes when the
// collection announces itself again (0x10000169). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;

namespace collections {

class ActiveEntryDisplay : public UIElement_Type14, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x100000B5;
    static constexpr PropertyID kIconProperty = 0x10001579, kNameProperty = 0x1000157A, kDescriptionProperty = 0x1000157B;
    static constexpr std::uint32_t kIconDrawMode = 4;

    ActiveEntryDisplay(LayoutDesc* layout, const ElementDesc& desc);
    ~ActiveEntryDisplay() override;

    void ApplyProperty(const PropertyValue& value) override;
    void Refresh();
    void RecvNotice_10000169() override;
    void RecvNotice_100001C6(Entity* source, std::int32_t entry, NoticeObject* extra) override;
    void RecvNotice_100001E5(Entity* source) override;

    DID GetActiveEntry() const { return m_active; }
    UIElement* GetIconHolder() const { return m_icon; }
    UIElement_Text* GetNameText() const { return m_name; }
    UIElement_Text* GetDescriptionText() const { return m_description; }

private:
    void SubscribeToPlayer();

    UIElement* m_icon = nullptr;
    UIElement_Text* m_name = nullptr;
    UIElement_Text* m_description = nullptr;
    DID m_active = InvalidDID;
};

} // namespace collections
