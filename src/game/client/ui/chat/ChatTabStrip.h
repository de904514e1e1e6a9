// ChatTabStrip (0x1000001D): the list box of a chat window whose items are the tab buttons, one
// a tab, in the order of the window's tabs. Each item carries its tab's index (0x100013CB),
// whether it is the tells tab (0x10001630) and the opposite of that (1607), all rewritten after
// every change (1607 makes a chat tab draggable; the first tab is not, so dragging it drags the
// window); the active tab's item is the strip's current item. An item's highlight (the child its
// 0x10000D23 names) shows while its tab has lines the player has not seen, its log indicator (the
// child its 0x10001ACA names) while its tab logs. The window creates the items (from its mapped
// tab layouts) and hears the strip's current-item changes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

class UIElement_Text;

namespace chatui {
class ChatTabSet;
struct ChatTabState;
} // namespace chatui

class ChatTabStrip : public UIElement_ListBox {
public:
    static constexpr std::uint32_t kClassId = 0x1000001D;
    static constexpr PropertyID kTabIndex = 0x100013CB;
    static constexpr PropertyID kIsTellsTab = 0x10001630;
    static constexpr PropertyID kIsNotTellsTab = 1607;
    static constexpr PropertyID kHighlightElement = 0x10000D23, kLogIndicatorElement = 0x10001ACA;
    // The element that shows a tab not shown yet; none leaves the tab without an item.
    using TabMaker = std::function<UIElement*(const chatui::ChatTabState&)>;

    ChatTabStrip(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc) {}
    ~ChatTabStrip() override = default;

    // A press on a tab element chooses that tab.
    int HandleMessage(UIMessage& message) override;

    // Brings the items in line with the tabs: new tabs get an item, gone tabs lose theirs, each
    // item shows its tab's name at its tab's place, and the active tab's item is current.
    void ShowTabs(const chatui::ChatTabSet& tabs, const TabMaker& make);
    UIElement* ItemOfTab(const chatui::ChatTabState* tab) const;
    // Each item's highlight and log indicator as its tab stands.
    void ShowMarks(const chatui::ChatTabSet& tabs);
    // Shows the tabs that fit beside each other (the larger of the parent's width and the
    // strip's minimum width, 512 without one; the gap 2851 counts as hidden) in one row, and
    // takes their width, never below the minimum width. The number of tabs shown.
    std::int32_t FitTabs();
    // What the last FitTabs showed; every item before the first.
    std::int32_t GetShownTabs() const { return m_shownTabs < 0 ? GetItemCount() : m_shownTabs; }
    // A tab item whose name is wider than the item shows the short caption after what fits
    // (the text's suffix, 1063); one whose name fits shows none. True when it is too wide.
    static bool FitCaption(UIElement_Text& item);
    // The tab index an item carries; -1 for an element that is no tab item.
    static std::int32_t TabIndexOf(UIElement* item);

protected:
    void OnItemLost(UIElement* item) override;

private:
    // The tab each item shows; the tab is only compared, never reached through this list.
    std::vector<std::pair<const chatui::ChatTabState*, UIElement*>> m_items;
    std::int32_t m_shownTabs = -1;
};
