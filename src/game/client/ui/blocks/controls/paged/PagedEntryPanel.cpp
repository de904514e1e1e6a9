/*
 * Runs a panel with two parts: pages chosen from a menu, and a row of entries whose availability a
 * game script reports. Pages are added first, then RebuildPageMap and RebuildPageMenu index them
 * by key, and SelectPage relies on both indexes. Entries work after InitializeEntries has
 * succeeded; until then their refreshes return early. Player property changes feed the reasons
 * that disable the controls, and four dialog slots tie a dialog's request number to the action its
 * answer starts.
 */
#include "game/client/ui/blocks/controls/paged/PagedEntryPanel.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

// The player's properties the pages follow are the shared wide watch's.
static_assert(PagedEntryPanel::kPlayerLevel == gameui::kWatchWideLevel && PagedEntryPanel::kBusy == gameui::kWatchWideBusy &&
              PagedEntryPanel::kPlayerState == gameui::kWatchWideState &&
              PagedEntryPanel::kPlayerTarget == gameui::kWatchWideTarget);

namespace {

constexpr std::uint32_t kQuestionKind = 2, kTextEntryKind = 4;

StringInfo ReasonToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, PagedEntryPanel::kReasonTable);
    return text;
}

void Join(StringInfo& text, const StringInfo& more)
{
    // The joined text is built in a separate object, so the call does not write to the text it is
    // still reading.
    StringInfo joined;
    display_texts::JoinTwoTexts(text, more, joined);
    text = joined;
}

bool Answered(const PropertyCollection& result)
{
    bool answer = false;
    // A reply without the answer property counts as a refusal.
    return result.GetBool(PagedEntryPanel::kAnswer, answer) && answer;
}

UIElement_Text* SearchFieldOf(UIElement* panel)
{
    UIElement* field = panel->FindDescendant(PagedEntryPanel::kSearchField);
    return field != nullptr ? static_cast<UIElement_Text*>(field->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

} // namespace

PagedEntryPanel::PagedEntryPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    BindWatcher();
}

PagedEntryPanel::~PagedEntryPanel()
{
    CloseDialogs();
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
}

void PagedEntryPanel::CloseDialogs()
{
    // A slot holds the request number of its open dialog, and 0 marks it free. Clearing the slots
    // means a late result for one of these requests finds no match in OnDialogResult.
    for (std::uint32_t& request : m_dialogs) {
        if (request != 0) CloseUIDialog(request);
        request = 0;
    }
}

void PagedEntryPanel::OnEntityAttached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    m_player = entity->instanceID;
    // The binding hears the player's removal itself; the four properties are the shared wide watch's.
    gameui::WatchWideProperties(static_cast<ECM_Client*>(this));
    ECM_Game98::SubscribeToSource(AsNoticeEntity(entity), ECM_Game98::kId_10000467, this);
}

void PagedEntryPanel::OnEntityDetached(WorldEntity* entity)
{
    // The listeners are removed from the entity passed in, while m_player is reset even when that
    // entity is null.
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    m_player = kInvalidEntityInstanceID;
}

void PagedEntryPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    // These three properties make up PlayerStateReason, which both reason texts and the entries'
    // blocking use. The level matters to the pages' content alone, so it takes the other branch.
    if (id == kPlayerState || id == kPlayerTarget || id == kBusy) {
        UpdatePageReason();
        UpdateEntryReason();
        RefreshEntries();
    } else if (id == kPlayerLevel) {
        RefreshPages();
    }
}

void PagedEntryPanel::AddPage(std::uint32_t key, PagedEntryPage* page)
{
    // Keys and pages are parallel lists: the same index in both belongs to one page. They must
    // grow together, and a new page cannot be found by key until RebuildPageMap runs.
    m_pageKeys.Add(key);
    m_pages.Add(page);
}

std::int32_t PagedEntryPanel::GetPlayerIntProperty(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A zero property id, an absent player, a missing property and a value of another type all
    // give 0, so callers cannot tell these from a real 0.
    if (id == 0 || player == nullptr) return 0;
    PropertyValue value;
    std::int32_t number = 0;
    if (!EntityProperties::Inq(player, id, value) || !value.GetInt(number)) return 0;
    return number;
}

std::int32_t PagedEntryPanel::GetRequirementValue()
{
    return GetPlayerIntProperty(m_requirementPropertyId);
}

bool PagedEntryPanel::HasRequirement()
{
    return GetRequirementValue() > 0;
}

std::int32_t PagedEntryPanel::GetRequiredValue(std::int32_t)
{
    // With 0, UpdateEntryReason adds no requirement text and OpenSecondDialog acts without asking.
    return 0;
}

StringInfo PagedEntryPanel::GetEntryTooltip(std::uint32_t)
{
    return StringInfo();
}

StringInfo PagedEntryPanel::PlayerStateReason()
{
    // Up to three reasons are joined in a fixed order: busy, state, target. A property that cannot
    // be read adds nothing, and an empty result means that nothing in the player's state blocks
    // the controls.
    StringInfo reason;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return reason;
    PropertyValue value;
    bool busy = false;
    if (EntityProperties::Inq(player, kBusy, value) && value.GetBool(busy) && busy) Join(reason, ReasonToken(kBusyToken));
    // Starting from the ready state makes an unreadable state count as ready.
    std::uint32_t state = kReadyState;
    if (EntityProperties::Inq(player, kPlayerState, value) && value.GetEnum(state) && state != kReadyState)
        Join(reason, ReasonToken(kStateToken));
    std::uint64_t target = kInvalidEntityInstanceID;
    if (EntityProperties::Inq(player, kPlayerTarget, value) && value.GetInstanceID(target) &&
        target != kInvalidEntityInstanceID)
        Join(reason, ReasonToken(kTargetToken));
    return reason;
}

void PagedEntryPanel::UpdateEntryReason()
{
    if (m_entryReasonTarget == nullptr) return;
    StringInfo reason;
    if (!HasRequirement()) {
        Join(reason, ReasonToken(kNoPagesToken));
    } else if (GetLocalPlayerEntity() != nullptr) {
        const std::int32_t required = GetRequiredValue(GetRequirementValue());
        // For example, a required value of 5 against a player value of 3 adds the requirement
        // text, while 5 against 5 adds none. A required value of 0 or less is not compared at all.
        if (required > 0 && GetPlayerIntProperty(kPlayerValue) < required) {
            StringInfo text = ReasonToken(kRequirementToken);
            text.SetVariableStringInfo(kRequirementVariable, InvokeScript_0194_0005(required));
            Join(reason, text);
        }
    }
    Join(reason, PlayerStateReason());
    SetElementDisabledReason(m_entryReasonTarget, reason);
}

void PagedEntryPanel::UpdatePageReason()
{
    // Both targets receive the same reason, so nothing is done until both are bound.
    if (m_reasonTargetA == nullptr || m_reasonTargetB == nullptr) return;
    StringInfo reason;
    std::int32_t count = 0;
    if (m_currentPage != nullptr) {
        // A page without the count property is treated as empty and gets the same reason as a page
        // with a count of 0. With no current page this check is left out and the player's state
        // alone decides.
        if (!m_currentPage->PageElement().GetIntProperty(kPageCount, count)) count = 0;
        if (count < 1) Join(reason, ReasonToken(kNoPagesToken));
    }
    Join(reason, PlayerStateReason());
    SetElementDisabledReason(m_reasonTargetA, reason);
    SetElementDisabledReason(m_reasonTargetB, reason);
}

void PagedEntryPanel::InitializeEntries()
{
    if (m_entriesReady) return;
    PropertyValue ids;
    std::uint32_t count = 0;
    // Leaving here keeps m_entriesReady false, so a later call can try again once the property is
    // present.
    if (!GetProperty(kEntryIds, ids) || ids.GetType() != PropertyType::Array || !ids.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        std::uint32_t id = 0;
        if (!ids.GetArrayElement(i, item) || !(item.GetEnum(id) || item.GetUInt(id))) continue;
        // An id with no matching child takes no place in the list: for three ids whose second is
        // missing, the third becomes index 1. These indexes are the ones used for the states and
        // the selection.
        if (UIElement* entry = FindChildElement(this, id)) m_entries.Add(entry);
    }
    InvokeScript_0E16_0007(m_scriptObject);
    // Set before the two refreshes, since both test this flag and would otherwise do nothing.
    m_entriesReady = true;
    RefreshSelection();
    RefreshEntries();
}

void PagedEntryPanel::RefreshSelection()
{
    ReadSelectedEntry();
    OnSelectionRefreshed();
}

void PagedEntryPanel::RefreshEntries()
{
    if (!m_entriesReady) return;
    Buffer<std::uint32_t> states;
    // States and entries are matched by index, so a failed query or a different count leaves the
    // display and the stored states as they were.
    if (!QueryEntryStates(states) || states.Count() != m_entries.Count()) return;
    m_entryStates = states;
    const StringInfo reason = PlayerStateReason();
    // The reason has to resolve to a non-empty text to block the entries; an empty one leaves them
    // enabled.
    const bool blocked = reason.Resolve(true, false) && !reason.GetText(false).IsEmpty();
    // Entries in state 1 are shown for use, the first one in another state is shown with its
    // marker, and later ones are hidden. States 1, 1, 0, 0 give two usable entries, a marked third
    // and a hidden fourth.
    bool firstUnavailable = true;
    for (std::uint32_t i = 0; i < m_entries.Count(); ++i) {
        UIElement* entry = m_entries[i];
        UIElement* marker = entry != nullptr ? FindChildElement(entry, kEntryMarker) : nullptr;
        // An entry without a marker child is left untouched and does not use up the place of the
        // first unavailable one.
        if (marker == nullptr) continue;
        if (m_entryStates[i] == 1) {
            entry->SetVisible(true);
            marker->SetVisible(false);
            SetElementDisabled(entry, blocked);
            SetElementTooltip(entry, blocked ? reason : GetEntryTooltip(i));
        } else if (firstUnavailable) {
            firstUnavailable = false;
            entry->SetVisible(true);
            marker->SetVisible(true);
        } else {
            entry->SetVisible(false);
        }
    }
}

bool PagedEntryPanel::QueryEntryStates(Buffer<std::uint32_t>& states)
{
    return InvokeScript_0E16_0002(m_scriptObject, states);
}

void PagedEntryPanel::ReadSelectedEntry()
{
    if (!m_entriesReady) return;
    const std::uint32_t old = m_selectedEntry;
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    std::int32_t index = 0;
    if (player == nullptr || m_selectionPropertyId == 0 || !EntityProperties::Inq(player, m_selectionPropertyId, value) ||
        !value.GetInt(index))
        return;
    // Stored before the range check, so an index outside the list is kept but changes no element.
    // A negative value fails that check too: -1 becomes 0xFFFFFFFF.
    m_selectedEntry = static_cast<std::uint32_t>(index);
    if (m_selectedEntry == old || old >= m_entries.Count() || m_selectedEntry >= m_entries.Count()) return;
    if (m_entries[old] != nullptr) m_entries[old]->SetState(kUnselectedState);
    if (m_entries[m_selectedEntry] != nullptr) m_entries[m_selectedEntry]->SetState(kSelectedState);
    RefreshEntries();
}

void PagedEntryPanel::RebuildPageMap()
{
    m_pageMap.Clear();
    // The loop stops at the shorter list. Key 0 marks a page that stays out of the map and, in
    // RebuildPageMenu, out of the menu.
    for (std::uint32_t i = 0; i < m_pages.Count() && i < m_pageKeys.Count(); ++i) {
        PagedEntryPage* page = m_pages[i];
        const std::uint32_t key = m_pageKeys[i];
        if (key == 0 || page == nullptr) continue;
        page->ApplyGroup(m_pageGroup);
        page->ApplyKey(key);
        m_pageMap.InsertNode(new HashMapNode<std::uint32_t, PagedEntryPage*>(key, page));
    }
}

void PagedEntryPanel::RebuildPageMenu()
{
    if (m_pageMenu == nullptr) return;
    // The map points at the menu's items, so it is emptied before they are cleared and does not
    // keep pointers to removed ones.
    m_menuItemMap.Clear();
    m_pageMenu->ClearItems();
    for (std::uint32_t i = 0; i < m_pageKeys.Count(); ++i) {
        const std::uint32_t key = m_pageKeys[i];
        if (key == 0) continue;
        StringInfo name;
        EnumMapper::LookupStringInfo(kPageNamesEnum, key, name);
        UIElement* item = m_pageMenu->AppendItem(name);
        if (item == nullptr) continue;
        // The key is stored on the item as well as in the map, so a chosen item can be traced back
        // to its page.
        item->SetEnumProperty(kMenuItemKey, key);
        m_menuItemMap.InsertNode(new HashMapNode<std::uint32_t, UIElement*>(key, item));
    }
}

void PagedEntryPanel::SelectPage(std::uint32_t key)
{
    for (auto it = m_pageMap.Begin(); it != m_pageMap.End(); ++it) {
        const bool chosen = it->key == key;
        it->value->PageElement().SetVisible(chosen);
        if (chosen) m_currentPage = it->value;
    }
    SelectPageMenuItem(key, true);
    // Runs after m_currentPage is set, because the page reason depends on that page's count.
    UpdatePageReason();
    UpdateEntryReason();
}

PagedEntryPage* PagedEntryPanel::FindPage(std::uint32_t key)
{
    auto* node = m_pageMap.FindNode(key);
    return node != nullptr ? node->value : nullptr;
}

bool PagedEntryPanel::SelectPageMenuItem(std::uint32_t key, bool notify)
{
    auto* node = m_menuItemMap.FindNode(key);
    // False means that nothing was selected, either because no menu is bound or because the key
    // has no item.
    if (m_pageMenu == nullptr || node == nullptr) return false;
    m_pageMenu->SelectItem(node->value, notify);
    return true;
}

void PagedEntryPanel::RefreshPages()
{
    for (std::uint32_t i = 0; i < m_pages.Count(); ++i)
        if (m_pages[i] != nullptr) m_pages[i]->RefreshContent();
}

void PagedEntryPanel::SetPageListener(PagedEntryPageListener* listener)
{
    for (std::uint32_t i = 0; i < m_pages.Count(); ++i) {
        PagedEntryPage* page = m_pages[i];
        if (page == nullptr) continue;
        // Changing the listener also hides the pages, so a page has to be selected again
        // afterwards. A new listener is told each page's key and value at once, while null just
        // detaches the old one.
        page->PageElement().SetVisible(false);
        page->SetListener(listener);
        if (listener != nullptr) listener->OnPage(page->GetKey(), page->GetPageValue());
    }
}

void PagedEntryPanel::RefreshCurrentPage()
{
    if (m_currentPage != nullptr) m_currentPage->RefreshView();
}

bool PagedEntryPanel::PerformEntry(UIElement* entry)
{
    std::int32_t value = 0;
    if (entry == nullptr || !entry->GetIntProperty(kEntryValue, value)) return false;
    const bool done = InvokeScript_0E16_0001(m_scriptObject, value);
    // The result element appears only after the script reports success; a failed call leaves its
    // visibility unchanged.
    if (done && m_resultElement != nullptr) m_resultElement->SetVisible(true);
    return done;
}

void PagedEntryPanel::ApplyFilterText(const RefWString& text)
{
    if (m_currentPage != nullptr) m_currentPage->ApplyFilter(text);
}

int PagedEntryPanel::HandleMessage(UIMessage& message)
{
    // Typing and committing both filter again with the field's whole current text, so no earlier
    // filter text has to be remembered.
    if ((message.type == kTextChanged || message.type == kTextCommitted) && message.targetId == kSearchField) {
        if (UIElement_Text* field = SearchFieldOf(this)) ApplyFilterText(field->GetText());
    } else if (message.type == kPressed && message.targetId == kClearButton) {
        if (UIElement_Text* field = SearchFieldOf(this)) {
            field->SetLiteralText(RefWString());
            // The filter is emptied directly, without relying on SetLiteralText to raise a
            // text-changed message.
            ApplyFilterText(RefWString());
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void PagedEntryPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // The field is looked up on every call, so one that was replaced gets the character filter
    // too.
    if (UIElement_Text* field = SearchFieldOf(this)) field->SetCharacterFilter(&NameCharFilter128);
}

void PagedEntryPanel::RecvNotice_10000169() { LogNoticeHeard("PagedEntryPanel", *this, "the player is ready"); }

void PagedEntryPanel::RecvNotice_10000467(Entity*, std::uint32_t object, NoticeTextList* texts)
{
    if (texts == nullptr) return;
    OnScriptObjectTexts(static_cast<std::int32_t>(object), texts->elements);
}

void PagedEntryPanel::OnScriptObjectTexts(std::int32_t object, const std::vector<StringInfo>& texts)
{
    // Texts for another script object are ignored.
    if (object != m_scriptObject) return;
    // Stored before the refreshes below, so whatever they run already sees the new texts.
    m_entryTexts = texts;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PagedEntryPanel: class 0x%08X took %u texts of its script object %d\n",
                     GetClassNumber(), static_cast<unsigned>(texts.size()), static_cast<int>(object));
    OnSelectionRefreshed();
    RefreshEntries();
}

std::uint32_t PagedEntryPanel::ShowDialog(const PropertyCollection& dialog)
{
    return ShowUIDialog(nullptr, dialog);
}

void PagedEntryPanel::OpenFirstDialog()
{
    // A non-zero slot means this dialog is still open, so a repeated request does not open a
    // second one. The other three open methods keep the same rule with their own slots.
    if (m_dialogOwner == nullptr || m_dialogs[0] != 0) return;
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kQuestionKind);
    dialog.SetStringInfo(kDialogMessage, GetFirstDialogText());
    dialog.SetBool(kDialogModal, true);
    m_dialogs[0] = ShowDialog(dialog);
}

void PagedEntryPanel::OpenSecondDialog()
{
    if (m_dialogOwner == nullptr || m_dialogs[1] != 0) return;
    // Disabled first, so the control cannot be used again while the question is open or the action
    // runs. UpdateEntryReason sets it anew after a refusal or a failed action.
    SetElementDisabled(m_entryReasonTarget, true);
    std::int32_t required = GetRequiredValue(GetRequirementValue());
    // A negative requirement counts as none: -1 becomes 0 and the action runs at once, while 5
    // opens a question with the text for 5.
    if (required < 0) required = 0;
    if (required == 0) {
        if (!PerformSecondAction()) UpdateEntryReason();
        return;
    }
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kQuestionKind);
    dialog.SetStringInfo(kDialogMessage, GetSecondDialogText(required));
    dialog.SetBool(kDialogModal, true);
    m_dialogs[1] = ShowDialog(dialog);
}

void PagedEntryPanel::OpenEntryDialog(UIElement* entry, const StringInfo& text, std::uint32_t kind)
{
    if (m_dialogOwner == nullptr || m_dialogs[2] != 0 || entry == nullptr) return;
    // The entry is remembered until the dialog is answered, when OnDialogResult performs it, so it
    // has to exist until then.
    m_pendingEntry = entry;
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kind);
    dialog.SetStringInfo(kDialogMessage, text);
    dialog.SetBool(kDialogModal, true);
    m_dialogs[2] = ShowDialog(dialog);
}

void PagedEntryPanel::OpenTextEntryDialog()
{
    if (m_dialogOwner == nullptr || m_dialogs[3] != 0) return;
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kTextEntryKind);
    dialog.SetStringInfo(kPromptText, ReasonToken(kPromptToken));
    dialog.SetBool(kDialogModal, true);
    dialog.SetBool(kPromptFlag, true);
    dialog.SetInt(kPromptLength, kTextLengthLimit);
    m_dialogs[3] = ShowDialog(dialog);
}

void PagedEntryPanel::OnDialogResult(std::uint32_t request, const PropertyCollection& result)
{
    // Free slots hold 0, so a zero request would otherwise match one of them and run its action.
    if (request == 0) return;
    int slot = 0;
    while (slot < 4 && m_dialogs[slot] != request) ++slot;
    // A request that no slot holds belongs to some other dialog and is ignored.
    if (slot == 4) return;
    // The slot is freed before the answer is handled, so the handler may open the same dialog
    // again.
    m_dialogs[slot] = 0;
    switch (slot) {
    case 0:
        if (Answered(result)) OnFirstDialogAccepted();
        break;
    case 1:
        // The action runs only on a yes. A no and a failed action both end in UpdateEntryReason,
        // which replaces the disabling done when the dialog was requested.
        if (!(Answered(result) && PerformSecondAction())) UpdateEntryReason();
        break;
    case 2:
        if (Answered(result) && m_pendingEntry != nullptr) {
            PerformEntry(m_pendingEntry);
            m_pendingEntry = nullptr;
        }
        break;
    default: {
        StringInfo text;
        // A missing, unresolvable or empty text ends the step without calling the script.
        if (!result.GetStringInfo(kAnswerText, text) || !text.Resolve(true, false) || text.GetText(false).IsEmpty())
            break;
        if (GetLocalPlayerEntity() == nullptr) break;
        StringInfo literal;
        // The typed text is resolved and repacked as a literal, so the script receives the
        // characters themselves with the selected entry's index.
        literal.SetLiteral(text.GetText(false), false);
        InvokeScript_0E16_0008(m_scriptObject, static_cast<std::int32_t>(m_selectedEntry), literal);
        break;
    }
    }
}

void PagedEntryPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // The reply is fetched by request number and passed on even after a refusal, because the slot
    // must be freed and the second dialog's control updated in that case too.
    OnDialogResult(request, TakeClosedDialogReply(request, answer));
}
