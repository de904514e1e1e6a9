/*
 * Shows a record's counters as a row of items made once, in the constructor, and only refilled
 * afterwards. Refresh is the centre: a script fills a counter table for the stored id,
 * FillFromTable picks three values from it, FillRows writes and shows or hides the items, and the
 * element is then laid out and resized. The reversed property is read both when the items are made
 * and when they are filled, and the two must agree, or numbers land beside the wrong icons.
 * Following the player's value is separate and depends on the compare flag.
 */
#include "game/client/ui/blocks/lists/RecordViewElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

StringInfo RecordNumberText(std::uint32_t value)
{
    StringInfo text;
    text.SetTokenAndTable(RecordViewElement::kNumberToken, RecordViewElement::kNumberTable);
    text.SetTaggedNumberVariable(RecordViewElement::kNumberVariable, value, 10, 0);
    return text;
}

// Items come from a layout the data names, and an item may itself hold a record view whose items
// name the same layout: past this depth no more items are made, so such a cycle ends.
constexpr int kMaxItemNesting = 4;
// Counts the item creations now under way across all record views, not per view, because the cycle
// runs through different instances.
int g_itemNesting = 0;

// Lowers the count again however the creating block is left. Copying is deleted because a copy
// would lower it a second time without having raised it.
struct ItemNestingScope {
    ItemNestingScope() { ++g_itemNesting; }
    ~ItemNestingScope() { --g_itemNesting; }
    ItemNestingScope(const ItemNestingScope&) = delete;
    ItemNestingScope& operator=(const ItemNestingScope&) = delete;
};

} // namespace

RecordViewElement::RecordViewElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // Its width follows the items that show, so hidden ones take no place in the layout.
    SetBoolProperty(listprop::kVisibleOnly, true);
    // Inserting each item at the front leaves the order third, second, first, the same order
    // FillRows gives its buffer when reversed.
    const bool reversed = GetReversed();
    for (StateID state : {kFirstState, kSecondState, kThirdState}) {
        UIElement* item = CreateItem(state);
        if (item == nullptr) continue;
        if (reversed)
            InsertItemAt(item, 0);
        else
            AppendItem(item);
        // Items stay hidden until the first fill, so a view without a record does not show the
        // zeros CreateItem wrote.
        item->SetVisible(false);
    }
}

RecordViewElement::~RecordViewElement()
{
    if (GetLocalPlayerEntity() != nullptr) DetachAll();
}

// Covers a property the layout does not set: when the read fails, whatever it left in the local is
// ignored and the fallback returned.
bool RecordViewElement::BoolOr(PropertyID id, bool fallback) const
{
    bool on = fallback;
    return GetBoolProperty(id, on) ? on : fallback;
}

bool RecordViewElement::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_ListBox::DescribeProperties(out);
    DeclareElementProperties(out, {kShowZeroValues, kShowZeroOnlyAfterValue, kReversed, kIconsTakePointer, kItemLayout,
                                   kItemElement});
    return base;
}

// Builds one icon and number item without adding it to the list. Null means that the manager, the
// layout or element property, or the number text is missing, or that the nesting limit is reached;
// the constructor then goes on to the next state.
UIElement* RecordViewElement::CreateItem(StateID state)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    DataID layout;
    if (!GetDataIDProperty(kItemLayout, layout) || layout.did == InvalidDID) return nullptr;
    std::uint32_t elementId = 0;
    if (!GetEnumProperty(kItemElement, elementId) || elementId == 0) return nullptr;
    // The outermost view creates its items with the count raised from 0 to 1, a view inside them
    // from 1 to 2, and so on; a view constructed while the count is 4 makes none.
    if (g_itemNesting >= kMaxItemNesting) return nullptr;
    UIElement* item = nullptr;
    {
        ItemNestingScope nesting;
        item = manager->CreateElementFromLayout(nullptr, layout.did, elementId);
    }
    if (item == nullptr) return nullptr;
    // A layout without the icon still shows its number.
    if (UIElement* icon = item->FindDescendant(kStateIcon)) {
        icon->SetState(state);
        if (GetIconsTakePointer()) {
            icon->SetBoolProperty(uiprop::kShowsTooltip, true);
            icon->SetMouseEnabled(true);
        }
    }
    auto* number = AsTextElement(item->FindDescendant(kNumberText));
    if (number == nullptr) {
        // The item has no parent and is not in the list yet, so it must be given up here; the
        // caller only sees null.
        item->DestroyLater();
        return nullptr;
    }
    number->SetTextContent(RecordNumberText(0));
    return item;
}

void RecordViewElement::SetRecordId(std::uint32_t id)
{
    m_recordId = id;
    Refresh();
}

// Also serves as the update after SetRecordIdField, which stores an id without showing it. The
// player comparison comes last and is skipped while there is no local player, leaving the visual
// state as it was.
void RecordViewElement::Refresh()
{
    CounterTable table;
    InvokeScript_0194_0002(static_cast<std::int32_t>(m_recordId), table);
    FillFromTable(table);
    if (!m_compareWithPlayer) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) UpdatePlayerState(InvokeScript_0194_0004(player));
}

void RecordViewElement::FillFromTable(const CounterTable& table)
{
    std::array<std::uint32_t, kValueCount> values{};
    for (std::size_t i = 0; i < kValueCount; ++i) {
        DID key = InvalidDID;
        LookupMappedDID(key, kValueKeys[i], kValueKeyMap);
        // The table is keyed by mapped ids, so each constant goes through the DataID map first. A
        // counter that the table lacks counts as zero, and the zero properties then decide whether
        // it shows.
        if (!table.Find(key, values[i])) values[i] = 0;
    }
    FillRows(values[0], values[1], values[2]);
    MarkLayoutNeeded();
    Invalidate();
    const bool keepRight = BoolOr(kKeepRightEdge, false);
    // The right edge is read before the layout and the resize can change it. It is inclusive,
    // hence the 1 added below: with right 199 and a new width of 60 the element moves to 140 and
    // covers 140 to 199.
    const std::int32_t right = GetLayoutRect().right;
    // The rows must already be shown or hidden here, since the content width taken next counts
    // visible items only.
    Layout(-1, -1);
    const std::int32_t width = GetContentWidth();
    SetSize(width, GetHeight());
    if (keepRight) SetPosition(right - width + 1, GetLayoutRect().top);
}

// Writes the values into the items and decides which show. A value above zero always shows; a zero
// needs the show-zero property and, with zero-only-after-value set, a shown value earlier in the
// walk.
void RecordViewElement::FillRows(std::uint32_t first, std::uint32_t second, std::uint32_t third)
{
    const std::int32_t count = GetItemCount();
    if (count == 0) return;
    const bool showZero = GetShowZeroValues();
    const bool zeroAfterValue = GetShowZeroOnlyAfterValue();
    const bool reversed = GetReversed();
    bool seen = false;
    const std::array<std::uint32_t, kValueCount> buffer =
        reversed ? std::array{third, second, first} : std::array{first, second, third};
    // Item i shows entry i, so a fourth item (added by a layout or an owner) gets nothing.
    const std::int32_t filled = std::min<std::int32_t>(count, static_cast<std::int32_t>(kValueCount));
    for (std::int32_t step = 0; step < filled; ++step) {
        // Both directions walk from the third value towards the first. With values 0, 5, 0 and
        // both zero properties set, the third is hidden because nothing was seen yet, the second
        // shows 5, and the first shows its 0.
        const std::int32_t i = reversed ? step : filled - 1 - step;
        UIElement* item = GetItem(i);
        if (item == nullptr) continue;
        auto* number = AsTextElement(item->FindDescendant(kNumberText));
        if (number == nullptr) continue;
        const std::uint32_t value = buffer[static_cast<std::size_t>(i)];
        number->SetTextContent(RecordNumberText(value));
        bool visible = false;
        if (value > 0) {
            visible = true;
            seen = true;
        } else {
            visible = showZero && (!zeroAfterValue || seen);
        }
        item->SetVisible(visible);
    }
}

void RecordViewElement::UpdatePlayerState(std::uint32_t playerValue)
{
    // Passes through state 0 before the new one. With record id 5, a player value of 4 gives the
    // below state and 5 already gives the reached state.
    SetState(0);
    SetState(playerValue < m_recordId ? kPlayerBelowState : kPlayerReachedState);
}

// Subscribes or unsubscribes by the compare flag as it stands, so the flag must be stored before
// the call.
void RecordViewElement::FollowPlayerValue(WorldEntity* player)
{
    if (player == nullptr) return;
    if (m_compareWithPlayer)
        ECM_Game07::SubscribeToSource(AsNoticeEntity(player), kPlayerValueNotice, this);
    else
        ECM_Game07::UnsubscribeFromSource(AsNoticeEntity(player), kPlayerValueNotice, this);
}

// Does not refresh, so the comparison first shows at the next Refresh. If the flag is cleared
// again while the login is awaited, the login notice does no harm: FollowPlayerValue then
// unsubscribes.
void RecordViewElement::SetCompareWithPlayer(bool compare)
{
    m_compareWithPlayer = compare;
    if (WorldEntity* player = GetLocalPlayerEntity())
        FollowPlayerValue(player);
    else if (compare)
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordViewElement::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    FollowPlayerValue(player);
    SetMouseEnabled(true);
}

// The notice's value is not used: this view keeps its own record id, and Refresh asks the script
// for the player's value again when comparing.
void RecordViewElement::RecvNotice_100000F7(Entity*, std::int32_t)
{
    LogNoticeHeard("RecordViewElement", *this, "the player's record is named anew");
    Refresh();
}
