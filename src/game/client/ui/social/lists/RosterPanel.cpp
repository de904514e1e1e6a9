/*
 * Shows the organisation's roster page by page and keeps it in step with the notices of the local
 * player's entity. Login attaches the panel to that entity; the roster notice then fills m_list,
 * and later member notices edit the list before Redisplay rebuilds the page from it. Row elements
 * move between m_rows and a spare pool and are not remade for each page. Clicks arrive through
 * HandleMessage and change the list's sort, filter or page, or the column mode. A timer recounts
 * the last-seen texts between redisplays, acting on the one panel that g_current names, which the
 * member-name services at the end read as well.
 */
#include "game/client/ui/social/lists/RosterPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/log/LogSystem.h"
#include "core/util/DateTexts.h"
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
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"
#include "game/client/ui/social/lists/SocialListRows.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace {

constexpr std::uint32_t kMsgButton = 53, kMsgRowMenu = 43, kMsgMenuCommand = 56, kMsgRowClick = 50, kRowClickKind = 51,
                        kMsgTextCommand = 63, kEnterCommand = 162;
// One table serves both adding and removing the listeners, so a property added here is also
// released in the destructor.
constexpr PropertyID kWatchedProperties[] = {RosterPanel::kNoOrganisationProperty, RosterPanel::kRankTableProperty,
                                             RosterPanel::kLocalRankProperty, RosterPanel::kTextLookProperty};
// The images of the rank icon and the status icon (keys of map 15), drawn in mode 4.
constexpr std::uint32_t kImageMap = 15, kImageDrawMode = 4, kFirstMarkImage = 0x1000000D, kSecondMarkImage = 0x10000019,
                        kRankKind3Image = 0x10000024, kRankKind2Image = 0x10000025;
// Indexed by the online values 0 to 3 of RosterStatus. The offline value 4 lies past the end, so
// FillRow tests for it before it looks here.
constexpr std::uint32_t kStatusImages[] = {0x10000006, 0x10000015, 0x10000018, 0x1000000E};
constexpr std::uint32_t kOfflineStatus = 4;
constexpr StateID kDefaultClassIcon = 0x100000CD;
constexpr std::uint32_t kNoteToken = 0x788A755, kTabooContext = 0x40;
constexpr std::uint32_t kLeaveAsLeaderToken = 0x8C5B9E, kLeaveToken = 0x4408CC4;
constexpr PropertyID kEditableA = 0x2F7, kEditableB = 0x697;
constexpr StateID kEditableLook = 0x100000CF, kReadOnlyLook = 11;
constexpr std::uint32_t kLevelToken = 0x88FD3CC, kPageToken = 0x16E1494, kPageIndexVariable = 0x8A76A74,
                        kPageCountVariable = 0x59485C;
constexpr UIElementID kColumnHeaders[] = {roster_columns::kClass, roster_columns::kLevel, roster_columns::kRank,
                                          roster_columns::kName,  roster_columns::kText,  roster_columns::kDate,
                                          roster_columns::kOffline};
// The header each column mode shows; the other two stay hidden.
constexpr UIElementID kModeHeaders[] = {roster_columns::kText, 0x1000119F, roster_columns::kDate};

// The local rank's text table and the two labels' settings objects and kinds.
constexpr std::uint32_t kRankEnumeration = 0x1000003F, kSettingsKey = 0x10000040, kSettingsSelector = 10,
                        kStyleKey = 0x10000063, kStyleSelector = 4, kLocalLabelKind = 0x10000F2B,
                        kNextLabelKind = 0x10000F2C, kLabelTooltipFlag = 0x2000000;

// The first panel built while this is null takes the place; a further panel leaves it alone. It
// goes back to null when that panel is destroyed.
RosterPanel* g_current = nullptr;

// Shared by all panels and kept after they are gone, because ClassIconState is asked without a
// panel at hand.
std::unordered_map<std::uint32_t, StateID>& ClassIcons()
{
    static std::unordered_map<std::uint32_t, StateID> icons;
    return icons;
}

// Every bag of the host's list adds its class and icon state; the first entry that is no bag
// ends the list.
void FillClassIcons(const UIElement& host)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!host.GetProperty(RosterPanel::kClassIconList, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!list.GetArrayElement(i, entry) || entry.GetType() != PropertyType::Struct) return;
        const PropertyCollection* bag = entry.GetSubCollection();
        if (bag == nullptr) return;
        std::uint32_t key = 0, state = 0;
        // A bag that lacks either value is skipped and the loop goes on. When two bags name the
        // same class the later one wins.
        if (bag->GetEnum(RosterPanel::kClassIconKey, key) && bag->GetEnum(RosterPanel::kClassIconState, state))
            ClassIcons()[key] = state;
    }
}

StringInfo Token(std::uint32_t token)
{
    return RosterText(token);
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
        // Without a list box m_listBox stays null; the code that adds, removes or selects rows
        // tests for that, and the rest of the panel still works.
        if (UIElement* list = m_host->FindDescendant(kListBox))
            m_listBox = static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
        std::int32_t pageSize = 0;
        // A layout without a positive page size leaves the default of 10. The assignment replaces
        // the whole list with its filter and sort settings, so it belongs here, before any member
        // arrives.
        if (m_listBox != nullptr && m_listBox->GetIntProperty(kPageSizeProperty, pageSize) && pageSize > 0)
            m_list = RosterList(static_cast<std::uint32_t>(pageSize));
        m_filterBox = m_host->FindDescendant(kFilterBox);
        // The organisation's message is player text: the message filter's characters only.
        if (UIElement* box = m_host->FindDescendant(kMessageBox))
            if (auto* text = static_cast<UIElement_Text*>(box->IsA(UIElement_Text::kClassNumber)))
                text->SetCharacterFilter(&NameCharFilter64);
        FillClassIcons(*m_host);
        // These two do not depend on an entity. The roster's own notices are tied to the player
        // entity and are subscribed in AttachTo once there is one.
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    }
    if (g_current == nullptr) g_current = this;
}

RosterPanel::~RosterPanel()
{
    CancelTriggersFor(this);
    DetachAll();
    // The listeners are removed only while the stored player is still the local one. The pointers
    // are merely compared, so a player entity that has gone is not touched.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player)
        for (PropertyID id : kWatchedProperties) EntityProperties::RemoveListener(m_player, id, this);
    CloseDialogs();
    // Moves the shown rows into the spare pool, so the one loop below destroys both the shown and
    // the spare elements.
    ReleaseRows();
    for (UIElement* row : m_spareRows) row->DestroyLater();
    m_spareRows.clear();
    if (g_current == this) g_current = nullptr;
}

RosterPanel* RosterPanel::Current()
{
    return g_current;
}

// A class the layout's list does not name gets the default icon, so callers have a state to set
// for any class id.
StateID RosterPanel::ClassIconState(std::uint32_t classId)
{
    const auto found = ClassIcons().find(classId);
    return found != ClassIcons().end() ? found->second : kDefaultClassIcon;
}

UIElement* RosterPanel::Find(UIElementID id) const
{
    return m_host != nullptr ? m_host->FindDescendant(id) : nullptr;
}

// --- Notices --------------------------------------------------------------------------------------

void RosterPanel::RecvNotice_1000004D(std::int32_t window, std::int32_t)
{
    // Window 0 addresses every window; any other value counts only when it names this page's
    // element.
    if ((window == 0 || static_cast<UIElementID>(window) == kPageElement) && IsShown()) SetState(false);
}

void RosterPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The window may pass the session's start on more than once; the first time counts. No
    // organisation shows until the roster arrives.
    if (!AttachTo(AsNoticeEntity(player))) return;
    // AttachTo guards the notices by source; this guards the property listeners by player, so
    // neither is registered twice for the same entity.
    if (m_host != nullptr && m_player != player) {
        m_player = player;
        for (PropertyID id : kWatchedProperties) EntityProperties::AddListener(player, id, this, false);
    }
    SetRankLabelData();
    SetCaptions(player);
    // A roster that has already arrived stays on screen; only a panel still without one is put
    // into the empty state.
    if (!m_hasOrganisation) ShowNoOrganisation();
}

// The buttons', headers' and labels' texts and the two fixed texts, for a player whose alignment
// is not code 1 (those keep the layout's own texts).
void RosterPanel::SetCaptions(WorldEntity* player)
{
    if (player == nullptr || IsAlignmentCode1(player)) return;
    struct Caption {
        UIElementID element;
        std::uint32_t token;
    };
    static constexpr Caption kCaptions[] = {
        {0x10000A99, 0xBF5AF60}, {0x10000A9A, 0x8026700}, {0x10000A9C, 0x4E97110}, {0x10000A7C, 0x6F78AE0},
        {0x10000A79, 0x44ADA0},  {0x10000A9B, 0x16FD440}, {0x10000A9D, 0xF0EA8D0}, {0x10001188, 0x5DA1770},
        {0x10000A89, 0x8573C20}, {0x10000A7B, 0xCC5C580}, {0x10000A90, 0xF940040}, {0x10000A8C, 0x99C02D0},
        {0x10000A92, 0x8D888E0}, {0x10000A8D, 0x3782820}, {0x10000A8F, 0x5D7450},  {0x10000A8E, 0xE9D0640},
        {0x10000A93, 0x1C1AA90}, {0x10000F04, 0xED64F10}, {0x10000A78, 0xFAC44C0}, {0x10000A7D, 0xC3A2640}};
    for (const Caption& caption : kCaptions) SetElementText(Find(caption.element), Token(caption.token));
}

void RosterPanel::OnPlayerProperty(void* owner, const PropertyValue& value)
{
    // Only the local player's own properties count.
    WorldEntity* player = GetLocalPlayerEntity();
    // The owner comes as an untyped pointer, so the player is cast to the same type before the
    // addresses are compared.
    if (player == nullptr || owner != static_cast<void*>(player)) return;
    const PropertyID id = value.GetPropertyID();
    if (id == kNoOrganisationProperty) {
        // The value itself is not read: a notice for this property is enough to empty the panel.
        ShowNoOrganisation();
    } else if (id == kTextLookProperty) {
        ShowMessage();
        RedoSwitchableColumns();
    } else if (id == kLocalRankProperty) {
        std::uint32_t rank = 0;
        // The rank is accepted as an enum or as an unsigned number. If the value is neither, the
        // last known rank stays and the labels are redone with it.
        if (value.GetEnum(rank) || value.GetUInt(rank)) m_localRank = rank;
        RedoRankLabels();
    } else if (id == kRankTableProperty) {
        std::uint32_t table = 0;
        if (value.GetUInt(table) || value.GetEnum(table)) m_rankTable = table;
        if (m_rankTable != 0) RedoRankTableIcon();
    }
}

// Returns true only when a new source was taken. A null or the present source gives false, which
// keeps a repeated login from subscribing twice.
bool RosterPanel::AttachTo(Entity* source)
{
    if (source == nullptr || source == m_source) return false;
    m_source = source;
    for (std::uint32_t id : {kId_10000064, kId_100001C5, kId_10000204, kId_10000035, kId_10000132, kId_100000D2,
                             kId_10000080, kId_10000007, kId_100000AD})
        ECM_Game49::SubscribeToSource(source, id, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    // The timer's callback takes no argument and refreshes the current panel.
    if (g_current == this) ScheduleRefresh();
    return true;
}

void RosterPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
    // This ends the last-seen refresh too; the next successful AttachTo starts it again.
    CancelTriggersFor(this);
    // A later session's player is a new source to attach to.
    if (source == m_source) m_source = nullptr;
}

void RosterPanel::RecvNotice_100000AD(Entity*, std::uint64_t member, std::int32_t offlineTime)
{
    // A member the list does not hold changes nothing and costs no redisplay. For a known one the
    // whole page is rebuilt, since the new time can move it in the order or drop it through the
    // filter.
    if (m_list.SetOfflineTime(member, offlineTime)) Redisplay();
}

void RosterPanel::RecvNotice_10000007(Entity*, std::uint64_t member, NoticeObject* name)
{
    // The notice's number fixes what the object is; the cast itself checks nothing, so this
    // handler must stay bound to the notice that carries a StringInfo.
    if (name != nullptr && m_list.SetName(member, *static_cast<const StringInfo*>(name))) Redisplay();
}

void RosterPanel::RecvNotice_10000080(Entity*, std::uint64_t member)
{
    if (m_list.Remove(member)) Redisplay();
}

void RosterPanel::RecvNotice_100000D2(Entity*, NoticeObject* member)
{
    if (member == nullptr) return;
    // Serves new and changed members alike; the list adds the member when its id is unknown and
    // overwrites its copy otherwise.
    m_list.Upsert(*static_cast<const SocialGroupMember*>(member));
    Redisplay();
}

void RosterPanel::RecvNotice_10000132(Entity*, NoticeObject* message)
{
    if (message == nullptr) return;
    // The copy is kept because the text is set again later, when the text look property changes,
    // without a new notice.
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
    // Set early so that a later pass through login does not blank the roster again.
    m_hasOrganisation = true;
    SetElementVisible(Find(kNoOrganisationText), false);
    for (UIElementID id : kOrganisationParts) SetElementVisible(Find(id), true);
    // Column modes run from 1 to 3 and the header table from 0 to 2, hence the subtraction.
    SetElementVisible(Find(kModeHeaders[m_columnMode - 1]), true);
    for (UIElementID id : kFlagClearParts) SetElementVisible(Find(id), !organisation.flags[0]);
    SetElementText(Find(kNameLabel), organisation.name);
    m_message = organisation.text2;
    // The numbers have to be stored before RedoRankLabels below, which puts them on the next
    // rank's label.
    m_numbers[0] = static_cast<std::int32_t>(organisation.words2[0]);
    m_numbers[1] = static_cast<std::int32_t>(organisation.words2[1]);
    ShowMessage();
    RedoRankLabels();
    // The box is read before the members arrive, so Arrive builds its visible list under the
    // filter the player sees.
    ApplyFilter();
    m_list.Arrive(organisation);
    // Has to follow Arrive: the page comes from the list, and ApplyPermissions inside it looks up
    // the local player's own record there.
    Redisplay();
    LogState();
}

// Puts the panel into its empty state. It runs at login before any roster, and again when the
// player's no-organisation property is announced.
void RosterPanel::ShowNoOrganisation()
{
    m_hasOrganisation = false;
    SetElementVisible(Find(kNoOrganisationText), true);
    for (UIElementID id : kOrganisationParts) SetElementVisible(Find(id), false);
    for (UIElementID id : kFlagClearParts) SetElementVisible(Find(id), false);
    SetElementText(Find(kNameLabel), NoText());
    // Both buttons are hidden here by hand, because ApplyPermissions returns early once the list
    // is empty and would leave them as they were.
    SetElementVisible(Find(kRemoveSelfButton), false);
    SetElementVisible(Find(kPromoteButton), false);
    SetElementText(Find(kMessageBox), NoText());
    m_message = NoText();
    CloseDialogs();
    // The marks belong to the old roster. Left in place they would make MoveFirstMark and
    // MoveSecondMark return early if the same member were marked again.
    m_firstMark = kInvalidEntityInstanceID;
    m_secondMark = kInvalidEntityInstanceID;
    m_list.Clear();
    // With the list empty this only returns the rows to the pool, disables the page buttons and
    // blanks the page label.
    Redisplay();
    LogState();
}

// --- Messages -------------------------------------------------------------------------------------

int RosterPanel::HandleMessage(UIMessage& message)
{
    const UIElementID target = message.targetId;
    if (message.type == kMsgRowMenu && target == kRow) {
        OpenMemberMenu(message.target);
    } else if (message.type == kMsgMenuCommand && target == kListBox) {
        OnMenuCommand(static_cast<std::uint32_t>(message.param1));
    } else if (message.type == kMsgRowClick && message.param1 == kRowClickKind && target == kRow) {
        SelectRow(message.target);
        SendTell(message.target);
    } else if (message.type == kMsgTextCommand && message.param1 == kEnterCommand && target == kMessageBox) {
        // Enter in the message box sends the message and goes no further.
        OnActionButton(kSendMessageButton);
        return 1;
    } else if (message.type == kMsgButton) {
        // The empty branch is deliberate: a true result means the button has been dealt with, and
        // the tests below are skipped.
        if (OnActionButton(target)) {
        } else if (std::find(std::begin(kColumnHeaders), std::end(kColumnHeaders), target) != std::end(kColumnHeaders)) {
            m_list.ClickColumn(target);
            // The clicked header shows as the chosen one.
            for (UIElementID header : kColumnHeaders)
                if (UIElement* element = Find(header)) element->SetBoolProperty(0x42A, header == target);
            Redisplay();
        } else if (target == kColumnModeButton) {
            // Steps 1 to 2, 2 to 3 and 3 back to 1: 3 % 3 + 1 is 1.
            m_columnMode = m_columnMode % 3 + 1;
            for (std::uint32_t mode = 1; mode <= 3; ++mode)
                SetElementVisible(Find(kModeHeaders[mode - 1]), mode == m_columnMode);
            // The mode changes what the rows show and not their order, so refilling the one column
            // is enough and the page is not rebuilt.
            RedoSwitchableColumns();
        } else if (target == kFilterBox) {
            ApplyFilter();
            Redisplay();
        } else if (target == kNextPage) {
            // NextPage returns false on the last page, so a click there leaves the rows alone.
            if (m_list.NextPage()) Redisplay();
        } else if (target == kPreviousPage) {
            if (m_list.PreviousPage()) Redisplay();
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

InstanceID RosterPanel::GetSelectedMember() const
{
    UIElement* current = m_listBox != nullptr ? m_listBox->GetCurrentItem() : nullptr;
    return current != nullptr ? MemberOfRow(current) : kInvalidEntityInstanceID;
}

void RosterPanel::SelectRow(UIElement* row)
{
    if (m_listBox != nullptr) m_listBox->SetCurrentItem(row, false);
}

// The row's member: the one the page put there, else the row's own member property.
InstanceID RosterPanel::MemberOfRow(UIElement* element) const
{
    for (const Row& row : m_rows)
        if (row.element == element) return row.member;
    std::uint64_t member = kInvalidEntityInstanceID;
    if (element != nullptr) element->GetInstanceIDProperty(kRowMember, member);
    return member;
}

// Gives null for a member who is not on the current page; ShowRankIcon accepts that and does
// nothing.
UIElement* RosterPanel::RowOf(InstanceID member) const
{
    for (const Row& row : m_rows)
        if (row.member == member) return row.element;
    return nullptr;
}

// What the local player's own rank lets it do shows as the buttons it may press.
void RosterPanel::ApplyPermissions()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Find looks through all members, so the player's rights are found even when the own row is
    // filtered out or on another page.
    const SocialGroupMember* self = player != nullptr ? m_list.Find(player->instanceID) : nullptr;
    // Without an own record nothing is known about the rights, and the buttons keep the state they
    // had.
    if (self == nullptr) return;
    const auto show = [this](UIElementID id, bool shown) { SetElementVisible(Find(id), shown); };
    show(kRemoveSelfButton, self->HasPermissions(kMayPromote));
    show(kPromoteButton, self->HasPermissions(kMayPromote));
    const bool editable = self->HasPermissions(kMayEditMessage);
    if (UIElement* box = Find(kMessageBox)) {
        // The two properties and the look change together, so the box accepts typing exactly when
        // it looks editable.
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
    // This button does not follow from the member record; the game scripts decide it for the
    // player.
    show(kSpecialButton, SocialListScripts::Get().Call(social_scripts::kSpecialAllowed, player));
}

void RosterPanel::ApplyFilter()
{
    // A layout without the filter box hides nobody.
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
    // Read before the rows are released, because MemberOfRow finds the member through m_rows
    // first.
    const InstanceID selected = GetSelectedMember();
    ReleaseRows();
    // One clock reading serves the whole page, so its rows count from the same moment.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    if (m_listBox != nullptr) {
        for (InstanceID id : m_list.CurrentPage()) {
            const SocialGroupMember* member = m_list.Find(id);
            if (member == nullptr) continue;
            UIElement* element = nullptr;
            // A new element is made only when the pool is empty, so turning pages reuses the ones
            // already built.
            if (!m_spareRows.empty()) {
                element = m_spareRows.back();
                m_spareRows.pop_back();
            } else {
                element = MakeSocialListRow(kRowLayoutKey, kRow);
            }
            if (element == nullptr) break; // no row layout: the page stays empty
            m_listBox->AppendItem(element);
            // The zero is a placeholder; FillRow works out the time the member went offline and
            // writes it into this row before it is stored.
            Row row{element, id, 0};
            FillRow(row, *member, now);
            // The selection follows the member and not the element, since the same member may now
            // sit in a different pooled row.
            if (id == selected) SelectRow(element);
            m_rows.push_back(row);
        }
        // Laid out once after the last row and not after each one.
        m_listBox->Layout();
    }
    UpdatePageControls();
    ApplyPermissions();
}

// Writes the row's properties and texts for this member. A pooled element still carries those of
// the member it showed before, so a value set only under some condition would let the old one show
// through.
void RosterPanel::FillRow(Row& row, const SocialGroupMember& member, std::int64_t now)
{
    UIElement* element = row.element;
    element->SetInstanceIDProperty(kRowMember, member.memberId);
    SetChildText(element, kRowName, member.name);
    element->SetIntProperty(kRowRankOrder, static_cast<std::int32_t>(member.rank.word));
    element->SetIntProperty(kRowRankKind, static_cast<std::int32_t>(member.rank.rankId));
    ShowRankIcon(element, member);
    const std::uint32_t status = RosterStatus(member);
    if (UIElement* icon = element->FindDescendant(kRowStatusIcon)) {
        DID image = InvalidDID;
        // The comparison keeps the index inside the four images; an offline member has none and
        // the icon is hidden below.
        if (status < kOfflineStatus && TryLookupMappedDID(kImageMap, kStatusImages[status], image))
            icon->SetImageSource(image, kImageDrawMode);
        icon->SetState(status);
        SetElementVisible(icon, status != kOfflineStatus);
    }
    element->SetIntProperty(kRowStatus, static_cast<std::int32_t>(status));
    const std::int32_t offline = roster_fields::OfflineTime(member);
    // The record holds a length of time; the row keeps the moment instead, so the timer can
    // recount. With now at 1000000 and 600 seconds offline it stores 999400, and a minute later
    // RosterOfflineSecondsAt gives 660. Zero or a negative time is stored as 0, meaning online.
    row.wentOffline = offline > 0 ? now - offline : 0;
    element->SetIntProperty(kRowWentOffline, static_cast<std::int32_t>(row.wentOffline));
    element->SetBoolProperty(kRowAway, roster_fields::Away(member));
    StringInfo lastSeen;
    // The adapter writes into lastSeen, so lastSeen must be declared first and outlive it.
    StringInfoTargetAdapter target(lastSeen);
    MakeRosterLastSeenText(offline, roster_fields::Away(member), target);
    SetChildText(element, kRowLastSeen, lastSeen);
    StringInfo level = Token(kLevelToken);
    level.SetIntVariable(NameHash("LEVEL"), static_cast<std::int32_t>(roster_fields::Level(member)));
    SetChildText(element, kRowLevel, level);
    element->SetIntProperty(kRowLevelValue, static_cast<std::int32_t>(roster_fields::Level(member)));
    if (UIElement* icon = element->FindDescendant(kRowClassIcon)) icon->SetState(ClassIconState(roster_fields::Class(member)));
    element->SetIntProperty(kRowClass, static_cast<std::int32_t>(roster_fields::Class(member)));
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        SocialListScripts& scripts = SocialListScripts::Get();
        if (member.memberId == scripts.NamedMember(social_scripts::kFirstMark, player)) MoveFirstMark(member.memberId);
        if (member.memberId == scripts.NamedMember(social_scripts::kSecondMark, player)) MoveSecondMark(member.memberId);
    }
    FillSwitchableColumn(element, member);
    SetRankTitle(element, member);
}

// The row carries its rank title, with the member's name for the title's "NAME": the member's
// own title until a rank-name table is known, then the table's title for the rank kind.
void RosterPanel::SetRankTitle(UIElement* row, const SocialGroupMember& member)
{
    StringInfo title = m_rankTable != 0
                           ? SocialListScripts::Get().RankText(social_scripts::kRankTitle, m_rankTable, member.rank.rankId)
                           : member.rank.name;
    title.SetVariableStringInfo(NameHash("NAME"), member.name);
    PropertyCollection values;
    // The title is not drawn into a child here; it is put on the row as a property, for whatever
    // reads the row.
    values.SetStringInfo(kRowRankTitle, title);
    SetElementPropertyCollection(row, values);
}

// The local rank's and the next rank's texts, each label carrying its rank (the next one also
// the organisation's two numbers).
void RosterPanel::RedoRankLabels()
{
    for (UIElementID id : {kLocalRankLabel, kNextRankLabel}) {
        UIElement* label = Find(id);
        if (label == nullptr) continue;
        // The second label describes the rank one above: with local rank 3 it looks up and carries
        // 4.
        const std::uint32_t rank = id == kLocalRankLabel ? m_localRank : m_localRank + 1;
        StringInfo text;
        // When the enumeration has no text for the rank, the label's text is left untouched, while
        // its rank value is still set below.
        if (EnumMapper::LookupStringInfo(kRankEnumeration, rank, text)) SetElementText(label, text);
        PropertyCollection values;
        values.SetEnum(kRankValue, rank);
        if (id == kNextRankLabel) {
            values.SetInt(kFirstNumber, m_numbers[0]);
            values.SetInt(kSecondNumber, m_numbers[1]);
        }
        SetElementPropertyCollection(label, values);
    }
}

// What the two labels' tooltips read: the organisation settings and style objects (only when
// both exist) and each label's kind.
void RosterPanel::SetRankLabelData()
{
    // Both start out invalid and are tested afterwards, because the results of the two lookups are
    // not looked at.
    DID settings = InvalidDID, style = InvalidDID;
    LookupMappedDID(settings, kSettingsKey, kSettingsSelector);
    LookupMappedDID(style, kStyleKey, kStyleSelector);
    for (UIElementID id : {kLocalRankLabel, kNextRankLabel}) {
        UIElement* label = Find(id);
        if (label == nullptr) continue;
        if (settings != InvalidDID && style != InvalidDID) {
            label->SetDataIDProperty(kLabelSettings, DataID(settings));
            label->SetDataIDProperty(kLabelStyle, DataID(style));
        }
        label->SetEnumProperty(kLabelKind, id == kLocalRankLabel ? kLocalLabelKind : kNextLabelKind);
        label->SetFlags2(kLabelTooltipFlag, true);
    }
}

// The rank-name table's image and, when it has one that shows, its text.
void RosterPanel::RedoRankTableIcon()
{
    UIElement* icon = Find(kRankTableIcon);
    if (icon == nullptr) return;
    SocialListScripts& scripts = SocialListScripts::Get();
    const DID image = scripts.RankImage(m_rankTable);
    // A table without an image clears the icon, so the image of an earlier table does not remain.
    if (image != InvalidDID) icon->SetImageSource(image, kImageDrawMode);
    else icon->ClearImage();
    const StringInfo text = scripts.RankText(social_scripts::kRankTableText, m_rankTable, 0);
    // The text is resolved first as a test; one that does not resolve is not put on the icon.
    if (text.Resolve(true, false)) SetElementText(icon, text);
}

// The rank icon shows the rank kind's image; a mark's image takes its place.
void RosterPanel::ShowRankIcon(UIElement* row, const SocialGroupMember& member)
{
    UIElement* icon = row != nullptr ? row->FindDescendant(kRowRankIcon) : nullptr;
    if (icon == nullptr) return;
    std::uint32_t key = 0;
    // The order of the tests is the order of precedence: first mark, second mark, rank kind 3,
    // rank kind 2. The comparison with the invalid id keeps an unset mark from matching a member
    // whose id is itself invalid.
    if (member.memberId == m_firstMark && m_firstMark != kInvalidEntityInstanceID) key = kFirstMarkImage;
    else if (member.memberId == m_secondMark && m_secondMark != kInvalidEntityInstanceID) key = kSecondMarkImage;
    else if (member.rank.rankId == 3) key = kRankKind3Image;
    else if (member.rank.rankId == 2) key = kRankKind2Image;
    DID image = InvalidDID;
    if (key != 0 && TryLookupMappedDID(kImageMap, key, image)) icon->SetImageSource(image, kImageDrawMode);
    else if (key == 0) icon->ClearImage();
    SetElementVisible(icon, key != 0);
}

void RosterPanel::MoveFirstMark(InstanceID member)
{
    if (member == m_firstMark) return;
    const InstanceID old = m_firstMark;
    m_firstMark = member;
    // A member holds one mark at a time here: when the first mark lands on the holder of the
    // second, the second is dropped.
    if (m_firstMark == m_secondMark) m_secondMark = kInvalidEntityInstanceID;
    // The old holder loses the mark's image and falls back to the rank kind's. A holder who has
    // left the list, or an invalid id from an unset mark, is not found and is passed over.
    for (InstanceID id : {old, member})
        if (const SocialGroupMember* found = m_list.Find(id)) ShowRankIcon(RowOf(id), *found);
}

void RosterPanel::MoveSecondMark(InstanceID member)
{
    if (member == m_secondMark) return;
    const InstanceID old = m_secondMark;
    // The first mark is not cleared when both fall on one member; ShowRankIcon tests it earlier,
    // so its image wins.
    m_secondMark = member;
    for (InstanceID id : {old, member})
        if (const SocialGroupMember* found = m_list.Find(id)) ShowRankIcon(RowOf(id), *found);
}

// One of the member's text, note and date shows, by the column mode.
void RosterPanel::FillSwitchableColumn(UIElement* row, const SocialGroupMember& member)
{
    // All three are hidden first, because a pooled row may still show the child of the mode it was
    // last filled in.
    for (UIElementID child : {kRowText, kRowNote, kRowDate})
        SetChildElementVisible(row, child, false);
    if (m_columnMode == 1) {
        StringInfo text;
        // The text comes from the server, so it is set as a literal and not looked up as a string
        // table token.
        text.SetLiteral(member.text2, false);
        SetChildText(row, kRowText, text);
        SetChildElementVisible(row, kRowText, true);
    } else if (m_columnMode == 2) {
        StringInfo note;
        note.SetLiteral(member.text1, false);
        // The filter runs on the note before it goes into the surrounding text, so it touches the
        // member's words and not the table's.
        ApplyTabooFilter(kTabooContext, &note);
        StringInfo shown = Token(kNoteToken);
        shown.SetVariableStringInfo(NameHash("VALUE"), note);
        SetChildText(row, kRowNote, shown);
        SetChildElementVisible(row, kRowNote, true);
    } else {
        const std::int32_t stamp = roster_fields::DateStamp(member);
        // Starts from an empty literal, so the column stays blank if no date text is written over
        // it.
        StringInfo date = NoText();
        StringInfoTargetAdapter target(date);
        MakeDateText(stamp, target);
        SetChildText(row, kRowDate, date);
        row->SetIntProperty(kRowDateStamp, stamp);
        SetChildElementVisible(row, kRowDate, true);
    }
}

void RosterPanel::RedoSwitchableColumns()
{
    // Only the rows on the page are refilled; other members get the current mode when their page
    // is built.
    for (const Row& row : m_rows)
        if (const SocialGroupMember* member = m_list.Find(row.member)) FillSwitchableColumn(row.element, *member);
}

void RosterPanel::UpdatePageControls()
{
    SetChildElementDisabled(m_host, kNextPage, !m_list.HasNextPage());
    SetChildElementDisabled(m_host, kPreviousPage, !m_list.HasPreviousPage());
    // A single page gets an empty label. With 23 visible members at 10 a page and index 1, the
    // label carries 2 and 3, as the index counts from 0 and the player from 1.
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
    // Cancelling first keeps one refresh pending however often this is called. It drops every
    // trigger held for this panel, so another timer set for it would go as well.
    CancelTriggersFor(this);
    ScheduleCallback(this, &RosterPanel::OnRefreshTimer, kRefreshSeconds);
}

bool RosterPanel::OnRefreshTimer(void*)
{
    // The callback goes through g_current and holds no panel of its own, so it stops quietly when
    // there is none.
    if (g_current == nullptr) return false;
    g_current->RefreshLastSeen(static_cast<std::int64_t>(std::time(nullptr)));
    // The callback is set anew after each run; leaving this out would end the refresh after the
    // first minute.
    g_current->ScheduleRefresh();
    return true;
}

// Rewrites the last-seen text of the shown rows and nothing else: the order, the filter and the
// status icons stay as Redisplay left them. A row stored with 0 keeps its online or away text at
// any clock value.
void RosterPanel::RefreshLastSeen(std::int64_t now)
{
    for (const Row& row : m_rows) {
        const SocialGroupMember* member = m_list.Find(row.member);
        StringInfo lastSeen;
        StringInfoTargetAdapter target(lastSeen);
        // A member no longer in the list counts as not away, so the row still gets a text.
        MakeRosterLastSeenText(RosterOfflineSecondsAt(row.wentOffline, now), member != nullptr && roster_fields::Away(*member),
                               target);
        SetChildText(row.element, kRowLastSeen, lastSeen);
    }
}

std::string RosterPanel::Describe() const
{
    // The longest line, with a 20-digit count, comes to little more than 60 characters, and
    // snprintf would cut anything longer to fit.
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
    // The text returned by GetText lasts until the end of this statement, so the view has to be
    // copied within it.
    out.assign(found->name.GetText().GetView());
    return true;
}

// Merges the roster's names into a list that may already hold others. That list must come in
// ascending order by code unit, since the binary search relies on it; a name already there is not
// added again.
void EnumerateRosterMemberNames(std::vector<std::u16string>& sorted)
{
    if (g_current == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a local player the invalid id is passed on, so no real member is left out.
    const InstanceID self = player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
    for (std::u16string& name : g_current->GetList().NamesExcept(self)) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), name);
        if (at == sorted.end() || *at != name) sorted.insert(at, std::move(name));
    }
}
