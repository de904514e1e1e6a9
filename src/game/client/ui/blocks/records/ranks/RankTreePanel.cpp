/*
 * Builds a rank tree from service records and keeps its point and rank counts in step with the
 * local player's properties. UpdateChildren reads the layout and then attaches to the player, at
 * once or when the login notice arrives; Attach subscribes, rebuilds the nodes and refreshes the
 * labels. Property notices, spending and refunds change the counts, which the requirement pass
 * turns into text lines, arrows and an open or closed state for each node. Group sums sit in two
 * maps that fill on demand and are emptied when the node records are read again.
 */
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"

#include <algorithm>
#include <cstdlib>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/panels/PanelNumberLabels.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"
#include "game/client/ui/blocks/records/ranks/RankNodeElement.h"
#include "game/client/ui/blocks/records/ranks/RankTreeServices.h"

namespace {

// Gives 0 for a null player, a zero property id or a failed inquiry, so the point sums need no
// checks of their own.
std::int32_t PlayerInt(WorldEntity* player, PropertyID id)
{
    PropertyValue value;
    std::int32_t out = 0;
    if (player != nullptr && id != 0 && EntityProperties::Inq(player, id, value)) value.GetInt(out);
    return out;
}

StringInfo Line(std::uint32_t token)
{
    StringInfo line;
    line.SetTokenAndTable(token, RankTreePanel::kTextTable);
    return line;
}

// Narrows a 64-bit sum by clamping: 2147483647 + 1 stays 2147483647 instead of wrapping to a
// negative count.
std::int32_t Saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

RankTreePanel::~RankTreePanel()
{
    // The display is told first, while the panel's members are still intact, so that it can drop
    // its pointer to this tree.
    if (m_display != nullptr) m_display->TreeGone(this);
    Detach();
    DetachAll();
}

UIElement* RankTreePanel::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return UIElement_Type14::IsA(id);
}

void RankTreePanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    m_nodeContainer = FindDescendant(kNodeContainer);
    // Slots from an earlier call are dropped, so the map matches the current list alone.
    m_nodeSlots.clear();
    PropertyValue table;
    std::uint32_t count = 0;
    if (GetProperty(kSlotList, table) && table.GetType() == PropertyType::Array && table.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry, key, element;
            std::uint32_t slot = 0, id = 0;
            const PropertyCollection* fields = table.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
            // An entry counts only when both its key and its element read as enums. If a slot key
            // occurs twice, the later entry wins.
            if (fields != nullptr && fields->Get(kSlotKey, key) && key.GetEnum(slot) && fields->Get(kSlotElement, element) &&
                element.GetEnum(id))
                m_nodeSlots[slot] = id;
        }
    GetEnumProperty(kTreeId, m_treeId);
    GetEnumProperty(kDisplayKey, m_displayKey);
    // Each of these two layout properties holds the id of another property, the one to read on the
    // player. If the layout names none, the member keeps its value, initially 0, which Attach and
    // PlayerInt take as "no property".
    std::uint32_t property = 0;
    if (GetEnumProperty(kUsedProperty, property)) m_usedProperty = property;
    if (GetEnumProperty(kEarnedProperty, property)) m_earnedProperty = property;
    // Has to follow the read of m_treeId, because a zero tree id loads no cap.
    LoadPointCap();
    if (GetLocalPlayerEntity() != nullptr)
        Attach();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void RankTreePanel::LoadPointCap()
{
    if (m_treeId != 0) m_pointCap = GetRankTreeServices().PointCap(m_treeId);
}

void RankTreePanel::RecvNotice_LoginFinished()
{
    Attach();
}

void RankTreePanel::Attach()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A repeated call for the player already followed ends here, so the listeners are not added
    // twice and the tree is not rebuilt.
    if (player == nullptr || player->instanceID == m_playerId) return;
    // Runs before m_playerId is overwritten, since Detach finds the previous player through that
    // id.
    Detach();
    m_playerId = player->instanceID;
    SubscribeToPlayerPresence(*this, player);
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
    if (m_earnedProperty != 0) EntityProperties::AddListener(player, m_earnedProperty, this, false);
    if (m_usedProperty != 0) EntityProperties::AddListener(player, m_usedProperty, this, false);
    Rebuild();
    SetTotalLabel(*this, m_usedProperty);
    // The labels come after the rebuild because nodes that requery their records may give points
    // back, which changes the spent count shown here.
    RemainingCountText{m_earnedProperty, 0}.Refresh(*this, SpentPoints());
    if (GetRankTreeServices().ShowsRequirements()) {
        m_requirementsDirty = true;
        RefreshRequirements();
    }
}

void RankTreePanel::Detach()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
    // Reset even when the player entity is already gone; otherwise a later Attach for the same id
    // would return early and never listen again.
    m_playerId = kInvalidEntityInstanceID;
}

void RankTreePanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // Only the followed player's notice ends the listening; one from another source is just
    // unsubscribed.
    if (player != nullptr && source == AsNoticeEntity(player)) Detach();
}

void RankTreePanel::RecvNotice_10000169()
{
    LogNoticeHeard("RankTreePanel", *this, "the player is ready");
    m_requirementsDirty = true;
    RefreshRequirements();
}

// A change of the earned points touches only the remaining count, one of the used points the total
// label as well. Both refresh the nodes; other property ids are ignored.
void RankTreePanel::OnPlayerPropertyNotice(PropertyID id)
{
    if (id == m_earnedProperty) {
        RemainingCountText{m_earnedProperty, 0}.Refresh(*this, SpentPoints());
        RefreshNodes();
    } else if (id == m_usedProperty) {
        SetTotalLabel(*this, m_usedProperty);
        RemainingCountText{m_earnedProperty, 0}.Refresh(*this, SpentPoints());
        RefreshNodes();
    }
}

void RankTreePanel::SetViewOnly(bool on)
{
    m_viewOnly = on;
    RefreshRequirements();
    // Either flag alone hides the controls, so leaving view-only mode on a locked tree keeps them
    // hidden. SetLocked applies the same test.
    if (UIElement* controls = FindDescendant(kSpendControls)) controls->SetVisible(!m_viewOnly && !m_locked);
}

void RankTreePanel::SetLocked(bool on)
{
    m_locked = on;
    RefreshRequirements();
    if (UIElement* controls = FindDescendant(kSpendControls)) controls->SetVisible(!m_viewOnly && !m_locked);
}

// A cap of 0 or less means no limit. With 50 earned, a cap of 40 and 15 used the result is 25;
// with 45 used it is 0. The cap limits the earned points before the used ones are taken off.
// Points spent in this panel are not subtracted here.
std::int32_t RankTreePanel::AvailablePoints() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    std::int32_t earned = PlayerInt(player, m_earnedProperty);
    if (m_pointCap > 0 && m_pointCap < earned) earned = m_pointCap;
    const std::int64_t left = std::int64_t{earned} - PlayerInt(player, m_usedProperty);
    return left < 0 ? 0 : Saturate(left);
}

std::int32_t RankTreePanel::SpentPoints() const
{
    std::int32_t spent = 0;
    GetIntProperty(kSpent, spent);
    return spent;
}

std::int32_t RankTreePanel::RemainingPoints() const
{
    return RemainingCount(*this, AvailablePoints());
}

RankNodeElement* RankTreePanel::FindNode(std::uint32_t key) const
{
    const auto it = m_nodeByKey.find(key);
    return it != m_nodeByKey.end() ? it->second : nullptr;
}

// A prerequisite whose key has no node in this tree is passed over and so counts as met;
// RefreshNodeRequirements treats it the same way.
bool RankTreePanel::PrerequisitesMet(const RankNodeElement& node) const
{
    for (const RankNodeElement::Link& need : node.GetPrerequisites())
        if (const RankNodeElement* other = FindNode(need.node); other != nullptr && other->GetRank() < need.rank)
            return false;
    return true;
}

// The first request sums the nodes and stores the result. After that SpendPoints and RefundPoints
// adjust the stored value, until RefreshNodeRecords or Rebuild clears it.
std::int32_t RankTreePanel::GroupRanks(std::uint32_t group)
{
    if (const auto it = m_groupRanks.find(group); it != m_groupRanks.end()) return it->second;
    const std::int32_t ranks = RanksBelow(&group, INT32_MAX, true);
    m_groupRanks[group] = ranks;
    return ranks;
}

std::int32_t RankTreePanel::GroupPoints(std::uint32_t group)
{
    if (const auto it = m_groupPoints.find(group); it != m_groupPoints.end()) return it->second;
    std::int64_t sum = 0;
    for (const RankNodeElement* node : m_nodes)
        if (node->GetGroupKey() == group) sum += node->SpentPoints();
    m_groupPoints[group] = Saturate(sum);
    return m_groupPoints[group];
}

// Being const, this reads the cached ranks but does not fill the cache. A key that matches no
// group gives 0, and the call still returns true.
bool RankTreePanel::GetOptionValue(std::uint32_t key, std::int32_t& out) const
{
    const auto it = m_groupRanks.find(key);
    out = it != m_groupRanks.end() ? it->second : RanksBelow(&key, INT32_MAX, true);
    return true;
}

// Recounts from the nodes and passes the result to the display. Between recounts, m_rankCount is
// adjusted step by step by SpendPoints and RefundPoints.
std::int32_t RankTreePanel::TotalRanks()
{
    std::int64_t sum = 0;
    for (const RankNodeElement* node : m_nodes) sum += node->GetRank();
    m_rankCount = Saturate(sum);
    if (m_display != nullptr) m_display->SetRankCount(m_displayKey, m_rankCount);
    return m_rankCount;
}

// Tests points only, not prerequisites or thresholds, and refuses before anything has changed.
// With 10 available and 7 spent, a cost of 3 is accepted and a cost of 4 is refused.
bool RankTreePanel::SpendPoints(RankNodeElement& node, std::int32_t cost)
{
    if (m_display == nullptr) return false;
    const std::int32_t spent = SpentPoints();
    const std::int32_t available = AvailablePoints();
    if (available < spent || std::int64_t{available} < std::int64_t{spent} + cost) return false;
    // Written before the labels are refreshed, because they take the spent count from this
    // property.
    SetIntProperty(kSpent, Saturate(std::int64_t{spent} + cost));
    SetTotalLabel(*this, m_usedProperty);
    RemainingCountText{m_earnedProperty, 0}.Refresh(*this, SpentPoints());
    m_display->Update();
    m_display->Reset(true);
    m_rankCount = Saturate(std::int64_t{m_rankCount} + 1);
    m_display->SetRankCount(m_displayKey, m_rankCount);
    const std::uint32_t group = node.GetGroupKey();
    // The node's rank is raised after the spending is accepted, so the sums are taken first.
    const std::int32_t ranks = GroupRanks(group), points = GroupPoints(group);
    m_groupRanks[group] = Saturate(std::int64_t{ranks} + 1);
    m_groupPoints[group] = Saturate(std::int64_t{points} + cost);
    // Sent once both maps hold the new sums, so a display that asks back for the group reads the
    // raised values.
    m_display->GroupChanged(m_displayKey, group);
    return true;
}

// Refuses without a display, with nothing spent, or when the cost exceeds what was spent: with 5
// spent, a cost of 5 leaves 0 and a cost of 6 fails. CanRefund is not consulted here.
bool RankTreePanel::RefundPoints(RankNodeElement& node, std::int32_t cost, std::int32_t ranks)
{
    const std::int32_t spent = SpentPoints();
    if (m_display == nullptr || spent <= 0 || std::int64_t{spent} - cost < 0) return false;
    SetIntProperty(kSpent, spent - cost);
    SetTotalLabel(*this, m_usedProperty);
    RemainingCountText{m_earnedProperty, 0}.Refresh(*this, SpentPoints());
    m_display->Update();
    m_display->Reset(false);
    // Keeps m_rankCount from going below zero; the points are already returned by now, so the call
    // still reports success.
    if (m_rankCount < ranks) return true;
    m_rankCount -= ranks;
    const std::uint32_t group = node.GetGroupKey();
    const std::int32_t groupRanks = GroupRanks(group), groupPoints = GroupPoints(group);
    m_groupRanks[group] = groupRanks - ranks;
    m_groupPoints[group] = Saturate(std::int64_t{groupPoints} - cost);
    m_display->SetRankCount(m_displayKey, m_rankCount);
    m_display->GroupChanged(m_displayKey, group);
    return true;
}

// Sums the ranks of nodes whose threshold is strictly lower than the given one. A null group takes
// in the whole tree, and byGroup chooses which of a node's two thresholds is compared. If tiers 0,
// 5 and 10 hold 3, 2 and 1 ranks, a threshold of 10 gives 5.
std::int32_t RankTreePanel::RanksBelow(const std::uint32_t* group, std::int32_t threshold, bool byGroup) const
{
    std::int64_t sum = 0;
    for (const RankNodeElement* node : m_nodes) {
        if (group != nullptr && node->GetGroupKey() != *group) continue;
        const std::int32_t tier = byGroup ? node->GetGroupThreshold() : node->GetTreeThreshold();
        if (tier < threshold) sum += node->GetRank();
    }
    return Saturate(sum);
}

// Tests the loss of one rank from the node. Each raised node in a higher tier of the same group
// must still have its threshold covered by the ranks below it. For a threshold of 5, 5 ranks below
// block the refund (4 < 5), while 6 allow it.
bool RankTreePanel::BlockedByGroup(const RankNodeElement& node) const
{
    // Nodes of one tier share a threshold, so each sum is computed once and kept here for the
    // loop.
    std::map<std::int32_t, std::int32_t> below;
    const std::uint32_t group = node.GetGroupKey();
    for (const RankNodeElement* other : m_nodes) {
        if (other == &node || other->GetGroupKey() != group || other->GetRank() <= 0 ||
            other->GetGroupThreshold() <= node.GetGroupThreshold())
            continue;
        const std::int32_t threshold = other->GetGroupThreshold();
        auto it = below.find(threshold);
        if (it == below.end()) it = below.emplace(threshold, RanksBelow(&group, threshold, true)).first;
        if (std::int64_t{it->second} - 1 < threshold) return true;
    }
    return false;
}

// The same one-rank test as in BlockedByGroup, but over all nodes regardless of group and with the
// tree thresholds.
bool RankTreePanel::BlockedByTree(const RankNodeElement& node) const
{
    std::map<std::int32_t, std::int32_t> below;
    for (const RankNodeElement* other : m_nodes) {
        if (other == &node || other->GetRank() <= 0 || other->GetTreeThreshold() <= node.GetTreeThreshold()) continue;
        const std::int32_t threshold = other->GetTreeThreshold();
        auto it = below.find(threshold);
        if (it == below.end()) it = below.emplace(threshold, RanksBelow(nullptr, threshold, false)).first;
        if (std::int64_t{it->second} - 1 < threshold) return true;
    }
    return false;
}

bool RankTreePanel::BlockedByDependent(const RankNodeElement& node) const
{
    for (const RankNodeElement::Link& dependent : node.GetDependents()) {
        const RankNodeElement* other = FindNode(dependent.node);
        if (other == nullptr) continue;
        // Only a dependent raised above its base rank holds the node back. If it needs rank 3 and
        // the node is at 3, lowering to 2 blocks the refund; at 4 the node may drop to 3.
        if (other->GetRank() > other->GetBaseRank() && node.GetRank() - 1 < dependent.rank) return true;
    }
    return false;
}

bool RankTreePanel::CanRefund(const RankNodeElement& node) const
{
    return !BlockedByGroup(node) && !BlockedByTree(node) && !BlockedByDependent(node);
}

void RankTreePanel::Rebuild()
{
    // Without a tree id, a display key or a player, the nodes already shown stay as they are.
    if (m_treeId == 0 || m_displayKey == 0 || GetLocalPlayerEntity() == nullptr) return;
    // All slot elements are hidden first, so a slot that gets no record this time stays hidden.
    for (const auto& [slot, id] : m_nodeSlots)
        if (UIElement* shown = FindDescendant(id)) shown->SetVisible(false);
    m_nodes.clear();
    m_nodeByKey.clear();
    m_groupRanks.clear();
    m_groupPoints.clear();
    UIElement* container = m_nodeContainer != nullptr ? m_nodeContainer : this;
    for (RankNodeRecord& record : GetRankTreeServices().TreeNodes(m_treeId, m_displayKey)) {
        const auto slot = m_nodeSlots.find(record.slotKey);
        UIElement* found = slot != m_nodeSlots.end() ? container->FindDescendant(slot->second) : nullptr;
        UIElement* typed = found != nullptr ? found->IsA(RankNodeElement::kClassId) : nullptr;
        auto* node = dynamic_cast<RankNodeElement*>(typed);
        // More records than slots, or two records for one slot: the surplus is not shown.
        if (node == nullptr || std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end()) continue;
        // The element may have served another record before, so points spent on that one must not
        // carry over.
        node->SetIntProperty(RankNodeElement::kSpentOnNode, 0);
        node->SetName(record.name);
        node->SetRecord(record.key, record.rank, record.minimumRank, record.maximumRank);
        node->SetGroup(record.groupKey, record.groupThreshold, record.treeThreshold);
        for (const auto& [rank, points] : record.costs) node->SetCost(rank, points);
        // The two link lists can be moved because the record is a temporary whose lists are not
        // read again; the costs are copied since the log line still needs their count.
        node->SetPrerequisites(std::move(record.prerequisites));
        node->SetDependents(std::move(record.dependents));
        node->SetBaseRank(record.baseRank);
        m_nodes.push_back(node);
        m_nodeByKey[record.key] = node;
        node->SetVisible(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RankTreePanel 0x%08X: node 0x%08X shows record 0x%08X in slot %u, rank %d of %d, %zu costs\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(node->GetElementID()),
                         static_cast<unsigned>(record.key), static_cast<unsigned>(record.slotKey), record.rank,
                         record.maximumRank, record.costs.size());
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RankTreePanel 0x%08X: tree 0x%08X built %zu nodes\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_treeId), m_nodes.size());
    // Comes after the loop because the rank counts and prerequisite lookups need every node
    // registered.
    RefreshNodes();
}

void RankTreePanel::RefreshNodes()
{
    RefreshNodeRecords();
    RefreshRequirements();
}

void RankTreePanel::RefreshNodeRecords()
{
    // Each node asks for its own record again; a node whose record no longer counts the points
    // spent on it gives them back to this panel itself.
    for (RankNodeElement* node : m_nodes) node->Requery();
    // The ranks are summed from the nodes, so this has to follow their requery.
    TotalRanks();
    m_groupPoints.clear();
    if (m_display != nullptr) m_display->Reset(false);
    // The old map is moved aside for its keys, which name the groups to report. The member is
    // cleared before the display is told, so a display that asks back gets freshly counted ranks
    // and not the earlier ones.
    const std::map<std::uint32_t, std::int32_t> groups = std::move(m_groupRanks);
    m_groupRanks.clear();
    if (m_display != nullptr)
        for (const auto& [group, ranks] : groups) m_display->GroupChanged(m_displayKey, group);
}

void RankTreePanel::RefreshRequirements()
{
    m_requirementsDirty = false;
    for (RankNodeElement* node : m_nodes) RefreshNodeRequirements(*node);
}

// Checks the group threshold, the tree threshold and the prerequisites in turn. Each one missed
// adds its text line and closes the node, so the list shows everything still lacking and not just
// the first item.
void RankTreePanel::RefreshNodeRequirements(RankNodeElement& node)
{
    std::vector<StringInfo> lines;
    bool open = true;
    const std::int32_t groupRanks = GroupRanks(node.GetGroupKey());
    if (groupRanks < node.GetGroupThreshold()) {
        StringInfo line = Line(kGroupToken);
        line.SetIntVariable(kThresholdVariable, node.GetGroupThreshold());
        line.SetIntVariable(kRanksVariable, groupRanks);
        // With a threshold of 5 and 3 ranks in the group, the line reports 2 as missing.
        line.SetIntVariable(kMissingVariable, std::int64_t{node.GetGroupThreshold()} - groupRanks);
        StringInfo groupName;
        EnumMapper::LookupStringInfo(kGroupNames, node.GetGroupKey(), groupName);
        line.SetVariableStringInfo(kGroupNameVariable, groupName);
        lines.push_back(std::move(line));
        open = false;
    }
    // Uses the total as last counted; nothing is recounted here, so TotalRanks must have run after
    // any change to the nodes' records.
    if (m_rankCount < node.GetTreeThreshold()) {
        StringInfo line = Line(kTreeToken);
        line.SetIntVariable(kThresholdVariable, node.GetTreeThreshold());
        line.SetIntVariable(kRanksVariable, m_rankCount);
        line.SetIntVariable(kMissingVariable, std::int64_t{node.GetTreeThreshold()} - m_rankCount);
        lines.push_back(std::move(line));
        open = false;
    }
    // Old arrows are cleared before the loop shows one for each prerequisite found in the tree,
    // met or not.
    node.HideArrows();
    bool header = false;
    for (const RankNodeElement::Link& need : node.GetPrerequisites()) {
        const RankNodeElement* other = FindNode(need.node);
        if (other == nullptr) continue;
        const bool met = other->GetRank() >= need.rank;
        if (!met) {
            // The header is added once, ahead of the first unmet prerequisite, and is left out
            // when all are met.
            if (!header) lines.push_back(Line(kPrerequisiteHeader));
            header = true;
            StringInfo line = Line(kPrerequisiteToken);
            line.SetVariableStringInfo(kNodeNameVariable, other->GetName());
            line.SetIntVariable(kRequiredVariable, need.rank);
            lines.push_back(std::move(line));
            open = false;
        }
        node.ShowArrowTo(*other, met);
    }
    node.SetRequirements(std::move(lines));
    // View-only mode and the lock close the node even when no requirement is missing, while its
    // lines and arrows are still filled in.
    node.UpdateState(open && !m_viewOnly && !m_locked);
}
