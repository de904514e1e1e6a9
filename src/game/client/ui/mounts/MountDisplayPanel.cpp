/*
 * Shows the player's pages one at a time and keeps markers, buttons and summary in step with the
 * page that is in use. UpdateChildren builds the pages from a layout property and caches the child
 * elements; only then is a player attached, with its property listeners and notices. Menu picks
 * and the player's mode go through SelectPage, and data changes go through OnPageChanged or
 * RefreshPageMarkers, which lead to UpdateSummary. The set buttons are built once, on
 * RecvNotice_10000169, and then follow the scripts' answers and the current-set property.
 */
#include "game/client/ui/mounts/MountDisplayPanel.h"

#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/records/ranks/RankTreePage.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/mounts/MountPagePopup.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Pairs a token with the panel's one text table, so the callers name only the token.
StringInfo PanelText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, MountDisplayPanel::kTextTable);
    return text;
}

} // namespace

MountDisplayPanel::MountDisplayPanel(LayoutDesc* layout, const ElementDesc& desc) : PagedEntryPanel(layout, desc)
{
    SetScriptObject(kSetKind);
    SetRequirementProperty(kCurrentItem);
}

MountDisplayPanel::~MountDisplayPanel()
{
    // Done in this class because, once this destructor has ended, virtual calls such as
    // OnEntityDetached no longer reach its overrides.
    UnbindWatcher();
}

UIElement* MountDisplayPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : PagedEntryPanel::IsA(id);
}

// --------------------------------------------------------------------------- layout

void MountDisplayPanel::UpdateChildren()
{
    PagedEntryPanel::UpdateChildren();
    SetPageGroup(kPageType);
    // The page list in its own order: each entry names a page key and the element that shows it.
    PropertyValue list;
    std::uint32_t count = 0;
    // The flag lets the page list be read on the first pass only. The loop appends to m_treePages
    // and m_pageElements, so a second pass would list each page twice; the steps after the loop
    // assign their members anew on each call.
    if (!m_childrenReady && GetProperty(kPageList, list) && list.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            std::uint32_t key = 0, id = 0;
            // An entry without a key or an element id is passed over, and so is one whose element
            // is no page; the rest still load.
            if (!list.GetArrayElement(i, entry) || !ReadMemberWord(entry, kPageListKey, key) ||
                !ReadMemberWord(entry, kPageListElement, id))
                continue;
            UIElement* found = Child(id);
            UIElement* element = found != nullptr ? found->IsA(kPageClass) : nullptr;
            auto* page = element != nullptr ? dynamic_cast<PagedEntryPage*>(element) : nullptr;
            // A rank tree is a page through a view of its own.
            if (auto* tree = page == nullptr ? dynamic_cast<RankTreePanel*>(element) : nullptr) {
                // m_treePages owns the view. The raw pointer given to AddPage stays good when the
                // vector grows, since that moves the unique_ptrs and not the views they own.
                m_treePages.push_back(std::make_unique<RankTreePage>(*tree));
                page = m_treePages.back().get();
            }
            if (page == nullptr) continue;
            AddPage(key, page);
            // Kept for ShowPagePopup, which hides the elements. For a rank tree this is the panel
            // itself, not the view made for it.
            m_pageElements.push_back(element);
        }
    }
    auto* menu = Child(kDropDown);
    SetPageMenu(menu != nullptr ? static_cast<UIElement_Menu*>(menu->IsA(UIElement_Menu::kClassNumber)) : nullptr);
    RebuildPageMap();
    RebuildPageMenu();
    SetPageListener(this);
    m_modeIndicator = Child(kModeIndicator);
    // Gives null for a missing child or one of another class. UpdateSummary and RefreshPageButtons
    // test for that before they use the two links.
    auto link = [this](UIElementID id) {
        UIElement* found = Child(id);
        return found != nullptr ? dynamic_cast<StoreLinkElement*>(found->IsA(StoreLinkElement::kClassId)) : nullptr;
    };
    m_pageButton2 = link(kPageButton2);
    m_pageButton1 = link(kPageButton1);
    // The order fixes the indexes used elsewhere: m_buttons[0] confirms, m_buttons[1] acts and
    // m_buttons[2] releases. UpdateSummary and UpdateReleaseButton rely on it.
    const UIElementID buttons[3] = {kConfirmButton, kActButton, kReleaseButton};
    for (int i = 0; i < 3; ++i) {
        UIElement* found = Child(buttons[i]);
        m_buttons[i] = found != nullptr ? found->IsA(9) : nullptr;
    }
    SetReasonTargets(m_buttons[0], m_buttons[1]);
    m_summaryA = Child(kSummaryA);
    m_summaryB = Child(kSummaryB);
    m_summaryText = AsText(Child(kSummaryText));
    DID record = InvalidDID;
    std::uint32_t trait = InvalidDID;
    // m_unlockTrait is written only if both lookups succeed. RecvNotice_100001EF compares incoming
    // traits with it.
    if (LookupMappedDID(record, kUnlockMapKey, kUnlockMapSelector) != InvalidDID &&
        InqDBPropertyUInt(record, kUnlockTraitProperty, trait))
        m_unlockTrait = trait;
    // From here on OnEntityAttached attaches players itself. The id test in the next step keeps a
    // repeated layout pass from attaching, and so subscribing, the same player twice.
    m_childrenReady = true;
    // The base watches the player from its construction on: a player already there is taken up
    // now that the children are known.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && m_attachedPlayer != player->instanceID)
        AttachPlayer(player);
}

int MountDisplayPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kMenuChanged && message.targetId == kDropDown) {
        auto* menu = Child(kDropDown);
        auto* asMenu = menu != nullptr ? static_cast<UIElement_Menu*>(menu->IsA(UIElement_Menu::kClassNumber)) : nullptr;
        std::uint32_t key = 0;
        // A missing menu, no selected item, an item without a key and a key of 0 all leave the
        // page as it is.
        if (UIElement* item = asMenu != nullptr ? asMenu->GetSelectedItem() : nullptr;
            item != nullptr && item->GetEnumProperty(kMenuItemKey, key) && key != 0)
            SelectPage(key);
    } else if (message.type == kPressed) {
        if (message.targetId == kConfirmButton) {
            OpenFirstDialog();
        } else if (message.targetId == kReleaseButton) {
            OpenSecondDialog();
        } else if (message.targetId == kActButton) {
            ActOnCurrentPage();
        } else if (message.targetId == kRenameButton) {
            // OpenTextEntryDialog takes no argument, so the current set is made the selected entry
            // before the dialog opens.
            SetSelectedEntry(static_cast<std::uint32_t>(m_currentSet));
            OpenTextEntryDialog();
        } else if (message.target != nullptr) {
            // The button is found by pointer because its place in m_setButtons is the number of
            // its set.
            for (std::size_t i = 0; i < m_setButtons.size(); ++i) {
                if (m_setButtons[i] == nullptr || m_setButtons[i] != message.target) continue;
                // The current set's own button asks nothing.
                if (static_cast<std::int32_t>(i) == m_currentSet) break;
                // Only remembers the wish and asks the player. m_currentSet does not move until
                // UpdateCurrentSet reads the player's property again.
                m_requestedSet = m_setButtons[i];
                OpenEntryDialog(m_requestedSet, SwitchSetText(), kSwitchSetDialogKind);
                break;
            }
        }
    }
    // The base gets the message in any case, whether or not a branch above acted on it.
    return PagedEntryPanel::HandleMessage(message);
}

// --------------------------------------------------------------------------- pages

void MountDisplayPanel::SelectPage(std::uint32_t key)
{
    // Goes first, since the refreshes below work on the current page and should see the new one.
    PagedEntryPanel::SelectPage(key);
    UpdateReleaseButton();
    // A key other than 1, 2 or 3 leaves the indicator in its former state.
    if (m_modeIndicator != nullptr) {
        if (key == 1) m_modeIndicator->SetState(kPageOneState);
        else if (key == 2) m_modeIndicator->SetState(kPageTwoState);
        else if (key == 3) m_modeIndicator->SetState(kPageThreeState);
    }
    RefreshPageMarkers();
    UpdateSetAvailability();
}

// If the scripts name a page, only the page with that key will do. If they name none, the first
// page with a count above 0 is taken. With id 2 and pages 1 and 3 the result is null, whatever
// their counts; with id 0 and counts of 0, 4 and 1 it is the second page.
PagedEntryPage* MountDisplayPanel::FindActivePage()
{
    const std::uint32_t id = GetMountScripts().ActivePage();
    for (PagedEntryPage* page : GetPages()) {
        if (page == nullptr) continue;
        if (id != 0) {
            if (page->GetKey() == id) return page;
            continue;
        }
        std::int32_t used = 0;
        if (page->PageElement().GetIntProperty(kPageCount, used) && used > 0) return page;
    }
    return nullptr;
}

void MountDisplayPanel::OnPageChanged()
{
    PagedEntryPage* active = FindActivePage();
    // Flags each page if there is an active one, then clears the flag on the active page. With
    // page 2 active out of three, pages 1 and 3 carry it; with none active, no page does.
    // UpdateSummary reads the flag, so the markers are refreshed afterwards.
    for (PagedEntryPage* page : GetPages())
        if (page != nullptr) page->SetSwitchFlag(active != nullptr);
    if (active != nullptr) active->SetSwitchFlag(false);
    RefreshPageMarkers();
}

void MountDisplayPanel::RefreshPageMarkers()
{
    PagedEntryPage* current = GetCurrentPage();
    if (current == nullptr) return;
    UIElement* inUse = Child(kInUseMarker);
    if (current->IsInUse()) {
        if (inUse != nullptr) inUse->SetState(kInUseState);
    } else {
        if (inUse != nullptr) inUse->SetState(kNormalState);
        PagedEntryPage* active = FindActivePage();
        // Greyed only if some other page is the active one. With no active page, or with the
        // current page active, the marker is normal.
        if (UIElement* other = Child(kSwitchMarker))
            other->SetState(active != nullptr && active != current ? kGreyedState : kNormalState);
    }
    UpdateSummary();
}

// Sorts the current page into one of three cases: in use, elsewhere (another page is active) or
// free. Viewing page 1 while page 2 is active gives elsewhere, because OnPageChanged left the flag
// on page 1. The confirm and act buttons and summary A belong to the free case, summary B to the
// other two.
void MountDisplayPanel::UpdateSummary()
{
    PagedEntryPage* current = GetCurrentPage();
    if (current == nullptr) return;
    PagedEntryPage* active = FindActivePage();
    const bool inUse = current->IsInUse();
    // The test of active is needed here because the elsewhere branch below reads the active page's
    // kind without another check.
    const bool elsewhere = !inUse && active != nullptr && current->GetSwitchFlag();
    const bool free = !inUse && !elsewhere;
    SetElementVisible(m_buttons[0], free);
    SetElementVisible(m_buttons[1], free);
    SetElementVisible(m_summaryA, free);
    SetElementVisible(m_summaryB, !free);
    SetElementVisible(m_buttons[2], !inUse);
    if (inUse) {
        m_summary = PanelText(kInUseToken);
        if (m_summaryText != nullptr) m_summaryText->SetTextContent(m_summary);
        const std::uint32_t kind = current->GetKindValue();
        if (m_pageButton2 != nullptr) m_pageButton2->SetVisible(kind == 2);
        if (m_pageButton1 != nullptr) m_pageButton1->SetVisible(kind == 1);
        // Returning here keeps the last two lines from hiding the store link that was just shown.
        return;
    }
    if (elsewhere) {
        m_summary = PanelText(kOtherPageToken);
        StringInfo name;
        EnumMapper::LookupStringInfo(kPageKindNames, active->GetKindValue(), name);
        m_summary.SetVariableStringInfo(kOtherPageVariable, name);
        if (m_summaryText != nullptr) m_summaryText->SetTextContent(m_summary);
    }
    // Reached for a page that is elsewhere or free; neither case shows a store link.
    if (m_pageButton2 != nullptr) m_pageButton2->SetVisible(false);
    if (m_pageButton1 != nullptr) m_pageButton1->SetVisible(false);
}

void MountDisplayPanel::UpdateReleaseButton()
{
    // Nothing to release without a current item.
    SetElementDisabled(m_buttons[2], GetCurrentItem() == 0);
}

void MountDisplayPanel::SaveCurrentPage()
{
    PagedEntryPage* current = GetCurrentPage();
    if (current == nullptr) return;
    PagedEntryPage* active = FindActivePage();
    // A page can be saved while no page is active or while it is the active one itself. Looking at
    // page 1 while page 2 is active sends nothing.
    if (active != nullptr && active != current) return;
    HashTable<HashMapNode<std::uint32_t, PropertyCollection>> choices{23};
    current->CollectChoices(choices);
    WorldEntity* player = GetLocalPlayerEntity();
    // Without any choices or without a player the scripts are not called, so an empty page does
    // not go out as a save.
    if (choices.IsEmpty() || player == nullptr) return;
    GetMountScripts().SavePage(kSetKind, GetPlayerIntProperty(kCurrentSet), static_cast<std::int32_t>(kPageType),
                               choices);
}

bool MountDisplayPanel::PerformSecondAction()
{
    // The release was confirmed: the item leaves its page and the popup offers the pages again.
    OpenPagePopup();
    return true;
}

// The scripts hear of the current item before the popup appears. If the popup is already on
// screen, the offer is still made and only the showing is skipped.
void MountDisplayPanel::OpenPagePopup()
{
    GetMountScripts().OfferPages(GetCurrentItem());
    ShowPagePopup();
}

void MountDisplayPanel::ShowPagePopup()
{
    UIElement* popup = PagePopup();
    if (popup == nullptr || popup->IsVisibleOnScreen()) return;
    // No null test is needed, as UpdateChildren adds an element only after it has found a page for
    // it.
    for (UIElement* page : m_pageElements) page->SetVisible(false);
    popup->SetVisible(true);
}

// --------------------------------------------------------------------------- sets

void MountDisplayPanel::BuildSetButtons()
{
    // The vectors below are appended to, so the buttons are built once. A missing child is stored
    // as null, which keeps index i on the same set in all three vectors.
    if (m_setsBuilt) return;
    for (std::uint32_t i = 0; i < kSetCount; ++i) {
        UIElement* button = Child(kSetButtons[i]);
        m_setButtons.push_back(button != nullptr ? button->IsA(9) : nullptr);
        m_setLabels.push_back(AsText(Child(kSetLabels[i])));
        UIElement* alternate = Child(kSetAlternates[i]);
        m_setAlternates.push_back(alternate != nullptr ? alternate->IsA(9) : nullptr);
    }
    if (UIElement* rename = Child(kRenameButton)) {
        SetElementDisabled(rename, false);
        rename->SetVisible(true);
    }
    // Has to be set before the two updates, which return at once while it is false.
    m_setsBuilt = true;
    UpdateSetAvailability();
    // Forced, so that the current button gets its selected state even if m_currentSet already
    // equals the property.
    UpdateCurrentSet(true);
    GetMountScripts().SetsShown(kSetKind);
}

void MountDisplayPanel::UpdateSetAvailability()
{
    if (!m_setsBuilt) return;
    std::vector<std::uint32_t> states;
    // The answer counts only with exactly one state per button. Otherwise the buttons stay as they
    // are, but the labels below are still updated.
    if (GetMountScripts().SetAvailability(kSetKind, states) && states.size() == m_setButtons.size()) {
        const StringInfo reason = PlayerStateReason();
        for (std::size_t i = 0; i < states.size(); ++i) {
            UIElement* button = m_setButtons[i];
            UIElement* alternate = m_setAlternates[i];
            // State 1 shows the button with the player's reason applied and hides its alternate.
            // Any other state hides and disables the button and offers the alternate in its place.
            const bool open = states[i] == 1;
            if (button != nullptr) {
                button->SetVisible(open);
                if (open) SetElementDisabledReason(button, reason);
                else SetElementDisabled(button, true);
            }
            SetElementDisabled(alternate, open);
            SetElementVisible(alternate, !open);
        }
    }
    // Names arrive separately from the buttons, so the two counts may differ and the shorter one
    // ends the loop. An empty or unreadable name leaves the label's earlier text.
    for (std::size_t i = 0; i < m_setNames.size() && i < m_setLabels.size(); ++i) {
        RefWString text;
        if (m_setLabels[i] == nullptr || !m_setNames[i].GetText(text, false) || text.GetView().empty()) continue;
        m_setLabels[i]->SetStringInfoProperty(kLabelText, m_setNames[i]);
    }
}

void MountDisplayPanel::UpdateCurrentSet(bool force)
{
    if (!m_setsBuilt) return;
    const std::int32_t previous = m_currentSet;
    // Stored before the range test, so m_currentSet can hold a number without a button. That is
    // why previous is also checked before it serves as an index. A move from 1 to 3 sets button 1
    // to normal and button 3 to selected.
    m_currentSet = GetPlayerIntProperty(kCurrentSet);
    if (!force && previous == m_currentSet) return;
    const auto count = static_cast<std::int32_t>(m_setButtons.size());
    if (m_currentSet < 0 || m_currentSet >= count) return;
    if (previous >= 0 && previous < count && m_setButtons[previous] != nullptr)
        m_setButtons[previous]->SetState(kNormalState);
    if (m_setButtons[m_currentSet] != nullptr) m_setButtons[m_currentSet]->SetState(kSelectedState);
}

StringInfo MountDisplayPanel::ConfirmText()
{
    return PanelText(kConfirmToken);
}

StringInfo MountDisplayPanel::ReleaseText(std::int32_t item)
{
    StringInfo text = PanelText(kReleaseToken);
    // The item's name fills the variable in the text, so the player sees what is about to be
    // released.
    text.SetVariableStringInfo(kReleaseVariable, GetMountScripts().ItemName(item));
    return text;
}

StringInfo MountDisplayPanel::SwitchSetText()
{
    return PanelText(kSwitchSetToken);
}

// --------------------------------------------------------------------------- player

void MountDisplayPanel::OnEntityAttached(WorldEntity* player)
{
    PagedEntryPanel::OnEntityAttached(player);
    // Before the children are known only the base takes the player; the end of UpdateChildren
    // attaches it later.
    if (player != nullptr && m_childrenReady) AttachPlayer(player);
}

void MountDisplayPanel::AttachPlayer(WorldEntity* player)
{
    // UpdateChildren compares this id to tell whether the player it finds is already attached.
    m_attachedPlayer = player->instanceID;
    // Page 3 is the starting page. A later player mode or the active page from the scripts can
    // move the panel on.
    SelectPage(3);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "MountDisplayPanel: following the player, %u pages, mode indicator state 0x%08X\n",
                     static_cast<unsigned>(GetPages().Count()),
                     static_cast<unsigned>(m_modeIndicator != nullptr ? m_modeIndicator->GetState() : 0));
    Entity* source = AsNoticeEntity(player);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_100001EF, this);
    for (const PropertyID id : {kPagesChanged, kCurrentItem, kCurrentSet, kPlayerMode, kAccountA, kAccountB})
        EntityProperties::AddListener(player, id, this, true);
    ECM_Game98::SubscribeToSource(source, ECM_Game98::kId_10000466, this);
    ECM_Game98::SubscribeToSource(source, ECM_Game98::kId_10000469, this);
    ECM_Game98::SubscribeToSource(source, ECM_Game98::kId_10000475, this);
    // Page locks depend on the player, so they are worked out on attaching as well as when an
    // account property changes.
    RefreshPageButtons();
}

void MountDisplayPanel::OnEntityDetached(WorldEntity* player)
{
    StopListening(AsNoticeEntity(player));
    PagedEntryPanel::OnEntityDetached(player);
    // With the id reset, a later layout pass can attach the same player again.
    m_attachedPlayer = kInvalidEntityInstanceID;
}

void MountDisplayPanel::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    // The unlock level refreshes the pages only once the unlock trait was seen.
    if (id != kUnlockLevel) PagedEntryPanel::OnPropertyChanged(owner, oldValue, newValue);
    // Account properties bear on what is available, so the page locks, the markers and the sets
    // are all worked out again.
    if (id == kAccountA || id == kAccountB) {
        RefreshPageButtons();
        RefreshPageMarkers();
        UpdateSetAvailability();
    } else if (id == kPagesChanged || (id == kUnlockLevel && m_unlockSeen)) {
        RefreshPages();
    } else if (id == kCurrentItem) {
        UpdateReleaseButton();
        // The item may now sit on another page, so the switch flags are set again before the
        // markers are refreshed.
        OnPageChanged();
    } else if (id == kCurrentSet) {
        UpdateCurrentSet(false);
    } else if (id == kPlayerMode) {
        UIElement* popup = PagePopup();
        std::uint32_t mode = 0;
        // While the popup is visible a new mode does not change the page behind it, and mode 0
        // selects nothing.
        if ((popup == nullptr || !popup->IsVisible()) && newValue.GetEnum(mode) && mode != 0) {
            SelectPage(mode);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "MountDisplayPanel 0x%08X: the player's mode %u selects its page, mode indicator state "
                             "0x%08X\n",
                             static_cast<unsigned>(GetElementID()), static_cast<unsigned>(mode),
                             static_cast<unsigned>(m_modeIndicator != nullptr ? m_modeIndicator->GetState() : 0));
        }
    }
}

void MountDisplayPanel::RefreshPageButtons()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Pairs each store link with the key of the page it opens: if the offer of m_pageButton2 is
    // not available, page 2 is locked. A missing link leaves its page's lock as it was.
    const std::pair<StoreLinkElement*, std::uint32_t> buttons[2] = {{m_pageButton2, 2}, {m_pageButton1, 1}};
    for (const auto& [button, key] : buttons) {
        if (button == nullptr) continue;
        const bool available =
            GetMountScripts().PageAvailable(player, static_cast<std::int32_t>(button->GetOffer().did));
        if (PagedEntryPage* page = FindPage(key)) page->SetLocked(!available);
    }
    // The popup shows page buttons of its own, so it is told to refresh them too. Nothing happens
    // without a popup of that class.
    UIElement* popup = PagePopup();
    if (auto* own = popup != nullptr ? dynamic_cast<MountPagePopup*>(popup->IsA(MountPagePopup::kClassId)) : nullptr)
        own->RefreshPageButtons();
}

// --------------------------------------------------------------------------- notices

void MountDisplayPanel::RecvNotice_10000169()
{
    LogNoticeHeard("MountDisplayPanel", *this, "the player is ready");
    const std::uint32_t id = GetMountScripts().ActivePage();
    // Moves the menu to the active page before the flags and markers are worked out. With id 0 the
    // page chosen on attaching stays.
    if (id != 0) SelectPageMenuItem(id, true);
    OnPageChanged();
    BuildSetButtons();
    // A player without a current item is shown the popup at once. Unlike OpenPagePopup, this does
    // not call OfferPages.
    if (GetCurrentItem() == 0) ShowPagePopup();
}

void MountDisplayPanel::RecvNotice_100001EF(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    const MountTraitRecord trait = ReadMountTraitRecord(*static_cast<const GameInfoBlock*>(record));
    // An invalid trait is turned away first, so it cannot match whatever m_unlockTrait holds.
    if (trait.trait == InvalidDID || trait.trait != m_unlockTrait) return;
    // Opens the gate in OnPropertyChanged: from now on a change of the unlock level refreshes the
    // pages too.
    m_unlockSeen = true;
    RefreshPages();
}

void MountDisplayPanel::RecvNotice_10000466(Entity*, std::uint32_t kind, NoticeObjectList* names)
{
    if (static_cast<std::int32_t>(kind) != kSetKind || names == nullptr) return;
    // A list of texts travels as the list of its values.
    const auto* list = reinterpret_cast<const List<StringInfo>*>(names);
    // The names are replaced as a whole by the panel's own copies. If the set buttons do not exist
    // yet, the update below returns early and BuildSetButtons applies the names later.
    m_setNames.clear();
    for (auto it = list->Begin(); it != list->End(); ++it) m_setNames.push_back(*it);
    UpdateSetAvailability();
}

void MountDisplayPanel::RecvNotice_10000469(Entity*, std::int32_t)
{
    // Both this notice and the next act only without a current item. If they come one after the
    // other, ShowPagePopup finds the popup on screen the second time and leaves it.
    if (GetCurrentItem() == 0) OpenPagePopup();
}

void MountDisplayPanel::RecvNotice_10000475(Entity*)
{
    if (GetCurrentItem() == 0) OpenPagePopup();
}
