/*
 * Steps through a list of candidate items and hands the current one to the bound target. Open sets
 * the target and calls Refill, which asks the scripts for the list and restarts at its first
 * entry; Show then rebuilds the slot, details and buttons from m_candidates and m_index. Step
 * moves the index and shows again, and Act passes the current candidate to the scripts.
 * UpdateAction works out afresh whether the action button is usable, both at the end of Show and
 * when the listener on the player's property fires.
 */
#include "game/client/ui/dialogs/script/gmTargetItemPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/PropertyPayload.h"

namespace {

UIElement* MakeDetailRow(std::uint32_t layoutKey, UIElementID row)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, row);
}

// One maker serves all panels in the process, so a replacement stays in force until
// SetDetailRowMaker is called again.
gmTargetItemPanel::DetailRowMaker g_detailRowMaker = &MakeDetailRow;

} // namespace

gmTargetItemPanel::gmTargetItemPanel(UIMessageHandlerBase* host)
    : TargetedPanel(host, kLayoutKey, kPanel, kCloseButton)
{
    ECM_Game52::Subscribe(ECM_Game52::kId_100004E6, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    BindPlayer();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmTargetItemPanel::gmTargetItemPanel: %s\n",
                     GetElement() != nullptr ? "window found" : "no window");
}

gmTargetItemPanel::~gmTargetItemPanel()
{
    // m_player is a plain pointer and may outlive its entity, so the listeners are removed only
    // while it still equals the current local player.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player) EntityProperties::RemoveAllListeners(m_player, this);
    DetachAll();
}

void gmTargetItemPanel::BindPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Runs at construction and again when login finishes, because the player may not exist the
    // first time. Returning for a player already bound keeps the listener from being added twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    EntityProperties::AddListener(player, kActionLock, this, false);
    UpdateAction();
}

void gmTargetItemPanel::RecvNotice_100004E6(std::uint64_t target)
{
    Open(target);
}

void gmTargetItemPanel::Open(InstanceID target)
{
    SetTarget(target);
    // This subscription lasts from Open until ReleaseTarget, so the list is refilled on this
    // notice while a target is held.
    ECM_Game52::Subscribe(ECM_Game52::kId_1000028C, this);
    Refill();
}

void gmTargetItemPanel::Refill()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    m_candidates.clear();
    // The position is not kept over a refill: a player who had stepped to the third candidate is
    // back at the first.
    m_index = 0;
    ScriptPanelScripts::Get().Candidates(m_candidates);
    Show();
}

void gmTargetItemPanel::RecvNotice_1000028C(std::uint64_t)
{
    Refill();
}

void gmTargetItemPanel::ReleaseTarget()
{
    TargetedPanel::ReleaseTarget();
    ECM_Game52::Unsubscribe(ECM_Game52::kId_1000028C, this);
    m_candidates.clear();
    m_index = 0;
}

InstanceID gmTargetItemPanel::CurrentCandidate() const
{
    // The range test also covers the empty list, where index 0 is already out of range.
    return m_index < m_candidates.size() ? m_candidates[m_index] : kInvalidEntityInstanceID;
}

void gmTargetItemPanel::SetChildState(UIElementID id, StateID state)
{
    if (UIElement* child = GetElement() != nullptr ? GetElement()->FindDescendant(id) : nullptr) child->SetState(state);
}

void gmTargetItemPanel::Show()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    UIElement* panel = GetElement();
    const InstanceID candidate = CurrentCandidate();
    auto* slot = panel != nullptr ? dynamic_cast<ItemSlotElement*>(panel->FindDescendant(kCandidateSlot)) : nullptr;
    if (slot != nullptr) slot->ClearSlot();
    auto* details = panel != nullptr ? dynamic_cast<UIElement_ListBox*>(panel->FindDescendant(kDetails)) : nullptr;
    // Rows of the previous candidate go before the new ones are added, since FillDetails only
    // appends.
    if (details != nullptr)
        while (details->GetItemCount() > 0) details->RemoveAndDestroyItemAt(0);
    if (candidate == kInvalidEntityInstanceID) {
        SetChildState(kStateMark, kUnusable);
        SetChildElementVisible(panel, kEmptyNote, true);
    } else {
        if (slot != nullptr) slot->SetItemId(candidate);
        SetChildState(kStateMark, kUsable);
        SetChildElementVisible(panel, kEmptyNote, false);
        PropertyValue rows;
        if (details != nullptr && ScriptPanelScripts::Get().CandidateDetails(candidate, rows)) FillDetails(*details, rows);
    }
    // With a single candidate a step would come back to the same item, so both buttons need at
    // least two.
    const StateID steps = m_candidates.size() >= 2 ? kUsable : kUnusable;
    SetChildState(kNextButton, steps);
    SetChildState(kPrevButton, steps);
    UpdateAction();
    // The position is logged counting from 1: index 0 of three candidates reads "1 of 3", and no
    // candidate reads as 0.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmTargetItemPanel: candidate %zu of %zu shown (0x%016llX)\n",
                     candidate == kInvalidEntityInstanceID ? std::size_t{0} : m_index + 1, m_candidates.size(),
                     static_cast<unsigned long long>(candidate));
}

void gmTargetItemPanel::FillDetails(UIElement_ListBox& list, const PropertyValue& rows)
{
    std::uint32_t count = 0;
    if (!rows.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!rows.GetArrayElement(i, entry)) continue;
        UIElement* row = g_detailRowMaker(kDetailLayout, kDetailRow);
        if (row == nullptr) continue;
        // A row is known by its entry's key: the entry's own word, or its key member.
        std::uint32_t key = 0;
        // The forms are tried in turn: unsigned word, enum, then the key member of a payload,
        // itself read as word or enum. An entry that matches none still gets a row, with key 0.
        if (!entry.GetUInt(key) && !entry.GetEnum(key))
            if (const PropertyPayload* bag = entry.GetPayload()) {
                PropertyValue member;
                if (bag->GetMember(kDetailKey, member) && !member.GetUInt(key)) member.GetEnum(key);
            }
        PropertyValue keyed(kDetailKey);
        keyed.SetUInt(key);
        row->SetProperty(keyed);
        // A row the list did not accept has no other owner here, so it is destroyed.
        if (!list.AppendItem(row)) row->DestroyLater();
    }
}

void gmTargetItemPanel::SetDetailRowMaker(DetailRowMaker maker)
{
    g_detailRowMaker = maker != nullptr ? maker : &MakeDetailRow;
}

void gmTargetItemPanel::UpdateAction()
{
    // Stays 0 when there is no player or the property is absent, so a missing lock does not
    // disable the action.
    std::uint32_t lock = 0;
    PropertyValue value;
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && EntityProperties::Inq(player, kActionLock, value))
        value.GetEnum(lock);
    m_actionDisabled = CurrentCandidate() == kInvalidEntityInstanceID || lock == 1;
    if (GetElement() != nullptr) SetElementDisabled(GetElement()->FindDescendant(kActionButton), m_actionDisabled);
}

void gmTargetItemPanel::Step(int step)
{
    // Also keeps the remainder below from dividing by zero.
    if (m_candidates.empty()) return;
    const auto count = static_cast<std::int64_t>(m_candidates.size());
    // Signed, so that a step back from index 0 can go below zero. With three candidates, 0 - 1
    // gives -1, then 2; 2 + 1 gives 3, and 3 % 3 is 0. The count is added just once, so step must
    // not be lower than -count.
    std::int64_t next = static_cast<std::int64_t>(m_index) + step;
    if (next < 0) next += count;
    m_index = static_cast<std::size_t>(next % count);
    Show();
}

void gmTargetItemPanel::Act()
{
    const InstanceID candidate = CurrentCandidate();
    if (GetElement() == nullptr || GetTarget() == kInvalidEntityInstanceID || candidate == kInvalidEntityInstanceID)
        return;
    if (!ScriptPanelScripts::Get().ActOnTarget(candidate, GetTarget())) return;
    // Holds until the next UpdateAction, which recomputes the flag from the candidate and the
    // lock.
    m_actionDisabled = true;
    SetElementDisabled(GetElement()->FindDescendant(kActionButton), true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmTargetItemPanel: 0x%016llX handed over to 0x%016llX\n",
                     static_cast<unsigned long long>(candidate), static_cast<unsigned long long>(GetTarget()));
}

int gmTargetItemPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage) {
        if (message.targetId == kPrevButton) Step(-1);
        else if (message.targetId == kNextButton) Step(1);
        else if (message.targetId == kActionButton) Act();
    }
    // The base class sees the button clicks handled above as well.
    return TargetedPanel::HandleMessage(message);
}
