/*
 * Opens and fills the summary panel of one group through functions that keep nothing themselves:
 * the ids live in the caller's GroupSummaryState, and the panel, the image and further texts come
 * from its GroupSummaryHost. Open leads to Show, Show stores the ids and calls Fill, and Fill asks
 * a script for the numbers and spreads them over the panel's elements. InvokeAction sends the
 * stored ids to another script, so it acts on the group that Show was last given.
 */
#include "game/client/ui/blocks/panels/GroupSummaryOperations.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/lists/RecordViewOperations.h"

namespace {

// A missing holder or text is passed over, so a layout may leave out any of the numbers.
void ShowNumber(UIElement* holder, std::uint32_t textId, std::int32_t number)
{
    auto* text = holder != nullptr ? AsTextElement(holder->FindDescendant(textId)) : nullptr;
    if (text == nullptr) return;
    StringInfo shown;
    shown.SetLiteral(RefWString::FromFormat(u"%d", number), false);
    text->SetTextContent(shown);
}

} // namespace

namespace GroupSummaryPanel {

void Open(GroupSummaryHost& host, GroupSummaryState& state, UIElement* owner, std::int32_t value,
          std::int32_t recordId, std::int32_t ownerId)
{
    state.value = value;
    state.owner = owner;
    UIElement* group = host.GetPanel().FindDescendant(GroupSummaryState::kGroupElement);
    if (group != nullptr && group->IsA(GroupSummaryState::kGroupElementClass) != nullptr) {
        host.ResetGroupElement(*group);
        // No group is chosen yet, so the invalid id goes in: Fill returns at once, while the
        // record image and the other texts are still set and the panel is shown.
        Show(host, state, group, GroupSummaryState::kInvalidId, recordId, ownerId);
    }
    host.FillOwnerText();
}

void Show(GroupSummaryHost& host, GroupSummaryState& state, UIElement*, std::int32_t groupId, std::int32_t recordId,
          std::int32_t ownerId)
{
    if (groupId != state.groupId || recordId != state.recordId || ownerId != state.ownerId) {
        state.groupId = state.recordId = state.ownerId = GroupSummaryState::kInvalidId;
    }
    // The ids must be stored before Fill, which takes the group from the state and not from a
    // parameter.
    state.groupId = groupId;
    state.recordId = recordId;
    state.ownerId = ownerId;
    Fill(host, state);
    host.FillScriptTexts();
    UIElement& panel = host.GetPanel();
    if (UIElement* image = panel.FindDescendant(GroupSummaryState::kRecordImage)) {
        image->SetImageSource(host.GetRecordImage(recordId), GroupSummaryState::kImageDrawMode);
        StringInfo kindName;
        // The text changes only when the enumeration knows the record's kind; otherwise the image
        // keeps the text it had.
        if (EnumMapper::LookupStringInfo(GroupSummaryState::kKindEnumeration, host.GetRecordKind(recordId), kindName))
            image->SetText(kindName);
    }
    // A panel already on screen is only re-sorted among its siblings; a hidden one is made
    // visible.
    if (panel.IsVisibleOnScreen())
        panel.ResortInParent();
    else
        panel.SetVisible(true);
}

void Fill(GroupSummaryHost& host, GroupSummaryState& state)
{
    if (state.groupId == GroupSummaryState::kInvalidId) return;
    std::int32_t r = 0, d = 0, c = 0;
    bool f = false;
    // One script call supplies everything below: d is the id for the record view, r and c go to
    // ShowCounts, and f chooses between the two ways of showing them.
    InvokeScript_07A6_0052(state.groupId, r, d, c, f);
    UIElement& panel = host.GetPanel();
    ShowCounts(panel, r, c, f);
    SetHeldRecordView(FindRecordView(panel, GroupSummaryState::kRecordView), static_cast<std::uint32_t>(d));
    if (UIElement* flagged = panel.FindDescendant(GroupSummaryState::kFlagElement)) {
        flagged->SetVisible(f);
        WorldEntity* player = GetLocalPlayerEntity();
        // The player's own count is asked for only while the flagged element shows and there is a
        // player; without one the element appears with its former number.
        if (f && player != nullptr) {
            DID key = InvalidDID;
            LookupMappedDID(key, GroupSummaryState::kPlayerCountKey, GroupSummaryState::kPlayerCountMap);
            std::int32_t count = 0, unused = 0;
            InvokeEntityScript_0C0C_0001(player, static_cast<std::int32_t>(key), count, unused);
            ShowNumber(flagged, GroupSummaryState::kFlagText, count);
        }
    }
    host.FillCountLine();
    if (UIElement* line = panel.FindDescendant(GroupSummaryState::kFlagLine)) line->SetVisible(f);
}

// Shows either one record view or two plain numbers. Without the flag r is taken as a record id;
// with it r and c are written as numbers.
void ShowCounts(UIElement& panel, std::int32_t r, std::int32_t c, bool flag)
{
    RecordViewElement* view = FindRecordView(panel, GroupSummaryState::kCountsView);
    UIElement* first = panel.FindDescendant(GroupSummaryState::kFirstCount);
    UIElement* second = panel.FindDescendant(GroupSummaryState::kSecondCount);
    // All three elements are required before anything is hidden, so a layout that lacks one keeps
    // its present look.
    if (view == nullptr || first == nullptr || second == nullptr) return;
    // Hiding all three first means each branch only has to show its own, and nothing from the
    // other way of showing is left over.
    view->SetVisible(false);
    first->SetVisible(false);
    second->SetVisible(false);
    if (!flag) {
        view->SetVisible(true);
        view->SetRecordId(static_cast<std::uint32_t>(r));
        return;
    }
    ShowNumber(first, GroupSummaryState::kFirstCountText, r);
    ShowNumber(second, GroupSummaryState::kSecondCountText, c);
    first->SetVisible(true);
    second->SetVisible(true);
}

bool InvokeAction(const GroupSummaryState& state, std::uint32_t first, std::uint32_t second, bool flag)
{
    // Packs the second word into the high half: first 2 and second 1 give 0x0000000100000002. The
    // cast comes before the shift because shifting a 32-bit value by 32 is undefined.
    const std::uint64_t values = (static_cast<std::uint64_t>(second) << 32) | first;
    return InvokeScript_07A6_0006(values, state.groupId, state.recordId, state.ownerId, flag);
}

} // namespace GroupSummaryPanel
