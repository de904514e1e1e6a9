/*
 * Presents one offer at a time and lets the player accept or decline it. A notice opens the window
 * for an entity and a record, the scripts fill in the texts, and the accept button is worked out
 * again whenever the balance or the watched property changes. Accepting goes straight to the
 * scripts or first through a confirmation dialog whose answer comes back as a notice.
 * m_offerEntity marks an open offer: Open sets it and Close makes it invalid again.
 */
#include "game/client/ui/dialogs/offers/OfferWindow.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"
#include "game/client/ui/items/panels/RecordCountText.h"

namespace {

OfferWindowScripts g_defaultScripts;
// While null, Get falls back to g_defaultScripts. The pointer is not owned, so an object given to
// Set must outlive its use here; passing null brings the defaults back.
OfferWindowScripts* g_scripts = nullptr;

constexpr std::uint32_t kClick = 53;

} // namespace

bool OfferWindowScripts::FillRecord(std::uint32_t recordId, ScriptRecord1935& record)
{
    return InvokeScript_0786_0002(static_cast<std::int32_t>(recordId), record);
}

PropertyCollection OfferWindowScripts::Details(std::uint32_t recordId)
{
    return InvokeScript_0787_0006(static_cast<std::int32_t>(recordId));
}

std::uint32_t OfferWindowScripts::Objection(InstanceID entity, std::uint32_t recordId)
{
    return InvokeScript_0786_0017(entity, static_cast<std::int32_t>(recordId));
}

bool OfferWindowScripts::ReasonText(std::uint32_t reason, StringInfo& out)
{
    return InvokeScript_010C_000F(static_cast<std::int32_t>(reason), out);
}

bool OfferWindowScripts::WantsConfirmation()
{
    return InvokeScript_0C3D_001F();
}

void OfferWindowScripts::Accept(InstanceID entity, std::uint32_t recordId)
{
    InvokeScript_0786_0003(entity, static_cast<std::int32_t>(recordId));
}

std::uint32_t OfferWindowScripts::ShowDialog(UIMessageHandlerBase* owner, const PropertyCollection& description)
{
    return ShowUIDialog(owner, description);
}

void OfferWindowScripts::CloseDialog(std::uint32_t request)
{
    // Request 0 stands for no dialog, so callers can pass their stored request without testing it.
    if (request != 0) CloseUIDialog(request);
}

OfferWindowScripts& OfferWindowScripts::Get()
{
    return g_scripts != nullptr ? *g_scripts : g_defaultScripts;
}

void OfferWindowScripts::Set(OfferWindowScripts* scripts)
{
    g_scripts = scripts;
}

OfferWindow::OfferWindow(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        // Gives null both when the element is absent and when it is not of the asked class. The
        // dynamic_casts below pass that null on, so a layout lacking a part leaves its member
        // null, and the code using it tests for that.
        const auto find = [this](UIElementID id, std::uint32_t classNumber) {
            UIElement* element = m_window->FindDescendant(id);
            return element != nullptr ? element->IsA(classNumber) : nullptr;
        };
        m_accept = find(kAccept, 9);
        m_name = find(kName, 16);
        m_description = find(kDescription, 16);
        m_countLine = find(kCountLine, 16);
        m_cost = dynamic_cast<CurrencyCostElement*>(find(kCost, CurrencyCostElement::kClassId));
        m_itemView = dynamic_cast<RecordCountText*>(m_window->FindDescendant(kItemView));
        m_detail = dynamic_cast<AppearanceModelView*>(find(kDetail, kDetailClass));
    }
    SetState(false);
    ECM_Game87::Subscribe(ECM_Game87::kId_1000024D, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_10000442, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    UpdateAcceptButton();
    // A player already there is a login finished before the window was made.
    if (GetLocalPlayerEntity() != nullptr) RecvNotice_LoginFinished();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Offer window: built, %s, cost display %s, detail view %s\n",
                     m_window != nullptr ? "window found" : "no window", m_cost != nullptr ? "found" : "missing",
                     m_detail != nullptr ? "found" : "missing");
}

OfferWindow::~OfferWindow()
{
    SetState(false);
    CancelTriggersFor(&m_watch);
    if (m_window != nullptr) NotifyHost(m_window);
    // The listener is a raw pointer to this window, so it has to come off the player before the
    // window is gone.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveListener(player, kWatchedProperty, this);
    // Takes down a confirmation still waiting for its answer, since this window is the dialog's
    // owner.
    OfferWindowScripts::Get().CloseDialog(m_request);
}

void OfferWindow::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Reads the state back from the base class instead of using the argument, so the element
    // follows what IsShown() reports to the rest of the window.
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

int OfferWindow::HandleMessage(UIMessage& message)
{
    // Close and decline do the same thing, and no script is told of a refusal. Handled clicks
    // still go on to the base class.
    if (message.type == kClick) {
        if (message.targetId == kClose || message.targetId == kDecline) Close();
        else if (message.targetId == kAccept) Accept();
    }
    return UIMessageHandler::HandleMessage(message);
}

void OfferWindow::RecvNotice_1000024D(std::uint64_t entity, std::int32_t recordId, std::int32_t, bool)
{
    // A notice without an entity or a record is ignored and leaves an offer that is already open
    // untouched.
    if (entity == kInvalidEntityInstanceID || recordId == 0) return;
    // The earlier offer is closed first, so its range check and subscription end before Open sets
    // up new ones on the same m_watch.
    if (m_offerEntity != kInvalidEntityInstanceID) Close();
    Open(entity, static_cast<std::uint32_t>(recordId));
}

void OfferWindow::Open(InstanceID entity, std::uint32_t recordId)
{
    m_offerEntity = entity;
    m_recordId = recordId;
    if (m_itemView != nullptr) m_itemView->SetRecord(recordId);
    // Must come before RefreshTexts, because UpdateAcceptButton does nothing while the window is
    // hidden. The entity and record id are set even earlier, as the detail and objection scripts
    // are asked with them.
    SetState(true);
    // Emptied first so that nothing of the previous offer remains in fields the script does not
    // fill.
    m_record.Reset();
    OfferWindowScripts::Get().FillRecord(recordId, m_record);
    RefreshTexts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Offer window: open for record 0x%08X from 0x%016llX, cost %u, accept %s\n", recordId,
                     static_cast<unsigned long long>(entity), Cost(), m_acceptEnabled ? "enabled" : "disabled");
    // The proximity watch reports through notice 0x100001A0, which closes for the offering object.
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    ScheduleUseRangeCheck(&m_watch, this, entity);
}

void OfferWindow::Close()
{
    // Undoes what Open set up. The balance is left alone, since it belongs to the player and not
    // to the offer, and the next Open needs it.
    SetState(false);
    CancelTriggersFor(&m_watch);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    if (m_itemView != nullptr) m_itemView->ClearRecord();
    m_offerEntity = kInvalidEntityInstanceID;
    m_recordId = 0;
}

void OfferWindow::RefreshTexts()
{
    SetElementText(m_name, m_record.name);
    SetElementText(m_description, m_record.text2);
    StringInfo count;
    count.SetTokenAndTable(kCountToken, kTextTable);
    // The count line is a single template text that takes both the record's third text and the
    // number as variables.
    count.SetVariableStringInfo(kCountTextVariable, m_record.text3);
    count.SetIntVariable(kCountVariable, static_cast<std::int64_t>(Count()));
    SetElementText(m_countLine, count);
    if (m_cost != nullptr) m_cost->SetAmount(Cost());
    RefreshDetails();
    UpdateAcceptButton();
}

void OfferWindow::RefreshDetails()
{
    if (m_detail == nullptr) return;
    m_detail->Clear();
    // Asked anew for the current record id, so m_recordId must already be the one to show.
    const PropertyCollection details = OfferWindowScripts::Get().Details(m_recordId);
    m_detail->ShowData(kInvalidEntityInstanceID, DetailValue(), details, PropertyCollection{});
}

void OfferWindow::UpdateAcceptButton()
{
    // Changes that arrive while hidden are not worked out here; a new balance is only stored, and
    // Open brings the button up to date through RefreshTexts.
    if (!IsShown()) return;
    OfferWindowScripts& scripts = OfferWindowScripts::Get();
    StringInfo reasons;
    // Each obstacle adds one to the count and its text to the reasons, and the button is enabled
    // only at zero. With balance 50, cost 80 and an objection that has no text of its own, the
    // count is 2 and the reasons are the shortage text joined with the general objection.
    int count = 0;
    const auto add = [&reasons, &count](const StringInfo& text) {
        ++count;
        // A separate result is needed because reasons is also an input of the join.
        StringInfo joined;
        display_texts::JoinTwoTexts(reasons, text, joined);
        reasons = joined;
    };
    // A balance equal to the cost is enough: 80 against 80 adds no reason.
    if (m_balance < Cost()) {
        StringInfo shortText;
        shortText.SetTokenAndTable(kShortToken, kTextTable);
        add(shortText);
    }
    // General text for two cases: an objection for which the scripts give no text, and no local
    // player to ask about.
    StringInfo objection;
    objection.SetTokenAndTable(kObjectionToken, kTextTable);
    if (GetLocalPlayerEntity() != nullptr) {
        const std::uint32_t reason = scripts.Objection(m_offerEntity, m_recordId);
        if (reason != 0) {
            StringInfo text;
            add(scripts.ReasonText(reason, text) ? text : objection);
        }
    } else {
        add(objection);
    }
    m_reasons = reasons;
    m_acceptEnabled = count == 0;
    // Called with an empty text too when nothing stands in the way, so reasons set earlier do not
    // linger.
    if (m_accept != nullptr) SetElementDisabledReason(m_accept, reasons);
}

void OfferWindow::Accept()
{
    // Same comparison as for the button, repeated here so that a click does not depend on the
    // button's state.
    if (m_balance < Cost()) return;
    OfferWindowScripts& scripts = OfferWindowScripts::Get();
    if (!scripts.WantsConfirmation()) {
        AcceptNow();
        return;
    }
    PropertyCollection description;
    description.SetEnum(0x517, 2);
    StringInfo question;
    question.SetTokenAndTable(kConfirmToken, kConfirmTable);
    description.SetStringInfo(0x472, question);
    description.SetBool(0x11C, true);
    // The offer stays open while the dialog waits; the stored request is what ties the later
    // answer to it.
    m_request = scripts.ShowDialog(this, description);
}

void OfferWindow::AcceptNow()
{
    // The script must be called before Close, which resets the entity and record id passed here.
    OfferWindowScripts::Get().Accept(m_offerEntity, m_recordId);
    Close();
}

void OfferWindow::OnDialogAnswered(std::uint32_t request, bool accepted)
{
    // m_request is 0 when no answer is awaited, so request 0 is refused outright; otherwise it
    // would match.
    if (request == 0 || request != m_request) return;
    // Cleared before acting, so a repeated answer to the same request is ignored. After a refusal
    // the offer window stays open.
    m_request = 0;
    if (accepted) AcceptNow();
}

void OfferWindow::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool result = IsUIDialogAccepted(properties);
    OnDialogAnswered(request, result != 0);
}

void OfferWindow::RecvNotice_LoginFinished()
{
    // Does nothing without a player entity; the constructor calls this as well when the player is
    // already there.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::AddListener(player, kWatchedProperty, this, false);
}

void OfferWindow::RecvNotice_10000442(std::int32_t value, std::int32_t)
{
    m_balance = static_cast<std::uint32_t>(value);
    UpdateAcceptButton();
}

void OfferWindow::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() == kWatchedProperty) UpdateAcceptButton();
}

void OfferWindow::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr || !IsShown()) return;
    // Element id 0 closes the window whatever its own id is; another id has to be this window's.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == m_window->GetElementID()) Close();
}

void OfferWindow::RecvNotice_100001A0(std::uint64_t entity)
{
    // With no offer open, m_offerEntity holds the invalid id, so that is tested first to keep a
    // notice carrying the same id from matching.
    if (m_offerEntity == kInvalidEntityInstanceID || entity != m_offerEntity) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Offer window: closed, the player left 0x%016llX\n",
                     static_cast<unsigned long long>(entity));
    Close();
}
