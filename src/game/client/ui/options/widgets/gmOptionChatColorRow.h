// One chat type's row on the chat page: the player's entry of that type (its key a 64-bit chat
// type mask) holds an enumerated value, chosen from a drop-down of the colour enumeration's
// names, and a colour, chosen on a swatch. The setting is always the player's property.
#pragma once

#include "game/client/ui/options/widgets/ChatOptionsPort.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

class gmOptionChatColorRow final : public gmOptionWidget {
public:
    static constexpr UIElementID kRootId = 0x100004FE, kTextId = 0x100004FF, kMenuId = 0x10000500,
                                 kSwatchId = 0x10000501;
    static constexpr PropertyID kItemValue = 0x1000023D, kTextColour = 1768, kSwatchImage = 0x100008AC;
    static constexpr std::uint32_t kSelectionMessage = 28, kColourChosen = 5;

    explicit gmOptionChatColorRow(UIMessageHandlerBase* host);

    void RecvNotice_100000B8(Entity*) override { RefreshFromSetting(); }
    void RefreshFromSetting() override;
    void SetLabelToken(std::uint32_t token, std::uint32_t table) override;
    void UpdateDisplay() override;
    bool IsModified() const override { return !(m_committed == m_current); }
    bool IsDefault() const override { return m_default == m_current; }
    bool Revert() override;
    bool ResetToDefault() override;
    bool LoadFromOption() override;
    int HandleMessage(UIMessage& message) override;
    bool IsBoundToProperty() const override { return true; }

    bool Commit(bool byUser);
    void SetDefault(const ChatColourValue& value) { m_default = value; }
    void SetKey(std::uint64_t key) { m_key = key; }
    ChatColourValue ReadEntry() const;
    // A choice made in the row's controls.
    void Choose(const ChatColourValue& value);
    // The swatch forgets the colour last picked on it (undo and reset).
    void ClearPickedColour();

    std::uint64_t GetKey() const { return m_key; }
    const ChatColourValue& GetCurrent() const { return m_current; }
    const ChatColourValue& GetDefault() const { return m_default; }
    // The menu's values in menu order.
    const std::vector<std::uint32_t>& GetMenuValues() const { return m_menuValues; }

private:
    ChatColourValue m_default, m_committed, m_current;
    std::uint64_t m_key = 0;
    UIElement* m_text = nullptr;
    UIElement* m_menu = nullptr;
    UIElement* m_swatch = nullptr;
    std::vector<std::uint32_t> m_menuValues;
};
