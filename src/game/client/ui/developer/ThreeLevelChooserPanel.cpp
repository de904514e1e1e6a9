/*
 * Fills a menu with ids, turns the picked id into two lists of further ids, and reports picks and
 * the final confirmation to the developer panel services. UpdateChildren must find all five
 * controls before it fills the menu or subscribes to anything. The rows hold only texts, so a pick
 * comes back as an index and is looked up in the id list kept beside the control. Notices bound to
 * the local player fill the two text areas, which a new menu pick empties.
 */
#include "game/client/ui/developer/ThreeLevelChooserPanel.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

template <class T> T* ChildOfClass(UIElement* parent, UIElementID id, std::uint32_t classNumber)
{
    UIElement* child = FindChildElement(parent, id);
    return child != nullptr ? static_cast<T*>(child->IsA(classNumber)) : nullptr;
}

StringInfo Literal(const RefWString& text)
{
    StringInfo out;
    out.SetLiteral(text, false);
    return out;
}

void EmptyText(UIElement_Text* area)
{
    if (area == nullptr) return;
    area->ResetContent();
    area->EnsurePositionVisible(0);
}

} // namespace

ThreeLevelChooserPanel::~ThreeLevelChooserPanel()
{
    // Both notice bases keep their own subscriptions, and one that outlived the panel would
    // deliver notices to a destroyed object.
    ECM_Session::DetachAll();
    ECM_Game32::DetachAll();
}

UIElement* ThreeLevelChooserPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

void ThreeLevelChooserPanel::UpdateChildren()
{
    // Each lookup runs only if the one before it succeeded, so m_secondText is set only when all
    // five children exist with the expected class. The single test below therefore covers them
    // all.
    m_menu = ChildOfClass<UIElement_Menu>(this, kMenu, 4);
    m_firstList = m_menu != nullptr ? ChildOfClass<UIElement_ListBox>(this, kFirstList, 7) : nullptr;
    m_secondList = m_firstList != nullptr ? ChildOfClass<UIElement_ListBox>(this, kSecondList, 7) : nullptr;
    m_firstText = m_secondList != nullptr ? ChildOfClass<UIElement_Text>(this, kFirstText, 16) : nullptr;
    m_secondText = m_firstText != nullptr ? ChildOfClass<UIElement_Text>(this, kSecondText, 16) : nullptr;
    if (m_secondText == nullptr) return;
    FillMenu();
    SubscribeToElement(this, kMenu, kMenuChoice);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Made in the world, no login follows: it listens to the player at once.
    RecvNotice_LoginFinished();
    UIElement_Type14::UpdateChildren();
}

void ThreeLevelChooserPanel::FillMenu()
{
    m_menuIds.Clear();
    GetDeveloperPanelServices().ChooserMenuIds(m_menuIds);
    // Items go in the order of m_menuIds; MenuChosen relies on that to turn the selected index
    // back into an id.
    for (auto it = m_menuIds.Begin(); it != m_menuIds.End(); ++it) m_menu->AppendItem(Literal(DeveloperIdText(*it)));
}

// Called from UpdateChildren and again by the login notice. Before login there is no local player,
// so the first call does nothing and the notice makes the subscriptions, which are tied to that
// player entity.
void ThreeLevelChooserPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetDeveloperPanelServices().LocalPlayer();
    if (player == nullptr) return;
    ECM_Game32::SubscribeToSource(AsNoticeEntity(player), ECM_Game32::kId_10000277, this);
    ECM_Game32::SubscribeToSource(AsNoticeEntity(player), ECM_Game32::kId_10000278, this);
}

// The notice object is cast without a type check, so a sender must pass a StringInfo. A null one
// empties the area.
void ThreeLevelChooserPanel::ShowText(UIElement_Text* area, NoticeObject* text)
{
    if (area == nullptr) return;
    RefWString shown;
    // The game hands its texts over as string infos.
    if (text != nullptr) static_cast<const StringInfo*>(text)->GetText(shown, false);
    area->ResetContent();
    area->SetLiteralText(shown);
    area->EnsurePositionVisible(0);
}

void ThreeLevelChooserPanel::LogShownText(const char* area, UIElement_Text* text) const
{
    // The text is read back from the element rather than taken from the notice, so the log holds
    // what the area really contains.
    if (text == nullptr) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ThreeLevelChooserPanel 0x%08X: its %s text reads \"%s\"\n",
                     GetElementID(), area, RefString::FromWide(text->GetText(), 65001).CStr());
}

void ThreeLevelChooserPanel::RecvNotice_10000277(Entity*, NoticeObject* text)
{
    ShowText(m_firstText, text);
    LogShownText("first", m_firstText);
}

void ThreeLevelChooserPanel::RecvNotice_10000278(Entity*, NoticeObject* text)
{
    ShowText(m_secondText, text);
    LogShownText("second", m_secondText);
}

// Walks the list from its start. For ids {5, 8}, index 1 steps once and gives 8, while index 2 or
// -1 returns false and leaves out untouched.
bool ThreeLevelChooserPanel::IdAt(const List<std::uint32_t>& ids, std::int32_t index, std::uint32_t& out)
{
    if (ids.IsEmpty() || index < 0 || static_cast<std::uint32_t>(index) >= ids.Count()) return false;
    auto it = ids.Begin();
    for (std::int32_t i = 0; i < index; ++i) ++it;
    out = *it;
    return true;
}

void ThreeLevelChooserPanel::Rebuild(UIElement_ListBox* list, const List<std::uint32_t>& ids)
{
    if (list == nullptr) return;
    list->ClearItems();
    for (auto it = ids.Begin(); it != ids.End(); ++it) {
        UIElement* row = GetDeveloperPanelServices().MakeListRow(list);
        auto* text = row != nullptr ? static_cast<UIElement_Text*>(row->IsA(UIElement_Text::kClassNumber)) : nullptr;
        // Stopping keeps the rows made so far at the indexes of their ids. Skipping just this id
        // would shift the later rows against the list that IdAt reads.
        if (text == nullptr) return;
        text->SetLiteralText(DeveloperIdText(*it));
    }
}

void ThreeLevelChooserPanel::MenuChosen()
{
    if (m_menu == nullptr) return;
    std::uint32_t first = kUnset;
    if (!IdAt(m_menuIds, m_menu->GetSelectedIndex(), first)) return;
    m_first = first;
    // Ids picked under the former menu item are dropped, so Confirm cannot pair the new first id
    // with them.
    m_second = kUnset;
    m_third = kUnset;
    m_firstIds.Clear();
    m_secondIds.Clear();
    GetDeveloperPanelServices().ChooserListIds(m_first, m_firstIds, m_secondIds);
    Rebuild(m_firstList, m_firstIds);
    Rebuild(m_secondList, m_secondIds);
    EmptyText(m_firstText);
    EmptyText(m_secondText);
}

// A pick in the first list sets the second id, since the menu supplies the first. A third id
// picked earlier is kept and reported again together with the new second id.
void ThreeLevelChooserPanel::FirstListChosen()
{
    if (m_firstList == nullptr) return;
    std::uint32_t id = kUnset;
    if (!IdAt(m_firstIds, m_firstList->IndexOfItem(m_firstList->GetCurrentItem()), id)) return;
    m_second = id;
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    WorldEntity* player = services.LocalPlayer();
    if (player != nullptr) services.ChooserFirstChosen(player, m_second);
    if (m_third != kUnset) services.ChooserSecondChosen(player, m_second, m_third);
}

void ThreeLevelChooserPanel::SecondListChosen()
{
    if (m_secondList == nullptr) return;
    std::uint32_t id = kUnset;
    if (!IdAt(m_secondIds, m_secondList->IndexOfItem(m_secondList->GetCurrentItem()), id)) return;
    m_third = id;
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    WorldEntity* player = services.LocalPlayer();
    // The second list may be used before the first, and its id is then only stored. Picking 0x20
    // here and later 0x10 in the first list reports 0x10 alone, then 0x10 with 0x20.
    if (m_second != kUnset && player != nullptr) services.ChooserSecondChosen(player, m_second, m_third);
}

void ThreeLevelChooserPanel::Confirm()
{
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    WorldEntity* player = services.LocalPlayer();
    // The third id is optional: it goes out as 0 when no row of the second list was picked.
    if (m_first != kUnset && m_second != kUnset && player != nullptr)
        services.ChooserConfirm(player, m_first, m_second, m_third);
}

int ThreeLevelChooserPanel::HandleMessage(UIMessage& message)
{
    // Type and element id must both match, because the two lists share kListSelection.
    if (message.type == kMenuChoice && message.targetId == kMenu)
        MenuChosen();
    else if (message.type == kListSelection && message.targetId == kFirstList)
        FirstListChosen();
    else if (message.type == kListSelection && message.targetId == kSecondList)
        SecondListChosen();
    else if (message.type == kPress && message.targetId == kConfirm)
        Confirm();
    return UIElement_Type14::HandleMessage(message);
}
