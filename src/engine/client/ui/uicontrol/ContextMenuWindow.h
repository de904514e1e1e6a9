// ContextMenuWindow: the live copy of a ContextMenu that the element manager keeps open. It
// builds its window from the menu layout (rows from templates by item kind, sized to the widest
// row), places it on the screen (submenus beside their parent's row), tracks the pointer over
// the rows, opens submenus after the hover delay and reports the choice: to the game script when
// the menu has a target, else to the owner element as UI messages 56 or 2, and 70 when the
// backdrop was deactivated.
//
// The description (ContextMenu) is the script value type of the shared layer and knows nothing
// of elements; this class is its live side. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "engine/shared/interp/values/ContextMenu.h"

class UIElement;
class UIElement_ListBox;

namespace ctxmenu {
enum : PropertyID {
    kDepth = 586,
    kActivatedOnce = 841,
    kActivateOnShow = 1060,
    kAlwaysHit = 1226,
    kHoverDelay = 285,
    kItemIndex = 1304,
};
enum : std::uint32_t {
    kMsgChosen = 56,
    kMsgChosenStays = 2,
    kMsgClosedByBackdrop = 70,
};
enum : std::uint32_t {
    kTitledWindow = 34,
    kPlainWindow = 18,
    kListHolder = 17,
    kTitleBar = 26,
    kTitleText = 31,
    kCheckRow = 24,
    kSubMenuRow = 5,
    kPlainRow = 11,
    kIcon = 16,
    kLabel = 25,
    kCheckMark = 2,
};
inline constexpr std::uint32_t kLayoutMap = 4;
} // namespace ctxmenu

class ContextMenuWindow final : public UIContextMenuWindow, public UIElementObserver {
public:
    explicit ContextMenuWindow(const ContextMenu& description);
    ~ContextMenuWindow() override;
    ContextMenuWindow(const ContextMenuWindow&) = delete;
    ContextMenuWindow& operator=(const ContextMenuWindow&) = delete;

    bool Create(UIElement* parent, std::int32_t y) override;
    bool Show() override;
    bool Hide() override;
    void SetUIVisible(bool visible);
    bool DestroyWindow();

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    const ContextMenu& GetDescription() const { return m_menu; }
    UIElement* GetWindow() const { return m_window; }
    UIElement* GetBackdrop() const { return m_backdrop; }
    UIElement_ListBox* GetList() const { return m_list; }
    const std::vector<UIElement*>& GetRows() const { return m_rows; }
    ContextMenuWindow* GetSubMenu(std::size_t item) const
    {
        return item < m_subs.size() ? m_subs[item].get() : nullptr;
    }
    ContextMenuWindow* GetOpenSubMenu() const { return m_openSub; }
    UIElement* GetHoveredRow() const { return m_hovered; }
    bool IsShown() const { return m_shown; }
    bool IsBuilt() const { return m_built; }
    float GetHoverDelay() const { return m_hoverDelay; }

    // The menu layout of a layout key: the DID map's entry by default; tests give their own.
    using LayoutLookup = DID (*)(std::uint32_t layoutKey);
    static void SetLayoutLookup(LayoutLookup lookup);

private:
    bool BuildWindow(UIElement* parent, std::int32_t y);
    void Forget(bool destroy);
    void OpenSubMenu(ContextMenuWindow* sub);
    void Choose(UIElement& row);
    bool RowItem(const UIElement& row, std::size_t& index) const;
    UIElement* Owner() const { return static_cast<UIElement*>(m_menu.owner); }

    ContextMenu m_menu;
    std::vector<std::unique_ptr<ContextMenuWindow>> m_subs;
    std::vector<UIElement*> m_rows;
    bool m_built = false;
    bool m_ownsBackdrop = false;
    UIElement* m_backdrop = nullptr;
    UIElement* m_window = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_hovered = nullptr;
    ContextMenuWindow* m_openSub = nullptr;
    double m_hoverStart = -1.0;
    float m_hoverDelay = 0.0f;
    bool m_shown = false;
    bool m_requested = false;
};

// The element manager's live menus are ContextMenuWindows from then on.
void InstallContextMenuWindows();
std::unique_ptr<UIContextMenuWindow> MakeContextMenuWindow(const ContextMenu& description);
