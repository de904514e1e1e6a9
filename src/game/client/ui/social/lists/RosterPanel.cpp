#include "game/client/ui/social/lists/RosterPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/shared/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kMsgButton = 53;
constexpr std::uint32_t kNoSelectionToken = 0xCA236F2, kLeaveAsLeaderToken = 0x8C5B9E, kLeaveToken = 0x4408CC4;
constexpr PropertyID kEditableA = 0x2F7, kEditableB = 0x697;
constexpr StateID kEditableLook = 0x100000CF, kReadOnlyLook = 11;
constexpr std::uint32_t kLevelToken = 0x88FD3CC, kPageToken = 0x16E1494, kPageIndexVariable = 0x8A76A74,
                        kPageCountVariable = 0x59485C;
constexpr UIElementID kColumnHeaders[] = {roster_columns::kClass, roster_columns::kLevel, roster_columns::kRank,
                                          roster_columns::kName,  roster_columns::kText,  roster_columns::kDate,
                                          roster_columns::kOffline};
// The header each column mode shows; the other two stay hidden.
constexpr UIElementID kModeHeaders[] = {roster_columns::kText, 0x1000119F, roster_columns::kDate};

RosterPanel* g_current = nullptr;

StringInfo Token(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kRosterTextTable);
    return text;
}

// Shows nothing (an unset text would show the string table's error).
StringInfo NoText()
{
    StringInfo text;
    text.SetLiteral(RefWString(u""), false);
    return text;
}

} // namespace

RosterPanel::RosterPanel(UIMessageHandlerBase* host, UIElement* hostElement)
    : UIMessageHandler(host), m_host(hostElement)
{
    if (m_host != nullptr) {
        if (UIElement* list = m_host->FindDescendant(kListBox))
            m_listBox = static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
        std::int32_t pageSize = 0;
        if (m_listBox != nullptr && m_listBox->GetIntProperty(kPageSizeProperty, pageSize) && pageSize > 0)
            m_list = RosterList(static_cast<std::uint32_t>(pageSize));
        m_filterBox = m_host->FindDescendant(kFilterBox);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    }
    if (g_current == nullptr) g_current = this;
}

RosterPanel::~RosterPanel()
{
    CancelTriggersFor(this);
    DetachAll();
    ReleaseRows();
    for (UIElement* row : m_spareRows) row->DestroyLater();
    m_spareRows.clear();
    if (g_current == this) g_current = nullptr;
}

RosterPanel* RosterPanel::Current()
{
    return g_current;
}

UIElement* RosterPanel::Find(UIElementID id) const
{
    return m_host != nullptr ? m_host->FindDescendant(id) : nullptr;
}

// --- Notices --------------------------------------------------------------------------------------

void RosterPanel::RecvNotice_1000004D(std::int32_t window, std::int32_t)
{
    if ((window == 0 || static_cast<UIElementID>(window) == kPageElement) && IsShown()) SetState(false);
}

void RosterPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The window may pass the session's start on more than once; the first time counts. No
    // organisation shows until the roster arrives.
    if (AttachTo(AsNoticeEntity(player)) && !m_hasOrganisation) ShowNoOrganisation();
}

bool RosterPanel::AttachTo(Entity* source)
{
    if (source == nullptr || source == m_source) return false;
    m_source = source;
    for (std::uint32_t id : {kId_10000064, kId_100001C5, kId_10000204, kId_10000035, kId_10000132, kId_100000D2,
                             kId_10000080, kId_10000007, kId_100000AD})
        ECM_Game49::SubscribeToSource(source, id, this);
    // The timer's callback takes no argument and refreshes the current panel.
    if (g_current == this) ScheduleRefresh();
    return true;
}

void RosterPanel::RecvNotice_100000AD(Entity*, std::uint64_t member, std::int32_t offlineTime)
{
    if (m_list.SetOfflineTime(member, offlineTime)) Redisplay();
}

void RosterPanel::RecvNotice_10000007(Entity*, std::uint64_t member, NoticeObject* name)
{
    if (name != nullptr && m_list.SetName(member, *static_cast<const StringInfo*>(name))) Redisplay();
}

void RosterPanel::RecvNotice_10000080(Entity*, std::uint64_t member)
{
    if (m_list.Remove(member)) Redisplay();
}

void RosterPanel::RecvNotice_100000D2(Entity*, NoticeObject* member)
{
    if (member == nullptr) return;
    m_list.Upsert(*static_cast<const SocialGroupMember*>(member));
    Redisplay();
}

void RosterPanel::RecvNotice_10000132(Entity*, NoticeObject* message)
{
    if (message == nullptr) return;
    m_message = *static_cast<const StringInfo*>(message);
    ShowMessage();
}

void RosterPanel::RecvNotice_10000204(Entity*, NoticeObject* name)
{
    if (name != nullptr) SetElementText(Find(kNameLabel), *static_cast<const StringInfo*>(name));
}

void RosterPanel::RecvNotice_10000064(Entity*, NoticeObject* object)
{
    if (object == nullptr) return;
    const auto& organisation = *static_cast<const SocialGroupRecord*>(object);
    m_hasOrganisation = true;
    SetElementVisible(Find(kNoOrganisationText), false);
    for (UIElementID id : kOrganisationParts) SetElementVisible(Find(id), true);
    SetElementVisible(Find(kModeHeaders[m_columnMode - 1]), true);
    for (UIElementID id : kFlagClearParts) SetElementVisible(Find(id), !organisation.flags[0]);
    SetElementText(Find(kNameLabel), organisation.name);
    m_message = organisation.text2;
    ShowMessage();
    ApplyFilter();
    m_list.Arrive(organisation);
    Redisplay();
}

void RosterPanel::ShowNoOrganisation()
{
    m_hasOrganisation = false;
    SetElementVisible(Find(kNoOrganisationText), true);
    for (UIElementID id : kOrganisationParts) SetElementVisible(Find(id), false);
    for (UIElementID id : kFlagClearParts) SetElementVisible(Find(id), false);
    SetElementText(Find(kNameLabel), NoText());
    SetElementText(Find(kMessageBox), NoText());
    m_message = NoText();
    m_secondMark = kInvalidEntityInstanceID;
    m_list.Clear();
    Redisplay();
    LogState();
}

// --- Messages -------------------------------------------------------------------------------------

int RosterPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kMsgButton) {
        const UIElementID target = message.targetId;
        if (OnActionButton(target)) {
        } else if (std::find(std::begin(kColumnHeaders), std::end(kColumnHeaders), target) != std::end(kColumnHeaders)) {
            m_list.ClickColumn(target);
            // The clicked header shows as the chosen one.
            for (UIElementID header : kColumnHeaders)
                if (UIElement* element = Find(header)) element->SetBoolProperty(0x42A, header == target);
            Redisplay();
        } else if (target == kColumnModeButton) {
            m_columnMode = m_columnMode % 3 + 1;
            for (std::uint32_t mode = 1; mode <= 3; ++mode)
                SetElementVisible(Find(kModeHeaders[mode - 1]), mode == m_columnMode);
        } else if (target == kFilterBox) {
            ApplyFilter();
            Redisplay();
        } else if (target == kNextPage) {
            if (m_list.NextPage()) Redisplay();
        } else if (target == kPreviousPage) {
            if (m_list.PreviousPage()) Redisplay();
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

InstanceID RosterPanel::GetSelectedMember() const
{
    for (const Row& row : m_rows)
        if (IsElementSelected(row.element)) return row.member;
    return kInvalidEntityInstanceID;
}

// The buttons that end in a script call with the selected member, or tell the player to pick
// one first; the dialogs behind the other buttons are not made here yet.
bool RosterPanel::OnActionButton(UIElementID button)
{
    bool (*call)(const WorldEntity*, std::uint64_t) = nullptr;
    if (button == kPromoteButton) call = &InvokeEntityScript_016C_000B;
    else if (button == kRaiseButton) call = &InvokeEntityScript_016C_0009;
    else if (button == kLowerButton) call = &InvokeEntityScript_016C_000A;
    if (call == nullptr && button != kSendMessageButton) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return true;
    if (button == kSendMessageButton) {
        UIElement* box = Find(kMessageBox);
        auto* text = box != nullptr ? static_cast<UIElement_Text*>(box->IsA(UIElement_Text::kClassNumber)) : nullptr;
        if (text != nullptr) InvokeEntityScript_016C_0005(player, text->GetText());
        return true;
    }
    const InstanceID member = GetSelectedMember();
    if (member != kInvalidEntityInstanceID) call(player, member);
    else InvokeEntityTextCallback(player, Token(kNoSelectionToken), 1);
    return true;
}

// What the local player's own rank lets it do shows as the buttons it may press.
void RosterPanel::ApplyPermissions()
{
    WorldEntity* player = GetLocalPlayerEntity();
    const SocialGroupMember* self = player != nullptr ? m_list.Find(player->instanceID) : nullptr;
    if (self == nullptr) return;
    const auto show = [this](UIElementID id, bool shown) { SetElementVisible(Find(id), shown); };
    show(kRemoveSelfButton, self->HasPermissions(kMayPromote));
    show(kPromoteButton, self->HasPermissions(kMayPromote));
    const bool editable = self->HasPermissions(kMayEditMessage);
    if (UIElement* box = Find(kMessageBox)) {
        box->SetBoolProperty(kEditableA, editable);
        box->SetBoolProperty(kEditableB, editable);
        box->SetState(editable ? kEditableLook : kReadOnlyLook);
    }
    show(kSendMessageButton, editable);
    show(kMessageEditParts, editable);
    show(kInviteButton, self->HasPermissions(kMayInvite));
    show(kRaiseButton, self->HasPermissions(kMayRaise));
    show(kLowerButton, self->HasPermissions(kMayLower));
    show(kDismissButton, self->HasPermissions(kMayDismiss));
    SetElementText(Find(kLeaveButton), Token(self->HasPermissions(kMayLeaveAsLeader) ? kLeaveAsLeaderToken : kLeaveToken));
    show(kSpecialButton, InvokeEntityScript_016C_015F(player));
}

void RosterPanel::ApplyFilter()
{
    m_list.SetHideOffline(m_filterBox != nullptr && m_filterBox->GetState() == kFilterOn);
}

// --- The page -------------------------------------------------------------------------------------

void RosterPanel::ReleaseRows()
{
    for (Row& row : m_rows) {
        if (m_listBox != nullptr) m_listBox->RemoveItem(row.element);
        m_spareRows.push_back(row.element);
    }
    m_rows.clear();
}

void RosterPanel::Redisplay()
{
    const InstanceID selected = GetSelectedMember();
    ReleaseRows();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    if (m_listBox != nullptr) {
        for (InstanceID id : m_list.CurrentPage()) {
            const SocialGroupMember* member = m_list.Find(id);
            if (member == nullptr) continue;
            UIElement* element = nullptr;
            if (!m_spareRows.empty()) {
                element = m_spareRows.back();
                m_spareRows.pop_back();
            } else {
                element = CreateUIElementFromMappedLayout(nullptr, kRowLayoutKey, kRow);
            }
            if (element == nullptr) break; // no row layout: the page stays empty
            m_listBox->AppendItem(element);
            Row row{element, id, 0};
            FillRow(row, *member, now);
            if (id == selected) SetElementSelected(element);
            m_rows.push_back(row);
        }
        m_listBox->Layout();
    }
    UpdatePageControls();
    ApplyPermissions();
}

void RosterPanel::FillRow(Row& row, const SocialGroupMember& member, std::int64_t now)
{
    SetChildText(row.element, kRowName, member.name);
    StringInfo level = Token(kLevelToken);
    level.SetIntVariable(NameHash("LEVEL"), static_cast<std::int32_t>(roster_fields::Level(member)));
    SetChildText(row.element, kRowLevel, level);
    const std::int32_t offline = roster_fields::OfflineTime(member);
    row.wentOffline = offline > 0 ? now - offline : 0;
    StringInfo lastSeen;
    StringInfoTargetAdapter target(lastSeen);
    MakeRosterLastSeenText(offline, roster_fields::Away(member), target);
    SetChildText(row.element, kRowLastSeen, lastSeen);
}

void RosterPanel::UpdatePageControls()
{
    SetChildElementDisabled(m_host, kNextPage, !m_list.HasNextPage());
    SetChildElementDisabled(m_host, kPreviousPage, !m_list.HasPreviousPage());
    StringInfo label = NoText();
    if (m_list.PageCount() > 1) {
        label = Token(kPageToken);
        label.SetIntVariable(kPageIndexVariable, static_cast<std::int32_t>(m_list.PageIndex() + 1));
        label.SetIntVariable(kPageCountVariable, static_cast<std::int32_t>(m_list.PageCount()));
    }
    SetElementText(Find(kPageLabel), label);
}

void RosterPanel::ShowMessage()
{
    SetElementText(Find(kMessageBox), m_message);
}

// --- The once-a-minute refresh --------------------------------------------------------------------

void RosterPanel::ScheduleRefresh()
{
    CancelTriggersFor(this);
    ScheduleCallback(this, &RosterPanel::OnRefreshTimer, kRefreshSeconds);
}

bool RosterPanel::OnRefreshTimer(void*)
{
    if (g_current == nullptr) return false;
    g_current->RefreshLastSeen(static_cast<std::int64_t>(std::time(nullptr)));
    g_current->ScheduleRefresh();
    return true;
}

void RosterPanel::RefreshLastSeen(std::int64_t now)
{
    for (const Row& row : m_rows) {
        const SocialGroupMember* member = m_list.Find(row.member);
        StringInfo lastSeen;
        StringInfoTargetAdapter target(lastSeen);
        MakeRosterLastSeenText(RosterOfflineSecondsAt(row.wentOffline, now), member != nullptr && roster_fields::Away(*member),
                               target);
        SetChildText(row.element, kRowLastSeen, lastSeen);
    }
}

std::string RosterPanel::Describe() const
{
    char line[128];
    std::snprintf(line, sizeof line, "Roster panel: %zu members, %s", m_list.MemberCount(),
                  m_hasOrganisation ? "organisation shown" : "empty state shown");
    return line;
}

void RosterPanel::LogState() const
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s\n", Describe().c_str());
}

// --- The member-name services ---------------------------------------------------------------------

bool LookupRosterMemberName(InstanceID member, std::u16string& out)
{
    if (g_current == nullptr) return false;
    const SocialGroupMember* found = g_current->GetList().Find(member);
    if (found == nullptr) return false;
    out.assign(found->name.GetText().GetView());
    return true;
}

void EnumerateRosterMemberNames(std::vector<std::u16string>& sorted)
{
    if (g_current == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    const InstanceID self = player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
    for (std::u16string& name : g_current->GetList().NamesExcept(self)) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), name);
        if (at == sorted.end() || *at != name) sorted.insert(at, std::move(name));
    }
}
