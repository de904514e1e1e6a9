/*
 * Keeps the fellowship listings it receives by the id of their poster and shows those that pass
 * the side, qualification and row limits as sorted list rows. Listings are stored even while the
 * panel is hidden; a deferred visibility check calls Refresh when the panel comes into view, and
 * that builds the rows. Each row is tracked in several containers that ShowListing fills and
 * RemoveRow empties together. A second path handles the player's own listing: the form is read by
 * BuildOwnListing, posted through a script, and the controls follow m_hasPosting and the two lead
 * flags. OnPlayerAvailable supplies the side and level cap both paths depend on.
 */
#include "game/client/ui/social/listing/FellowshipSearchPanel.h"

#include "core/log/LogSystem.h"

#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

#include <algorithm>

#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"
#include "game/client/ui/social/listing/RowContextMenus.h"

namespace {

using namespace grouping_ids;
constexpr PropertyID kRowMinimum = 0x10000ADA, kLevelProperty = 0x10001011, kClassProperty = 0x10001089,
                     kFellowshipProperty = 0x1000010F;
constexpr UIElementID kListingNameChild = 0x10000A39, kClassesChild = 0x10000A3B, kLevelsChild = 0x10000A38,
                      kListingLocationChild = 0x10000A3C, kQualifiesChild = 0x10000A37, kListingCommentChild = 0x10000A3A,
                      kListingActivityChild = 0x10001704;
constexpr std::uint32_t kLevelsToken = 0x082BF615, kLevelDefaultToken = 0x022761D5;
constexpr std::int32_t kJoinOwn = 0x10000083, kJoinInFellowship = 0x10000248;

// The element id of a column header doubles as the sort key, so HandleMessage can pass a clicked
// id that passes this test straight to SortBy.
bool IsFellowshipColumn(UIElementID id)
{
    using namespace fellowship_columns;
    return id == kName || id == kLevel || id == kQualifies || id == kLocation || id == kClasses;
}


// The element as a text box, or null.
UIElement_Text* FellowshipTextBox(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

} // namespace

FellowshipSearchPanel::FellowshipSearchPanel(UIMessageHandlerBase* owner, UIElement* root, UIElementID panelId)
    : UIMessageHandler(owner), m_root(root), m_panelId(panelId)
{
    // Without a root the panel stays inert: it subscribes to nothing, Find gives null and SetState
    // queues no check.
    if (m_root == nullptr) return;
    UIElement* list = Find(kList);
    m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    m_countLabel = Find(kCountLabel);
    {
        auto* minimum = FellowshipTextBox(Find(kMinimumBox));
        auto* maximum = FellowshipTextBox(Find(kMaximumBox));
        // The digit filter goes on both level boxes or on neither, while the comment box is
        // handled on its own.
        if (minimum != nullptr && maximum != nullptr) {
            minimum->SetCharacterFilter(&DigitCharFilter);
            maximum->SetCharacterFilter(&DigitCharFilter);
        }
        if (auto* comment = FellowshipTextBox(Find(kCommentBox))) comment->SetCharacterFilter(&FreeTextCharFilter);
    }
    m_activity.Bind(Find(kActivityMenu));
    m_classes.Bind(Find(kClassMenu), Find(kClassLabel));
    UpdateButtons();
    for (std::uint32_t id : {kId_10000130, kId_1000007D, kId_100001C4, kId_10000216})
        ECM_Game55::Subscribe(id, this);
}

FellowshipSearchPanel::~FellowshipSearchPanel()
{
    // A queued request holds a pointer to this panel, so it has to be withdrawn before the panel
    // goes away.
    if (m_updateRequested) DropVisibilityCheck();
}

UIElement* FellowshipSearchPanel::Find(UIElementID id) const { return m_root != nullptr ? m_root->FindDescendant(id) : nullptr; }

// The shown flag alone does not settle whether the panel can be seen, because an ancestor may be
// hidden. The real test is therefore left to an update request, and m_updateRequested keeps it to
// one pending request however often the state changes.
void FellowshipSearchPanel::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_root != nullptr && !m_updateRequested) {
        AskVisibilityCheck();
        m_updateRequested = true;
    }
}

void FellowshipSearchPanel::AskVisibilityCheck()
{
    if (UIElementManager* manager = GetUIElementManager())
        manager->AddUpdateRequest(static_cast<UIMessageHandler*>(this), kUpdateVisibility);
}

void FellowshipSearchPanel::DropVisibilityCheck()
{
    if (UIElementManager* manager = GetUIElementManager())
        manager->RemoveUpdateRequest(static_cast<UIMessageHandler*>(this), kUpdateVisibility);
}

void FellowshipSearchPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kUpdateVisibility) return;
    if (m_updateRequested) DropVisibilityCheck();
    // The flag is cleared before the check runs, so a state change caused by the check can queue a
    // new request.
    m_updateRequested = false;
    CheckVisibility();
}

// Work is done on a change of visibility, not on each call: coming into view rebuilds the activity
// menu, the rows and the tab chain, while going out of view resets the tab chain and keeps the
// rows.
void FellowshipSearchPanel::CheckVisibility()
{
    UIElement* top = m_root != nullptr ? m_root->FindTopLevelAncestor() : nullptr;
    const bool visible = m_root != nullptr && m_root->IsVisibleOnScreen() && (top == nullptr || top->IsVisible());
    if (visible && !m_visible) {
        // This has to be set before Refresh, since ShowListing returns early while m_visible is
        // false and no row would be built.
        m_visible = true;
        if (m_activity.IsBound()) m_activity.Build();
        Refresh();
        m_tabChain.SetElements(m_root, {Find(kMinimumBox), Find(kMaximumBox), Find(kCommentBox)});
    } else if (!visible && m_visible) {
        m_tabChain.Reset();
    }
    m_visible = visible;
}

// --- The player ------------------------------------------------------------------------------------

void FellowshipSearchPanel::OnPlayerAvailable()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_10000072, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100000E0, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100001F9, this);
    ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_1000019F, this);
    InvokeEntityScript_01B4_000A(player);
    // The cap and the side have to be read before the calls below: SideSetup picks the candidate
    // classes from m_side, and SetLevelDefaults limits the upper level by m_levelCap.
    m_levelCap = static_cast<std::int32_t>(InvokeScript_0185_0009());
    m_side = GetEntityAlignmentCode(player);
    SideSetup();
    SetLevelDefaults();
    UpdateOwnListingControls();
}

void FellowshipSearchPanel::SideSetup()
{
    // Side 1 loses the classes header and every other side the name header. The header is detached
    // before its deferred destruction, so Find no longer returns it in the meantime.
    const UIElementID gone = m_side == 1 ? fellowship_columns::kClasses : fellowship_columns::kName;
    if (UIElement* header = Find(gone)) {
        header->SetParent(nullptr);
        if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(header);
    }
    // The candidates are set first because the menu's entries and its exclusions concern the
    // classes of this side. The classes switched off here come back on when SetLevelDefaults ends
    // with IncludeAll, which is why OnPlayerAvailable calls that method second.
    m_classes.Filter().SetCandidates(ClassFilter::FellowshipCandidates(m_side));
    m_classes.Build();
    m_classes.ExcludeAll();
}

void FellowshipSearchPanel::SetLevelDefaults()
{
    WorldEntity* player = GetLocalPlayerEntity();
    const std::int32_t level = ReadEntityInt(player, kLevelProperty, 1);
    const bool special = player != nullptr && InstanceIDHasAnyFlag(player->instanceID);
    // The default range is one level either side of the player, or the exact level when the
    // instance id carries a flag. With a cap of 50, level 20 gives 19 to 21, or 20 to 20 with a
    // flag; level 1 gives 1 to 2, since 0 is raised to 1; level 50 gives 49 to 50.
    std::int32_t minimum = special ? level : level - 1;
    if (minimum <= 0) minimum = 1;
    const std::int32_t maximum = std::min(m_levelCap, special ? level : level + 1);
    for (const auto& [box, value] : {std::pair{kMinimumBox, minimum}, std::pair{kMaximumBox, maximum}}) {
        StringInfo text = SocialTableToken(kLevelDefaultToken);
        text.SetIntVariable(NameHash("LEVEL"), value);
        SetElementText(Find(box), text);
    }
    m_classes.IncludeAll();
}

bool FellowshipSearchPanel::Qualifies(const FellowshipListing& listing) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    // With no local player nothing qualifies, so the qualifying-only box then hides every listing.
    if (player == nullptr) return false;
    return PlayerQualifiesFor(listing, player->instanceID, ReadEntityInt(player, kLevelProperty, 1),
                              ReadEntityEnum(player, kClassProperty, 0));
}

// --- Listings and rows ---------------------------------------------------------------------------------

void FellowshipSearchPanel::RecvNotice_10000130(NoticeObject* listing)
{
    if (listing != nullptr) AddListing(*static_cast<const FellowshipListing*>(listing));
}

void FellowshipSearchPanel::AddListing(const FellowshipListing& listing)
{
    // Storing comes before any display test, so a listing that cannot be shown now is still there
    // for a later ShowAll. A second listing from the same poster replaces the first.
    m_listings[listing.player] = listing;
    if (listing.player == LocalPlayerId()) {
        m_hasPosting = true;
        UpdateOwnListingControls();
    }
    ShowListing(listing);
}

void FellowshipSearchPanel::ShowListing(const FellowshipListing& listing)
{
    // Here word holds the side of the poster, as BuildOwnListing writes it, so listings of another
    // side are stored but get no row.
    if (!m_visible || m_list == nullptr || listing.word != m_side) return;
    const bool qualifies = Qualifies(listing);
    UIElement* qualifyingOnly = Find(kQualifyingOnly);
    // The row is removed rather than just not added, because an update may turn a listing that
    // already has a row into one that no longer qualifies.
    if (qualifyingOnly != nullptr && qualifyingOnly->IsPropertyTrue(kChecked) && !qualifies) {
        RemoveRow(listing.player);
        return;
    }
    UIElement* row = nullptr;
    if (const auto it = m_rows.find(listing.player); it != m_rows.end()) row = it->second;
    if (row == nullptr) {
        // The limit applies to new rows; a poster who already has a row gets it refreshed even
        // when the list is full.
        if (m_rowOrder.size() >= kMaxRows) return;
        UIElementManager* manager = GetUIElementManager();
        row = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kRowElement) : nullptr;
        if (row == nullptr) return;
        // m_rows, m_rowIds, m_keys, m_rowOrder and the list box must agree on which rows exist. A
        // step added here needs its counterpart in RemoveRow, or a destroyed row stays reachable
        // through a stale pointer.
        m_rows[listing.player] = row;
        m_rowIds[row] = listing.player;
        m_keys[row].order = ++m_nextOrder;
        m_list->AppendItem(row);
        m_rowOrder.push_back(row);
        UpdateCountLabel();
    }
    FellowshipRowKey& key = m_keys[row];
    row->SetInstanceIDProperty(kRowInstance, listing.player);
    SetElementText(row->FindDescendant(kListingNameChild), listing.name);
    key.name = SocialShownText(listing.name);
    // Only the number of classes is compared, not which ones they are. For side 1 that means ten
    // classes read as all, for side 3 six.
    if (listing.values.Count() == m_classes.Filter().Candidates().size()) {
        SetElementText(row->FindDescendant(kClassesChild), SocialToken("ID_ClassFilterMenu_All"));
    } else {
        std::vector<std::uint32_t> classes;
        for (auto it = listing.values.Begin(); it != listing.values.End(); ++it)
            classes.push_back(*it);
        SetElementText(row->FindDescendant(kClassesChild), FormatClassListText(classes));
    }
    StringInfo levels = SocialTableToken(kLevelsToken);
    levels.SetIntVariable(NameHash("MINLEVEL"), listing.numberA);
    levels.SetIntVariable(NameHash("MAXLEVEL"), listing.numberB);
    SetElementText(row->FindDescendant(kLevelsChild), levels);
    row->SetIntProperty(kRowMinimum, listing.numberA);
    key.minimumLevel = listing.numberA;
    // Zero clears the location, while a nonzero value whose text does not resolve leaves the cell
    // as it was. The cell and key.locationText change together so that sorting follows what the
    // row shows.
    if (listing.valueA == 0) {
        SetElementText(row->FindDescendant(kListingLocationChild), SocialLiteralText(u""));
        key.locationText.clear();
    } else if (const StringInfo location = InvokeScript_00F8_0004(listing.valueA); location.Resolve(true, false)) {
        SetElementText(row->FindDescendant(kListingLocationChild), location);
        key.locationText = SocialShownText(location);
    }
    if (UIElement* marker = row->FindDescendant(kQualifiesChild)) marker->SetVisible(qualifies);
    key.qualifies = qualifies;
    // The comment is first turned into literal text and then filtered in place. The same filtered
    // value goes into the row's properties below, so whatever reads them does not get the
    // unfiltered comment.
    StringInfo comment = SocialLiteralText(SocialShownText(listing.text));
    ApplyTabooFilter(kTabooFlags, &comment);
    SetElementText(row->FindDescendant(kListingCommentChild), comment);
    // The row carries the listing's properties, its comment as shown.
    PlayerPropertyRecord properties = listing.ToPlayerProperties();
    if (properties.Contains(kListingCommentProperty)) properties.SetStringInfo(kListingCommentProperty, comment);
    SetElementPropertyCollection(row, properties);
    // The text stays empty when there is no activity or its name cannot be read, and it is written
    // either way, so a refreshed row does not keep an earlier activity.
    std::u16string activity;
    if (listing.valueB != 0) {
        DBPropertiesRef object(listing.valueB);
        PropertyValue value;
        StringInfo text;
        if (object && object.Inq(kActivityName, value) && value.GetStringInfo(text)) activity = SocialShownText(text);
    }
    SetElementText(row->FindDescendant(kListingActivityChild), SocialLiteralText(activity));
    // Placement comes after all key fields are filled, because the sort position is worked out
    // from them.
    PlaceRow(row);
    UpdateButtons();
}

void FellowshipSearchPanel::PlaceRow(UIElement* row)
{
    // The row is taken out of both orders first, so it is not compared with itself and the index
    // counts the other rows alone. If A, C, D is shown and A now belongs after C, the removal
    // leaves C, D, the index is 1 and the result is C, A, D. The same index goes to the list box
    // and to m_rowOrder, which keeps the two in step.
    m_rowOrder.erase(std::remove(m_rowOrder.begin(), m_rowOrder.end(), row), m_rowOrder.end());
    m_list->RemoveItem(row);
    std::vector<const FellowshipRowKey*> keys;
    for (UIElement* other : m_rowOrder)
        keys.push_back(&m_keys[other]);
    const std::uint32_t column = m_sortColumn;
    const bool inverted = m_inverted;
    const std::size_t index = SortedInsertIndex(keys, m_keys[row], [column, inverted](const FellowshipRowKey& a, const FellowshipRowKey& b) {
        return FellowshipLess(a, b, column, inverted);
    });
    m_list->InsertItemAt(row, static_cast<std::int32_t>(index));
    m_rowOrder.insert(m_rowOrder.begin() + static_cast<std::ptrdiff_t>(index), row);
}

void FellowshipSearchPanel::ShowAll()
{
    for (const auto& [id, listing] : m_listings) {
        if (m_rowOrder.size() >= kMaxRows) break;
        ShowListing(listing);
    }
}

// An id without a row is ignored, so callers need not check first. The stored listing stays, which
// lets a filtered-out row return later.
void FellowshipSearchPanel::RemoveRow(std::uint64_t id)
{
    const auto it = m_rows.find(id);
    if (it == m_rows.end() || m_list == nullptr) return;
    UIElement* row = it->second;
    m_list->RemoveItem(row);
    if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(row);
    m_rowOrder.erase(std::remove(m_rowOrder.begin(), m_rowOrder.end(), row), m_rowOrder.end());
    m_keys.erase(row);
    m_rowIds.erase(row);
    m_rows.erase(it);
    UpdateCountLabel();
    UpdateButtons();
}

void FellowshipSearchPanel::RemoveListing(std::uint64_t id)
{
    // Fullness is noted before the removal, because listings may have been passed over at the
    // limit. If the removal frees a place, ShowAll offers it to them; the listing has already left
    // m_listings by then, so it cannot come back itself.
    const bool wasFull = m_rowOrder.size() >= kMaxRows;
    m_listings.erase(id);
    RemoveRow(id);
    if (id == LocalPlayerId()) {
        m_hasPosting = false;
        UpdateOwnListingControls();
    }
    if (wasFull && m_rowOrder.size() < kMaxRows) ShowAll();
}

void FellowshipSearchPanel::Refresh()
{
    UIElement* qualifyingOnly = Find(kQualifyingOnly);
    const bool onlyQualifying = qualifyingOnly != nullptr && qualifyingOnly->IsPropertyTrue(kChecked);
    std::vector<std::uint64_t> gone;
    for (const auto& [id, listing] : m_listings)
        if (onlyQualifying && !Qualifies(listing)) gone.push_back(id);
    // Rows that no longer qualify go before ShowAll runs, so their places are free under the row
    // limit for listings that do.
    for (std::uint64_t id : gone)
        RemoveRow(id);
    ShowAll();
}

// This updates the row in place and does nothing for a poster without one. Zero empties the cell,
// and a text that does not resolve leaves both the cell and its sort key unchanged.
void FellowshipSearchPanel::RecvNotice_100001C4(std::uint64_t id, std::int32_t location)
{
    const auto it = m_rows.find(id);
    if (it == m_rows.end()) return;
    const auto data = static_cast<std::uint32_t>(location);
    if (data == 0) {
        SetElementText(it->second->FindDescendant(kListingLocationChild), SocialLiteralText(u""));
        m_keys[it->second].locationText.clear();
    } else if (const StringInfo text = InvokeScript_00F8_0004(data); text.Resolve(true, false)) {
        SetElementText(it->second->FindDescendant(kListingLocationChild), text);
        m_keys[it->second].locationText = SocialShownText(text);
    }
}

void FellowshipSearchPanel::SortBy(std::uint32_t column)
{
    // A new column starts inverted and another click on the same column flips it: clicking level
    // twice gives true, then false, and a click on name after that gives true again. The value is
    // set before the sort because the comparison reads m_inverted. The stable sort keeps rows that
    // compare equal in their previous order.
    m_inverted = column == m_sortColumn ? !m_inverted : true;
    m_sortColumn = column;
    ShowSortHeader(Find(column), m_inverted);
    std::stable_sort(m_rowOrder.begin(), m_rowOrder.end(), [this, column](UIElement* a, UIElement* b) {
        return FellowshipLess(m_keys[a], m_keys[b], column, m_inverted);
    });
    PutRowsInOrder(m_list, m_rowOrder);
}

void FellowshipSearchPanel::UpdateCountLabel()
{
    SetElementText(m_countLabel, ListingCountText(m_rowOrder.size(), kMaxRows));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Fellowship search: %zu rows\n", m_rowOrder.size());
}

std::uint64_t FellowshipSearchPanel::SelectedId() const
{
    UIElement* current = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    // With no current item the lookup is for null, which is no row, and the result is 0. Callers
    // use 0 to mean that nothing is selected.
    const auto it = m_rowIds.find(current);
    return it != m_rowIds.end() ? it->second : 0;
}

void FellowshipSearchPanel::UpdateButtons()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    const std::uint64_t selected = SelectedId();
    // Join and tell share one condition: another player's row is selected and neither lead flag is
    // set. It depends on the selection, the rows and the flags, so code that changes one of them
    // has to call this again.
    const bool enabled = selected != 0 && selected != LocalPlayerId() && !m_otherLeads && !m_selfLeads;
    if (UIElement* join = Find(kJoinButton)) join->SetBoolProperty(kDisabled, !enabled);
    if (UIElement* tell = Find(kTellButton)) tell->SetBoolProperty(kDisabled, !enabled);
}

void FellowshipSearchPanel::UpdateOwnListingControls()
{
    SetElementText(Find(kPostButton), SocialToken(m_hasPosting ? "ID_LFP_Update_Text" : "ID_LFP_Add_Text"));
    SetElementText(Find(kInfoText), SocialToken(m_hasPosting ? "ID_LFP_InfoText_LFPExists" : "ID_LFP_InfoText_NoLFPExists"));
    UIElement* notice = Find(kBlockedNotice);
    UIElement* post = Find(kPostButton);
    UIElement* withdraw = Find(kWithdrawButton);
    UIElement* info = Find(kInfoText);
    // With m_otherLeads set, the notice replaces the info text and both buttons get state 18.
    // Otherwise the post button gets 11, and the withdraw button gets 11 only while the player has
    // a listing.
    if (notice != nullptr) notice->SetVisible(m_otherLeads);
    if (m_otherLeads) {
        if (post != nullptr) post->SetState(18);
        if (withdraw != nullptr) withdraw->SetState(18);
        if (info != nullptr) info->SetVisible(false);
    } else {
        if (post != nullptr) post->SetState(11);
        if (info != nullptr) info->SetVisible(true);
        if (withdraw != nullptr) withdraw->SetState(m_hasPosting ? 11 : 18);
    }
}

// --- The lead -----------------------------------------------------------------------------------------

void FellowshipSearchPanel::RecvNotice_100000E0(Entity*)
{
    // Both lead flags are cleared before the two updates, which read them to set the buttons and
    // the own-listing controls.
    if (m_root != nullptr) {
        m_otherLeads = false;
        m_selfLeads = false;
    }
    UpdateButtons();
    UpdateOwnListingControls();
}

// The two lead flags exclude each other: the local player as leader sets m_selfLeads, anyone else
// sets m_otherLeads. Both block the join and tell buttons, but only m_otherLeads blocks the
// player's own listing controls.
void FellowshipSearchPanel::OnLeaderChanged(std::uint64_t leader, bool fromRecord)
{
    if (leader == LocalPlayerId()) {
        m_otherLeads = false;
        m_selfLeads = true;
    } else {
        m_otherLeads = true;
        m_hasPosting = !fromRecord;
        m_selfLeads = false;
    }
    UpdateButtons();
    UpdateOwnListingControls();
}

void FellowshipSearchPanel::RecvNotice_10000072(Entity* entity, NoticeObject* record)
{
    // The cast below is unchecked, so this notice must carry a ScriptQueryResult.
    if (entity == nullptr || record == nullptr) return;
    // The group's query result: its owner is the leader.
    OnLeaderChanged(static_cast<const ScriptQueryResult*>(record)->owner, true);
}

void FellowshipSearchPanel::RecvNotice_100001F9(Entity* entity, std::uint64_t leader)
{
    if (entity != nullptr) OnLeaderChanged(leader, false);
}

// --- Actions ------------------------------------------------------------------------------------------------

void FellowshipSearchPanel::Join()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Membership is tested before the selection, so a player already in a fellowship gets that
    // message even with no row selected. The player's own row gets a message too, and only another
    // player's row leads to the join script.
    if (ReadEntityInstance(player, kFellowshipProperty) != kInvalidEntityInstanceID) {
        InvokeScript_010C_0001(kJoinInFellowship);
        return;
    }
    const std::uint64_t selected = SelectedId();
    if (selected == 0) return;
    if (selected == player->instanceID) InvokeScript_010C_0001(kJoinOwn);
    else InvokeEntityScript_01B4_0006(player, selected);
}

bool FellowshipSearchPanel::BuildOwnListing(FellowshipListing& out) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    const std::u16string minimumText = ElementText(Find(kMinimumBox)), maximumText = ElementText(Find(kMaximumBox));
    // A missing box falls back to a fixed level, 1 for the minimum and 10 for the maximum; a box
    // that exists is parsed whatever it holds. ClampPostedLevels then fits the pair to the level
    // cap.
    const std::uint32_t minimum = Find(kMinimumBox) != nullptr ? ParseLevelText(minimumText) : 1;
    const std::uint32_t maximum = Find(kMaximumBox) != nullptr ? ParseLevelText(maximumText) : 10;
    const PostedLevels levels = ClampPostedLevels(minimum, maximum, m_levelCap);
    out = FellowshipListing();
    out.player = player->instanceID;
    out.word = m_side;
    out.numberA = levels.minimum;
    out.numberB = levels.maximum;
    out.text = SocialLiteralText(ElementText(Find(kCommentBox)));
    // Zero is the value ShowListing reads as no location.
    out.valueA = 0;
    out.valueB = m_activity.Selected();
    for (std::uint32_t classId : m_classes.Filter().Included())
        out.values.PushBack(classId);
    return true;
}

void FellowshipSearchPanel::PostOwnListing()
{
    FellowshipListing listing;
    // Nothing here sets m_hasPosting. The controls change to their update texts when a listing
    // under the player's own id reaches AddListing.
    if (BuildOwnListing(listing)) InvokeEntityScript_01B4_0007(GetLocalPlayerEntity(), listing);
}

void FellowshipSearchPanel::RecvNotice_10000216(NoticeObjectList* classes, std::uint32_t minimum, std::uint32_t maximum,
                                                NoticeObject* text)
{
    // The host's own host is shown before the m_otherLeads test, so the page opens even when the
    // notice cannot lead to a post.
    if (UIMessageHandlerBase* page = GetHost())
        if (auto* host = dynamic_cast<UIMessageHandler*>(page); host != nullptr && host->GetHost() != nullptr)
            host->GetHost()->SetState(true);
    if (m_otherLeads) return;
    m_classes.SetExactly(NoticeClassList(classes));
    SetLevelBoxText(Find(kMinimumBox), static_cast<std::int32_t>(minimum));
    SetLevelBoxText(Find(kMaximumBox), static_cast<std::int32_t>(maximum));
    if (text != nullptr) SetElementText(Find(kCommentBox), *static_cast<const StringInfo*>(text));
    // PostOwnListing reads the boxes and the class filter back, so it has to come after they are
    // filled. A null text leaves the comment box as it was, and that comment is then posted.
    PostOwnListing();
}

void FellowshipSearchPanel::TellSelected()
{
    const auto it = m_listings.find(SelectedId());
    if (it != m_listings.end()) SendTellRequest(GetLocalPlayerEntity(), it->second.name);
}

void FellowshipSearchPanel::OpenRowMenu(UIElement* row)
{
    const auto id = m_rowIds.find(row);
    if (id == m_rowIds.end()) return;
    const auto listing = m_listings.find(id->second);
    WorldEntity* player = GetLocalPlayerEntity();
    if (listing == m_listings.end() || player == nullptr) return;
    // The menu remembers the poster's id, not the row, because the row may be destroyed while the
    // menu is open. RunRowMenuCommand looks the id up again and does nothing if the listing has
    // gone.
    FellowshipMenuTarget().Set(id->second);
    ContextMenu menu = MakeRowMenu(listing->second.name,
                                   ListingMenuCommands(id->second == player->instanceID, InvokeScript_019D_000E(player)));
    // HandleMessage accepts menu commands whose target is m_list, so the list has to be the owner.
    menu.owner = m_list;
    ShowContextMenu(menu);
}

void FellowshipSearchPanel::RunRowMenuCommand(std::uint32_t command)
{
    RowMenuTarget& target = FellowshipMenuTarget();
    if (!target.IsSet()) return;
    const auto listing = m_listings.find(target.Get());
    WorldEntity* player = GetLocalPlayerEntity();
    if (listing == m_listings.end() || player == nullptr) return;
    if (command == row_menu_commands::kTell) SendTellRequest(player, listing->second.name);
    else if (command == row_menu_commands::kJoin) InvokeEntityScript_01B4_0006(player, target.Get());
    // Clearing the target ends its use, so a further command does nothing until a menu is opened
    // again.
    target.Clear();
}

int FellowshipSearchPanel::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    switch (message.type) {
    case kMsgRowMenu:
        // Rows are created at run time, so they are recognised by their pointer in m_rowIds rather
        // than by an element id.
        if (m_rowIds.count(message.target) != 0) OpenRowMenu(message.target);
        break;
    case kMsgMenuCommand:
        if (message.target == m_list) RunRowMenuCommand(static_cast<std::uint32_t>(message.param1));
        break;
    case kMsgPress:
        if (message.param1 == kDoubleClick && m_rowIds.count(message.target) != 0)
            SendTellRequest(GetLocalPlayerEntity(), SocialLiteralText(ElementText(message.target->FindDescendant(kListingNameChild))));
        break;
    case kMsgClick:
        if (IsFellowshipColumn(id)) SortBy(id);
        else if (id == kJoinButton) Join();
        else if (id == kTellButton) TellSelected();
        else if (id == kQualifyingOnly) Refresh();
        else if (id == kPostButton) PostOwnListing();
        else if (id == kWithdrawButton) {
            if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_01B4_0008(player);
        }
        break;
    case kMsgSelection:
        if (message.target == m_list) {
            HideContextMenu();
            // Join and tell depend on the selected row, so they are worked out again on each
            // change of selection.
            UpdateButtons();
        }
        break;
    case kMsgMenuChoice:
        if (id == kClassMenu) m_classes.Choose(reinterpret_cast<UIElement*>(message.param2));
        break;
    case kMsgKey:
        if (message.param1 == kTabKey) m_tabChain.OnTab(message.target);
        break;
    case kMsgShown:
        // This shares the single pending request with SetState, so a panel shown by both paths is
        // still checked once.
        if (id == m_panelId && m_root != nullptr && !m_updateRequested) {
            AskVisibilityCheck();
            m_updateRequested = true;
        }
        break;
    default: break;
    }
    // Each message goes on to the base class, including those handled above.
    return UIMessageHandler::HandleMessage(message);
}
