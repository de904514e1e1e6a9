// The options window's controller: it creates the window and one page per tab (the set the
// client's flow panel allows, the player's pages once a local player exists), opens, closes and
// toggles the window, switches tabs, filters the pages by the search field's text, saves the
// key map when the window closes, and runs the preview state that forces the costly settings
// to fixed values while it lasts. The newest instance is reachable through Instance(). Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class gmOptionsPage;
class gmOptionWidget;
class UIElement;

class gmOptionsWindowHandler final : public UIMessageHandler,
                                     public ECM_Game06,
                                     public ECM_Session,
                                     public ECM_Game15,
                                     public ECM_Game02 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000038;
    static constexpr UIElementID kWindowId = 0x100004CB, kTabMenuId = 0x100004CD, kCloseId = 0x100004E3,
                                 kSearchFieldId = 0x100027E5, kClearSearchId = 0x100027E7, kGraphicsTabId = 0x100004D0;
    static constexpr std::uint32_t kToggleCommand = 0x10000038, kEscapeCommand = 145, kClearSearchCommand = 0x100001CE;
    static constexpr std::uint32_t kCommandUpdates = 6;
    static constexpr std::uint32_t kOtherWindowA = 0x1000042A, kOtherWindowB = 0x100020EC;
    static constexpr std::uint32_t kInGameFlow = 0x1000000D, kAltInGameFlow = 0x10000017, kCreationFlow = 0x10000005,
                                   kSelectionFlow = 0x10000010;
    static constexpr PropertyID kPreviewRecordFlag = 0x10001B38, kPreviewPlayerFlag = 0x100063CC;

    struct PreviewEntry {
        gmOptionWidget* widget = nullptr;
        std::int32_t saved = 0;
        std::int32_t forced = 0;
    };

    explicit gmOptionsWindowHandler(UIMessageHandlerBase* host);
    ~gmOptionsWindowHandler() override;
    gmOptionsWindowHandler(const gmOptionsWindowHandler&) = delete;
    gmOptionsWindowHandler& operator=(const gmOptionsWindowHandler&) = delete;

    static gmOptionsWindowHandler* Instance();

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t command) override;

    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000004(std::int32_t tab) override { SelectTab(static_cast<UIElementID>(tab)); }
    void RecvNotice_100001DF() override { RefreshPages(); }
    void RecvNotice_1000009A(std::int32_t record) override;

    void ApplySearch();
    void ClearSearch();
    void SelectTab(UIElementID tab);
    void RefreshPages();
    void SetPreview(bool on);
    void RestoreOnShutdown();
    void AddPreviewEntry(gmOptionWidget* widget, std::int32_t forced);
    void RemovePreviewEntry(gmOptionWidget* widget);

    UIElement* GetWindow() const { return m_window; }
    // The pages in creation order, and by tab.
    const std::vector<gmOptionsPage*>& GetPages() const { return m_order; }
    gmOptionsPage* FindPage(UIElementID tab) const;
    bool ArePagesPrepared() const { return m_pagesPrepared; }
    bool IsPreviewActive() const { return m_previewActive; }
    const std::vector<PreviewEntry>& GetPreviewEntries() const { return m_previewEntries; }
    std::uint32_t GetKeyMapSaves() const { return m_keyMapSaves; }

private:
    void CreatePages();
    // Steps 9 to 11: the pages that need the local player.
    void CreatePlayerPages(bool flag);
    void CreatePage(std::uint32_t step, bool flag);
    void OnOpened();
    void OnClosed();
    void EnterPreview();
    void LeavePreview();
    void ReportPages() const;
    UIElement* FindTab(UIElementID tab) const;

    UIElement* m_window = nullptr;
    UIElement* m_tabMenu = nullptr;
    UIElement* m_closeButton = nullptr;
    std::unordered_map<UIElementID, std::unique_ptr<gmOptionsPage>> m_pages;
    std::vector<gmOptionsPage*> m_order;
    std::vector<UIElementID> m_orderTabs;
    bool m_pagesPrepared = false;
    UIElement* m_searchField = nullptr;
    std::vector<PreviewEntry> m_previewEntries;
    bool m_previewActive = false;
    bool m_waitingForLogin = false;
    std::uint32_t m_keyMapSaves = 0;
};
