/*
 * Builds a hidden pop-up window from layout data, fills its list box with text items, and keeps
 * the button's label and checked state in step with the list. Initialize makes the pop-up under
 * the root element and observes it; messages then arrive in HandleMessage, which fits the pop-up,
 * passes on the choice or closes it. Open and Close change m_open, the pop-up's visibility and the
 * checked property together, then report the change. Since the pop-up can be gone before the menu,
 * the destructor and Close look for it in the observed list before using the pointer.
 */
#include "engine/client/ui/uicontrol/UIElement_Menu.h"

#include <algorithm>
#include <vector>
#include <cstdio>

#include "core/log/Diagnostic.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"

namespace {

// The lines of the data-error reports, which data fixers look up.
constexpr int kPopupLayoutLine = 783;
constexpr int kItemLayoutLine = 148;
constexpr PropertyID kActivatedOnce = 841, kActivateOnShow = 1060, kFocusOnShow = 1686, kAlwaysHit = 1226;
constexpr StateID kNormalState = 11, kCheckedState = 7, kHighlighted = 8, kCheckedHighlighted = 17;

// The pop-ups and items being made, innermost last: layout data whose pop-up holds a menu that
// names the same element of the same layout again would make menus until the stack ran out.
struct MenuPartInMaking {
    const LayoutDesc* layout;
    std::uint32_t did;
    std::uint32_t id;
};

// One stack shared by all menus, built on first use. CreateFrom pushes before it instantiates and
// pops after, so an entry is present exactly while its element is being made.
std::vector<MenuPartInMaking>& MenuPartsInMaking()
{
    static std::vector<MenuPartInMaking> parts;
    return parts;
}

} // namespace

UIElement* UIElement_Menu::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new UIElement_Menu(layout, desc);
}

UIElement_Menu::~UIElement_Menu()
{
    // The pop-up sits under the root, so it may have gone first (the manager's shutdown); then
    // it has left the observed list.
    const std::vector<UIElement*>& observed = GetObservedElements();
    // The search only compares pointers, so it is valid even when m_popup points at an element
    // that is already gone.
    if (m_popup != nullptr && std::find(observed.begin(), observed.end(), m_popup) != observed.end()) {
        // Observation ends before the pop-up is hidden, so that its deactivation does not come
        // back as a message to a menu that is half destroyed. The checked state and the closed
        // message are therefore handled here rather than by Close.
        m_popup->RemoveObserver(this);
        if (m_open) {
            m_popup->SetVisible(false);
            SetBoolProperty(buttonprop::kChecked, false);
            SendMessage(menumsg::kClosed, 0, 0);
        }
        m_popup->DestroyLater();
    }
}

UIElement* UIElement_Menu::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : UIElement_Button::IsA(classNumber);
}

bool UIElement_Menu::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    // The category call stands on the left of && so that it runs even when the base reported
    // failure; the result is true only if both succeeded.
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

// Returns null both for a property that is absent or invalid, which is normal and not reported,
// and for a layout that fails to load, which is. A layout that is returned carries a reference the
// caller must release, as CreateFrom does.
LayoutDesc* UIElement_Menu::LoadLayoutOf(PropertyID property, int line) const
{
    DataID did;
    if (!GetDataIDProperty(property, did) || !did.IsValid()) return nullptr;
    LayoutDesc* layout = LoadLayout(did.did);
    if (layout == nullptr) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "UIElement_Menu.cpp(%d): the layout 0x%08X did not load; the menu's own layout is used", line,
                      did.did);
        ReportDataError(text);
    }
    return layout;
}

// Makes the element named by idProperty from the layout named by layoutProperty, or from the
// menu's own layout when there is none. Returns null when there is no manager, no id, or the
// element is already being made further out; callers must allow for that.
UIElement* UIElement_Menu::CreateFrom(PropertyID layoutProperty, PropertyID idProperty, int line, UIElement* parent)
{
    UIElementManager* manager = GetUIElementManager();
    std::uint32_t id = 0;
    if (manager == nullptr || !GetEnumProperty(idProperty, id)) return nullptr;
    LayoutDesc* layout = LoadLayoutOf(layoutProperty, line);
    LayoutDesc* source = layout != nullptr ? layout : GetLayout();
    DataID did;
    // Stays 0 when the menu's own layout is the source, so that such an entry can match only by
    // its layout pointer.
    const std::uint32_t sourceDid = layout != nullptr && GetDataIDProperty(layoutProperty, did) ? did.did : 0;
    std::vector<MenuPartInMaking>& making = MenuPartsInMaking();
    // A loaded layout is matched by its data id as well as by pointer. Example: a pop-up with id 5
    // from layout L holds a menu naming L and 5; the inner call finds the outer entry, makes
    // nothing, and the inner menu is left without a pop-up.
    const bool again = std::any_of(making.begin(), making.end(), [&](const MenuPartInMaking& part) {
        return part.id == id && (part.layout == source || (sourceDid != 0 && part.did == sourceDid));
    });
    UIElement* element = nullptr;
    if (again) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "UIElement_Menu.cpp(%d): the element 0x%08X holds a menu that makes it again; it is left out",
                      line, id);
        ReportDataError(text);
    } else {
        // Instantiating can run the Initialize of menus inside the new element, which comes back
        // into this method. The entry must be on the stack before that and off it afterwards, or a
        // later, separate creation of the same element would be refused.
        making.push_back({source, sourceDid, id});
        element = manager->InstantiateFromDesc(parent, source, id);
        making.pop_back();
    }
    // Only the layout loaded here is released, and only after the element has been made from it.
    // The menu's own layout was borrowed and keeps its reference.
    if (layout != nullptr) layout->Release();
    return element;
}

void UIElement_Menu::Initialize()
{
    // A repeated call replaces the pop-up. The list lies inside it, so both pointers are dropped
    // together.
    if (m_popup != nullptr) {
        m_popup->RemoveObserver(this);
        m_popup->DestroyLater();
        m_popup = nullptr;
        m_list = nullptr;
    }
    UIElementManager* manager = GetUIElementManager();
    m_popup = CreateFrom(menuprop::kPopupLayout, menuprop::kPopupId, kPopupLayoutLine,
                         manager != nullptr ? manager->GetRootElement() : nullptr);
    if (m_popup != nullptr) {
        m_popup->SetVisible(false);
        // A window of its own, so that opened it becomes the active window with the keyboard and
        // closed it hands both back to the window under it.
        // It draws on a surface of its own, as windows do, over the window that holds the menu.
        if (UIWindowStack* windows = GetUIWindowStack()) windows->SetTopLevel(*m_popup, true);
        m_popup->SetSurfaceMode(true);
        m_popup->SetBoolProperty(kActivatedOnce, true);
        m_popup->SetBoolProperty(kActivateOnShow, true);
        m_popup->SetBoolProperty(kFocusOnShow, true);
        // Puts the pop-up in the observed list, which the destructor and Close rely on to tell
        // whether it still exists.
        m_popup->AddObserver(this);
        std::uint32_t listId = 0;
        UIElement* found = GetEnumProperty(menuprop::kListId, listId) ? m_popup->FindDescendant(listId) : nullptr;
        // The cast is made only after IsA has confirmed a list box. With no list the pop-up stays,
        // but the item count is 0 and Open does nothing.
        m_list =
            found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
        // With an initial item the label is filled through the list's change message; without one
        // Refresh shows the empty label at once.
        if (m_list != nullptr) {
            std::uint32_t initial = 0;
            if (GetEnumProperty(menuprop::kInitialItemId, initial))
                SelectItem(m_list->FindChild(initial), true);
            else
                Refresh();
            // Asks for the content-size message that HandleMessage answers with FitPopup.
            m_list->SetBoolProperty(UIElement_Scrollable::kNotifyContentSize, true);
        }
        m_popup->SetIntProperty(menuprop::kPopupWidth, GetWidth());
        m_popup->SetBoolProperty(kAlwaysHit, true);
    }
    UIElement_Button::Initialize();
    if (m_popup != nullptr && m_list != nullptr) {
        // Sizes come from layout data: their differences saturate rather than wrap.
        m_extraWidth = SaturateToInt32(std::int64_t{m_popup->GetWidth()} - m_list->GetWidth());
        m_extraHeight = SaturateToInt32(std::int64_t{m_popup->GetHeight()} - m_list->GetHeight());
    }
}

// --------------------------------------------------------------------------- items

UIElement* UIElement_Menu::InsertItem(const StringInfo& text, std::int32_t index)
{
    if (m_list == nullptr) return nullptr;
    UIElement* made = CreateFrom(menuprop::kItemLayout, menuprop::kItemId, kItemLayoutLine, m_list);
    if (made == nullptr) return nullptr;
    auto* item = static_cast<UIElement_Text*>(made->IsA(UIElement_Text::kClassNumber));
    // IsA makes the cast valid; the class number then demands a plain text element, so a derived
    // class, such as another menu, is turned away.
    if (item == nullptr || made->GetClassNumber() != UIElement_Text::kClassNumber) {
        made->DestroyLater();
        return nullptr;
    }
    item->SetTextContent(text);
    std::int32_t width = 0, height = 0;
    item->MeasureText(text, width, height, 0);
    item->SetSize(width, height);
    item->SetMouseEnabled(true);
    // A text whose string table is still loading lands later; the label then shows it.
    item->SetNotifyInserted(true);
    // The list only grows in width: at 80 wide, an item of 110 makes it 110, and a following item
    // of 60 leaves it there. The height is kept.
    m_list->SetSize(std::max(m_list->GetWidth(), item->GetWidth()), m_list->GetHeight());
    if (!m_list->InsertItemAt(item, index)) {
        item->DestroyLater();
        return nullptr;
    }
    return item;
}

UIElement* UIElement_Menu::AppendItem(const StringInfo& text)
{
    // The count is one past the last index, and 0 for an empty list. Without a list InsertItem
    // returns null.
    return InsertItem(text, GetItemCount());
}

void UIElement_Menu::ClearItems()
{
    if (m_list != nullptr) m_list->ClearItems();
    Refresh();
}

// With notify the label is left to the list's change message, which leads to SelectionChanged.
// Without it the label has to be refreshed here.
void UIElement_Menu::SelectItem(UIElement* item, bool notify)
{
    if (m_list == nullptr) return;
    m_list->SetCurrentItem(item, notify);
    if (!notify) Refresh();
}

void UIElement_Menu::ClearSelection()
{
    if (m_list == nullptr) return;
    m_list->SetCurrentItem(nullptr, false);
    Refresh();
}

std::int32_t UIElement_Menu::GetItemCount() const
{
    return m_list != nullptr ? m_list->GetItemCount() : 0;
}

UIElement* UIElement_Menu::GetItem(std::int32_t index) const
{
    return m_list != nullptr ? m_list->GetItem(index) : nullptr;
}

std::int32_t UIElement_Menu::GetSelectedIndex() const
{
    return m_list != nullptr ? m_list->ShownIndexOf(m_list->GetCurrentItem()) : -1;
}

UIElement* UIElement_Menu::GetSelectedItem() const
{
    return m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
}

// Looks the label up by id each time, so no pointer to it can go stale. The text comes from the
// current item, else from the empty-label property if that resolves, else it is blank. A menu
// without a label is left alone.
void UIElement_Menu::Refresh()
{
    std::uint32_t labelId = 0;
    UIElement* found = GetEnumProperty(menuprop::kLabelId, labelId) ? FindDescendant(labelId) : nullptr;
    auto* label = found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (label == nullptr) return;
    UIElement* current = GetSelectedItem();
    auto* text =
        current != nullptr ? static_cast<UIElement_Text*>(current->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (text != nullptr) {
        label->SetLiteralText(text->GetMarkupText());
        return;
    }
    StringInfo empty;
    if (GetStringInfoProperty(menuprop::kEmptyLabel, empty) && empty.Resolve(true, false))
        label->SetTextContent(empty);
    else
        label->SetLiteralText(RefWString());
}

void UIElement_Menu::SelectionChanged(bool notify)
{
    Refresh();
    if (!notify) return;
    // The label is already up to date when the choice is sent. With nothing selected the message
    // carries id 0 and a null pointer.
    UIElement* current = GetSelectedItem();
    SendMessage(menumsg::kChoice, current != nullptr ? current->GetElementID() : 0,
                reinterpret_cast<std::uintptr_t>(current));
}

// --------------------------------------------------------------------------- opening

void UIElement_Menu::KeepOnScreen(std::int32_t x, std::int32_t y)
{
    if (m_popup == nullptr) return;
    UIElementManager* manager = GetUIElementManager();
    const std::int32_t screenWidth = manager != nullptr ? static_cast<std::int32_t>(manager->GetScreenWidth()) : 0;
    const std::int32_t screenHeight = manager != nullptr ? static_cast<std::int32_t>(manager->GetScreenHeight()) : 0;
    x = std::max(std::min(x, screenWidth - m_popup->GetWidth()), 0);
    y = std::max(std::min(y, screenHeight - m_popup->GetHeight()), 0);
    m_popup->SetPosition(x, y);
}

void UIElement_Menu::Open()
{
    if (m_open || m_popup == nullptr || GetItemCount() == 0) return;
    std::int32_t x = GetScreenX();
    // A pop-up 200 wide over a menu 100 wide starts 50 to the left; a narrower pop-up gives a
    // negative difference and moves right.
    if (IsPropertyTrue(menuprop::kCentre)) x -= (m_popup->GetWidth() - GetWidth()) / 2;
    const std::int32_t y =
        IsPropertyTrue(menuprop::kOpenAbove) ? GetScreenY() - m_popup->GetHeight() : GetScreenBottom();
    KeepOnScreen(x, y);
    // The pop-up was made when the menu was, which may be before the window that holds the
    // menu came on screen: it goes in front of everything beside it, or that window hides it.
    if (UIElement* parent = m_popup->GetParent()) {
        parent->MatchFrontDrawOrder(m_popup);
        parent->ResortChild(m_popup);
    }
    m_popup->SetVisible(true);
    // Set after the pop-up is shown: a deactivation message sent while showing finds the menu not
    // open and closes nothing.
    m_open = true;
    SetBoolProperty(buttonprop::kChecked, true);
    SendMessage(menumsg::kOpened, 0, 0);
}

void UIElement_Menu::Close()
{
    if (!m_open) return;
    // At the manager's shutdown the pop-up, under the root, may have gone before its menu,
    // which hides (and so closes) as it goes: a pop-up that left the observed list is gone.
    const std::vector<UIElement*>& observed = GetObservedElements();
    // Here too the old pointer is only compared. When the pop-up is gone the rest still runs, so
    // the checked state is cleared and the closed message is sent.
    if (m_popup != nullptr && std::find(observed.begin(), observed.end(), m_popup) == observed.end()) {
        m_popup = nullptr;
        m_list = nullptr;
    }
    // Cleared first: hiding the pop-up deactivates it, and its deactivation message closes an
    // open menu.
    m_open = false;
    if (m_popup != nullptr) m_popup->SetVisible(false);
    SetBoolProperty(buttonprop::kChecked, false);
    SendMessage(menumsg::kClosed, 0, 0);
}

// Resizes the pop-up around its list, on an axis only if both of the list's anchors there are
// content-sized; otherwise that size stays. Content 140 wide with 20 extra gives 160.
void UIElement_Menu::FitPopup()
{
    if (m_popup == nullptr || m_list == nullptr) return;
    const ElementDesc& desc = m_list->GetDesc();
    const bool fitWidth = desc.leftAnchor == kContentSizedAnchor && desc.rightAnchor == kContentSizedAnchor;
    const bool fitHeight = desc.topAnchor == kContentSizedAnchor && desc.bottomAnchor == kContentSizedAnchor;
    std::int32_t width = m_popup->GetWidth(), height = m_popup->GetHeight();
    if (fitWidth) width = SaturateToInt32(std::int64_t{m_list->GetContentWidth()} + m_extraWidth);
    if (fitHeight) height = SaturateToInt32(std::int64_t{m_list->GetContentHeight()} + m_extraHeight);
    m_popup->SetSize(width, height);
    // A pop-up that has grown may reach past the screen's edge, so its present position is limited
    // again.
    KeepOnScreen(m_popup->GetScreenX(), m_popup->GetScreenY());
}

void UIElement_Menu::SetVisible(bool visible)
{
    UIElement_Button::SetVisible(visible);
    // The pop-up is a child of the root, not of this menu, so hiding the menu does not hide it.
    if (!visible && m_open) Close();
}

void UIElement_Menu::OnShownOnScreenChanged(bool shown)
{
    UIElement_Button::OnShownOnScreenChanged(shown);
    // The menu's window went away under an open list: the list goes too, with the keyboard.
    if (!shown && m_open) Close();
}

// Returns whether the window stack accepted the deactivation; without a stack, or when it
// declines, the pop-up is left as it is.
bool UIElement_Menu::Deactivate()
{
    UIWindowStack* windows = GetUIWindowStack();
    const bool done = windows != nullptr && windows->Deactivate(*this);
    if (done && m_open) Close();
    return done;
}

void UIElement_Menu::SetSize(std::int32_t width, std::int32_t height)
{
    const std::int32_t oldWidth = GetWidth();
    UIElement_Text::SetSize(width, height);
    // The width is read back after the base call, so that the pop-up is told only of a change that
    // took effect.
    if (GetWidth() != oldWidth && m_popup != nullptr) m_popup->SetIntProperty(menuprop::kPopupWidth, GetWidth());
}

// --------------------------------------------------------------------------- messages

int UIElement_Menu::HandleMessage(UIMessage& message)
{
    UIElement* from = message.target;
    if (from != nullptr && m_list != nullptr && from == m_list) {
        if (message.type == scrollmsg::kContentSize) {
            FitPopup();
            return kUIHandledStop;
        }
        // The choice is reported before the pop-up closes, so listeners get kChoice ahead of
        // kClosed. Choosing the current item again closes the pop-up but sends no new choice.
        if (message.type == listmsg::kCurrentChanged) SelectionChanged(true);
        if (message.type == listmsg::kCurrentChanged || message.type == listmsg::kChosenAgain) {
            if (IsPropertyTrue(menuprop::kCloseOnChoice)) Close();
            return kUIHandledStop;
        }
    }
    // Text that arrived late matters only for the current item, the one whose text the label
    // copies.
    if (from != nullptr && message.type == UIElement_Text::kMsgInserted && from == GetSelectedItem()) {
        Refresh();
        return kUIHandledStop;
    }
    if (from != nullptr && m_list != nullptr && message.type == uimsg::kHovered && m_list->IndexOfItem(from) >= 0) {
        // State 0 counts as normal. Hovering turns 11 into 8 and 7 into 17, and leaving turns them
        // back, so the checked mark survives. Other states stay unchanged, and the message goes
        // on.
        const StateID old = from->GetState() == 0 ? kNormalState : from->GetState();
        StateID state = old;
        if (message.param1 != 0) {
            if (old == kCheckedState) state = kCheckedHighlighted;
            if (old == kNormalState) state = kHighlighted;
        } else {
            if (old == kCheckedHighlighted) state = kCheckedState;
            if (old == kHighlighted) state = kNormalState;
        }
        if (state != old) {
            from->SetState(state);
            return kUIHandledStop;
        }
    }
    const bool own = from == this || (from != nullptr && from->GetParent() == this);
    // Does not return, so the button handles the hover as well; the checked state is first set to
    // match m_open.
    if (own && message.type == uimsg::kHovered) SetBoolProperty(buttonprop::kChecked, m_open);
    // Does not open or close anything: an open pop-up is given activation and focus, and the
    // message is consumed either way. Opening is left to the click below.
    if (own && message.type == uimsg::kToggleAction) {
        if (m_open && m_popup != nullptr)
            if (UIWindowStack* windows = GetUIWindowStack()) {
                windows->Activate(*m_popup);
                windows->TakeFocus(*m_popup);
            }
        return kUIHandledStop;
    }
    if (own && message.type == uimsg::kClick) {
        if (m_open)
            Close();
        else
            Open();
        return kUIHandledStop;
    }
    if (from != nullptr && from == m_popup && message.type == uimsg::kDeactivated) {
        // With the pointer on the menu the pop-up stays open here, because the click that follows
        // closes it. If it closed now, that click would find the menu closed and open it again.
        if (m_open && (GetFlags2() & kF2PointerInside) == 0) Close();
        return kUIHandledStop;
    }
    return UIElement_Button::HandleMessage(message);
}
