// The game window of category tabs, each with nested tabs, laid out in the data. At the session
// start the tabs that do not apply to the local player's kind of character are removed (by the
// flags of its InstanceID); notice 0x10000019 with an object's DataID opens the window on the
// tabs the game scripts choose for that object's kind; changes of two player properties refresh
// the action button of the page shown. Closed by its close button and the close notice. One
// instance, reached through Instance().
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_TabControl;

class CategoryTabsWindowController final : public UIMessageHandler,
                                           public ECM_Game16,
                                           public ECM_Game06,
                                           public ECM_Session,
                                           public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000013;
    static constexpr UIElementID kWindow = 0x100008F0, kTabs = 0x100008F3, kCloseButton = 0x10000916;
    static constexpr std::uint32_t kClickMessage = 53;
    static constexpr std::int32_t kOpeningScript = 115;
    // The tab every flagged character opens on, its label, the nested tab and the tooltip
    // element of characters with flag 2 or 3.
    static constexpr UIElementID kFlaggedTab = 0x10001063, kFlaggedPage = 0x10000EED, kNestedTab = 0x10000EEF,
                                 kTooltipElement = 0x10000EF0;
    static constexpr std::uint32_t kTextTable = 0x10000064, kFlaggedLabelToken = 0x08EEB159,
                                   kFlaggedTooltipToken = 0x0DC3D8DE;
    static constexpr PropertyID kObjectKind = 0x1000064C;
    static constexpr PropertyID kWatched[] = {0x10000E6B, 0x10000291};
    // The game element class of a page with an action button.
    static constexpr std::uint32_t kActionPageClass = 0x10000035;

    // The action button refresh of that class, which lives with its family; unset, nothing.
    using ActionButtonRefresh = void (*)(UIElement* page);
    static void SetActionButtonRefresh(ActionButtonRefresh refresh);
    static bool HasActionButtonRefresh() noexcept;

    explicit CategoryTabsWindowController(UIMessageHandlerBase* host);
    ~CategoryTabsWindowController() override;
    CategoryTabsWindowController(const CategoryTabsWindowController&) = delete;
    CategoryTabsWindowController& operator=(const CategoryTabsWindowController&) = delete;

    static CategoryTabsWindowController* Instance();

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000019(std::int32_t dataId) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnPlayerProperty(value); }

    void SetUpTabs();
    UIElementID GetWindowId() const;
    UIElement* GetWindow() const { return m_window; }
    UIElement_TabControl* GetTabs() const { return m_tabs; }

private:
    bool IsOn() const { return BaseIsShown(); }
    void OnPlayerProperty(const PropertyValue& value);
    // Each answers how many of its elements the window held and gave up.
    std::uint32_t RemovePair(UIElementID tab, UIElementID page);
    std::uint32_t RemoveElement(UIElementID id);

    UIElement* m_window = nullptr;
    UIElement_TabControl* m_tabs = nullptr;
    InstanceID m_player = kInvalidEntityInstanceID;
};
