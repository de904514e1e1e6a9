/*
 * Shows a count kept by the scripts, with its icons, state element, item and description.
 * UpdateChildren prepares the panel hidden and subscribes it; after that, notices drive it. Login
 * runs Update and then ShowItem, a count notice runs Update alone, and a states notice feeds the
 * strip directly. UpdateText works only while the panel is on screen, so becoming visible triggers
 * it again.
 */
#include "game/client/ui/entities/lists/CounterPanel.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/lists/StateStrip.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

CounterPanel::CounterPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

CounterPanel::~CounterPanel()
{
    // Runs while this class is still whole, because UpdateChildren has handed this to the notice
    // families.
    DetachAll();
}

StateStrip* CounterPanel::GetStrip() const
{
    return AsClass<StateStrip>(FindDescendant(kStripId), StateStrip::kClassId);
}

UIElement* CounterPanel::GetStateElement() const
{
    return FindChildByEnumProperty(*this, kStateElementProperty);
}

// Needs an exact match and does not fall back to a lower count: with entries for 1 and 3, a count
// of 2 gives state 0.
StateID CounterPanel::StateForCount(std::uint32_t count) const
{
    const auto found = m_states.find(count);
    return found != m_states.end() ? found->second : 0;
}

void CounterPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    // A layout without the strip or the item slot gets no subscriptions, so no notice can reach a
    // panel that lacks them.
    if (GetStrip() == nullptr || FindDescendant(kItemSlotId) == nullptr) return;
    ECM_Game47::Subscribe(kId_100002B6, this);
    ECM_Game47::Subscribe(kId_100002B7, this);
    ECM_Session::Subscribe(kId_LoginFinished, this);
    // Stays hidden until a login or count notice leads to Update, which decides the visibility.
    SetVisible(false);
    m_states = BuildValueMap(*this, kStateMap, kStateCount, kStateId);
}

void CounterPanel::RecvNotice_LoginFinished()
{
    // The count goes first because Update may make the panel visible, and ShowItem ends in
    // UpdateText, which does nothing while the panel is off screen.
    Update(GetEntityWindowScripts().CounterCount());
    ShowItem();
}

void CounterPanel::RecvNotice_100002B6(std::int32_t)
{
    LogNoticeHeard("CounterPanel", *this, "the count is asked again");
    Update(GetEntityWindowScripts().CounterCount());
}

void CounterPanel::RecvNotice_100002B7(std::int32_t packed)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "CounterPanel 0x%08X: its strip takes the packed states 0x%08X\n", GetElementID(),
                     static_cast<std::uint32_t>(packed));
    // The states come from the notice itself here, whereas Update asks the scripts for them.
    if (StateStrip* strip = GetStrip()) strip->SetPackedValue(static_cast<std::uint32_t>(packed));
    UpdateText();
}

// If the strip or the state element is missing, nothing changes, visibility included. A count of 0
// still reaches the strip but leaves the state element and the packed states as they were.
void CounterPanel::Update(std::uint32_t count)
{
    StateStrip* strip = GetStrip();
    UIElement* state = GetStateElement();
    if (strip == nullptr || state == nullptr) return;
    strip->SetCount(static_cast<std::int32_t>(count));
    if (count == 0) {
        SetVisible(false);
        return;
    }
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    state->SetState(StateForCount(count));
    // A count above 0 is not enough to show the panel; the scripts can still keep it hidden.
    SetVisible(scripts.CounterShown());
    strip->SetPackedValue(scripts.CounterStates());
}

void CounterPanel::ShowItem()
{
    const DID record = GetEntityWindowScripts().CounterRecord();
    UIElement* slot = FindDescendant(kItemSlotId);
    // Without a valid record or a slot of the right class, the slot and its cover keep their
    // present state, and just the text is refreshed.
    if (record != InvalidDID && slot != nullptr && slot->IsA(kItemSlotClass) != nullptr) {
        slot->SetDataIDProperty(kSlotRecord, DataID(record));
        slot->SetMouseEnabled(true);
        slot->SetVisible(true);
        if (UIElement* cover = FindDescendant(kSlotCoverId)) cover->SetMouseEnabled(false);
    }
    UpdateText();
}

void CounterPanel::UpdateText()
{
    // Skips the script calls while nobody can see the text; OnShownOnScreenChanged catches up
    // later. If there is no record or no text, the old description stays.
    if (!IsVisibleOnScreen()) return;
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    const DID value = scripts.CounterTextRecord();
    StringInfo text;
    if (value != InvalidDID && scripts.RecordText(value, text))
        SetElementText(FindDescendant(kDescriptionId), text);
}

int CounterPanel::HandleMessage(UIMessage& message)
{
    // The element's own id is preferred; targetId serves when the message carries no target
    // pointer.
    const UIElementID from = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    // Slot and cover count alike, so a click is reported whichever of the two receives it. The
    // base class still gets the message afterwards.
    if (message.type == uimsg::kClick && (from == kItemSlotId || from == kSlotCoverId))
        GetEntityWindowScripts().CounterClicked();
    return UIElement::HandleMessage(message);
}

void CounterPanel::OnShownOnScreenChanged(bool shown)
{
    UIElement::OnShownOnScreenChanged(shown);
    if (shown) UpdateText();
}
