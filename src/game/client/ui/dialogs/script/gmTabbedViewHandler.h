// gmTabbedViewHandler: the scripts' window of pages on one world object. Notice 0x10000267
// opens it for an object (a second notice while an object is shown closes it): the first page
// is always filled, the two optional pages only as the scripts' flags allow, and their menu
// entries are usable accordingly. The flag notice for the shown object switches the optional
// pages on and off later (a page switched off while current gives way to the first page). The
// player's interaction object turning to another object closes the window.
#pragma once

#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class UIElement_TabControl;

class gmTabbedViewHandler : public ScriptPanelHandler, public ECM_Game51 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000008E;
    static constexpr UIElementID kRoot = 0x10001257, kCloseButton = 0x1000125C, kPageMenu = 0x1000125D;
    static constexpr UIElementID kMainPage = 0x10001263, kFirstPage = 0x1000125F, kSecondPage = 0x10001260,
                                 kOpeningPage = 0x10001264, kFirstEntry = 0x10001261, kSecondEntry = 0x10001262;
    static constexpr std::uint32_t kMainViewClass = 0x100000F5, kFirstViewClass = 0x100000EE,
                                   kSecondViewClass = 0x100000ED;
    static constexpr PropertyID kInteractionObject = 0x100019C2, kChecked = 1066;
    static constexpr std::int32_t kSecondFlag = 1 << 2, kFirstFlag = 1 << 4;
    static constexpr StateID kUsable = 11, kUnusable = 18;

    explicit gmTabbedViewHandler(UIMessageHandlerBase* host);
    ~gmTabbedViewHandler() override;

    void RecvNotice_10000267(std::uint64_t object, std::uint32_t value, std::uint32_t word) override;
    void RecvNotice_1000027B(std::uint64_t id, std::int32_t flags) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;

    InstanceID GetObject() const { return m_object; }
    // Whether the optional page's view is filled (0: the first optional page, 1: the second).
    bool IsFilled(int page) const { return m_filled[page]; }
    UIElementID GetCurrentPage() const { return m_currentPage; }

protected:
    void OnClose() override;
    void OnPlayerProperty(const PropertyValue& before, const PropertyValue& after) override;

private:
    void OpenTabs(InstanceID object, std::uint32_t value, std::uint32_t word);
    void SetPage(int page, bool on);
    void SelectPage(UIElementID page);

    UIElement_TabControl* m_menu = nullptr;
    UIElement* m_views[3] = {};
    InstanceID m_object = kInvalidEntityInstanceID;
    std::uint32_t m_value = 0, m_word = 0;
    bool m_filled[2] = {};
    UIElementID m_currentPage = 0;
};
