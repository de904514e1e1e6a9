// A drop-down whose value is a text (each item carries it in property 0x100014B5), bound to a
// property of the local player only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/client/ui/options/widgets/gmOptionValueWidget.h"

class UIElement_Menu;

class gmOptionTextDropDown final : public gmOptionValueWidget<StringInfo> {
public:
    static constexpr UIElementID kMenuId = 0x100004F9, kLabelId = 0x100004F8;
    static constexpr PropertyID kItemText = 0x100014B5;
    static constexpr std::uint32_t kSelectionMessage = 28;

    gmOptionTextDropDown(UIMessageHandlerBase* host, UIElementID rootId);
    void UpdateDisplay() override;
    bool LoadDefaultFromProperty() override;
    gmOptionTextDropDown* AsTextDropDown() override { return this; }
    bool GetValueText(StringInfo& out) const override;
    bool Commit(bool byUser) override;
    StringInfo ReadOption() const override;
    int HandleMessage(UIMessage& message) override;
    // The value lives in a player property, so a render option change leaves nothing to refresh.
    void OnRenderOptionChanged(const RefString&) override {}

    void AddItems(const std::vector<StringInfo>& texts);
    const std::vector<StringInfo>& GetItems() const { return m_items; }
    std::int32_t GetShownIndex() const { return m_shownIndex; }

private:
    void ShowItem(UIElement_Menu& menu, std::int32_t index);

    // Null when the layout lacks the part or it is of another class; otherwise FindPart has
    // checked the class, which the casts to UIElement_Menu rely on.
    UIElement* m_menu = nullptr;
    // Parallel to the menu's items; add to both together or the indices drift apart.
    std::vector<StringInfo> m_items;
    // Position in m_items, or -1 while there is nothing to show.
    std::int32_t m_shownIndex = -1;
    // True only during ShowItem's SelectItem call, so HandleMessage can ignore the selection
    // message it causes.
    bool m_showingItem = false;
};
