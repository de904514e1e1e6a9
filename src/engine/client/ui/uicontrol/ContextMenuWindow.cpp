/*
 * Builds and runs a popup menu from a ContextMenu description. The root menu creates a backdrop
 * over the whole screen and places its window in it; submenus are further ContextMenuWindow
 * objects whose windows share that backdrop. Create builds the chain hidden, Show and Hide switch
 * it, and DestroyWindow detaches it. Pointer messages arrive in HandleMessage, a frame update
 * opens submenus after a hover delay, and Choose passes the choice to a script or to the owner
 * element. An item's index ties together m_menu.items, m_rows, m_subs and the index property on
 * its row.
 */
#include "engine/client/ui/uicontrol/ContextMenuWindow.h"

#include <algorithm>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"

namespace {

constexpr std::uint32_t kMenuFrameUpdate = 7;
// kRowDisabled also serves as the state of the check mark on a disabled item.
constexpr StateID kRowNormal = 11, kRowHovered = 8, kRowDisabled = 18, kMarkEnabled = 2;
constexpr std::uint32_t kIconDrawMode = 4;

// Null passes through, so callers can chain a lookup and test just the result.
UIElement_Text* MenuTextOf(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// Resizes a holder around its text: the width grows by the text's growth, the height keeps
// the holder's padding around the text.
void FitAroundText(UIElement& holder, UIElement_Text& text, const StringInfo& value, std::int32_t& width,
                   std::int32_t& height)
{
    // The old text size must be read before the text changes, since the holder grows by the
    // difference. A 100 by 20 row around a 60 by 12 text becomes 130 by 22 for a text of 90 by 14.
    const std::int32_t oldTextWidth = text.GetWidth(), oldTextHeight = text.GetHeight();
    text.SetTextContent(value);
    std::int32_t textWidth = 0, textHeight = 0;
    text.MeasureText(value, textWidth, textHeight, 0);
    text.SetSize(textWidth, textHeight);
    width = holder.GetWidth() + textWidth - oldTextWidth;
    height = textHeight + holder.GetHeight() - oldTextHeight;
    holder.SetSize(width, height);
}

DID MappedMenuLayout(std::uint32_t layoutKey)
{
    // The result starts as InvalidDID, which BuildWindow takes as "no layout" and answers by
    // failing.
    DID did = InvalidDID;
    LookupMappedDID(did, layoutKey, ctxmenu::kLayoutMap);
    return did;
}

// One lookup serves all menus of the process; changing it affects windows built afterwards.
ContextMenuWindow::LayoutLookup g_layoutLookup = &MappedMenuLayout;

} // namespace

void ContextMenuWindow::SetLayoutLookup(LayoutLookup lookup)
{
    // Null restores the default, so BuildWindow can call the pointer without testing it.
    g_layoutLookup = lookup != nullptr ? lookup : &MappedMenuLayout;
}

ContextMenuWindow::ContextMenuWindow(const ContextMenu& description) : m_menu(description) {}

ContextMenuWindow::~ContextMenuWindow()
{
    // The update request and the observer link refer to this object, so they have to go before it
    // does.
    DestroyWindow();
}

bool ContextMenuWindow::Create(UIElement* parent, std::int32_t y)
{
    // The frame update is requested once, even if Create runs again; without a manager m_requested
    // stays false and a later call tries again.
    if (!m_requested)
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->AddUpdateRequest(this, kMenuFrameUpdate);
            m_requested = true;
        }
    const bool built = BuildWindow(parent, y);
    // Set even when the build failed, which is why HandleMessage checks m_window as well before
    // acting on a click.
    m_built = true;
    return built;
}

void ContextMenuWindow::Forget(bool destroy)
{
    if (destroy) {
        if (m_ownsBackdrop && m_backdrop != nullptr)
            m_backdrop->DestroyLater();
        else if (m_backdrop == nullptr && m_window != nullptr)
            m_window->DestroyLater();
    }
    // Mirrors BuildWindow: a root menu observes its backdrop, a submenu its own window. The links
    // are cut while the pointers are still held, and then all element pointers are cleared
    // together.
    if (m_backdrop != nullptr && m_ownsBackdrop) m_backdrop->RemoveObserver(this);
    if (m_window != nullptr && !m_ownsBackdrop) m_window->RemoveObserver(this);
    m_backdrop = nullptr;
    m_window = nullptr;
    m_list = nullptr;
    m_hovered = nullptr;
    m_rows.clear();
}

bool ContextMenuWindow::BuildWindow(UIElement* parent, std::int32_t y)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return false;
    std::int32_t depth = 0, parentDepth = 0;
    // A depth property marks the parent as a menu window, since BuildWindow sets it on every
    // window it makes. Such a parent makes this a submenu; any other parent, or none, makes it a
    // root with its own backdrop at depth 0. Submenus count up from there: 1, then 2.
    const bool parentHasDepth = parent != nullptr && parent->GetIntProperty(ctxmenu::kDepth, parentDepth) &&
                                parent->FindPropertyValue(ctxmenu::kDepth) != nullptr;
    m_ownsBackdrop = !parentHasDepth;
    if (parent != nullptr) depth = parentHasDepth ? parentDepth + 1 : 1;
    if (m_ownsBackdrop) {
        depth = 0;
        ElementDesc desc;
        desc.type = 14;
        desc.width = static_cast<std::int32_t>(manager->GetScreenWidth());
        desc.height = static_cast<std::int32_t>(manager->GetScreenHeight());
        m_backdrop = manager->InstantiateElement(manager->GetRootElement(), nullptr, desc);
        if (m_backdrop == nullptr) return false;
        // Kept hidden while its place in the window stack and its activation properties are set,
        // then shown with them in force.
        m_backdrop->SetVisible(false);
        if (UIWindowStack* windows = GetUIWindowStack()) windows->SetTopLevel(*m_backdrop, true);
        m_backdrop->SetBoolProperty(ctxmenu::kActivatedOnce, true);
        m_backdrop->SetBoolProperty(ctxmenu::kActivateOnShow, true);
        m_backdrop->SetVisible(true);
        if (UIElement* root = manager->GetRootElement()) root->MatchFrontDrawOrder(m_backdrop);
        m_backdrop->AddObserver(this);
    } else {
        // The parent is the window of the menu above, so its own parent is the shared backdrop. It
        // cannot be null here, because a depth was read from it.
        m_backdrop = parent->GetParent();
    }

    // From here on a failure has elements to undo, so every later error exit goes through this.
    auto fail = [&] {
        Forget(true);
        return false;
    };
    const DID did = g_layoutLookup(static_cast<std::uint32_t>(m_menu.layoutKey));
    LayoutDesc* layout = did != InvalidDID ? LoadLayout(did) : nullptr;
    if (layout == nullptr) return fail();
    // Releases the layout on every way out, including the early failures; it has to stay loaded
    // until the last row is instantiated from it.
    struct Release {
        LayoutDesc* layout;
        ~Release() { layout->Release(); }
    } release{layout};

    const bool titled = !m_menu.title.IsEmpty() && m_menu.title.Resolve(false, false);
    // A window id in the description wins over the two defaults. With a title, that window must
    // still contain the title bar and its text, or the build fails below.
    const UIElementID windowId = m_menu.windowElementId != 0
                                     ? m_menu.windowElementId
                                     : (titled ? ctxmenu::kTitledWindow : ctxmenu::kPlainWindow);
    m_window = manager->InstantiateFromDesc(m_backdrop, layout, windowId);
    if (m_window == nullptr) return fail();
    if (!m_ownsBackdrop) m_window->AddObserver(this);
    m_window->SetBoolProperty(ctxmenu::kAlwaysHit, true);
    // The parent's draw order less the depth: under a parent at 100, a submenu of depth 1 gets 99,
    // and its own submenu of depth 2 gets 97.
    if (parent != nullptr) m_window->SetDrawOrder(parent->GetDrawOrder() - depth);
    m_window->SetIntProperty(ctxmenu::kDepth, depth);
    // Stays 0 when the layout names no delay, so a submenu then opens at the first frame update
    // with any time elapsed.
    m_hoverDelay = 0.0f;
    m_window->GetFloatProperty(ctxmenu::kHoverDelay, m_hoverDelay);

    UIElement* holder = m_window->FindDescendant(ctxmenu::kListHolder);
    m_list =
        holder != nullptr ? static_cast<UIElement_ListBox*>(holder->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    if (m_list == nullptr) return fail();
    const std::int32_t listX = m_list->GetLayoutRect().left;
    std::int32_t listY = m_list->GetLayoutRect().top;
    // The space around the list is measured before rows change its size. A 120 by 90 window around
    // a 100 by 60 list leaves 20 by 30, which is added back once the list has its final size.
    std::int32_t chromeWidth = m_window->GetWidth() - m_list->GetWidth();
    std::int32_t chromeHeight = m_window->GetHeight() - m_list->GetHeight();

    std::int32_t widest = 0, titleHeight = 0;
    if (titled) {
        UIElement* bar = m_window->FindDescendant(ctxmenu::kTitleBar);
        UIElement_Text* text = bar != nullptr ? MenuTextOf(bar->FindDescendant(ctxmenu::kTitleText)) : nullptr;
        if (text == nullptr) return fail();
        std::int32_t width = 0, height = 0;
        FitAroundText(*bar, *text, m_menu.title, width, height);
        // The title takes part in the width, so a long title widens all rows, and the list moves
        // to just below the bar.
        widest = std::max(width, 0);
        listY = bar->GetLayoutRect().top + bar->GetHeight();
        chromeHeight -= bar->GetHeight();
        titleHeight = bar->GetHeight();
    }

    // With flag 0 disabled items are left out; otherwise they stay and get the disabled state.
    // This must precede the row loop, because row indices count the remaining items: of A,
    // disabled B and C, C gets index 1.
    if (m_menu.flag == 0) {
        std::vector<ContextMenuItem> enabled;
        for (ContextMenuItem& item : m_menu.items)
            if (item.enabled != 0) enabled.push_back(std::move(item));
        m_menu.items = std::move(enabled);
    }

    std::int32_t heights = 0;
    for (std::size_t i = 0; i < m_menu.items.size(); ++i) {
        const ContextMenuItem& item = m_menu.items[i];
        UIElementID rowId = 0;
        switch (item.kind) {
        case ContextMenuItem::kAction: rowId = ctxmenu::kCheckRow; break;
        case ContextMenuItem::kSubMenu: rowId = ctxmenu::kSubMenuRow; break;
        case ContextMenuItem::kPlain: rowId = ctxmenu::kPlainRow; break;
        // An unknown kind fails the whole menu, not just its row.
        default: return fail();
        }
        UIElement* row = manager->InstantiateFromDesc(m_list, layout, rowId);
        if (row == nullptr) return fail();
        if (item.icon != 0) {
            UIElement* icon = row->FindDescendant(ctxmenu::kIcon);
            if (icon == nullptr) {
                // The row is not yet in the list or in m_rows, so it is discarded here before the
                // rest is undone.
                row->DestroyLater();
                return fail();
            }
            icon->SetImageSource(item.icon, kIconDrawMode);
        }
        row->SetIntProperty(ctxmenu::kDepth, depth);
        // RowItem reads this index back when a message names the row.
        row->SetIntProperty(ctxmenu::kItemIndex, static_cast<std::int32_t>(i));
        row->SetMouseEnabled(true);
        row->SetState(item.enabled != 0 ? kRowNormal : kRowDisabled);
        UIElement* labelHolder = row->FindDescendant(ctxmenu::kLabel);
        UIElement_Text* label = MenuTextOf(labelHolder);
        if (label == nullptr) {
            row->DestroyLater();
            return fail();
        }
        std::int32_t width = 0, height = 0;
        FitAroundText(*row, *label, item.label, width, height);
        widest = std::max(widest, row->GetWidth());
        heights += row->GetHeight();
        if (!m_list->AppendItem(row)) {
            row->DestroyLater();
            return fail();
        }
        m_rows.push_back(row);
    }
    // The widest row is known after the loop, so a second pass evens them out: widths of 80, 120
    // and 95 all become 120.
    for (UIElement* row : m_rows)
        row->SetSize(widest, row->GetHeight());
    m_list->SetSize(widest, heights);
    m_list->MarkLayoutNeeded();
    m_list->Layout();
    m_list->SetPosition(listX, listY);
    m_window->SetSize(m_list->GetWidth() + chromeWidth + titleHeight, m_list->GetHeight() + chromeHeight + titleHeight);

    const std::int32_t screenWidth = static_cast<std::int32_t>(manager->GetScreenWidth());
    const std::int32_t screenHeight = static_cast<std::int32_t>(manager->GetScreenHeight());
    std::int32_t x = 0;
    std::int32_t top = y;
    if (m_menu.fixedPosition) {
        x = m_menu.x;
        top = m_menu.y;
    } else {
        x = CInputManager::Get().IsInitialized() ? CInputManager::Get().GetCursorX() : 0;
        if (parent != nullptr) {
            const std::int32_t right = parent->GetScreenRight();
            // Opens to the right of the parent if it fits, else to its left. On a screen 1024 wide
            // with a parent from 700 to 900, a 100 wide menu goes to 900, while a 150 wide one
            // would reach 1050 and goes to 550.
            x = right + m_window->GetWidth() < screenWidth ? right : parent->GetScreenX() - m_window->GetWidth();
        }
    }
    x = std::max(x, 0);
    top = std::max(top, 0);
    // The far edge is applied last: on a 600 high screen a 200 high menu asked for at 500 moves up
    // to 400. A menu larger than the screen gets a negative position and loses its left or top
    // part.
    x = std::min(x, screenWidth - m_window->GetWidth());
    top = std::min(top, screenHeight - m_window->GetHeight());
    // The window's position is relative to the backdrop, which covers the screen from (0, 0).
    m_window->SetPosition(x, top);
    m_window->SetVisible(false);
    m_window->SetSurfaceMode(true);

    m_subs.clear();
    // One entry per item, null for those without a submenu, so an index accepted by RowItem is
    // valid here too.
    m_subs.resize(m_menu.items.size());
    for (std::size_t i = 0; i < m_menu.items.size(); ++i) {
        const ContextMenuItem& item = m_menu.items[i];
        UIElement* row = m_rows[i];
        if (item.kind == ContextMenuItem::kSubMenu && item.subMenu != nullptr) {
            ContextMenu description(*item.subMenu);
            // The submenu takes over the id and owner, so a choice made in it goes to the same
            // receiver.
            description.id = m_menu.id;
            description.owner = m_menu.owner;
            m_subs[i] = std::make_unique<ContextMenuWindow>(description);
            // This window already has its depth and position, and the submenu needs both: the
            // depth to recognise its parent, the position to line up with the row. Submenus are
            // thus built recursively and in advance.
            if (!m_subs[i]->Create(m_window, row->GetScreenY())) {
                // The submenus go first, so they detach from their windows before the shared
                // backdrop is given up.
                m_subs.clear();
                return fail();
            }
        } else if (item.kind == ContextMenuItem::kAction) {
            if (UIElement* mark = row->FindDescendant(ctxmenu::kCheckMark)) {
                mark->SetVisible(item.state != 0);
                mark->SetState(item.enabled != 0 ? kMarkEnabled : kRowDisabled);
            }
        }
    }
    return true;
}

bool ContextMenuWindow::Show()
{
    if (m_shown) return true;
    if (m_window == nullptr) {
        m_shown = true;
        return false;
    }
    // A submenu leaves the shared backdrop alone. The root activates it, since its deactivation is
    // what later closes the menu.
    if (m_ownsBackdrop && m_backdrop != nullptr) {
        m_backdrop->SetVisible(true);
        if (UIWindowStack* windows = GetUIWindowStack()) windows->Activate(*m_backdrop);
    }
    m_window->SetVisible(true);
    m_shown = true;
    return true;
}

bool ContextMenuWindow::Hide()
{
    if (!m_shown) return true;
    bool subShown = false;
    // Hiding runs down the chain, as a submenu hides its own open submenus in turn.
    for (auto& sub : m_subs)
        if (sub != nullptr && sub->IsShown()) {
            sub->Hide();
            subShown = true;
        }
    m_openSub = nullptr;
    if (m_window != nullptr) m_window->SetVisible(false);
    if (m_ownsBackdrop && m_backdrop != nullptr) m_backdrop->SetVisible(false);
    m_shown = false;
    // False also when a submenu had to be closed along with this menu, though everything is hidden
    // by then.
    return !subShown && m_window != nullptr;
}

void ContextMenuWindow::SetUIVisible(bool visible)
{
    if (!visible && m_shown) Hide();
    // Showing brings back just the backdrop; a menu closed by hiding stays closed until Show.
    if (m_backdrop != nullptr && m_ownsBackdrop) m_backdrop->SetVisible(visible);
}

bool ContextMenuWindow::DestroyWindow()
{
    if (m_requested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kMenuFrameUpdate);
    m_requested = false;
    // At the manager's shutdown the elements may already be gone; they left the observed list then.
    const std::vector<UIElement*>& observed = GetObservedElements();
    // The observed list tells whether the element this menu watches still exists. If it does not,
    // no element may be touched, and the pointers are dropped without a call on them.
    const bool alive = (m_ownsBackdrop && std::find(observed.begin(), observed.end(), m_backdrop) != observed.end()) ||
                       (!m_ownsBackdrop && std::find(observed.begin(), observed.end(), m_window) != observed.end());
    if (alive) Hide();
    m_shown = false;
    // Submenus detach while the backdrop holding their windows is still there. They pass false to
    // Forget, so the root's backdrop is the one destroyed.
    for (auto& sub : m_subs)
        if (sub != nullptr) sub->DestroyWindow();
    m_subs.clear();
    m_openSub = nullptr;
    if (alive)
        Forget(m_ownsBackdrop);
    else {
        m_backdrop = m_window = m_hovered = nullptr;
        m_list = nullptr;
        m_rows.clear();
    }
    m_built = false;
    return true;
}

// --------------------------------------------------------------------------- pointer and choice

bool ContextMenuWindow::RowItem(const UIElement& row, std::size_t& index) const
{
    // Starting at -1 rejects a row without an index; the range check protects the lookups in
    // m_menu.items and m_subs.
    std::int32_t value = -1;
    if (!row.GetIntProperty(ctxmenu::kItemIndex, value) || value < 0 ||
        static_cast<std::size_t>(value) >= m_menu.items.size())
        return false;
    index = static_cast<std::size_t>(value);
    return true;
}

void ContextMenuWindow::OpenSubMenu(ContextMenuWindow* sub)
{
    if (sub == m_openSub) return;
    if (m_openSub != nullptr) {
        ContextMenuWindow* old = m_openSub;
        // Cleared before Hide, so m_openSub does not name a menu that is being closed. Passing
        // null just closes the open one.
        m_openSub = nullptr;
        old->Hide();
    }
    m_openSub = sub;
    if (sub != nullptr) sub->Show();
}

void ContextMenuWindow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kMenuFrameUpdate || !m_shown || m_hovered == nullptr || m_hoverStart < 0.0) return;
    if (GetUITextHost().Now() - m_hoverStart <= static_cast<double>(m_hoverDelay)) return;
    // A negative start marks the hover as used up, so it acts once per row entered. With a delay
    // of 0.5 and a row entered at 10.0, the update at 10.4 does nothing and the one at 10.6 acts.
    // Resting on a row without a submenu closes the open one.
    m_hoverStart = -1.0;
    std::size_t index = 0;
    if (!RowItem(*m_hovered, index)) return;
    if (m_menu.items[index].subMenu != nullptr && m_subs[index] != nullptr)
        OpenSubMenu(m_subs[index].get());
    else
        OpenSubMenu(nullptr);
}

void ContextMenuWindow::Choose(UIElement& row)
{
    std::size_t index = 0;
    if (!RowItem(row, index)) return;
    ContextMenuWindow* own = m_subs[index].get();
    // This precedes the enabled test, so clicking a disabled row still closes another row's
    // submenu.
    if (m_openSub != nullptr && m_openSub != own) {
        ContextMenuWindow* old = m_openSub;
        m_openSub = nullptr;
        old->Hide();
    }
    const ContextMenuItem& item = m_menu.items[index];
    if (item.enabled == 0) return;
    if (own != nullptr) {
        // A click on a row with a submenu toggles it and sends nothing.
        if (own->IsShown()) {
            own->Hide();
            m_openSub = nullptr;
        } else {
            OpenSubMenu(own);
        }
        return;
    }
    // A valid id sends the choice to the script, and the owner element is not told.
    if (m_menu.id != kInvalidEntityInstanceID) {
        // The game's answer does not matter here: the menu closes either way.
        InvokeScript_0004_0002(m_menu.id, item.secondText, static_cast<std::int32_t>(item.secondId),
                               static_cast<std::int32_t>(item.data), static_cast<std::int32_t>(item.commandId));
        Hide();
        return;
    }
    UIElement* owner = Owner();
    if (owner == nullptr) {
        Hide();
        return;
    }
    // A nonzero marker closes the menu after the choice. With zero it stays open, the owner gets
    // the row in place of the item's data, and an action row flips its check mark.
    if (item.marker != 0) {
        owner->SendMessage(ctxmenu::kMsgChosen, item.commandId, item.data);
        Hide();
        return;
    }
    owner->SendMessage(ctxmenu::kMsgChosenStays, item.commandId, reinterpret_cast<std::uintptr_t>(&row));
    if (item.kind == ContextMenuItem::kAction)
        if (UIElement* mark = row.FindDescendant(ctxmenu::kCheckMark)) mark->SetVisible(!mark->IsVisible());
}

// Every path returns kUINotHandled, so the menu reacts to messages without claiming them.
int ContextMenuWindow::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    if (target == nullptr) return kUINotHandled;
    const bool ownRow = m_list != nullptr && target->GetParent() == m_list;
    if (message.type == uimsg::kHovered && ownRow && m_shown) {
        std::size_t index = 0;
        const bool enabled = RowItem(*target, index) && m_menu.items[index].enabled != 0;
        if (message.param1 != 0) {
            target->SetState(enabled ? kRowHovered : kRowDisabled);
            if (target != m_hovered) m_hoverStart = GetUITextHost().Now();
            m_hovered = target;
        } else {
            target->SetState(enabled ? kRowNormal : kRowDisabled);
            // The next row's enter may arrive before this row's leave; the test keeps that leave
            // from clearing the new hover.
            if (target == m_hovered) m_hovered = nullptr;
        }
        return kUINotHandled;
    }
    if (message.type == uimsg::kClick) {
        if (ownRow) {
            // A click counts on the row under the pointer alone, while the menu is shown and
            // built.
            if (m_shown && target == m_hovered && m_built && m_window != nullptr) Choose(*target);
            return kUINotHandled;
        }
        // A plain row of an open submenu closes the whole chain.
        for (ContextMenuWindow* sub = m_openSub; sub != nullptr; sub = sub->m_openSub) {
            if (target != sub->m_hovered) continue;
            std::size_t index = 0;
            if (sub->RowItem(*target, index) && sub->m_menu.items[index].subMenu == nullptr &&
                sub->m_menu.items[index].marker != 0 && m_shown)
                Hide();
            break;
        }
        return kUINotHandled;
    }
    if (message.type == uimsg::kDeactivated && target == m_backdrop && m_ownsBackdrop && m_shown) {
        // The menu is hidden first, so the owner finds it closed when the message arrives. The
        // root alone handles this, as submenus do not own the backdrop.
        Hide();
        if (UIElement* owner = Owner()) owner->SendMessage(ctxmenu::kMsgClosedByBackdrop, 0, 0);
    }
    return kUINotHandled;
}

std::unique_ptr<UIContextMenuWindow> MakeContextMenuWindow(const ContextMenu& description)
{
    return std::make_unique<ContextMenuWindow>(description);
}

void InstallContextMenuWindows()
{
    // Once this has run, menus requested through the factory are of this class; their elements
    // appear with Create, not on construction.
    SetUIContextMenuFactory(&MakeContextMenuWindow);
}
