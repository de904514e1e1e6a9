/*
 * Shows the stored player listings as filtered, sorted rows and sends the player's tells, invites,
 * toggles and comment. ShowListing is the path into the list: it tests a listing against the input
 * boxes, makes or reuses its row, fills the row with its sort key and moves it to its place. The
 * rows live in m_rows, m_rowIds, m_keys and m_rowOrder, which have to change together and in step
 * with the list box. Rows are made only while the panel is visible, which a queued update request
 * finds out. Two notices preset the filter and mark it, so that the next appearance does not
 * overwrite it with defaults.
 */
#include "game/client/ui/social/listing/WhoListPanel.h"

#include "core/log/LogSystem.h"

#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

#include <algorithm>

#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"
#include "game/client/ui/social/listing/ListingTexts.h"
#include "game/client/ui/social/listing/RowContextMenus.h"

namespace {

using namespace grouping_ids;
constexpr std::uint32_t kGroupNames = 0x1000006D, kKindNames = 0x10000081, kKindOneToken = 0x0FCB36E0;
constexpr PropertyID kIconOff = 0x381,
                     kRowLooking = 0x10001534, kRowThird = 0x100001C9, kRowClass = 0x10001337, kRowLevel = 0x10000ADA,
                     kRowGroup = 0x10000AD9, kToggleAProperty = 0x1000092A,
                     kToggleBProperty = 0x1000092B, kDefaultWords = 0x10000983;
constexpr UIElementID kNameChild = 0x10000A43, kLookingIcon = 0x10000E45, kThirdIcon = 0x10000A3F,
                      kClassChild = 0x10000A40, kLevelChild = 0x10000A41, kGroupChild = 0x10000A42,
                      kSecondChild = 0x10000A45, kLocationChild = 0x10000A46, kCommentChild = 0x10000A44,
                      kClassIconChild = 0x10000F46,
                      kActivityChild = 0x100016D7, kKindMenu = 0x10000EAB, kWhoTab = 0x100009B7;
constexpr std::uint32_t kNameStyleToken = 0x03540DB3, kLevelToken = 0x09CCA6AC;

struct KindLayout {
    std::uint32_t kind;
    UIElementID header;
    UIElementID row;
};
// Each kind has its own header and row layout. For a kind missing here FindKind returns null, and
// then neither a header nor new rows are made.
constexpr KindLayout kKinds[] = {{1, 0x10000EAA, 0x10000EA8}, {2, 0x10000EA9, 0x10000EA7}, {3, 0x100016F3, 0x100016F4}};

const KindLayout* FindKind(std::uint32_t kind)
{
    for (const KindLayout& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The ids of the column headers are also the sort column values: HandleMessage passes a clicked id
// straight to SortBy. A new column must be added here, or clicking its header does nothing.
bool IsWhoColumn(UIElementID id)
{
    using namespace who_columns;
    return id == kName || id == kLevel || id == kClass || id == kGroup || id == kSecond || id == kLocation ||
           id == kActivity;
}


// The element's tooltip, beside its own text (a button keeps its label).
void WhoTooltip(UIElement* element, const StringInfo& text)
{
    if (element == nullptr) return;
    element->SetStringInfoProperty(uiprop::kTooltipText, text);
    element->SetFlags2(UIElement::kF2Tooltip, true);
}

// The element as a text box, or null.
UIElement_Text* WhoTextBox(UIElement* element)
{
    // IsA gives null for an element of another class, so the cast result is either a real text box
    // or null.
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

} // namespace

WhoListPanel::WhoListPanel(UIMessageHandlerBase* owner, UIElement* root, UIElementID panelId)
    : UIMessageHandler(owner), m_root(root), m_panelId(panelId)
{
    // Without a root nothing is bound or subscribed, and Find returns null for each id from then
    // on.
    if (m_root == nullptr) return;
    UIElement* list = Find(kList);
    m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    if (m_list != nullptr) {
        // Nothing is selected yet, and both buttons act on the selection. UpdateButtons enables
        // them once another player's row is current.
        if (UIElement* tell = Find(kTellButton)) tell->SetBoolProperty(kDisabled, true);
        if (UIElement* invite = Find(kInviteButton)) invite->SetBoolProperty(kDisabled, true);
    }
    {
        auto* minimum = WhoTextBox(Find(kMinimumBox));
        auto* maximum = WhoTextBox(Find(kMaximumBox));
        auto* comment = WhoTextBox(Find(kCommentBox));
        // The character filters are set on all three boxes or on none.
        if (minimum != nullptr && maximum != nullptr && comment != nullptr) {
            minimum->SetCharacterFilter(&DigitCharFilter);
            maximum->SetCharacterFilter(&DigitCharFilter);
            comment->SetCharacterFilter(&FreeTextCharFilter);
        }
    }
    m_activity1.Bind(Find(kActivityMenu1));
    m_activity2.Bind(Find(kActivityMenu2));
    m_headers = Find(kHeaderContainer);
    m_countLabel = Find(kCountLabel);
    m_classes.Bind(Find(kClassMenu), Find(kClassLabel));
    // Has to follow the lookup of m_headers, because ApplyKind, called at its end, puts the header
    // row into that container.
    BuildKindMenu();
    ECM_Game55::Subscribe(kId_10000033, this);
    ECM_Game55::Subscribe(kId_10000291, this);
}

WhoListPanel::~WhoListPanel()
{
    // The manager knows the request by this object's pointer, so a pending one is withdrawn before
    // the object goes.
    if (m_updateRequested) DropVisibilityCheck();
}

UIElement* WhoListPanel::Find(UIElementID id) const { return m_root != nullptr ? m_root->FindDescendant(id) : nullptr; }

UIElement* WhoListPanel::FindRow(std::uint64_t id) const
{
    const auto it = m_rows.find(id);
    return it != m_rows.end() ? it->second : nullptr;
}

void WhoListPanel::PutDefaultSearchWords()
{
    const std::uint32_t words = ReadEntityDataId(GetLocalPlayerEntity(), kDefaultWords);
    // Zero means the player has no default words. In that case, and when the text does not
    // resolve, the box keeps what it holds.
    if (words == 0) return;
    const StringInfo text = InvokeScript_00F8_0004(words);
    if (text.Resolve(true, false)) SetElementText(Find(kWordsBox), text);
}

void WhoListPanel::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (shown && !m_presetApplied) PutDefaultSearchWords();
    // Asked on hiding as well as on showing, since m_visible has to follow both ways. The flag
    // keeps it to one pending request, however often the state changes before the update comes.
    if (m_root != nullptr && !m_updateRequested) {
        AskVisibilityCheck();
        m_updateRequested = true;
    }
}

void WhoListPanel::AskVisibilityCheck()
{
    if (UIElementManager* manager = GetUIElementManager())
        manager->AddUpdateRequest(static_cast<UIMessageHandler*>(this), kUpdateVisibility);
}

void WhoListPanel::DropVisibilityCheck()
{
    if (UIElementManager* manager = GetUIElementManager())
        manager->RemoveUpdateRequest(static_cast<UIMessageHandler*>(this), kUpdateVisibility);
}

void WhoListPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kUpdateVisibility) return;
    // The request serves once. It is withdrawn and the flag cleared before the check runs, so a
    // state change during the check can ask for a new one.
    if (m_updateRequested) DropVisibilityCheck();
    m_updateRequested = false;
    CheckVisibility();
}

void WhoListPanel::CheckVisibility()
{
    UIElement* top = m_root != nullptr ? m_root->FindTopLevelAncestor() : nullptr;
    // The panel's own chain and its top-level window must both be visible; a panel without a
    // top-level ancestor is judged by the first test alone.
    const bool visible = m_root != nullptr && m_root->IsVisibleOnScreen() && (top == nullptr || top->IsVisible());
    if (visible && !m_visible) {
        // Must be set before Refresh below, because ShowListing drops listings while m_visible is
        // false. The assignment at the end of the method would come too late for that.
        m_visible = true;
        if (m_activity1.IsBound() && m_activity2.IsBound()) {
            m_activity1.Build();
            m_activity2.Build();
        }
        // A preset holds for one appearance. The flag is cleared after this block, so the next
        // time the panel appears the words, the level boxes and the classes go back to their
        // defaults.
        if (!m_presetApplied) {
            PutDefaultSearchWords();
            SetLevelBoxText(Find(kMinimumBox), -1);
            SetLevelBoxText(Find(kMaximumBox), -1);
            m_classes.IncludeAll();
        }
        m_presetApplied = false;
        Refresh();
        // The Tab key moves through the boxes in this order: comment, minimum, maximum, search
        // words.
        m_tabChain.SetElements(m_root, {Find(kCommentBox), Find(kMinimumBox), Find(kMaximumBox), Find(kWordsBox)});
    } else if (!visible && m_visible) {
        m_tabChain.Reset();
    }
    m_visible = visible;
}

// --- Filtering and rows -----------------------------------------------------------------------

std::u16string WhoListPanel::LocationText(std::uint32_t location)
{
    // Zero means no location and gives an empty text without a lookup. For other ids the script is
    // asked once and the answer kept, an empty one too, so many rows at the same place cost one
    // call.
    if (location == 0) return {};
    const auto it = m_locationTexts.find(location);
    if (it != m_locationTexts.end()) return it->second;
    std::u16string text = SocialShownText(InvokeScript_00F8_0004(location));
    m_locationTexts.emplace(location, text);
    return text;
}

const std::vector<std::u16string>& WhoListPanel::SearchTexts(const PlayerListEntry& listing)
{
    // The folded texts are kept by player and not compared with the listing again. Code that
    // learns of a changed listing must erase the entry first, as the Listing methods below do, or
    // the filter goes on matching the old words.
    const auto cached = m_foldedTexts.find(listing.player);
    if (cached != m_foldedTexts.end()) return cached->second;
    StringInfo group;
    EnumMapper::LookupStringInfo(kGroupNames, listing_fields::Group(listing), group);
    std::vector<std::u16string> texts{FoldSearchText(SocialShownText(listing.name)), FoldSearchText(SocialShownText(listing.text2)),
                                      FoldSearchText(SocialShownText(group)),
                                      FoldSearchText(LocationText(listing_fields::Location(listing))),
                                      FoldSearchText(SocialShownText(listing.text3))};
    // The reference points into the map and ends with the entry, so use it before something erases
    // the player's texts.
    return m_foldedTexts.emplace(listing.player, std::move(texts)).first->second;
}

WhoListFilter WhoListPanel::CurrentFilter() const
{
    WhoListFilter filter;
    // The boxes are read anew on each call. A listing that arrives while the player is typing is
    // therefore tested against the half-typed values, even though the rows already shown wait for
    // Refresh.
    filter.minimum = ParseLevelText(ElementText(Find(kMinimumBox)));
    filter.maximum = ParseLevelText(ElementText(Find(kMaximumBox)));
    filter.words = SplitSearchWords(ElementText(Find(kWordsBox)));
    UIElement* looking = Find(kLookingOnly);
    filter.lookingOnly = looking != nullptr && looking->IsPropertyTrue(kChecked);
    filter.activity = m_activityFilter;
    // Borrowed and not copied: the filter must not outlive the panel and sees later changes to the
    // class choice.
    filter.classes = &m_classes.Filter();
    return filter;
}

bool WhoListPanel::IsFilteredOut(const PlayerListEntry& listing)
{
    return IsWhoListingFilteredOut(listing, SearchTexts(listing), CurrentFilter());
}

void WhoListPanel::FillRow(UIElement* row, const PlayerListEntry& listing, WhoListRowKey& key)
{
    using namespace listing_fields;
    // Most values go to two places, the row for display and the key for sorting. A new sortable
    // column needs both, or WhoListLess compares an empty field.
    row->SetInstanceIDProperty(kRowInstance, listing.player);
    StringInfo name = listing.name;
    // A listing with this flag shows its name wrapped in another text, with the listed name as the
    // NAME variable. The key takes the wrapped text, so such rows sort by what is shown.
    if (NameStyle(listing)) {
        name = SocialTableToken(kNameStyleToken);
        name.SetVariableStringInfo(NameHash("NAME"), listing.name);
    }
    SetElementText(row->FindDescendant(kNameChild), name);
    key.name = SocialShownText(name);
    // The icon property says off, hence the negation: a listing that is looking writes false here
    // and true to kRowLooking on the row.
    if (UIElement* icon = row->FindDescendant(kLookingIcon)) icon->SetBoolProperty(kIconOff, !Looking(listing));
    row->SetBoolProperty(kRowLooking, Looking(listing));
    if (UIElement* icon = row->FindDescendant(kThirdIcon)) icon->SetBoolProperty(kIconOff, !ThirdFlag(listing));
    row->SetBoolProperty(kRowThird, ThirdFlag(listing));
    const StringInfo classText = InvokeScript_0185_0004(static_cast<std::int32_t>(Class(listing)));
    SetElementText(row->FindDescendant(kClassChild), classText);
    row->SetEnumProperty(kRowClass, Class(listing));
    // Only an icon of the nested class takes the class value; other elements under this id are
    // left as they are.
    if (UIElement* icon = row->FindDescendant(kClassIconChild); icon != nullptr && icon->IsA(kNestedIconClass) != nullptr)
        HandleNestedPropertyListQuery(*icon, Class(listing));
    key.classId = Class(listing);
    key.classText = SocialShownText(classText);
    StringInfo level = SocialTableToken(kLevelToken);
    level.SetIntVariable(NameHash("LEVEL"), Level(listing));
    SetElementText(row->FindDescendant(kLevelChild), level);
    row->SetIntProperty(kRowLevel, Level(listing));
    key.level = Level(listing);
    StringInfo group;
    EnumMapper::LookupStringInfo(kGroupNames, Group(listing), group);
    SetElementText(row->FindDescendant(kGroupChild), group);
    row->SetEnumProperty(kRowGroup, Group(listing));
    key.group = Group(listing);
    key.groupText = SocialShownText(group);
    if (listing.text2.Resolve(true, false)) {
        SetElementText(row->FindDescendant(kSecondChild), listing.text2);
        key.secondText = SocialShownText(listing.text2);
    }
    key.locationText = LocationText(Location(listing));
    SetElementText(row->FindDescendant(kLocationChild), SocialLiteralText(key.locationText));
    // The taboo filter works on a copy, so the listing itself keeps the words as they were
    // written.
    StringInfo comment = SocialLiteralText(SocialShownText(listing.text3));
    ApplyTabooFilter(kTabooFlags, &comment);
    SetElementText(row->FindDescendant(kCommentChild), comment);
    // The row carries the listing's properties, its comment as shown.
    PlayerPropertyRecord properties = listing.ToPlayerProperties();
    // Without this the row's properties would carry the unfiltered comment beside the filtered one
    // on screen. A listing without a comment property does not gain one.
    if (properties.Contains(kListingCommentProperty)) properties.SetStringInfo(kListingCommentProperty, comment);
    SetElementPropertyCollection(row, properties);
    std::u16string activity;
    // Activity zero, an object that cannot be loaded or one without a readable name all leave the
    // text empty, which also clears an old activity from a reused row.
    if (Activity(listing) != 0) {
        DBPropertiesRef object(Activity(listing));
        PropertyValue value;
        StringInfo text;
        if (object && object.Inq(kActivityName, value) && value.GetStringInfo(text)) activity = SocialShownText(text);
    }
    SetElementText(row->FindDescendant(kActivityChild), SocialLiteralText(activity));
    key.activityText = activity;
}

void WhoListPanel::PlaceRow(UIElement* row)
{
    // The row leaves the order before the keys are gathered, so it is not compared with itself
    // when its new place is sought.
    auto it = std::find(m_rowOrder.begin(), m_rowOrder.end(), row);
    if (it != m_rowOrder.end()) m_rowOrder.erase(it);
    // With the row gone from m_rowOrder, a list that still holds it has one item more. With five
    // rows the order now has four entries and the list five, so the count alone is enough to have
    // the row removed.
    if (m_list->HasChild(row) || m_list->GetItemCount() > static_cast<std::int32_t>(m_rowOrder.size())) m_list->RemoveItem(row);
    std::vector<const WhoListRowKey*> keys;
    keys.reserve(m_rowOrder.size());
    for (UIElement* other : m_rowOrder)
        keys.push_back(&m_keys[other]);
    const std::uint32_t column = m_sortColumn;
    const bool inverted = m_inverted;
    // The keys stand in the order of m_rowOrder, and at this point neither the list nor m_rowOrder
    // contains the row. One index therefore fits both, and inserting at it in both keeps them
    // parallel.
    const std::size_t index = SortedInsertIndex(keys, m_keys[row], [column, inverted](const WhoListRowKey& a, const WhoListRowKey& b) {
        return WhoListLess(a, b, column, inverted);
    });
    m_list->InsertItemAt(row, static_cast<std::int32_t>(index));
    m_rowOrder.insert(m_rowOrder.begin() + static_cast<std::ptrdiff_t>(index), row);
}

void WhoListPanel::ShowListing(const PlayerListEntry& listing)
{
    // A listing that arrives while the panel is hidden is not lost: it stays in the store, and
    // Refresh picks it up when the panel appears.
    if (m_list == nullptr || !m_visible || !MayShow()) return;
    if (listing_fields::Side(listing) != GetSide()) return;
    if (IsFilteredOut(listing)) {
        // A listing that used to match may have a row, which goes now. Without one RemoveRow
        // returns at once.
        RemoveRow(listing.player);
        return;
    }
    UIElement* row = FindRow(listing.player);
    if (row == nullptr) {
        // The limit stops new rows only; a listing that already has a row is still updated when
        // the list is full.
        if (m_rowOrder.size() >= kMaxRows) return;
        const KindLayout* kind = FindKind(m_kind);
        UIElementManager* manager = GetUIElementManager();
        row = kind != nullptr && manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kind->row)
                                                    : nullptr;
        if (row == nullptr) return;
        m_rows[listing.player] = row;
        m_rowIds[row] = listing.player;
        // The counter gives each new row a higher number than the rows made before it, starting at
        // 1.
        m_keys[row].order = ++m_nextOrder;
        // The end is only a first position. PlaceRow below takes the row out of the list and the
        // order and puts it at its sorted index once the key is filled.
        m_list->AppendItem(row);
        m_rowOrder.push_back(row);
        UpdateCountLabel();
    }
    WhoListRowKey& key = m_keys[row];
    FillRow(row, listing, key);
    PlaceRow(row);
    UIElement* name = row->FindDescendant(kNameChild);
    UIElement* comment = row->FindDescendant(kCommentChild);
    // The height reaches from the row's top to the end of the comment, so long comments make
    // taller rows. With the name at top 2, a name height of 16 and a comment height of 30, the row
    // becomes 48 high.
    if (name != nullptr && comment != nullptr)
        row->SetSize(row->GetWidth(), name->GetLayoutRect().top + name->GetHeight() + comment->GetHeight());
    // The player's own listing also updates the input side: the comment box gets the unfiltered
    // words, and the toggles follow the properties on the player entity.
    if (listing.player == LocalPlayerId()) {
        SetElementText(Find(kCommentBox), SocialLiteralText(SocialShownText(listing.text3)));
        WorldEntity* player = GetLocalPlayerEntity();
        if (UIElement* a = Find(kToggleA)) a->SetBoolProperty(kChecked, ReadEntityBool(player, kToggleAProperty, false));
        if (UIElement* b = Find(kToggleB)) b->SetBoolProperty(kChecked, ReadEntityBool(player, kToggleBProperty, false));
    }
}

void WhoListPanel::ShowStored(std::uint64_t id)
{
    if (const PlayerListEntry* listing = FindListing(id)) ShowListing(*listing);
}

void WhoListPanel::ShowAll()
{
    for (const auto& [id, listing] : GetStore()) {
        // Once the list is full no further row could be made, so the rest of the store is skipped.
        if (m_rowOrder.size() >= kMaxRows) break;
        ShowListing(listing);
    }
}

void WhoListPanel::RemoveRow(std::uint64_t id)
{
    UIElement* row = FindRow(id);
    if (row == nullptr || m_list == nullptr) return;
    // The row leaves the list at once and is handed over for destruction. From there on the
    // pointer serves only as a lookup key for the erasures below and is not followed.
    m_list->RemoveItem(row);
    if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(row);
    m_rowOrder.erase(std::remove(m_rowOrder.begin(), m_rowOrder.end(), row), m_rowOrder.end());
    m_keys.erase(row);
    m_rowIds.erase(row);
    m_rows.erase(id);
    UpdateCountLabel();
    // The removed row may have been the selected one, in which case tell and invite must be
    // disabled.
    UpdateButtons();
}

void WhoListPanel::Refresh()
{
    // The ids are collected first because RemoveRow erases from m_rows, which would invalidate the
    // iterator of a loop over it. Removing before ShowAll also frees places under kMaxRows for
    // listings that match only now.
    std::vector<std::uint64_t> gone;
    for (const auto& [id, row] : m_rows) {
        const PlayerListEntry* listing = FindListing(id);
        if (listing == nullptr || IsFilteredOut(*listing)) gone.push_back(id);
    }
    for (std::uint64_t id : gone)
        RemoveRow(id);
    ShowAll();
}

void WhoListPanel::SortBy(std::uint32_t column)
{
    // A newly chosen column starts inverted, and clicking the same one again flips it. Going from
    // name to level sets m_inverted to true; a second click on level sets it to false.
    m_inverted = column == m_sortColumn ? !m_inverted : true;
    m_sortColumn = column;
    ShowSortHeader(Find(column), m_inverted);
    // Stable, so rows that compare equal keep their present order. The list is then arranged from
    // m_rowOrder, which keeps the indexes PlaceRow relies on equal in both.
    std::stable_sort(m_rowOrder.begin(), m_rowOrder.end(), [this, column](UIElement* a, UIElement* b) {
        return WhoListLess(m_keys[a], m_keys[b], column, m_inverted);
    });
    PutRowsInOrder(m_list, m_rowOrder);
}

void WhoListPanel::UpdateCountLabel()
{
    SetElementText(m_countLabel, ListingCountText(m_rowOrder.size(), kMaxRows));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Who list: %zu rows\n", m_rowOrder.size());
}

std::uint64_t WhoListPanel::SelectedId() const
{
    UIElement* current = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    // Without a current item the lookup is for null, which is not a key here, so the result is 0.
    // Callers take 0 as no selection.
    const auto it = m_rowIds.find(current);
    return it != m_rowIds.end() ? it->second : 0;
}

void WhoListPanel::UpdateButtons()
{
    const std::uint64_t selected = SelectedId();
    // The player's own row can be selected, but not told or invited.
    const bool enabled = selected != 0 && selected != LocalPlayerId();
    if (UIElement* tell = Find(kTellButton)) tell->SetBoolProperty(kDisabled, !enabled);
    if (UIElement* invite = Find(kInviteButton)) invite->SetBoolProperty(kDisabled, !enabled);
}

// --- The player and the side ---------------------------------------------------------------------

void WhoListPanel::PlayerAvailable(WorldEntity* player)
{
    if (player == nullptr) return;
    InvokeEntityScript_01B4_0009(player);
    // Built again although the constructor did it, because the label of kind 1 depends on a flag
    // of the local player's id.
    BuildKindMenu();
    if (UIElement* a = Find(kToggleA)) a->SetBoolProperty(kChecked, ReadEntityBool(player, kToggleAProperty, false));
    SideSetup(player);
}

void WhoListPanel::SideSetup(WorldEntity*)
{
    const bool sideOne = GetSide() == 1;
    // The layout carries elements for both sides. Side 1 drops the first pair, the other side the
    // second.
    for (UIElementID id : sideOne ? std::vector<UIElementID>{0x10000E39, 0x10000FA9}
                                  : std::vector<UIElementID>{0x10000E38, 0x10000E3D})
        if (UIElement* gone = Find(id)) {
            // Detached first, so Find no longer reaches the element while it waits for its
            // destruction.
            gone->SetParent(nullptr);
            if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(gone);
        }
    // The candidates must be set before Build, as the classes offered differ by side.
    m_classes.Filter().SetCandidates(ClassFilter::WhoListCandidates(GetSide()));
    m_classes.Build();
    // Side 1 keeps the tooltips from the layout; what follows replaces them for the other side.
    if (sideOne) return;
    // The other side's texts name its own kind of group search.
    WhoTooltip(Find(kToggleB), SocialToken("ID_Social_LFP_Tootip_MP_LFG"));
    WhoTooltip(Find(kLookingOnly), SocialToken("ID_Button_ShowLFGOnly_MP_TT"));
    WhoTooltip(Find(kInviteButton), SocialToken("ID_Social_Who_tt_MP_InviteButton"));
    StringInfo activity;
    activity.SetTokenAndTable(kOtherSideActivityTooltip, kOtherSideActivityTable);
    WhoTooltip(Find(kActivityMenu1), activity);
    ShowOtherSideGroupButton();
}

void WhoListPanel::ShowOtherSideGroupButton()
{
    UIElement* button = Find(kOtherSideButton);
    if (button == nullptr) return;
    StringInfo label, tooltip;
    label.SetTokenAndTable(kOtherSideButtonLabel, kSocialTable);
    tooltip.SetTokenAndTable(kOtherSideButtonTooltip, kSocialTable);
    button->SetText(label);
    WhoTooltip(button, tooltip);
}

void WhoListPanel::BuildKindMenu()
{
    // The map is keyed by the menu's item pointers, so it is emptied together with the items.
    // Otherwise an old entry could match a new item at the same address.
    m_kindItems.clear();
    auto* menu = static_cast<UIElement_Menu*>(Find(kKindMenu) != nullptr ? Find(kKindMenu)->IsA(UIElement_Menu::kClassNumber) : nullptr);
    if (menu != nullptr) {
        menu->ClearItems();
        const bool flag0 = InstanceIDHasFlag0(LocalPlayerId());
        std::int32_t index = 0;
        for (std::uint32_t kind : {2u, 1u, 3u}) {
            StringInfo label;
            // For a player with flag 0, kind 1 gets a label of its own in place of the mapped
            // name. The kind behind the item stays 1.
            if (kind == 1 && flag0) label = SocialTableToken(kKindOneToken);
            else EnumMapper::LookupStringInfo(kKindNames, kind, label);
            if (UIElement* item = menu->InsertItem(label, index)) {
                m_kindItems[item] = kind;
                // Advances only when an item was really inserted, so a failed insertion leaves no
                // gap in the positions.
                ++index;
            }
        }
        if (UIElement* first = menu->GetItem(0)) menu->SelectItem(first, false);
    }
    // The first item's kind: the menu lists 2, 1, 3.
    m_kind = 2;
    ApplyKind();
}

void WhoListPanel::ApplyKind()
{
    if (m_headers != nullptr) {
        // Detaching the child is what ends this loop: if it were only queued for destruction,
        // GetFirstChild would return the same child again.
        while (UIElement* child = m_headers->GetFirstChild()) {
            child->SetParent(nullptr);
            if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(child);
        }
    }
    m_sortColumn = who_columns::kName;
    const KindLayout* kind = FindKind(m_kind);
    UIElementManager* manager = GetUIElementManager();
    if (kind != nullptr && manager != nullptr && m_headers != nullptr)
        manager->CreateElementFromMappedLayout(m_headers, kRowLayoutKey, kind->header);
    // Rows of the old kind are made again in the new kind's layout.
    std::vector<std::uint64_t> shown;
    // Copied first, because RemoveRow and ShowStored both change m_rows.
    for (const auto& [id, row] : m_rows)
        shown.push_back(id);
    for (std::uint64_t id : shown) {
        // The old row has to go, since ShowListing would reuse it in its old layout. While the
        // panel is hidden ShowStored makes no new one, and the rows come back with the Refresh of
        // the next appearance.
        RemoveRow(id);
        ShowStored(id);
    }
    if (InstanceIDHasFlag0(LocalPlayerId())) ShowOtherSideGroupButton();
}

// --- Hub operations -------------------------------------------------------------------------------

void WhoListPanel::ListingFlagChanged(std::uint64_t id, bool flag)
{
    // Erased before ShowStored, whose filter would otherwise search the texts kept from before the
    // change.
    m_foldedTexts.erase(id);
    ShowStored(id);
    if (id != LocalPlayerId()) return;
    UIElement* a = Find(kToggleA);
    UIElement* b = Find(kToggleB);
    // The change of the player's own listing ends the wait that Toggle began when it disabled both
    // toggles.
    if (a != nullptr) {
        a->SetBoolProperty(kDisabled, false);
        a->SetState(flag ? 7 : 11);
    }
    if (b != nullptr) b->SetBoolProperty(kDisabled, false);
}

void WhoListPanel::ListingRemoved(std::uint64_t id)
{
    m_foldedTexts.erase(id);
    // Listings skipped at the limit get their chance when a place frees up. If the list was full
    // and the removed listing had a row, ShowAll fills the gap; if it had none, the size is
    // unchanged and nothing more happens.
    const bool wasFull = m_rowOrder.size() >= kMaxRows;
    RemoveRow(id);
    if (wasFull && m_rowOrder.size() < kMaxRows) ShowAll();
}

void WhoListPanel::ListingCommentChanged(std::uint64_t id, const StringInfo& text)
{
    m_foldedTexts.erase(id);
    // Only the text is replaced and the row stays where it is, as the sort key holds no comment.
    // The box below gets the unfiltered words.
    if (UIElement* row = FindRow(id)) {
        StringInfo comment = text;
        ApplyTabooFilter(kTabooFlags, &comment);
        SetElementText(row->FindDescendant(kCommentChild), comment);
    }
    if (id == LocalPlayerId()) SetElementText(Find(kCommentBox), text);
}

void WhoListPanel::ListingLocationChanged(std::uint64_t id, std::uint32_t location)
{
    m_foldedTexts.erase(id);
    UIElement* row = FindRow(id);
    if (row == nullptr) return;
    const std::u16string text = LocationText(location);
    // Location 0 clears the text, but a location whose name comes out empty leaves the old text
    // and key in place.
    if (location == 0 || !text.empty()) {
        SetElementText(row->FindDescendant(kLocationChild), SocialLiteralText(text));
        m_keys[row].locationText = text;
    }
}

void WhoListPanel::RecvNotice_10000033(NoticeObjectList* classes, NoticeObjectList*, std::uint32_t minimum,
                                       std::uint32_t maximum, NoticeObject* words, bool lookingOnly)
{
    m_classes.SetExactly(NoticeClassList(classes));
    if (words != nullptr) SetElementText(Find(kWordsBox), *static_cast<const StringInfo*>(words));
    SetLevelBoxText(Find(kMinimumBox), static_cast<std::int32_t>(minimum));
    SetLevelBoxText(Find(kMaximumBox), static_cast<std::int32_t>(maximum));
    if (UIElement* box = Find(kLookingOnly)) box->SetBoolProperty(kChecked, lookingOnly);
    // Must be set before BringToFront: SetState and CheckVisibility both test it and would put the
    // default words over the ones from the notice.
    m_presetApplied = true;
    BringToFront();
}

void WhoListPanel::RecvNotice_10000291(std::int32_t activity)
{
    m_activityFilter = static_cast<std::uint32_t>(activity);
    // The menu shows the same activity that m_activityFilter now holds; the other filters are
    // opened wide, so the activity alone narrows the list.
    m_activity2.Select(m_activityFilter, true);
    SetElementText(Find(kWordsBox), SocialLiteralText(u""));
    m_classes.IncludeAll();
    SetLevelBoxText(Find(kMinimumBox), -1);
    SetLevelBoxText(Find(kMaximumBox), -1);
    m_presetApplied = true;
    BringToFront();
    // Needed when the panel is already on screen, as CheckVisibility then sees no change and does
    // not refresh. On a hidden panel this only drops rows that no longer match.
    Refresh();
}

void WhoListPanel::BringToFront()
{
    // The grouping page's sub-tab of the who list, then its owner (the social window) opens.
    if (UIElement* tab = Find(kWhoTab)) tab->SetVisible(true);
    // The host is the grouping page, and the page's host is the window that has to open. The cast
    // is needed because GetHost returns the base type.
    if (UIMessageHandlerBase* page = GetHost())
        if (auto* host = dynamic_cast<UIMessageHandler*>(page); host != nullptr && host->GetHost() != nullptr)
            host->GetHost()->SetState(true);
}

// --- Actions -------------------------------------------------------------------------------------------

void WhoListPanel::TellSelected()
{
    const PlayerListEntry* listing = FindListing(SelectedId());
    if (listing != nullptr) SendTellRequest(GetLocalPlayerEntity(), listing->name);
}

void WhoListPanel::InviteSelected()
{
    const PlayerListEntry* listing = FindListing(SelectedId());
    WorldEntity* player = GetLocalPlayerEntity();
    if (listing == nullptr || player == nullptr || listing->name.IsEmpty()) return;
    // Sends the chosen activity filter along with the name, which the invite from the row menu
    // does not.
    InvokeScript_019D_0051(player, listing->name.GetText(false), static_cast<std::int32_t>(m_activityFilter));
}

void WhoListPanel::Toggle(bool first)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    UIElement* a = Find(kToggleA);
    UIElement* b = Find(kToggleB);
    // Both toggles stay disabled until ListingFlagChanged comes for the player's own listing, so a
    // second click cannot overtake the first.
    if (a != nullptr) a->SetBoolProperty(kDisabled, true);
    if (b != nullptr) b->SetBoolProperty(kDisabled, true);
    const bool sent = first ? InvokeEntityScript_01B4_0002(player) : InvokeEntityScript_01B4_0001(player);
    if (sent) return;
    // When nothing was sent there is no change to wait for. The toggles are enabled again, and the
    // clicked one goes back to the value the player entity holds.
    if (a != nullptr) a->SetBoolProperty(kDisabled, false);
    if (b != nullptr) b->SetBoolProperty(kDisabled, false);
    if (UIElement* toggle = first ? a : b)
        toggle->SetBoolProperty(kChecked, ReadEntityBool(player, first ? kToggleAProperty : kToggleBProperty, false));
}

void WhoListPanel::SendComment()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        // An empty box is sent too, as an empty comment. The local string keeps the buffer behind
        // c_str() alive for the whole call.
        const std::u16string text = ElementText(Find(kCommentBox));
        InvokeEntityScript_01B4_0005(player, RefWString(text.c_str()));
    }
}

void WhoListPanel::OpenRowMenu(UIElement* row)
{
    const auto it = m_rowIds.find(row);
    if (it == m_rowIds.end()) return;
    const PlayerListEntry* listing = FindListing(it->second);
    WorldEntity* player = GetLocalPlayerEntity();
    if (listing == nullptr || player == nullptr) return;
    // The id is kept and not the listing's pointer, because the listing may leave the store while
    // the menu is open.
    WhoListMenuTarget().Set(it->second);
    const bool inFellowship = InvokeScript_019D_000E(player);
    const bool leads = InvokeScript_019D_000D(player, player->instanceID);
    const bool full = InvokeScript_019D_000C(player);
    ContextMenu menu = MakeRowMenu(listing->name, PlayerMenuCommands(it->second == player->instanceID, inFellowship, leads, full));
    // With the list as owner, the chosen command comes back to HandleMessage with m_list as its
    // target, which is what RunRowMenuCommand waits for there.
    menu.owner = m_list;
    ShowContextMenu(menu);
}

void WhoListPanel::RunRowMenuCommand(std::uint32_t command)
{
    RowMenuTarget& target = WhoListMenuTarget();
    if (!target.IsSet()) return;
    const PlayerListEntry* listing = FindListing(target.Get());
    WorldEntity* player = GetLocalPlayerEntity();
    if (listing == nullptr || player == nullptr) return;
    if (command == row_menu_commands::kTell) SendTellRequest(player, listing->name);
    else if (command == row_menu_commands::kInvite) InvokeScript_019D_0006(player, listing->name.GetText(false));
    target.Clear();
}

int WhoListPanel::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    switch (message.type) {
    case kMsgRowMenu:
        // The target must be a known row; a menu request from elsewhere goes on to the base
        // handler only.
        if (m_rowIds.count(message.target) != 0) OpenRowMenu(message.target);
        break;
    case kMsgMenuCommand:
        if (message.target == m_list) RunRowMenuCommand(static_cast<std::uint32_t>(message.param1));
        break;
    case kMsgPress:
        if (message.param1 == kDoubleClick && m_rowIds.count(message.target) != 0)
            SendTellRequest(GetLocalPlayerEntity(), SocialLiteralText(ElementText(message.target->FindDescendant(kNameChild))));
        break;
    case kMsgClick:
        if (IsWhoColumn(id)) SortBy(id);
        else if (id == kToggleA) Toggle(true);
        else if (id == kToggleB) Toggle(false);
        else if (id == kInviteButton) InviteSelected();
        else if (id == kTellButton) TellSelected();
        else if (id == kSendComment) SendComment();
        else if (id == kLookingOnly) Refresh();
        break;
    case kMsgKey:
        if (message.param1 == kTabKey) m_tabChain.OnTab(message.target);
        // Typing only marks the filter as changed, so the rows are not tested again on every key.
        // Tab is left out because it moves the focus and edits nothing.
        if (message.param1 != kTabKey && (id == kMinimumBox || id == kMaximumBox || id == kWordsBox)) m_filterDirty = true;
        break;
    case kMsgFocusLeft:
    case kMsgEnter:
        // Enter in the comment box sends the comment. In a filter box, Enter or leaving it applies
        // the change once: after typing 10 as the minimum, Enter refreshes and clears the mark, so
        // leaving the box afterwards does not refresh again.
        if (message.type == kMsgEnter && message.param1 == kEnterKey && id == kCommentBox) SendComment();
        else if ((message.type == kMsgFocusLeft || message.param1 == kEnterKey) && m_filterDirty &&
                 (id == kMinimumBox || id == kMaximumBox || id == kWordsBox)) {
            m_filterDirty = false;
            Refresh();
        }
        break;
    case kMsgSelection:
        if (message.target == m_list) {
            // An open row menu belongs to the earlier selection, so it closes when the selection
            // moves.
            HideContextMenu();
            UpdateButtons();
        }
        break;
    case kMsgMenuChoice: {
        auto* item = reinterpret_cast<UIElement*>(message.param2);
        if (id == kClassMenu) {
            m_classes.Choose(item);
            Refresh();
        } else if (id == kActivityMenu2) {
            // The second activity menu filters the list, while the first sets the player's own
            // activity and leaves the filter alone.
            m_activityFilter = m_activity2.DataOf(item);
            Refresh();
        } else if (id == kActivityMenu1) {
            const std::uint32_t data = m_activity1.DataOf(item);
            WorldEntity* player = GetLocalPlayerEntity();
            // Item data 0 sends nothing. When the script call reports failure, the menu goes back
            // to the activity stored on the player, so it does not show a choice that was not
            // taken.
            if (data != 0 && player != nullptr && !InvokeEntityScript_01B4_00E6(player, static_cast<std::int32_t>(data)))
                m_activity1.Select(ReadEntityDataId(player, 0x10001E4B), true);
        } else if (id == kKindMenu) {
            if (const auto kind = m_kindItems.find(item); kind != m_kindItems.end()) {
                m_kind = kind->second;
                ApplyKind();
            }
        }
        break;
    }
    case kMsgShown:
        // Being shown may change visibility without a call to SetState, so the check is asked for
        // here too, under the same limit of one pending request.
        if (id == m_panelId && m_root != nullptr && !m_updateRequested) {
            AskVisibilityCheck();
            m_updateRequested = true;
        }
        break;
    default: break;
    }
    // Handled messages go on to the base handler as well; no case above returns early.
    return UIMessageHandler::HandleMessage(message);
}
