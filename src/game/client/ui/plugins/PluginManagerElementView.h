// The plug-in manager window's elements, built through the window's host from its layout: the
// window, the plug-in list and one row element per plug-in (name, version, loaded marker), the
// selected plug-in's texts, the buttons and tabs, the options view, the hint and the status
// line. An element the layout lacks is skipped, so a partial layout shows what it has. The
// elements go back to the host with the view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/client/ui/plugins/PluginManagerView.h"

class UIElement;
class UIElement_ListBox;
class UIElement_Menu;
class UIMessageHandlerBase;

class PluginManagerElementView final : public PluginManagerView {
public:
    static constexpr std::uint32_t kLayout = 0x100000DA;
    static constexpr UIElementID kWindow = 0x10002D6A, kList = 0x10002D85, kRow = 0x10002D72, kRowName = 0x10002D73,
                                 kRowVersion = 0x10002D74, kRowLoaded = 0x10002DAA, kName = 0x10002D93,
                                 kAuthor = 0x10002D94, kVersion = 0x10002D95, kDescription = 0x10002D96,
                                 kPlaceholder = 0x10002DB0, kPicture = 0x10002D91, kInfoTab = 0x10002D7F,
                                 kInfoPage = 0x10002D80, kOptionsTab = 0x10002D7E, kOptionsPage = 0x10002D81,
                                 kOptionsView = 0x10002DB3, kHint = 0x10002DED, kStatus = 0x10002DC0,
                                 kCharacterList = 0x10002DA8, kCharacterCheck = 0x10002DBB;
    // The picture's draw mode.
    static constexpr std::uint32_t kPictureMode = 2;
    static constexpr std::uint32_t kStatusTable = 0x10000094;

    explicit PluginManagerElementView(UIMessageHandlerBase* host);
    ~PluginManagerElementView() override;
    PluginManagerElementView(const PluginManagerElementView&) = delete;
    PluginManagerElementView& operator=(const PluginManagerElementView&) = delete;

    UIElement* GetWindow() const { return m_window; }
    std::size_t RowCount() const { return m_rows.size(); }
    UIElement* GetRow(std::size_t index) const { return index < m_rows.size() ? m_rows[index] : nullptr; }

    void SetWindowShown(bool shown) override;
    void SetRows(const std::vector<PluginListRow>& rows) override;
    void SelectRow(std::int32_t row) override;
    std::int32_t RowOf(const UIMessage& message) override;
    std::int32_t SelectedRow() override;
    void SetInfo(const std::u16string& name, const std::u16string& author, const std::u16string& version,
                 const std::u16string& description) override;
    void ClearPicture() override;
    bool ShowPicture(const std::string& path) override;
    void SetPlaceholderShown(bool shown) override;
    void SetDisabled(UIElementID id, bool disabled) override;
    void SelectTab(bool options) override;
    void SetOptionsContent(UIElement* content) override;
    std::int32_t OptionsViewWidth() override;
    void SetHintShown(bool shown) override;
    void SetStatus(const PluginStatusLine& line) override;
    // The character rows are the character menu's items, in its order.
    std::int32_t CharacterRowCount() override;
    std::u16string CharacterRowName(std::int32_t row) override;
    std::int32_t CharacterRowOf(const UIMessage& message) override;
    void SetCharacterRow(std::int32_t row, std::uint32_t state, bool checkShown) override;

private:
    UIElement* Child(UIElementID id) const;
    void ClearRows();

    UIMessageHandlerBase* m_host;
    UIElement* m_window = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement_Menu* m_characters = nullptr;
    std::vector<UIElement*> m_rows;
    UIElement* m_optionsContent = nullptr;
};
