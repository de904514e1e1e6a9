/*
 * Carries an item request from opening to hand-over. Open watches the requester, fills the list
 * through the current Scripts object and shows the panel; an accept click then reads the grid's
 * choice and raises a dialog, whose answer comes back as a notice matched by request number. Only
 * a confirmed answer hands the item over and closes the panel. When there is a grid, its rows and
 * m_items are filled in step, so m_selected can index both. The scripts and the slot maker are
 * file-level globals, so replacing either affects all pickers.
 */
#include "game/client/ui/controlled/panels/gmEntityItemPicker.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/blocks/panels/ListHostPanel.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "game/client/scriptglue/GameContainerTransfer.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"

namespace {

// The script value type of a list of 64-bit words.
constexpr std::uint32_t kLongWordsType = 104;

UIElement* MakePickerSlot(std::uint32_t layoutKey, UIElementID slot)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, slot);
}

gmEntityItemPicker::SlotMaker g_pickerSlotMaker = &MakePickerSlot;

gmEntityItemPicker::Scripts g_defaultPickerScripts;
// Never null, because SetScripts(nullptr) puts the default back, so callers use it unchecked. The
// object is not owned here and has to outlive its use by the pickers.
gmEntityItemPicker::Scripts* g_pickerScripts = &g_defaultPickerScripts;

// Ignores the answer passed as the second argument and reads the closed dialog's own properties. A
// request without a stored answer, or an answer without the question's bool, counts as not
// confirmed.
bool PickerConfirmed(std::uint32_t request, std::uint32_t)
{
    PropertyCollection closed;
    bool confirmed = false;
    return GetClosedUIDialogAnswer(request, closed) && closed.GetBool(dialogprop::kQuestionAnswer, confirmed) &&
           confirmed;
}

// Runs the picker's script of a role on the local player with the requester (and the item, when
// given) after any by-reference arguments `before` pushes; `after` reads the answers of a run
// that finished. False when the role has no script, there is no player or the run failed.
template <class Before, class After>
bool RunPickerScript(PickerScript role, InstanceID requester, const InstanceID* item, Before before, After after)
{
    const std::uint32_t id = GetControlledRoleIds()[role];
    const WorldEntity* player = GetLocalPlayerEntity();
    if (id == 0 || player == nullptr) return false;
    ScriptStub call(id, player);
    // The push order has to match the script's parameters. Candidates pushes its container
    // reference, the requester and self; Accepts and HandOver push the item, the requester and
    // self.
    before(call);
    if (item != nullptr) call.Push64(*item, InterpTag::Int64);
    call.Push64(requester, InterpTag::Int64);
    call.PushSelf();
    if (call.Run() != RunStatus::Finished) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "gmEntityItemPicker: script 0x%08X did not finish\n", id);
        return false;
    }
    after(call);
    return true;
}

} // namespace

// The script fills a list passed by reference and also returns a bool. A false result, or a run
// that did not finish, gives an empty vector even if the list holds ids.
std::vector<InstanceID> gmEntityItemPicker::Scripts::Candidates(InstanceID requester)
{
    Buffer<std::uint64_t> ids;
    std::uint32_t slot = 0;
    bool listed = false;
    RunPickerScript(
        PickerScript::Candidates, requester, nullptr,
        [&](ScriptStub& call) {
            slot = call.PushContainerVariable<LongWordBuffer>(kLongWordsType, ids, &LongWordsToScript);
            call.PushReference(slot);
        },
        [&](ScriptStub& call) {
            // The bool result comes off the stub before the container; swapping the two pops would
            // read the wrong values.
            listed = call.PopBool();
            call.PopContainer<LongWordBuffer>(kLongWordsType, ids, &LongWordsFromScript);
        });
    std::vector<InstanceID> out;
    if (!listed) return out;
    out.reserve(ids.Count());
    for (std::uint32_t i = 0; i < ids.Count(); ++i)
        out.push_back(ids[i]);
    return out;
}

bool gmEntityItemPicker::Scripts::Accepts(InstanceID requester, InstanceID item)
{
    // Stays false unless the script finishes, so a missing script or a failed run refuses the
    // item.
    bool accepted = false;
    RunPickerScript(PickerScript::Accepts, requester, &item, [](ScriptStub&) {},
                    [&](ScriptStub& call) { accepted = call.PopBool(); });
    return accepted;
}

void gmEntityItemPicker::Scripts::HandOver(InstanceID requester, InstanceID item)
{
    if (RunPickerScript(PickerScript::HandOver, requester, &item, [](ScriptStub&) {}, [](ScriptStub&) {}))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntityItemPicker: 0x%016llX handed over to 0x%016llX\n",
                         static_cast<unsigned long long>(item), static_cast<unsigned long long>(requester));
}

void gmEntityItemPicker::Scripts::Release(InstanceID requester)
{
    RunPickerScript(PickerScript::Release, requester, nullptr, [](ScriptStub&) {}, [](ScriptStub&) {});
}

void gmEntityItemPicker::SetScripts(Scripts* scripts)
{
    g_pickerScripts = scripts != nullptr ? scripts : &g_defaultPickerScripts;
}

gmEntityItemPicker::Scripts& gmEntityItemPicker::GetScripts() { return *g_pickerScripts; }

gmEntityItemPicker::gmEntityItemPicker(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmEntityItemPicker", kLayoutKey, kRoot, kCloseButton)
{
    // A null readConfirmed makes RecvNotice_00000015 treat answers as not confirmed, so the
    // default reader is installed here and can be replaced afterwards.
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

void gmEntityItemPicker::Open(InstanceID requester)
{
    WorldEntity* live = GetLiveEntityByInstanceID(requester);
    // A requester that is not live leaves the panel and its current request as they were.
    if (live == nullptr) return;
    // Must come before m_source is overwritten, since unsubscribing needs the old source pointer.
    StopWatchingRequester();
    m_requester = requester;
    m_source = AsNoticeEntity(live);
    ECM_Physics::SubscribeToSource(m_source, ECM_Physics::kId_0000001F, this);
    // Fill returns at once on an invalid m_requester, so the requester has to be stored before
    // this call.
    Fill();
    ECM_Game101::Subscribe(ECM_Game101::kId_100002F4, this);
    ShowFor(requester);
}

void gmEntityItemPicker::Fill()
{
    if (m_requester == kInvalidEntityInstanceID) return;
    // The old list, choice and grid rows go first, so a missing player leaves an empty list and
    // not the items of an earlier fill.
    m_items.clear();
    m_selected = -1;
    UIElement_ListBox* grid = GridList();
    if (auto* host = Grid()) host->ClearList();
    if (GetLocalPlayerEntity() == nullptr) return;
    const std::vector<InstanceID> candidates = g_pickerScripts->Candidates(m_requester);
    for (const InstanceID item : candidates) {
        if (!g_pickerScripts->Accepts(m_requester, item)) continue;
        // Each accepted item gets a slot of the grid; the grid's order is the list's.
        // The slots are watched: passive, following the item's cooldown, its lock overlay held back.
        if (grid != nullptr && AddWatchedItemSlot(grid, item, g_pickerSlotMaker(kSlotLayout, kSlot)) == nullptr)
            continue;
        // Reached only when the slot was added or there is no grid, which keeps indexes aligned.
        // If candidates A, B and C are accepted but B's slot fails, m_items is {A, C} and the grid
        // rows are 0 and 1.
        m_items.push_back(item);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntityItemPicker: %zu of %zu candidates listed for 0x%016llX\n",
                     m_items.size(), candidates.size(), static_cast<unsigned long long>(m_requester));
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

void gmEntityItemPicker::Select(std::int32_t index)
{
    // An index outside the list clears the choice: with three items, 2 is kept, while 3 and -1
    // both give -1.
    m_selected = index >= 0 && static_cast<std::size_t>(index) < m_items.size() ? index : -1;
    if (UIElement_ListBox* grid = GridList(); grid != nullptr && m_selected >= 0 && m_selected < grid->GetItemCount())
        grid->SetCurrentItem(grid->GetItem(m_selected), false);
}

// Copies the grid's current slot into m_selected. Without a grid the earlier choice stands, for
// instance one made by Select; with a grid but no current slot the choice becomes -1.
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
    // The choice stays in m_selected while the dialog is open. A Fill before the answer resets it
    // to -1, and a confirmed answer then hands nothing over.
    m_confirm.Show(this, request);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntityItemPicker: asks before handing over 0x%016llX\n",
                     static_cast<unsigned long long>(m_items[static_cast<std::size_t>(m_selected)]));
}

void gmEntityItemPicker::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // Answers to other dialogs can arrive here too, so only the number of this picker's own dialog
    // passes. Zero is refused separately, so it cannot match an m_confirm that reports 0.
    if (request == 0 || request != m_confirm.GetRequest()) return;
    // The reader looks up the answer by request number, so it runs before TakeAnswer deals with
    // that request.
    const bool confirmed = readConfirmed != nullptr && readConfirmed(request, answer);
    m_confirm.TakeAnswer(request);
    // The dialog's answer has been taken by now, confirmed or not. A refusal leaves the panel open
    // with its list, so the player can choose again.
    if (!confirmed || m_selected < 0) return;
    // Has to precede Close, because hiding the panel clears m_requester and m_items in SetState.
    // HandOver returns no result, so the panel closes even if the script did not finish.
    g_pickerScripts->HandOver(m_requester, m_items[static_cast<std::size_t>(m_selected)]);
    Close("handed over");
}

// Can be called repeatedly: the first call nulls m_source and later ones do nothing. Open uses it
// when switching requesters, OnClose when the panel closes.
void gmEntityItemPicker::StopWatchingRequester()
{
    if (m_source != nullptr) ECM_Physics::UnsubscribeFromSource(m_source, ECM_Physics::kId_0000001F, this);
    m_source = nullptr;
}

void gmEntityItemPicker::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The comparison ignores a late notice from a requester that is no longer watched, and the
    // null test keeps a null source from matching an empty m_source.
    if (source != nullptr && source == m_source) Close("the requester left");
}

void gmEntityItemPicker::RecvNotice_100002F4(std::uint64_t)
{
    Close("notice");
}

void gmEntityItemPicker::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (GetRoot() == nullptr || (elementId != 0 && static_cast<UIElementID>(elementId) != kRoot)) return;
    // The dialog is closed even when the panel itself is not shown.
    m_confirm.Close();
    if (IsShown()) Close("close request");
}

void gmEntityItemPicker::OnClose()
{
    ECM_Game101::Unsubscribe(ECM_Game101::kId_100002F4, this);
    StopWatchingRequester();
    // Release needs the requester id, which SetState clears on hiding, so this has to run before
    // that. With no requester there is nothing to release.
    if (m_requester != kInvalidEntityInstanceID) g_pickerScripts->Release(m_requester);
}

void gmEntityItemPicker::SetState(bool shown)
{
    ScriptPanelHandler::SetState(shown);
    if (GetRoot() != nullptr) GetRoot()->Refresh(0);
    // Tests the resulting state, not the argument, so the request data is dropped only once the
    // panel is really hidden.
    if (!IsShown()) {
        m_requester = kInvalidEntityInstanceID;
        m_items.clear();
        m_selected = -1;
    }
}

int gmEntityItemPicker::HandleMessage(UIMessage& message)
{
    // The click only starts the confirmation; the hand-over waits for the dialog's notice. Other
    // messages go to the base, which was given kCloseButton in the constructor.
    if (message.type == kClick && message.targetId == kAcceptButton) {
        AskConfirm();
        return 2;
    }
    return ScriptPanelHandler::HandleMessage(message);
}
