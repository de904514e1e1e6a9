#include "game/client/ui/requests/mask/RequestStatusPanel.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/requests/finder/RecordListGrouping.h"
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "game/client/ui/requests/mask/RecordSlotDisplay.h"

namespace {

constexpr PropertyID kDialogKind = 0x517, kDialogText = 0x472, kDialogModal = 0x11C;
constexpr std::uint64_t kProposalSound = 113;

CountdownTextElement* CountdownIn(const UIElement* root, UIElementID id)
{
    return static_cast<CountdownTextElement*>(requestui::FindDescendantAs(root, id, CountdownTextElement::kClassId));
}

void StartCountdownUntil(CountdownTextElement* countdown, double end)
{
    if (countdown == nullptr) return;
    const double left = end - Clock::ReadyFrameTime();
    if (left > 0.0) countdown->StartWithDuration(static_cast<float>(left));
}

} // namespace

RequestStatusPanel::RequestStatusPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    if (GetLocalPlayerEntity() != nullptr)
        Attach();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void RequestStatusPanel::SetModeMenuHandler(UIMessageHandler* handler)
{
    SetDialogHost(handler);
}

RequestStatusPanel::~RequestStatusPanel()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Detach();
}

void RequestStatusPanel::Attach()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || player->instanceID == m_player) return;
    Detach();
    m_player = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_1000009A, this);
    for (std::uint32_t id : {ECM_Game45::kId_10000433, ECM_Game45::kId_1000043B, ECM_Game45::kId_1000043A,
                             ECM_Game45::kId_10000446})
        ECM_Game45::SubscribeToSource(source, id, this);
    // Global: it stays subscribed until the Listener part detaches.
    if (!m_recordSubscribed) m_recordSubscribed = ECM_Game43::Subscribe(ECM_Game43::kId_10000102, this);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000125, this);
    for (PropertyID id : kWatched) EntityProperties::AddListener(player, id, this, false);
}

void RequestStatusPanel::RecvNotice_10000125(Entity*)
{
    LogNoticeHeard("RequestStatusPanel", *this, "the player's event ends");
    UpdateButtonState();
}

void RequestStatusPanel::Detach()
{
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    ECM_Game02::Unsubscribe(ECM_Game02::kId_1000009A, this);
    if (m_player == kInvalidEntityInstanceID) return;
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) {
        if (Listener* self = dynamic_cast<Listener*>(this)) self->StopListening(AsNoticeEntity(player));
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
        EntityProperties::RemoveAllListeners(player, this);
    }
    m_player = kInvalidEntityInstanceID;
}

void RequestStatusPanel::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Attach();
    if (m_choice != nullptr) m_choice->Refresh();
}

void RequestStatusPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_player);
    if (player != nullptr && source == AsNoticeEntity(player)) Detach();
}

void RequestStatusPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_members = requestui::FindDescendantOf<UIElement_ListBox>(this, kMemberList);
    m_icons.clear();
    PropertyValue list(kIconList);
    if (m_members != nullptr && m_members->GetProperty(kIconList, list))
        requestui::ReadMaskPairs(list, kIconId, kChosenMask, m_icons);
    m_choice = static_cast<MaskChoicePanel*>(requestui::FindDescendantAs(this, kChoicePanel, MaskChoicePanel::kClassId));
}

std::int32_t RequestStatusPanel::RequestState() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value(kRequestState);
    std::uint32_t state = 0;
    if (player == nullptr || !EntityProperties::Inq(player, kRequestState, value) || !value.GetEnum(state)) return 0;
    return static_cast<std::int32_t>(state);
}

void RequestStatusPanel::OnValue(const PropertyValue& value)
{
    if (value.GetPropertyID() != kRequestState) {
        UpdateButtonState();
        return;
    }
    m_sent = false;
    UpdateButtonState();
    UpdateCountdown();
    UpdateMembers();
    UpdateChoiceState();
    UpdateTimerBox();
}

void RequestStatusPanel::RecvNotice_10000102(NoticeObject* record)
{
    if (!requestui::RequestAnswersRecord(record)) return;
    const bool wasSent = m_sent;
    m_sent = false;
    UpdateButtonState();
    requestui::LogRecordTaken("RequestStatusPanel", GetElementID(), record, wasSent, FindDescendant(kAnswerButton));
}

int RequestStatusPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickedMessage) {
        if (m_choice != nullptr && message.target != nullptr && message.target->IsDescendantOf(m_choice)) {
            UpdateButtonState();
        } else if (message.targetId == kAnswerButton) {
            if (UIElement* box = requestui::FindDescendantAs(this, kCountdownBox, 14)) box->SetState(requestui::kStateGreyed);
            if (m_choice != nullptr && InvokeScript_0C3D_0004(static_cast<std::int32_t>(m_choice->GetChosenMask()))) {
                m_sent = true;
                UpdateButtonState();
            }
        } else if (message.targetId == kLeaveButton) {
            ConfirmLeave();
        }
    }
    return UIElement::HandleMessage(message);
}

void RequestStatusPanel::UpdateButtonState()
{
    StringInfo reason;
    if (m_sent) {
        reason = requestui::ReasonText(kSentReason);
    } else if (m_choice != nullptr) {
        if (RequestState() == 5 && m_choice->GetChosenMask() == 0) reason = requestui::ReasonText(kNoChoiceReason);
        StringInfo scripted;
        if (!InvokeScript_0C3D_0010(scripted)) {
            StringInfo joined;
            display_texts::JoinTextsA(scripted, reason, joined);
            reason = joined;
        }
    } else {
        return;
    }
    SetElementDisabledReason(FindDescendant(kAnswerButton), reason);
}

void RequestStatusPanel::UpdateCountdown()
{
    UIElement* box = requestui::FindDescendantAs(this, kCountdownBox, 14);
    if (box == nullptr) return;
    CountdownTextElement* countdown = CountdownIn(box, kCountdown);
    const std::int32_t state = RequestState();
    if (state == 1) {
        box->SetState(requestui::kStateNormal);
        StartCountdownUntil(countdown, static_cast<double>(InvokeScript_0BD6_0008(kCountdownSetting)));
        box->SetBoolProperty(kBoxFlag, false);
    } else if (state != 3) {
        box->SetBoolProperty(kBoxFlag, true);
        if (countdown != nullptr) countdown->Reset();
    }
}

void RequestStatusPanel::UpdateTimerBox()
{
    UIElement* box = FindDescendant(kTimerBox);
    if (box == nullptr) return;
    const std::int32_t state = RequestState();
    if (state != 2 && state != 7) {
        box->SetVisible(false);
        return;
    }
    box->SetVisible(true);
    std::int32_t end = 0;
    InvokeScript_0C3D_0016(end);
    UIElement* row = box->FindDescendant(kTimerRow);
    if (row == nullptr) return;
    row->SetVisible(end != 0);
    if (end != 0) StartCountdownUntil(CountdownIn(row, kTimer), static_cast<double>(end));
}

void RequestStatusPanel::UpdateChoiceState()
{
    if (m_choice == nullptr) return;
    const std::int32_t state = RequestState();
    if (state == 3) return;
    m_choice->SetState(state == 5 ? kChoiceOpen : kChoiceClosed);
    requestui::SetFlagsProperty(m_choice, kChosenMask, 0);
    if (state == 2 || state == 5 || state == 6 || state == 7) m_choice->Refresh();
}

void RequestStatusPanel::ClearMembers()
{
    if (m_members != nullptr) m_members->ClearItems();
    m_memberRows.clear();
    m_openRows.clear();
}

UIElement* RequestStatusPanel::AddMemberRow(UIElementID rowId, const StringInfo& name, std::uint32_t mask, bool first)
{
    if (m_members == nullptr) return nullptr;
    UIElement* row = GetRecordGroupingTexts().makeRow(rowId);
    if (row == nullptr) return nullptr;
    if (UIElement* label = row->FindDescendant(kMemberName)) SetElementText(label, name);
    row->SetState(kMemberWaiting);
    const bool added = first ? m_members->InsertItemAt(row, 0) : m_members->AppendItem(row);
    if (!added) {
        row->DestroyLater();
        return nullptr;
    }
    for (const auto& [iconMask, iconId] : m_icons)
        if (iconMask == mask && mask != 0) {
            if (UIElement* holder = row->FindDescendant(kIconHolder))
                if (UIElement* icon = GetRecordGroupingTexts().makeRow(iconId)) icon->SetParent(holder);
            break;
        }
    return row;
}

void RequestStatusPanel::UpdateMembers()
{
    if (m_members == nullptr) return;
    const std::int32_t state = RequestState();
    if (state == 1 || state == 3 || state == 6) return;
    if (state != 5) {
        m_members->SetVisible(false);
        return;
    }
    ClearMembers();
    m_members->SetVisible(true);
    WorldEntity* player = GetLocalPlayerEntity();
    ScriptQueryResult group;
    if (player == nullptr || !InvokeScript_019D_0055(player, group)) return;
    for (auto it = group.Begin(); it != group.End(); ++it)
        if (UIElement* row = AddMemberRow(kOwnMemberRow, it->value.name, 0, it->key == player->instanceID))
            m_memberRows[it->key] = row;
}

void RequestStatusPanel::ShowProposal(WorldEntity* source, const std::map<InstanceID, std::uint32_t>& masks,
                                      const std::vector<std::uint32_t>& openMasks)
{
    if (m_members == nullptr || m_choice == nullptr || source == nullptr) return;
    ClearMembers();
    m_members->SetVisible(true);
    const auto own = masks.find(source->instanceID);
    const std::uint32_t sourceMask = own != masks.end() ? own->second : 0;
    requestui::SetFlagsProperty(m_choice, kChosenMask, sourceMask);
    m_choice->SetState(kChoiceProposal);
    m_choice->Refresh();
    StringInfo sourceName;
    GetEntityName(sourceName, source);
    if (UIElement* row = AddMemberRow(kProposedRow, sourceName, sourceMask, false))
        m_memberRows[source->instanceID] = row;
    ScriptQueryResult group;
    if (InvokeScript_019D_0055(source, group))
        for (auto it = group.Begin(); it != group.End(); ++it) {
            if (it->key == source->instanceID) continue;
            const auto mask = masks.find(it->key);
            if (UIElement* row = AddMemberRow(kProposedRow, it->value.name, mask != masks.end() ? mask->second : 0, false))
                m_memberRows[it->key] = row;
        }
    for (std::uint32_t mask : openMasks)
        if (UIElement* row = AddMemberRow(kOpenPlaceRow, StringInfo(), mask, false)) {
            requestui::SetFlagsProperty(row, kChosenMask, mask);
            m_openRows.push_back(row);
        }
    PlayKeyedUISound(kProposalSound);
}

UIElement* RequestStatusPanel::MemberRow(InstanceID member) const
{
    const auto it = m_memberRows.find(member);
    return it != m_memberRows.end() ? it->second : nullptr;
}

void RequestStatusPanel::RecvNotice_10000433(Entity*, std::uint64_t member)
{
    UIElement* row = MemberRow(member);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RequestStatusPanel 0x%08X: member 0x%016llX answered, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(member),
                     row != nullptr ? "its row marked" : "no row of it");
    if (row != nullptr) row->SetState(kMemberAnswered);
}

void RequestStatusPanel::RecvNotice_1000043B(Entity*, std::uint64_t member, std::int32_t mask)
{
    UIElement* row = MemberRow(member);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RequestStatusPanel 0x%08X: member 0x%016llX chose mask 0x%08X, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(member),
                     static_cast<unsigned>(mask), row != nullptr ? "its row marked" : "no row of it");
    if (row != nullptr) row->SetState(kMemberAnswered);
    if (member != kInvalidEntityInstanceID) return;
    for (UIElement* row : m_openRows) {
        std::uint32_t rowMask = 0;
        if (row->GetState() == kMemberWaiting && requestui::GetFlagsProperty(row, kChosenMask, rowMask) &&
            rowMask == static_cast<std::uint32_t>(mask)) {
            row->SetState(kMemberAnswered);
            return;
        }
    }
}

void RequestStatusPanel::RecvNotice_1000043A(Entity* source, NoticeRecord* masks, NoticeObjectList* openMasks)
{
    std::map<InstanceID, std::uint32_t> byMember;
    if (const auto* map = reinterpret_cast<const IdKeyWordMap*>(masks))
        for (auto it = map->Begin(); it != map->End(); ++it) byMember[it->key] = it->value;
    std::vector<std::uint32_t> open;
    if (const auto* words = reinterpret_cast<const Buffer<std::uint32_t>*>(openMasks))
        for (std::uint32_t i = 0; i < words->Count(); ++i) open.push_back((*words)[i]);
    WorldEntity* proposer = FromNoticeEntity(source);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RequestStatusPanel 0x%08X: a proposal of %zu members' masks and %zu open places, %s\n",
                     static_cast<unsigned>(GetElementID()), byMember.size(), open.size(),
                     m_members != nullptr && m_choice != nullptr && proposer != nullptr ? "shown" : "not shown");
    ShowProposal(proposer, byMember, open);
}

void RequestStatusPanel::RecvNotice_10000446(Entity*, std::int32_t record)
{
    if (UIElement* display = requestui::FindDescendantAs(this, kSlotDisplay, RecordSlotDisplay::kClassId))
        static_cast<RecordSlotDisplay*>(display)->Show(static_cast<DID>(record), 0, 0);
}

void RequestStatusPanel::Leave()
{
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kLeaveElement), 0);
    InvokeScript_0C3D_0003();
}

void RequestStatusPanel::ConfirmLeave()
{
    const std::int32_t state = RequestState();
    const bool asks = GetLocalPlayerEntity() != nullptr && (state == 1 || state == 2 || state == 3 || state == 7);
    if (!asks) {
        Leave();
        return;
    }
    if (m_dialogHost == nullptr) return;
    PropertyCollection request;
    PropertyValue kind(kDialogKind), text(kDialogText), modal(kDialogModal);
    kind.SetEnum(2);
    text.SetStringInfo(requestui::ReasonText(kLeaveQuestion));
    modal.SetBool(true);
    request.Set(kind);
    request.Set(text);
    request.Set(modal);
    m_dialog.Show(m_dialogHost, request);
}

void RequestStatusPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    if (!m_dialog.TakeAnswer(request)) return;
    if (confirmed != 0) Leave();
}
