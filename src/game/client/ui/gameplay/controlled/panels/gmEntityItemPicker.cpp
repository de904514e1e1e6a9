/*
 * Runs a window in which the player picks one of the items the scripts offer for a requesting
 * entity, confirms the choice in a dialog and hands the item over. A picker request leads to Open,
 * which watches the requester, fills the grid and shows the window; the accept button leads to
 * AskConfirm, and the dialog's answer returns through RecvNotice_00000015. The grid and m_items
 * are filled in step, so that one index serves both. Closing releases the requester in the
 * scripts, and hiding the window then clears the requester, the items and the selection.
 */
#include "game/client/ui/gameplay/controlled/panels/gmEntityItemPicker.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/elements/panels/ListHostPanel.h"
#include "game/client/ui/elements/slots/ItemSlotElement.h"
#include "game/client/ui/shared/element/ElementHelpers.h"

namespace {

UIElement* MakePickerSlot(std::uint32_t layoutKey, UIElementID slot)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, slot);
}

gmEntityItemPicker::SlotMaker g_pickerSlotMaker = &MakePickerSlot;

gmEntityItemPicker::Scripts g_defaultPickerScripts;
gmEntityItemPicker::Scripts* g_pickerScripts = &g_defaultPickerScripts;

// A dialog that is not closed yet, an answer without the question property and a plain "no" all
// give false. The second argument is ignored, as the closed dialog's own properties decide.
bool PickerConfirmed(std::uint32_t request, std::uint32_t)
{
    PropertyCollection closed;
    bool confirmed = false;
    return GetClosedUIDialogAnswer(request, closed) && closed.GetBool(dialogprop::kQuestionAnswer, confirmed) &&
           confirmed;
}

} // namespace

// Stores only the pointer, so the scripts must live as long as they are installed here. Null
// brings back the defaults, which keeps g_pickerScripts usable without null checks.
void gmEntityItemPicker::SetScripts(Scripts* scripts)
{
    g_pickerScripts = scripts != nullptr ? scripts : &g_defaultPickerScripts;
}

gmEntityItemPicker::gmEntityItemPicker(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmEntityItemPicker", kLayoutKey, kRoot, kCloseButton)
{
    readConfirmed = &PickerConfirmed;
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    SubscribeRole(ControlledRole::PickerRequest);
    SubscribeRole(ControlledRole::PickerClosing);
}

void gmEntityItemPicker::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    if (role == ControlledRole::PickerRequest)
        Open(arguments.entity);
    else if (role == ControlledRole::PickerClosing)
        OnClosingNotice();
}

gmEntityItemPicker::~gmEntityItemPicker()
{
    DetachAll();
}

// A requester that is not live is ignored and leaves a picker already open as it was. The former
// source is let go before m_source is overwritten, since StopWatchingRequester needs the old
// pointer to end that subscription.
void gmEntityItemPicker::Open(InstanceID requester)
{
    WorldEntity* live = GetLiveEntityByInstanceID(requester);
    if (live == nullptr) return;
    StopWatchingRequester();
    m_requester = requester;
    m_source = AsNoticeEntity(live);
    ECM_Physics::SubscribeToSource(m_source, ECM_Physics::kId_0000001F, this);
    Fill();
    ECM_Game101::Subscribe(ECM_Game101::kId_100002F4, this);
    ShowFor(requester);
}

// Rebuilds the list from nothing for m_requester, so Open has to set that first. Without a local
// player the grid and m_items stay empty.
void gmEntityItemPicker::Fill()
{
    if (m_requester == kInvalidEntityInstanceID) return;
    m_items.clear();
    m_selected = -1;
    UIElement_ListBox* grid = GridList();
    if (auto* host = Grid()) host->ClearList();
    if (GetLocalPlayerEntity() == nullptr) return;
    for (const InstanceID item : g_pickerScripts->Candidates(m_requester)) {
        if (!g_pickerScripts->Accepts(m_requester, item)) continue;
        // Each accepted item gets a slot of the grid; the grid's order is the list's.
        if (grid != nullptr) {
            UIElement* made = g_pickerSlotMaker(kSlotLayout, kSlot);
            auto* slot = dynamic_cast<ItemSlotElement*>(made);
            // The cast gives null both when no element was made and when the layout made another
            // type, hence the separate check before destroying. A failed item is left out of
            // m_items too: if B fails among A, B and C, both lists hold A and C, and index 1 means
            // C in each.
            if (slot == nullptr || !grid->AppendItem(made)) {
                if (made != nullptr) made->DestroyLater();
                continue;
            }
            slot->SetItemId(item);
        }
        // Reached without a grid as well, so the items can still be chosen through Select.
        m_items.push_back(item);
    }
}

ListHostPanel* gmEntityItemPicker::Grid() const
{
    UIElement* root = GetRoot();
    return root != nullptr ? dynamic_cast<ListHostPanel*>(root->FindDescendant(kItemGrid)) : nullptr;
}

UIElement_ListBox* gmEntityItemPicker::GridList() const
{
    ListHostPanel* grid = Grid();
    return grid != nullptr ? grid->GetHostedList() : nullptr;
}

// An index outside m_items becomes -1, meaning nothing selected: with three items 2 is kept and 3
// is not. The grid's own count is checked again before its item is fetched.
void gmEntityItemPicker::Select(std::int32_t index)
{
    m_selected = index >= 0 && static_cast<std::size_t>(index) < m_items.size() ? index : -1;
    if (UIElement_ListBox* grid = GridList(); grid != nullptr && m_selected >= 0 && m_selected < grid->GetItemCount())
        grid->SetCurrentItem(grid->GetItem(m_selected), false);
}

// Without a grid the selection made through Select stands; a grid with no current item resets it
// to -1.
void gmEntityItemPicker::ReadGridSelection()
{
    UIElement_ListBox* grid = GridList();
    if (grid == nullptr) return;
    const std::int32_t index = grid->GetCurrentItem() != nullptr ? grid->IndexOfItem(grid->GetCurrentItem()) : -1;
    m_selected = index >= 0 && static_cast<std::size_t>(index) < m_items.size() ? index : -1;
}

void gmEntityItemPicker::SetSlotMaker(SlotMaker maker)
{
    g_pickerSlotMaker = maker != nullptr ? maker : &MakePickerSlot;
}

void gmEntityItemPicker::AskConfirm()
{
    // The player chooses in the grid.
    ReadGridSelection();
    if (m_selected < 0) return;
    StringInfo text;
    text.SetTokenAndTable(kConfirmToken, kConfirmTable);
    PropertyCollection request;
    request.SetEnum(dialogprop::kKind, 2);
    request.SetBool(dialogprop::kModal, true);
    request.SetStringInfo(dialogprop::kQuestionText, text);
    m_confirm.Show(this, request);
}

// Answers to other dialogs are dropped by their request id, and 0 never matches. A null
// readConfirmed counts as a refusal.
void gmEntityItemPicker::RecvNotice_00000015(std::uint32_t request, std::uint32_t answer)
{
    if (request == 0 || request != m_confirm.GetRequest()) return;
    const bool confirmed = readConfirmed != nullptr && readConfirmed(request, answer);
    m_confirm.TakeAnswer(request);
    // Hiding the window while the dialog is open resets m_selected to -1, and this test then keeps
    // the index below from being used on an empty list.
    if (!confirmed || m_selected < 0) return;
    // Has to come before Close, because hiding the window wipes m_requester and m_items.
    g_pickerScripts->HandOver(m_requester, m_items[static_cast<std::size_t>(m_selected)]);
    Close("handed over");
}

void gmEntityItemPicker::StopWatchingRequester()
{
    if (m_source != nullptr) ECM_Physics::UnsubscribeFromSource(m_source, ECM_Physics::kId_0000001F, this);
    // The null makes a second call harmless, which matters because both Open and OnClose come
    // here.
    m_source = nullptr;
}

void gmEntityItemPicker::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source != nullptr && source == m_source) Close("the requester left");
}

void gmEntityItemPicker::RecvNotice_100002F4(std::uint64_t)
{
    Close("notice");
}

void gmEntityItemPicker::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // An element id of 0 or the root's own id is taken as meant for this window; other ids are
    // ignored.
    if (GetRoot() == nullptr || (elementId != 0 && static_cast<UIElementID>(elementId) != kRoot)) return;
    m_confirm.Close();
    if (IsShown()) Close("close request");
}

// Relies on m_requester still being set: were SetState to clear it first, the scripts would never
// be told to release the requester.
void gmEntityItemPicker::OnClose()
{
    ECM_Game101::Unsubscribe(ECM_Game101::kId_100002F4, this);
    StopWatchingRequester();
    if (m_requester != kInvalidEntityInstanceID) g_pickerScripts->Release(m_requester);
}

void gmEntityItemPicker::SetState(bool shown)
{
    ScriptPanelHandler::SetState(shown);
    if (GetRoot() != nullptr) GetRoot()->Refresh(0);
    // Asks for the resulting state after the base class has acted, instead of trusting the
    // argument.
    if (!IsShown()) {
        m_requester = kInvalidEntityInstanceID;
        m_items.clear();
        m_selected = -1;
    }
}

int gmEntityItemPicker::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kAcceptButton) {
        AskConfirm();
        // The click ends here and is not passed on to the base class.
        return 2;
    }
    return ScriptPanelHandler::HandleMessage(message);
}
