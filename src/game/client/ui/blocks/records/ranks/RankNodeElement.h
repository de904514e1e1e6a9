// RankNodeElement (0x100001D7): one node of a rank tree. The player raises its rank one step at a
// time by spending the points its tree panel holds, and lowers it by refunding them; the panel
// decides whether either is allowed. The node carries what the panel's rules read: its rank, its
// group, the points that must lie below it in its group and in the tree, the nodes it needs and
// the nodes that need it, and the cost of each rank. As an info-block slot it shows its record
// (pips, icon, name) and writes its rank into its overlay image. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

class RankTreePanel;

class RankNodeElement : public InfoBlockSlotElement {
public:
    static constexpr std::uint32_t kClassId = 0x100001D7;
    static constexpr std::uint32_t kInfoBlockClass = InfoBlockSlotElement::kClassId;
    static constexpr PropertyID kFirstQueryKey = 0x1000559D, kSecondQueryKey = 0x1000559C;
    static constexpr std::uint32_t kRankTextTable = 0x10000012, kRankFullToken = 0x0AC33308, kRankToken = 0x0C108AC9;
    static constexpr std::uint32_t kRankVariable = 0x08A76A74, kPointsVariable = 0x5168;
    static constexpr std::uint32_t kRaiseSoundKey = 116, kLowerSoundKey = 115;
    static constexpr PropertyID kSpentOnNode = 0x10004A25, kRankValue = 0x100015DF, kQueryRank = 0x10005021;
    static constexpr PropertyID kRequirementText = 0x10005C12, kArrowSlack = 0x10005BAE;
    static constexpr UIElementID kLeftArrow = 0x10003106, kRightArrow = 0x10003107, kVerticalArrow = 0x10003108;
    static constexpr std::uint32_t kActionLower = 76, kActionRaise = 86;
    static constexpr StateID kSpentState = 7, kUnavailable = 18, kAffordable = 0x10000149;

    // A node's link to another node: the other node's key and a rank.
    struct Link {
        std::uint32_t node = 0;
        std::int32_t rank = 0;
    };

    RankNodeElement(LayoutDesc* layout, const ElementDesc& desc) : InfoBlockSlotElement(layout, desc) {}
    ~RankNodeElement() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    // The record this node shows: its key, its rank range and what the panel's rules need.
    using InfoBlockSlotElement::SetRecord;
    void SetRecord(std::uint32_t key, std::int32_t rank, std::int32_t minimumRank, std::int32_t maximumRank);
    // The record at a rank, from the record query with the node's two tree keys.
    void SetRecordById(DID id, std::int32_t rank) override;
    void SetRecordWithRank(const InfoBlockRecord& record, std::int32_t rank);
    // A fresh record: points spent on the node go back to the panel for the ranks it lost, the
    // record's keys become the node's query keys, the node takes the record's ranks.
    void ApplyRecord(const InfoBlockRecord& record);
    // The record again from the record query; false when the query fails.
    bool Requery();
    void Activate() override { RankUp(); }
    void ActivateSecondary() override { RankDown(); }
    void ShowOverlay(const InfoBlockRecord& record) override;
    void HideOverlay() override {}
    void SetSelected(bool) override {}
    const InfoBlockRecord& GetRecord() const { return m_record; }
    void SetCost(std::int32_t rank, std::int32_t points) { m_costs[rank] = points; }
    void SetGroup(std::uint32_t key, std::int32_t groupThreshold, std::int32_t treeThreshold);
    void SetPrerequisites(std::vector<Link> links) { m_prerequisites = std::move(links); }
    void SetDependents(std::vector<Link> links) { m_dependents = std::move(links); }
    void SetName(const StringInfo& name) { m_name = name; }
    // The rank the node had before this session's spending; a dependent above it is held.
    void SetBaseRank(std::int32_t rank) { m_baseRank = rank; }

    // The points of every rank up to the node's own rank, counting only ranks that cost some.
    std::int32_t SpentPoints() const;
    // Raises or lowers the rank by one through the containing tree panel; false when refused.
    bool RankUp();
    bool RankDown();
    // Enabled (state of what the next rank costs) or unavailable.
    void UpdateState(bool enable);
    void SetRequirements(std::vector<StringInfo> lines);
    // The arrow pointing at a prerequisite: shown met or unmet and stretched over the gap.
    void ShowArrowTo(const RankNodeElement& prerequisite, bool met);
    void HideArrows();

    std::uint32_t GetKey() const { return m_key; }
    std::int32_t GetRank() const { return m_rank; }
    std::int32_t GetMinimumRank() const { return m_minimumRank; }
    std::int32_t GetMaximumRank() const { return m_maximumRank; }
    std::int32_t GetBaseRank() const { return m_baseRank; }
    std::uint32_t GetGroupKey() const { return m_groupKey; }
    std::int32_t GetGroupThreshold() const { return m_groupThreshold; }
    std::int32_t GetTreeThreshold() const { return m_treeThreshold; }
    const std::vector<Link>& GetPrerequisites() const { return m_prerequisites; }
    const std::vector<Link>& GetDependents() const { return m_dependents; }
    const StringInfo& GetName() const { return m_name; }
    const std::vector<StringInfo>& GetRequirementLines() const { return m_requirements; }
    // The cost of the given rank; false when the table has none.
    bool CostOf(std::int32_t rank, std::int32_t& points) const;
    RankTreePanel* GetTree() const;

protected:
    void RereadRecord() override;
    void ApplyNoticedRecord(const InfoBlockRecord& record) override;

private:
    void SetRank(std::int32_t rank);
    // The rank bounds the scripts give for the record, else the record's own.
    void RankBounds(std::int32_t& minimum, std::int32_t& maximum) const;
    std::int32_t SpentOnNode() const;
    void LogRankChange(const char* how, std::int32_t points, const RankTreePanel& tree) const;

    std::uint32_t m_key = 0;
    std::int32_t m_rank = 0, m_minimumRank = 0, m_maximumRank = 0, m_baseRank = 0;
    std::map<std::int32_t, std::int32_t> m_costs;
    std::vector<Link> m_prerequisites, m_dependents;
    std::uint32_t m_groupKey = 0;
    std::int32_t m_groupThreshold = 0, m_treeThreshold = 0;
    StringInfo m_name;
    std::vector<StringInfo> m_requirements;
    UIElement* m_arrows[3] = {nullptr, nullptr, nullptr};
    InfoBlockRecord m_record;
    std::uint32_t m_queryKey1 = 0, m_queryKey2 = 0;
};
