/*
 * Puts the game's calls behind the services that the target record and request panels ask for.
 * Each panel is made from its layout the first time HasPanel is asked about it, and the element
 * pointers found then are what the show and text methods work on; before that they are null and
 * those methods do nothing. The script methods pass straight to numbered invoke calls and mostly
 * convert integer types. Range watches are kept per panel and picked by the type of the handler
 * that asks.
 */
#include "game/client/program/gameplay/ProgramTargetPanelServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/targeting/menu/TargetRecordPanelHandler.h"
#include "game/client/ui/targeting/menu/TargetRequestPanelHandler.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"

namespace {

// HasPanel looks for these three below the record panel, and the panel counts as present only when
// all of them are found.
constexpr UIElementID kPanelInfoText = 0x10002385, kPanelActionButton = 0x1000238C, kPanelRecordView = 0x100023E0;
// Text elements of the request panel. They are optional: HasPanel does not ask for them, so
// SetRequestTexts checks each before use.
constexpr UIElementID kPanelTitleText = 0x100018F0, kPanelDetailText = 0x100018F1;
// The record view's layout state while its record is in use.
constexpr StateID kPanelRecordInUse = 0x10000013;
constexpr PropertyID kPanelTargetName = 0x354, kPanelConfirmSetting = 0x1000233A;

// The invalid id is answered with null here and does not reach the lookup.
WorldEntity* LivePanelEntity(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

// Null when the layout or the panel is not in the data. The log line tells the two outcomes apart,
// and HasPanel's flags keep it to one line per panel.
UIElement* MakeTargetPanel(std::uint32_t layout, UIElementID panel)
{
    UIElement* made = CreateUIElementFromMappedLayout(nullptr, layout, panel);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TargetPanels: panel 0x%08X of layout 0x%08X %s\n", panel,
                     layout, made != nullptr ? "made" : "not in the data");
    return made;
}

// Accepts null, so callers can pass a part that was not found or not made yet.
void ShowPanelPart(UIElement* element, bool shown)
{
    if (element != nullptr) element->SetVisible(shown);
}

} // namespace

ProgramTargetPanelServices::ProgramTargetPanelServices()
{
    SetTargetPanelServices(this);
}

ProgramTargetPanelServices::~ProgramTargetPanelServices()
{
    // Withdraws the registration only while it is still this object's, so that services registered
    // later stay in place.
    if (&GetTargetPanelServices() == this) SetTargetPanelServices(nullptr);
}

InstanceID ProgramTargetPanelServices::LocalPlayer()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

void ProgramTargetPanelServices::SubscribePlayerChange(ECM_Game07& listener)
{
    // The subscription is bound to the player entity of this moment. With no player nothing is
    // subscribed, and the listener has to be subscribed again once there is one.
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, &listener);
}

bool ProgramTargetPanelServices::HasPanel(Panel panel)
{
    if (panel == Panel::Record) {
        if (!m_recordLooked) {
            // Set before the attempt, so a layout that is not in the data is looked for once and
            // not again at each call.
            m_recordLooked = true;
            m_recordPanel = MakeTargetPanel(TargetRecordPanelHandler::kLayout, TargetRecordPanelHandler::kPanel);
            if (m_recordPanel != nullptr) {
                m_infoText = m_recordPanel->FindDescendant(kPanelInfoText);
                m_actionButton = m_recordPanel->FindDescendant(kPanelActionButton);
                m_recordView = dynamic_cast<RecordViewElement*>(m_recordPanel->FindDescendant(kPanelRecordView));
                // The button and the view start hidden until ShowRecord has a record for them.
                ShowPanelPart(m_actionButton, false);
                ShowPanelPart(m_recordView, false);
            }
        }
        // The casts and searches above may leave null, for instance when the view is not a
        // RecordViewElement. The answer is worked out from the kept pointers, so later calls give
        // the same result without a new search.
        return m_infoText != nullptr && m_actionButton != nullptr && m_recordView != nullptr;
    }
    if (!m_requestLooked) {
        m_requestLooked = true;
        m_requestPanel = MakeTargetPanel(TargetRequestPanelHandler::kLayout, TargetRequestPanelHandler::kPanel);
        if (m_requestPanel != nullptr) {
            m_title = dynamic_cast<UIElement_Text*>(m_requestPanel->FindDescendant(kPanelTitleText));
            m_detail = dynamic_cast<UIElement_Text*>(m_requestPanel->FindDescendant(kPanelDetailText));
        }
    }
    // The root alone decides here, unlike the record panel: missing text elements only mean that
    // their text is not shown.
    return m_requestPanel != nullptr;
}

void ProgramTargetPanelServices::HandStoragePanelTo(UIMessageHandlerBase* handler)
{
    constexpr UIElementID kStorageElement = 0x10002381;
    // The storage element lives below the record panel, so HasPanel must have made that panel
    // first; otherwise the handler is not handed on.
    if (m_recordPanel == nullptr) return;
    if (auto* storage = dynamic_cast<BankRepositoryPanel*>(m_recordPanel->FindDescendant(kStorageElement)))
        storage->SetDialogHost(handler);
}

void ProgramTargetPanelServices::ShowPanel(Panel panel, bool shown)
{
    ShowPanelPart(panel == Panel::Record ? m_recordPanel : m_requestPanel, shown);
}

// Record id 0 means no record: the button and the view are hidden and keep their former contents.
// The info text follows its own flag in both cases, so it can show with or without a record.
void ProgramTargetPanelServices::ShowRecord(const TargetRecordView& view)
{
    ShowPanelPart(m_infoText, view.infoVisible);
    const bool hasRecord = view.record != 0;
    ShowPanelPart(m_actionButton, hasRecord);
    ShowPanelPart(m_recordView, hasRecord);
    if (!hasRecord) return;
    if (m_recordView != nullptr) {
        m_recordView->SetRecordId(view.record);
        SetElementTooltipText(m_recordView, view.text);
        // The view takes the pointer so that its tooltip shows.
        m_recordView->SetMouseEnabled(true);
    }
    if (m_actionButton != nullptr) {
        m_actionButton->SetState(view.actionState);
        SetElementTooltipText(m_actionButton, view.text);
    }
}

bool ProgramTargetPanelServices::RecordViewInUse()
{
    // In use is read from the view's layout state, not from a flag kept here; without a view the
    // answer is false.
    return m_recordView != nullptr && m_recordView->GetState() == kPanelRecordInUse;
}

void ProgramTargetPanelServices::SetRequestTexts(const StringInfo& title, const StringInfo* detail)
{
    // The title is resolved here and handed on as a literal of its finished text. One that does
    // not resolve leaves the former title standing.
    if (m_title != nullptr && title.Resolve(false, false)) {
        StringInfo literal;
        literal.SetLiteral(title.GetText(false), false);
        m_title->SetTextContent(literal);
    }
    // The detail goes to the element as it is, without being resolved first. A null detail means
    // no change, not an empty text.
    if (m_detail != nullptr && detail != nullptr) m_detail->SetTextContent(*detail);
}

ProgramTargetPanelServices::RangeWatch& ProgramTargetPanelServices::WatchOf(UIMessageHandler& handler)
{
    // The handler's dynamic type picks the watch. Every handler that is not the record panel's
    // gets the request watch, so a third kind of handler would share it.
    return dynamic_cast<TargetRecordPanelHandler*>(&handler) != nullptr ? m_recordWatch : m_requestWatch;
}

void ProgramTargetPanelServices::WatchRange(UIMessageHandler& handler, InstanceID target)
{
    // The watch object owns the triggers while the handler itself, through its ECM_Game15 side,
    // hears the report. Cancelling therefore goes by the watch and not by the handler.
    ScheduleUseRangeCheck(&WatchOf(handler), dynamic_cast<ECM_Game15*>(&handler), target);
}

void ProgramTargetPanelServices::CancelRangeWatch(UIMessageHandler& handler)
{
    CancelTriggersFor(&WatchOf(handler));
}

std::uint32_t ProgramTargetPanelServices::ShowDialog(UIMessageHandler& handler, const PropertyCollection& properties)
{
    return ShowUIDialog(&handler, properties);
}

void ProgramTargetPanelServices::CloseDialog(std::uint32_t request)
{
    CloseUIDialog(request);
}

bool ProgramTargetPanelServices::ScriptRecordInfo(const EntityTarget& record)
{
    return InvokeScript_0A02_0013(record);
}

bool ProgramTargetPanelServices::ScriptRecordData(const EntityTarget& record, std::uint32_t& data)
{
    // The script answers with a signed integer. It starts at 0 and is copied out whether or not
    // the call succeeded, so callers must go by the returned flag.
    std::int32_t given = 0;
    const bool ran = InvokeScript_0A02_0014(record, given);
    data = static_cast<std::uint32_t>(given);
    return ran;
}

void ProgramTargetPanelServices::ScriptActOnRecord(const EntityTarget& record)
{
    InvokeScript_0A02_0015(record);
}

std::int32_t ProgramTargetPanelServices::ScriptRecordAmount(const EntityTarget& record)
{
    return static_cast<std::int32_t>(InvokeScript_0A02_0028(record));
}

EntityTarget ProgramTargetPanelServices::ScriptInteractionRecord(std::int32_t slot)
{
    return InvokeScript_0A02_0023(slot);
}

void ProgramTargetPanelServices::ScriptTargetAction(InstanceID target)
{
    InvokeScript_0A43_0018(target);
}

bool ProgramTargetPanelServices::ScriptRecordName(std::uint32_t record, StringInfo& out)
{
    // The output is overwritten even when the result is false; the result tells whether the name
    // resolves to text.
    out = InvokeScript_0194_0005(static_cast<std::int32_t>(record));
    return out.Resolve(false, false);
}

bool ProgramTargetPanelServices::ScriptRequestText(InstanceID target, std::uint32_t request, StringInfo& out)
{
    return InvokeScript_0107_001E(target, static_cast<std::int32_t>(request), out);
}

void ProgramTargetPanelServices::ScriptCarryOutRequest(InstanceID target, std::uint32_t request)
{
    InvokeScript_0107_001F(target, static_cast<std::int32_t>(request));
}

void ProgramTargetPanelServices::FireInteraction(InstanceID target, const EntityTarget& record)
{
    // The notice takes a pointer to a record that is not const, so it gets a local copy, which
    // lives only until this call returns.
    EntityTarget sent = record;
    ECM_Game25::SendNotice_100003C5(target, &sent);
}

bool ProgramTargetPanelServices::TargetName(InstanceID target, StringInfo& out)
{
    WorldEntity* entity = LivePanelEntity(target);
    PropertyValue value;
    // Evaluated left to right: the entity must be live and the property present and of the
    // StringInfo type before the output is written.
    return entity != nullptr && EntityProperties::Inq(entity, kPanelTargetName, value) &&
           value.GetType() == PropertyType::StringInfo && value.GetStringInfo(out);
}

std::uint32_t ProgramTargetPanelServices::PlayerConfirmSetting()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    // Stays 0 when there is no player or the player lacks the property.
    std::uint32_t setting = 0;
    if (player != nullptr && EntityProperties::Inq(player, kPanelConfirmSetting, value)) value.GetUInt(setting);
    return setting;
}
