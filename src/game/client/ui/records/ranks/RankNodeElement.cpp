/*
 * Runs one node of a rank tree: a button that buys or gives back ranks and shows its state,
 * requirement text and arrows to prerequisites. A press goes to RankUp or RankDown, which ask the
 * enclosing RankTreePanel about points, change the rank and then have the tree refresh its
 * requirements. The rank lives in m_rank and is mirrored into element properties, while the points
 * spent here live in a property alone. SetRecord has to supply the rank limits before the state or
 * a press can be judged by them.
 */
#include "game/client/ui/records/ranks/RankNodeElement.h"

#include <cstdlib>
#include <utility>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/records/ranks/RankTreePanel.h"
#include "game/client/ui/shared/element/ElementHelpers.h"

namespace {
constexpr std::uint32_t kActionMessage = 50;
} // namespace

UIElement* RankNodeElement::IsA(std::uint32_t id)
{
    if (id == kClassId || id == kInfoBlockClass) return this;
    return UIElement_Button::IsA(id);
}

void RankNodeElement::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    const UIElementID ids[3] = {kLeftArrow, kRightArrow, kVerticalArrow};
    // The order left, right, vertical is what ShowArrowTo's indices 0, 1 and 2 rely on. A child
    // the layout lacks leaves a null entry, which the arrow methods check for.
    for (int i = 0; i < 3; ++i) m_arrows[i] = FindDescendant(ids[i]);
}

int RankNodeElement::HandleMessage(UIMessage& message)
{
    if (message.type == kActionMessage && message.target == this) {
        // Any param1 other than kActionLower counts as a raise.
        if (message.param1 == kActionLower)
            RankDown();
        else
            RankUp();
        // Reported as not handled even when a rank changed, and without passing the message to the
        // button base class.
        return kUINotHandled;
    }
    return UIElement_Button::HandleMessage(message);
}

void RankNodeElement::SetRecord(std::uint32_t key, std::int32_t rank, std::int32_t minimumRank,
                                std::int32_t maximumRank)
{
    m_key = key;
    m_minimumRank = minimumRank;
    m_maximumRank = maximumRank;
    SetRank(rank);
    // SetRank writes kRankValue alone, so whoever changes the rank must also write kQueryRank, as
    // RankUp and RankDown do.
    SetIntProperty(kQueryRank, rank);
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
    // Costs are keyed by the rank they buy, so going from 2 to 3 looks up 3. A missing entry gives
    // false and leaves points alone, which differs from a listed cost of 0.
    const auto it = m_costs.find(rank);
    if (it == m_costs.end()) return false;
    points = it->second;
    return true;
}

std::int32_t RankNodeElement::SpentPoints() const
{
    // Adds the positive costs of all listed ranks up to the current one: with costs 1, 2 and 3 for
    // ranks 1 to 3, rank 2 gives 3. The sum is 64-bit and capped at INT32_MAX, so large costs
    // can't overflow.
    std::int64_t sum = 0;
    for (const auto& [rank, points] : m_costs)
        if (rank <= m_rank && points > 0) sum += points;
    return sum > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(sum);
}

RankTreePanel* RankNodeElement::GetTree() const
{
    for (UIElement* up = GetParent(); up != nullptr; up = up->GetParent())
        if (UIElement* tree = up->IsA(RankTreePanel::kClassId)) return dynamic_cast<RankTreePanel*>(tree);
    return nullptr;
}

bool RankNodeElement::RankUp()
{
    RankTreePanel* tree = GetTree();
    if (tree == nullptr || GetState() == kUnavailable) return false;
    if (!tree->PrerequisitesMet(*this) || m_rank >= m_maximumRank) return false;
    std::int32_t cost = 0;
    // Spending comes last among the checks, so a refusal before it costs no points and leaves the
    // node unchanged.
    if (!CostOf(m_rank + 1, cost) || !tree->SpendPoints(*this, cost)) return false;
    SetRank(m_rank + 1);
    SetIntProperty(kQueryRank, m_rank);
    SetIntProperty(kSpentOnNode, SpentOnNode() + cost);
    tree->RefreshRequirements();
    return true;
}

bool RankNodeElement::RankDown()
{
    RankTreePanel* tree = GetTree();
    if (tree == nullptr || GetState() == kUnavailable || SpentOnNode() < 1) return false;
    const std::int32_t lowered = m_rank - 1;
    if (lowered < m_minimumRank || lowered < 0) return false;
    std::int32_t refund = 0;
    // Refunds the cost of the rank being left, the same entry RankUp charged to reach it: stepping
    // from 3 to 2 gives back the cost of 3.
    if (!CostOf(m_rank, refund)) return false;
    if (!tree->CanRefund(*this) || !tree->RefundPoints(*this, refund, 1)) return false;
    SetRank(lowered);
    SetIntProperty(kQueryRank, m_rank);
    SetIntProperty(kSpentOnNode, SpentOnNode() - refund);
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
    SetElementDisabled(this, false);
    std::int32_t cost = 0;
    const bool atMaximum = m_rank >= m_maximumRank;
    // Below the maximum, a next rank without a cost entry leaves the present state as it is.
    if (!atMaximum && !CostOf(m_rank + 1, cost)) return;
    // Points spent here come first, so a node with spent points is not made unavailable merely
    // because the next rank is too dear, and RankDown still accepts it. Next, a minimum above 0
    // gives a checked, disabled look when minimum equals maximum. Otherwise a cost of 2 needs at
    // least 2 remaining points.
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
        // Lines without text are left out, so they add no blank line to the joined text.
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
    for (UIElement* arrow : m_arrows)
        if (arrow != nullptr) arrow->SetVisible(false);
}

void RankNodeElement::ShowArrowTo(const RankNodeElement& prerequisite, bool met)
{
    const IntRect& own = GetLayoutRect();
    const IntRect& other = prerequisite.GetLayoutRect();
    int which = -1;
    // A difference in top wins over any difference in left; two equal positions show no arrow.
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
    // Copied before SetSize, because the old edges are needed to place the resized arrow.
    const IntRect before = arrow.GetLayoutRect();
    if (which == 2) {
        // Tops 200 and 100 with slack 4 and node height 40 give 100 + 4 - 40 = 64. The subtraction
        // is done in 64 bits, and a negative length becomes 0.
        const std::int64_t length = std::llabs(std::int64_t{own.top} - other.top) + slack - GetHeight();
        const std::int32_t height = length < 0 ? 0 : static_cast<std::int32_t>(length);
        arrow.SetSize(arrow.GetWidth(), height);
        // Keeps the inclusive bottom edge fixed: bottom 199 and height 64 give top 136.
        arrow.SetPosition(before.left, before.bottom + 1 - height);
        return;
    }
    const std::int64_t length = std::llabs(std::int64_t{own.left} - other.left) + slack - GetWidth();
    const std::int32_t width = length < 0 ? 0 : static_cast<std::int32_t>(length);
    arrow.SetSize(width, arrow.GetHeight());
    // The left arrow keeps its right edge, so it must move when its width changes; the right arrow
    // is only resized.
    if (which == 0) arrow.SetPosition(before.right + 1 - width, before.top);
}
