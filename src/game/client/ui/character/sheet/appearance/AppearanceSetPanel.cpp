/*
 * Shows the player's own look (set 0) in one model view and the numbered appearance sets in
 * another, and lets the user browse, activate and edit those sets. Two numbers must be kept apart:
 * m_currentSet is the set on display, changed by ShowSet, while the active set belongs to the
 * panel services and is changed through SelectSet. Both paths end in UpdateControls, which
 * rebuilds the row list from the records read by LoadConfiguration. Property notices, slot
 * notices, dialog replies and UI messages all lead back to these methods.
 */
#include "game/client/ui/character/sheet/appearance/AppearanceSetPanel.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/character/sheet/ElementListItems.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// The set slots run from bit 0 to bit 21 and the player's own slots one bit further. The skipped
// mask covers bits 16, 17 and 18.
constexpr std::uint32_t kFirstSlotBit = 1, kLastSetSlotBit = 0x200000, kLastPlayerSlotBit = 0x400000,
                        kSkippedSlotBits = 0x70000;

// Accepts the holder itself or its first direct child of the list class; deeper descendants are
// not searched. TextIn follows the same rule.
UIElement_ListBox* ListIn(UIElement* holder)
{
    if (holder == nullptr) return nullptr;
    if (UIElement* self = holder->IsA(UIElement_ListBox::kClassNumber)) return static_cast<UIElement_ListBox*>(self);
    for (UIElement* child = holder->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement* list = child->IsA(UIElement_ListBox::kClassNumber)) return static_cast<UIElement_ListBox*>(list);
    return nullptr;
}

UIElement_Text* TextIn(UIElement* holder)
{
    if (holder == nullptr) return nullptr;
    if (UIElement* self = holder->IsA(UIElement_Text::kClassNumber)) return static_cast<UIElement_Text*>(self);
    for (UIElement* child = holder->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement* text = child->IsA(UIElement_Text::kClassNumber)) return static_cast<UIElement_Text*>(text);
    return nullptr;
}

StringInfo DialogText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, AppearanceSetPanel::kDialogTable);
    return text;
}

} // namespace

std::int32_t ClampAppearanceSetCount(std::int32_t count)
{
    // A count of -1 becomes 0, and anything above kMaxSets becomes kMaxSets.
    return std::clamp(count, 0, AppearanceSetPanel::kMaxSets);
}

AppearanceSetPanel::AppearanceSetPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

AppearanceSetPanel::~AppearanceSetPanel()
{
    m_listeners.RemoveAll();
    // A question still open is closed with the panel, since its reply would have no panel to act
    // on.
    if (m_pendingDialog != 0) CloseUIDialog(m_pendingDialog);
    m_baseView = m_setView = nullptr;
    m_slotElements.clear();
}

void AppearanceSetPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* base = FindDescendant(kBaseView);
    m_baseView = base != nullptr ? base->IsA(kModelViewClass) : nullptr;
    UIElement* set = FindDescendant(kSetView);
    m_setView = set != nullptr ? set->IsA(kModelViewClass) : nullptr;
    // The configuration comes after the base call and the view lookups because its markers are
    // found among the panel's children.
    LoadConfiguration(FindDescendant(kConfiguration));
    BindWatcher();
}

AppearanceModelView* AppearanceSetPanel::View(UIElement* element) const
{
    return element != nullptr ? GetAppearancePanelServices().ViewOf(element) : nullptr;
}

const AppearanceSetRecord* AppearanceSetPanel::FindSetRecord(std::int32_t set) const
{
    const auto* node = m_setRecords.FindNode(static_cast<std::uint32_t>(set));
    return node != nullptr ? &node->value : nullptr;
}

// Reads three lists from the configuration element: slot elements, set markers and set records.
// The result is false when the element is missing or a set entry was rejected; the valid entries
// are kept even then.
bool AppearanceSetPanel::LoadConfiguration(UIElement* element)
{
    m_setRecords.Clear();
    if (element == nullptr) return false;
    ForEachElementListItem(*element, kSlotList, [&](const PropertyValue& item) {
        std::uint32_t id = 0;
        if (item.GetEnum(id) && id != 0) m_slotElements.push_back(id);
    });
    ForEachElementListItem(*element, kMarkerList, [&](const PropertyValue& item) {
        std::uint32_t id = 0, number = 0;
        UIElement* marker = item.GetEnum(id) && id != 0 ? FindDescendant(id) : nullptr;
        // The first marker for a set number wins, and a marker without a number is ignored.
        if (marker == nullptr || !marker->GetEnumProperty(kSetNumber, number) || m_markersBySet.FindNode(number)) return;
        m_markersBySet.InsertNode(new HashMapNode<std::uint32_t, UIElement*>(number, marker));
        // From the start only the marker of the set on display is visible; ShowSet keeps it so by
        // hiding the old one before showing the new.
        marker->SetVisible(static_cast<std::int32_t>(number) == m_currentSet);
    });
    bool complete = true;
    ForEachElementListItem(*element, kSetList, [&](const PropertyValue& item) {
        const PropertyCollection* fields = item.GetSubCollection();
        std::uint32_t number = 0;
        AppearanceSetRecord record;
        // An entry needs its number, icon, kind and name. One missing field or a repeated number
        // drops that entry alone, and reading goes on with the next.
        if (fields == nullptr || !fields->GetEnum(kSetNumber, number) || !fields->GetUInt(kSetIcon, record.icon) ||
            !fields->GetEnum(kSetKind, record.kind) || !fields->GetStringInfo(kSetName, record.name) ||
            m_setRecords.FindNode(number) != nullptr) {
            complete = false;
            return;
        }
        record.key = number;
        m_setRecords.InsertNode(new HashMapNode<std::uint32_t, AppearanceSetRecord>(number, record));
    });
    return complete;
}

void AppearanceSetPanel::OnEntityAttached(WorldEntity* player)
{
    if (player == nullptr) return;
    m_player = player->instanceID;
    // The account's properties are held with the player's, so that all of them go with the panel.
    m_listeners.Add(nullptr, kAccountA);
    m_listeners.Add(nullptr, kAccountB);
    // This must precede SelectSet and ShowSet: it sets m_setCount, which their UpdateControls uses
    // to decide how many rows to build.
    ShowTierRows();
    if (AppearanceModelView* base = View(m_baseView)) {
        base->ShowEntityAppearance(player, true);
        base->SetItemFilter(&AppearanceItemFilterAccepts);
    }
    if (AppearanceModelView* set = View(m_setView)) {
        set->ShowEntityAppearance(player, true);
        set->SetItemFilter(&AppearanceItemFilterAccepts);
    }
    if (m_setView != nullptr) {
        SelectSet(GetAppearancePanelServices().CurrentSet(player));
        // The panel opens on the player's own look even when a numbered set is active.
        ShowSet(0);
        m_listeners.Add(player, kLevel);
        m_listeners.Add(player, kSetState);
    }
    if (InstanceIDHasFlag0(player->instanceID)) m_listeners.Add(player, kLook);
}

void AppearanceSetPanel::OnEntityDetached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    m_listeners.RemoveEntity(entity->instanceID);
    if (entity->instanceID == m_player) {
        // The account listeners were added without an entity, so removing by instance ID is not
        // relied on for them; losing the player drops everything.
        m_listeners.RemoveAll();
        m_player = kInvalidEntityInstanceID;
    }
}

void AppearanceSetPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    if (id == kAccountA || id == kAccountB) {
        // The tier rows come first because UpdateControls reads the set count they refresh.
        ShowTierRows();
        UpdateControls();
    } else if (id == kLevel || id == kSetState) {
        UpdateControls();
    } else if (id == kLook) {
        if (AppearanceModelView* base = View(m_baseView)) base->ShowEntityAppearance(GetLocalPlayerEntity(), true);
    }
}

std::int32_t AppearanceSetPanel::PlayerLevel(WorldEntity* player) const
{
    PropertyValue value;
    std::int32_t level = 1;
    // A missing player, property or integer counts as level 1.
    if (player == nullptr || !EntityProperties::Inq(player, kLevel, value) || !value.GetInt(level)) return 1;
    return level;
}

bool AppearanceSetPanel::Unlocked(WorldEntity* player)
{
    AppearancePanelServices& services = GetAppearancePanelServices();
    // Reaching the limit is enough: with a limit of 20, level 20 unlocks the sets and level 19
    // does not, unless the services allow every set.
    return services.MayUseEverySet() || PlayerLevel(player) >= services.SetLimit();
}

// Puts a set on display without making it active. Calling it with the set already shown is a full
// redraw, which the edit paths use after changing a slot.
void AppearanceSetPanel::ShowSet(std::int32_t set)
{
    AppearancePanelServices& services = GetAppearancePanelServices();
    WorldEntity* player = GetLocalPlayerEntity();
    // A player who has not unlocked the sets is always sent back to set 0, whatever was asked for.
    if (!services.MayUseEverySet() && PlayerLevel(player) < services.SetLimit()) set = 0;
    AppearanceModelView* active = View(m_currentSet != 0 ? m_setView : m_baseView);
    // Read before m_currentSet changes, while it still tells which view is showing; the parameter
    // then carries over to the view shown next.
    const float parameter = active != nullptr ? active->GetViewParameter() : 0.0f;
    if (const auto* old = m_markersBySet.FindNode(static_cast<std::uint32_t>(m_currentSet))) old->value->SetVisible(false);
    m_currentSet = set;
    if (const auto* now = m_markersBySet.FindNode(static_cast<std::uint32_t>(m_currentSet))) now->value->SetVisible(true);
    // Without a player the set number and its marker have already moved, but the views and
    // controls stay as they are.
    if (player == nullptr) return;
    if (m_currentSet == 0) {
        if (m_baseView != nullptr) m_baseView->SetVisible(true);
        if (AppearanceModelView* base = View(m_baseView)) {
            base->SetViewParameter(parameter);
            base->Refresh();
        }
        if (m_setView != nullptr) m_setView->SetVisible(false);
    } else {
        if (m_baseView != nullptr) m_baseView->SetVisible(false);
        if (m_setView != nullptr) m_setView->SetVisible(true);
        if (AppearanceModelView* view = View(m_setView)) {
            std::vector<PropertyValue> items;
            (void)services.SetItemList(player, m_currentSet, items);
            view->ShowSetAppearance(player, items);
            view->SetViewParameter(parameter);
            view->SetSetValue(services.SetValue(m_currentSet));
            // Goes through 22 bits, 1, 2, 4 and so on up to 0x200000; a slot for which the
            // services return no item is passed over.
            for (std::uint32_t bit = kFirstSlotBit; bit != 0 && bit <= kLastSetSlotBit; bit <<= 1) {
                DID item = InvalidDID;
                PropertyValue value;
                if (services.SetItem(m_currentSet, bit, item, value)) view->ShowSetItem(item, value);
            }
        }
        // A set without a stored state leaves the slot elements in the state they had.
        if (const auto* state = m_stateBySet.FindNode(static_cast<std::uint32_t>(m_currentSet)))
            for (UIElementID id : m_slotElements)
                if (UIElement* slot = FindDescendant(id)) slot->SetState(state->value);
    }
    UpdateControls();
}

// Makes a set active and leaves the display alone; callers wanting both call ShowSet as well. The
// comparison avoids a request for the set that is already active.
void AppearanceSetPanel::SelectSet(std::int32_t set)
{
    AppearancePanelServices& services = GetAppearancePanelServices();
    const WorldEntity* player = GetLocalPlayerEntity();
    if (services.CurrentSet(player) != set) services.MakeCurrent(player, set);
    UpdateControls();
}

void AppearanceSetPanel::UpdateControls()
{
    AppearancePanelServices& services = GetAppearancePanelServices();
    WorldEntity* player = GetLocalPlayerEntity();
    const bool unlocked = Unlocked(player);
    const bool locked = services.IsLocked(player);
    if (UIElement* marker = FindDescendant(kUnlockedMarker)) marker->SetVisible(unlocked && !locked);
    // While the sets are not unlocked, set 0 counts as active regardless of what the services
    // hold.
    const std::int32_t active = unlocked ? services.CurrentSet(player) : 0;
    // With set 2 active and on display, the caption uses kActiveToken and the button is disabled;
    // browsing to set 3 switches to kOtherToken and enables it.
    if (UIElement_Text* caption = TextIn(FindDescendant(kCaption)))
        caption->SetTextContent(DialogText(active == m_currentSet ? kActiveToken : kOtherToken));
    if (UIElement* select = FindDescendant(kSelectButton)) {
        // This also stamps the displayed set's number on the button, which HandleMessage reads
        // back when it is pressed.
        ShowRecord(*select, m_currentSet);
        SetElementDisabled(select, active == m_currentSet);
    }
    UIElement_ListBox* list = ListIn(FindDescendant(kRowList));
    if (list == nullptr) return;
    // The rows are rebuilt on each call, so no row pointer should be kept across it.
    list->ClearItems();
    // Row 0 stands for the player's own look, so a count of 3 gives four rows.
    for (std::int32_t set = 0; set <= m_setCount; ++set) {
        UIElement* row = list->CreateItemFromTemplate(kRow, nullptr);
        if (row == nullptr) continue;
        ShowRecord(*row, set);
        if (const AppearanceSetRecord* record = FindSetRecord(set)) {
            if (auto* node = m_kindsBySet.FindNode(static_cast<std::uint32_t>(set))) node->value = record->kind;
            else m_kindsBySet.InsertNode(new HashMapNode<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(set), record->kind));
        }
        // The mark follows the active set while the row state follows the displayed one, so two
        // different rows can stand out at once.
        if (UIElement* mark = row->FindDescendant(kActiveMark)) mark->SetVisible(set == active);
        row->SetState(set == m_currentSet ? kCurrentState : kOtherState);
        // Row 0 stays usable, as the player's own look needs no unlocking.
        if (!unlocked && set >= 1) row->SetBoolProperty(kRowDisabled, true);
    }
}

void AppearanceSetPanel::ShowRecord(UIElement& target, std::int32_t set)
{
    // The number is written before the record lookup, so a row without a record can still be
    // picked by its number.
    target.SetEnumProperty(kSetNumber, static_cast<std::uint32_t>(set));
    const AppearanceSetRecord* record = FindSetRecord(set);
    if (record == nullptr) return;
    if (UIElement* icon = target.FindDescendant(kRecordIcon)) icon->SetImageSource(record->icon, kIconDrawMode);
    if (UIElement_Text* name = TextIn(target.FindDescendant(kRecordName))) name->SetTextContent(record->name);
}

void AppearanceSetPanel::ShowTierRows()
{
    std::int32_t count = 0, statTree = 0;
    // A failed query keeps the earlier count and rows.
    if (!GetAppearancePanelServices().GetSetCount(count, statTree)) return;
    // The script's count names how many rows there are: never more than the seven sets.
    m_setCount = ClampAppearanceSetCount(count);
    m_statTree = statTree;
    UIElement_ListBox* list = ListIn(FindDescendant(kTierList));
    if (list == nullptr) return;
    list->ClearItems();
    // Lists the sets beyond the current count: with a count of 3 and a maximum of 7, rows 4 to 7
    // appear here while UpdateControls lists 0 to 3.
    for (std::int32_t set = m_setCount + 1; set <= kMaxSets; ++set) {
        UIElement* row = list->CreateItemFromTemplate(kTierRow, nullptr);
        if (row == nullptr) continue;
        ShowRecord(*row, set);
        // A child of another class is turned into null before the dynamic_cast, which then yields
        // null, so only link targets of the stat tree class receive the link.
        for (UIElement* child = row->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            if (auto* link = dynamic_cast<DataLinkTarget*>(child->IsA(kStatTreeClass) != nullptr ? child : nullptr))
                link->ApplyStatTreeLink(static_cast<std::uint32_t>(statTree));
    }
}

// A numbered set is redrawn whole, and only while it is on display. For set 0 the base view is
// updated item by item from the changed bits, even when it is hidden.
void AppearanceSetPanel::OnSlotsChanged(std::int32_t set, std::uint32_t bits, bool shown)
{
    if (set != 0) {
        if (set == m_currentSet) ShowSet(m_currentSet);
        return;
    }
    WorldEntity* player = GetLocalPlayerEntity();
    AppearanceModelView* base = View(m_baseView);
    if (player == nullptr || base == nullptr) return;
    // Runs from the highest slot down to bit 1. Changed bits of 0x10001 update slot 1 only, as
    // 0x10000 lies in the skipped mask.
    for (std::uint32_t bit = kLastPlayerSlotBit; bit != 0; bit >>= 1) {
        if ((bit & kSkippedSlotBits) != 0 || (bits & bit) == 0) continue;
        const InstanceID id = GetAppearancePanelServices().PlayerItemInSlot(player, bit);
        if (id == kInvalidEntityInstanceID) continue;
        WorldEntity* item = GetEntityByInstanceID(id);
        if (item == nullptr) break;
        base->ShowItemEntity(item, shown);
    }
}

void AppearanceSetPanel::ConfirmClearSlot(std::uint32_t slot)
{
    // The slot is remembered until the reply, because nothing is cleared before the user agrees.
    m_pendingSlot = slot;
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kQuestionKind);
    dialog.SetStringInfo(kDialogText, DialogText(kClearToken));
    dialog.SetBool(kDialogModal, true);
    m_pendingDialog = ShowUIDialog(nullptr, dialog);
}

void AppearanceSetPanel::OnDialogResult(std::uint32_t request, const PropertyCollection& result)
{
    // Request 0 means no dialog, and any number other than the pending one belongs to somebody
    // else's.
    if (request == 0 || request != m_pendingDialog) return;
    bool answer = false;
    if (result.GetBool(kAnswer, answer) && answer && m_pendingSlot != 0) {
        GetAppearancePanelServices().ClearSlot(m_currentSet, m_pendingSlot);
        ShowSet(m_currentSet);
    }
    // A refusal ends the request as well, so a later notice with the same number does nothing.
    m_pendingDialog = 0;
    m_pendingSlot = 0;
}

void AppearanceSetPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // The notice can concern other dialogs too, so the check comes before the reply is taken.
    if (request == 0 || request != m_pendingDialog) return;
    OnDialogResult(request, TakeClosedDialogReply(request, answer));
}

// A dragged element names either an entity or, failing that, a record with an object. Only one of
// the two is filled in, and the other goes to PutItem as its invalid value.
void AppearanceSetPanel::DropItemOnSlot(UIElement* slot, const UIElement& dragged)
{
    AppearancePanelServices& services = GetAppearancePanelServices();
    std::uint64_t id = kInvalidEntityInstanceID;
    DID object = InvalidDID;
    if (!dragged.GetInstanceIDProperty(kDraggedEntity, id) || id == kInvalidEntityInstanceID) {
        id = kInvalidEntityInstanceID;
        PropertyValue record;
        if (dragged.GetProperty(kDraggedRecord, record))
            if (const PropertyCollection* fields = record.GetSubCollection()) fields->GetUInt(kDraggedObject, object);
    }
    AppearanceModelView* view = View(m_setView);
    std::uint32_t bit = view != nullptr ? view->SlotBitOf(slot) : 0;
    // The slot under the drop takes precedence. An object dropped elsewhere falls back to its own
    // slot, while an entity dropped elsewhere has no fallback and is ignored.
    if (bit == 0 && object != InvalidDID) bit = services.SlotBitOfObject(object);
    if (bit == 0) return;
    services.PutItem(m_currentSet, bit, id, object);
    ShowSet(m_currentSet);
}

int AppearanceSetPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kDropped) {
        const auto* dragged = reinterpret_cast<const UIElement*>(message.param1);
        // Set 0 is the player's own look and takes no drops here; the user gets a message instead.
        if (m_currentSet == 0) {
            GetAppearancePanelServices().RunMessage(static_cast<std::int32_t>(kNoSetMessage));
        } else if (dragged != nullptr) {
            // A drop without a dragged element asks to clear a slot, and the slot is the parent of
            // the message's target.
            DropItemOnSlot(message.target, *dragged);
        } else if (UIElement* parent = message.target != nullptr ? message.target->GetParent() : nullptr) {
            AppearanceModelView* view = View(m_setView);
            if (const std::uint32_t bit = view != nullptr ? view->SlotBitOf(parent) : 0) ConfirmClearSlot(bit);
        }
    } else if ((message.type == kPicked && (message.param1 == 51 || message.param1 == 76)) ||
               message.type == kPressed) {
        std::uint32_t number = 0;
        UIElement* target = message.target;
        // The number is read out before ShowSet runs, since that call clears the list holding the
        // row.
        const bool row = message.targetId == kRow && target != nullptr && target->GetEnumProperty(kSetNumber, number);
        // A pick on a row shows the set and makes it active, a press on a row only shows it, and a
        // press on the select button activates the set on display.
        if (row && message.type == kPicked) {
            ShowSet(static_cast<std::int32_t>(number));
            SelectSet(static_cast<std::int32_t>(number));
        } else if (row) {
            ShowSet(static_cast<std::int32_t>(number));
        } else if (message.type == kPressed && message.targetId == kSelectButton && target != nullptr &&
                   target->GetEnumProperty(kSetNumber, number)) {
            SelectSet(static_cast<std::int32_t>(number));
        }
    }
    return UIElement::HandleMessage(message);
}
