/*
 * Keeps one node's rank, cost table and unsettled points in step with the tree panel above it.
 * RankUp and RankDown check the rules, move points through the tree, then change the rank, query
 * the record again and have the tree refresh its requirements. A fresh record goes through
 * ApplyRecord, which hands the unsettled points back and takes over the record's ranks. The
 * element state is more than looks: both rank methods refuse while it is kUnavailable, so
 * UpdateState decides what the player can do.
 */
#include "game/client/ui/blocks/records/ranks/RankNodeElement.h"

#include <cstdlib>
#include <utility>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
// A node asks the tree it sits in to refresh the requirements; the tree finds and links its nodes.
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

RankNodeElement::~RankNodeElement()
{
    DetachFromPlayer();
}

UIElement* RankNodeElement::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return InfoBlockSlotElement::IsA(id);
}

void RankNodeElement::UpdateChildren()
{
    InfoBlockSlotElement::UpdateChildren();
    // The order fixes the indexes ShowArrowTo uses: 0 left, 1 right, 2 vertical. An arrow the
    // layout lacks stays null and is skipped later.
    const UIElementID ids[3] = {kLeftArrow, kRightArrow, kVerticalArrow};
    for (int i = 0; i < 3; ++i) m_arrows[i] = FindDescendant(ids[i]);
}

int RankNodeElement::HandleMessage(UIMessage& message)
{
    if (message.type == kActionMessage && message.target == this) {
        // Both actions report the message as not handled even when the rank changed, and they
        // bypass the base class handler.
        if (message.param1 == kActionLower) {
            RankDown();
            return kUINotHandled;
        }
        if (message.param1 == kActionRaise) {
            RankUp();
            return kUINotHandled;
        }
    }
    return InfoBlockSlotElement::HandleMessage(message);
}

void RankNodeElement::SetRecord(std::uint32_t key, std::int32_t rank, std::int32_t minimumRank,
                                std::int32_t maximumRank)
{
    m_key = key;
    m_minimumRank = minimumRank;
    m_maximumRank = maximumRank;
    SetRank(rank);
    SetIntProperty(kQueryRank, rank);
    // Starts from the held record so that fields not passed in keep their values. The name comes
    // from m_name, so SetName has to run first for a new name to be included.
    InfoBlockRecord record = m_record;
    record.id = key;
    record.currentRank = rank;
    record.minimumRank = minimumRank;
    record.maximumRank = maximumRank;
    record.name = m_name;
    m_record = record;
    InfoBlockSlotElement::SetRecord(record);
}

void RankNodeElement::SetRecordById(DID id, std::int32_t rank)
{
    SetIntProperty(kQueryRank, rank);
    InfoBlockRecord record;
    // A failed query keeps the old record on show, although the query rank property has already
    // been written. m_rank is not touched here; RankUp and RankDown set it beforehand.
    if (!GetInfoBlockServices().QueryRecord(id, m_queryKey1, m_queryKey2, GetQueryValue(), record)) return;
    m_record = record;
    InfoBlockSlotElement::SetRecord(record);
}

void RankNodeElement::SetRecordWithRank(const InfoBlockRecord& record, std::int32_t rank)
{
    SetIntProperty(kQueryRank, rank);
    InfoBlockSlotElement::SetRecord(record);
}

void RankNodeElement::ApplyRecord(const InfoBlockRecord& record)
{
    if (RankTreePanel* tree = GetTree()) {
        // Must run before SetRank, because the ranks lost are counted from the old m_rank. With 2
        // points spent to go from rank 3 to 5, a record at rank 3 refunds 2 points for 2 ranks,
        // and a record at rank 5 refunds 2 points for 0 ranks. Clearing the property keeps the
        // same points from being refunded twice.
        const std::int32_t onNode = SpentOnNode();
        if (onNode != 0) {
            tree->RefundPoints(*this, onNode, m_rank - record.currentRank);
            SetIntProperty(kSpentOnNode, 0);
        }
    }
    m_record = record;
    // A record without a query key or group number leaves the node's earlier ones in place, so
    // later queries can still use them.
    if (record.queryKey != InvalidDID) {
        m_queryKey1 = record.queryKey;
        SetDataIDProperty(kFirstQueryKey, DataID(record.queryKey));
    }
    if (record.groupNumber != 0) {
        m_queryKey2 = record.groupNumber;
        SetEnumProperty(kSecondQueryKey, record.groupNumber);
    }
    if (record.id != InvalidDID) m_key = record.id;
    m_minimumRank = record.minimumRank;
    m_maximumRank = record.maximumRank;
    SetRank(record.currentRank);
    SetIntProperty(kQueryRank, m_rank);
    SetRecordWithRank(record, record.currentRank);
}

bool RankNodeElement::Requery()
{
    InfoBlockRecord record;
    if (!GetInfoBlockServices().QueryRecord(m_key, m_queryKey1, m_queryKey2, 0, record)) return false;
    ApplyRecord(record);
    return true;
}

void RankNodeElement::RereadRecord()
{
    if (!Requery()) return;
    if (RankTreePanel* tree = GetTree()) tree->RefreshRequirements();
}

// The notice's block is the node's record as it now stands: applying it settles the points spent
// on the node, and the tree's requirements follow.
void RankNodeElement::ApplyNoticedRecord(const InfoBlockRecord& record)
{
    ApplyRecord(record);
    if (RankTreePanel* tree = GetTree()) tree->RefreshRequirements();
}

void RankNodeElement::ShowOverlay(const InfoBlockRecord& record)
{
    UIElement* overlay = GetOverlayImage();
    if (overlay == nullptr || overlay->IsA(16) == nullptr) return;
    // The record supplies only the maximum; the current rank is m_rank, which must be up to date
    // by now. Rank 3 of 5 uses kRankToken with 3 and 5, while rank 5 of 5 uses kRankFullToken with
    // just the 5.
    const std::int32_t points = record.maximumRank;
    StringInfo shown;
    if (m_rank == points) {
        shown.SetTokenAndTable(kRankFullToken, kRankTextTable);
    } else {
        shown.SetTokenAndTable(kRankToken, kRankTextTable);
        shown.SetIntVariable(kRankVariable, m_rank);
    }
    shown.SetIntVariable(kPointsVariable, points);
    SetElementText(overlay, shown);
}

void RankNodeElement::RankBounds(std::int32_t& minimum, std::int32_t& maximum) const
{
    // Read into locals so that a failed call cannot leave the caller with half-changed bounds.
    std::int32_t low = 0, high = 0;
    if (GetInfoBlockServices().RankBounds(m_key, low, high)) {
        minimum = low;
        maximum = high;
        return;
    }
    minimum = m_minimumRank;
    maximum = m_maximumRank;
}

void RankNodeElement::SetGroup(std::uint32_t key, std::int32_t groupThreshold, std::int32_t treeThreshold)
{
    m_groupKey = key;
    m_groupThreshold = groupThreshold;
    m_treeThreshold = treeThreshold;
}

void RankNodeElement::SetRank(std::int32_t rank)
{
    m_rank = rank;
    SetIntProperty(kRankValue, rank);
}

std::int32_t RankNodeElement::SpentOnNode() const
{
    std::int32_t spent = 0;
    GetIntProperty(kSpentOnNode, spent);
    return spent;
}

bool RankNodeElement::CostOf(std::int32_t rank, std::int32_t& points) const
{
    const auto it = m_costs.find(rank);
    if (it == m_costs.end()) return false;
    points = it->second;
    return true;
}

std::int32_t RankNodeElement::SpentPoints() const
{
    // Summed in 64 bits and capped at INT32_MAX. With costs of 1, 1 and 2 for ranks 1 to 3, a node
    // at rank 2 gives 2. This counts every paid rank up to the current one, unlike SpentOnNode,
    // which holds only points not yet settled by a record.
    std::int64_t sum = 0;
    for (const auto& [rank, points] : m_costs)
        if (rank <= m_rank && points > 0) sum += points;
    return sum > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(sum);
}

RankTreePanel* RankNodeElement::GetTree() const
{
    // Starts at the parent and walks up on each call, so no tree pointer can go stale when the
    // node is moved or removed.
    for (UIElement* up = GetParent(); up != nullptr; up = up->GetParent())
        if (UIElement* tree = up->IsA(RankTreePanel::kClassId)) return dynamic_cast<RankTreePanel*>(tree);
    return nullptr;
}

void RankNodeElement::LogRankChange(const char* how, std::int32_t points, const RankTreePanel& tree) const
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RankNodeElement 0x%08X: record 0x%08X %s to rank %d for %d points, %d spent on the node, %d "
                     "spent in the tree\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_key), how, m_rank, points,
                     SpentOnNode(), tree.SpentPoints());
}

bool RankNodeElement::RankUp()
{
    RankTreePanel* tree = GetTree();
    if (tree == nullptr || GetState() == kUnavailable) return false;
    std::int32_t minimum = 0, maximum = 0;
    RankBounds(minimum, maximum);
    if (!tree->PrerequisitesMet(*this) || m_rank >= maximum || !GetInfoBlockServices().RankChangeAllowed(m_key))
        return false;
    std::int32_t cost = 0;
    // The cost is that of the rank being reached: going from 3 to 4 takes the entry for 4, and a
    // missing entry refuses the raise. SpendPoints comes last of the checks because it takes the
    // points.
    if (!CostOf(m_rank + 1, cost) || !tree->SpendPoints(*this, cost)) return false;
    PlayKeyedUISound(kRaiseSoundKey);
    SetRank(m_rank + 1);
    SetRecordById(m_key, m_rank);
    // SetRecordById does not go through ApplyRecord, so the earlier total is still there to add
    // to. The write precedes the log line, which reads the total back.
    SetIntProperty(kSpentOnNode, SpentOnNode() + cost);
    LogRankChange("raised", cost, *tree);
    tree->RefreshRequirements();
    return true;
}

bool RankNodeElement::RankDown()
{
    RankTreePanel* tree = GetTree();
    // Only points still unsettled on the node can be taken back. Once ApplyRecord has cleared
    // them, lowering is refused.
    if (tree == nullptr || GetState() == kUnavailable || SpentOnNode() < 1) return false;
    const std::int32_t lowered = m_rank - 1;
    std::int32_t minimum = 0, maximum = 0;
    RankBounds(minimum, maximum);
    if (lowered < minimum || lowered < 0) return false;
    std::int32_t refund = 0;
    // The refund is the cost of the rank being left: going from 4 to 3 returns the entry for 4,
    // the same amount RankUp took.
    if (!CostOf(m_rank, refund)) return false;
    if (!tree->CanRefund(*this) || !tree->RefundPoints(*this, refund, 1)) return false;
    PlayKeyedUISound(kLowerSoundKey);
    SetRank(lowered);
    SetRecordById(m_key, m_rank);
    SetIntProperty(kSpentOnNode, SpentOnNode() - refund);
    LogRankChange("lowered", refund, *tree);
    tree->RefreshRequirements();
    return true;
}

void RankNodeElement::UpdateState(bool enable)
{
    RankTreePanel* tree = GetTree();
    if (tree == nullptr) return;
    if (!enable || tree->IsViewOnly() || tree->IsLocked()) {
        SetState(kUnavailable);
        return;
    }
    if (GetInfoBlockServices().RankChangeAllowed(m_key)) SetElementDisabled(this, false);
    std::int32_t minimum = 0, maximum = 0;
    RankBounds(minimum, maximum);
    std::int32_t cost = 0;
    const bool atMaximum = m_rank >= maximum;
    // Below the maximum with no cost listed for the next rank, the node keeps the state it had.
    if (!atMaximum && !CostOf(m_rank + 1, cost)) return;
    // Unsettled points come first, so a node raised to its maximum does not fall through to
    // kUnavailable, where RankDown would refuse it. Next come nodes with a minimum rank above 0,
    // checked and disabled if the range is a single rank. Otherwise the points decide: with 3
    // remaining, a cost of 2 is affordable and a cost of 4 is not.
    if (SpentOnNode() > 0)
        SetState(kSpentState);
    else if (m_minimumRank > 0)
        SetState(m_minimumRank == m_maximumRank ? UIElement_Button::kDisabledChecked : UIElement_Button::kNormal);
    else if (!atMaximum && tree->RemainingPoints() >= cost)
        SetState(kAffordable);
    else
        SetState(kUnavailable);
}

void RankNodeElement::SetRequirements(std::vector<StringInfo> lines)
{
    m_requirements = std::move(lines);
    std::u16string joined;
    for (const StringInfo& line : m_requirements) {
        RefWString text;
        // Lines that do not resolve are left out of the text but stay in m_requirements. An empty
        // list still writes the property, which clears the earlier text.
        if (!line.GetText(text, false)) continue;
        if (!joined.empty()) joined += u'\n';
        joined += text.GetView();
    }
    StringInfo shown;
    shown.SetLiteral(RefWString(joined.c_str()), false);
    SetStringInfoProperty(kRequirementText, shown);
}

void RankNodeElement::HideArrows()
{
    // ShowArrowTo never hides an arrow, so arrows from an earlier pass stay visible until this
    // runs.
    for (UIElement* arrow : m_arrows)
        if (arrow != nullptr) arrow->SetVisible(false);
}

void RankNodeElement::ShowArrowTo(const RankNodeElement& prerequisite, bool met)
{
    const IntRect& own = GetLayoutRect();
    const IntRect& other = prerequisite.GetLayoutRect();
    int which = -1;
    // Any difference in row picks the vertical arrow, even if the columns differ too. Two nodes at
    // the same top and left get none. Prerequisites in the same direction share one arrow, and the
    // last call sets its state and size.
    if (own.top != other.top)
        which = 2;
    else if (other.left > own.left)
        which = 1;
    else if (other.left < own.left)
        which = 0;
    if (which < 0 || m_arrows[which] == nullptr) return;
    UIElement& arrow = *m_arrows[which];
    arrow.SetVisible(true);
    arrow.SetState(met ? StateID{0x100002DB} : StateID{0x10000149});
    std::int32_t slack = 0;
    arrow.GetIntProperty(kArrowSlack, slack);
    // Copied by value, because the edges from before SetSize are needed to place the arrow
    // afterwards.
    const IntRect before = arrow.GetLayoutRect();
    if (which == 2) {
        // Top-to-top distance less the node's height is the gap, and slack is added to it. Tops of
        // 200 and 100, height 40 and slack 10 give 70. Overlapping nodes would give a negative
        // length, which becomes 0.
        const std::int64_t length = std::llabs(std::int64_t{own.top} - other.top) + slack - GetHeight();
        const std::int32_t height = length < 0 ? 0 : static_cast<std::int32_t>(length);
        arrow.SetSize(arrow.GetWidth(), height);
        // Keeps the bottom edge fixed while the arrow grows upward. The bottom is inclusive, hence
        // the + 1: bottom 199 and height 70 put the top at 130.
        arrow.SetPosition(before.left, before.bottom + 1 - height);
        return;
    }
    const std::int64_t length = std::llabs(std::int64_t{own.left} - other.left) + slack - GetWidth();
    const std::int32_t width = length < 0 ? 0 : static_cast<std::int32_t>(length);
    arrow.SetSize(width, arrow.GetHeight());
    // The left arrow keeps its right edge and grows leftward. The right arrow grows from its left
    // edge and needs no move.
    if (which == 0) arrow.SetPosition(before.right + 1 - width, before.top);
}
