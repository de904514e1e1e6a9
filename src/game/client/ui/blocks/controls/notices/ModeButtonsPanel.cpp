/*
 * Turns kind notices into enabled or disabled buttons, and button activations into script calls.
 * One table pairs kinds with button ids, and both directions read it: notices look up the button
 * by kind, HandleMessage looks up the kind by button. UpdateChildren sets the starting state with
 * the buttons disabled, and later notices change them one at a time. The entity id in the notices
 * is not looked at, so a kind counts whatever entity it comes with.
 */
#include "game/client/ui/blocks/controls/notices/ModeButtonsPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

struct KindButton {
    std::uint32_t kind;
    UIElementID button;
};
// A new button needs only a row here, since the lookup, the initial disabling and the activation
// loop all walk this table. Kind 6 has no row, so ButtonOfKind(6) gives 0 and its notices change
// nothing.
constexpr KindButton kKindButtons[] = {{4, 0x10000195}, {5, 0x10000196}, {7, 0x10000197}};

} // namespace

ModeButtonsPanel::ModeButtonsPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game74::Subscribe(ECM_Game74::kId_10000078, this);
    ECM_Game74::Subscribe(ECM_Game74::kId_1000018C, this);
    ECM_Game74::Subscribe(ECM_Game74::kId_1000018D, this);
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) SubscribeToPlayerPresence(*this, player);
}

void ModeButtonsPanel::RecvNotice_10000078(std::uint64_t, std::int32_t kind, std::uint64_t, NoticeObject*)
{
    OnKindAvailable(static_cast<std::uint32_t>(kind));
}

void ModeButtonsPanel::RecvNotice_1000018C(std::uint64_t, std::int32_t kind)
{
    LogNoticeHeard("ModeButtonsPanel", *this, "a kind goes");
    OnKindUnavailable(static_cast<std::uint32_t>(kind));
}

ModeButtonsPanel::~ModeButtonsPanel()
{
    DetachAll();
}

UIElementID ModeButtonsPanel::ButtonOfKind(std::uint32_t kind)
{
    for (const KindButton& entry : kKindButtons)
        if (entry.kind == kind) return entry.button;
    return 0;
}

void ModeButtonsPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    auto* view = dynamic_cast<RecordViewElement*>(FindDescendant(kRecordView));
    if (view == nullptr) return;
    // The record id is set before Refresh, so the refresh works with the new record.
    view->SetRecordId(InvokeScript_0177_0005());
    view->Refresh();
    // This runs at each UpdateChildren that finds the record view, so a button enabled earlier is
    // disabled again until its kind is next announced.
    for (const KindButton& entry : kKindButtons)
        SetChildElementDisabled(this, entry.button, true);
}

int ModeButtonsPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kActivateMessage && message.target != nullptr) {
        const UIElementID from = message.target->GetElementID();
        // The target's element id picks the row: activating 0x10000196 calls the script with 5.
        // Other targets match no row.
        for (const KindButton& entry : kKindButtons)
            if (entry.button == from) InvokeScript_0119_0001(static_cast<std::int32_t>(entry.kind));
    }
    // The base class gets the message whether or not a button matched, and its result is the one
    // returned.
    return UIElement_Type14::HandleMessage(message);
}

void ModeButtonsPanel::OnKindAvailable(std::uint32_t kind)
{
    const UIElementID button = ButtonOfKind(kind);
    if (button == 0) return;
    // The result tells whether the child was found; it serves only the log line.
    const bool enabled = SetChildElementDisabled(this, button, false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ModeButtonsPanel 0x%08X: kind %u available, button 0x%08X %s\n",
                     GetElementID(), kind, button, enabled ? "enabled" : "not enabled (no such child)");
}

void ModeButtonsPanel::OnKindUnavailable(std::uint32_t kind)
{
    if (const UIElementID button = ButtonOfKind(kind)) SetChildElementDisabled(this, button, true);
}

// The raiser hands over the scripts' map of the available kinds (kind -> id) and their texts.
void ModeButtonsPanel::RecvNotice_1000018D(std::uint64_t, NoticeRecord* kinds, NoticeRecord*)
{
    std::vector<std::uint32_t> available;
    // Only the keys are taken. A null map gives an empty list, which changes no button.
    if (const auto* map = reinterpret_cast<const WordKeyIdMap*>(kinds))
        for (const auto& node : *map)
            available.push_back(node.key);
    OnKindsAvailable(available);
}

void ModeButtonsPanel::OnKindsAvailable(const std::vector<std::uint32_t>& kinds)
{
    // Kinds not in the list keep their present state; this only enables.
    for (std::uint32_t kind : kinds)
        OnKindAvailable(kind);
}

void ModeButtonsPanel::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void ModeButtonsPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The player went: nothing of it is heard any more.
    StopListeningOnNotice(*this, source);
}
