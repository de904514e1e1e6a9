// RankTreePanel (0x100001D6): the panel of a rank tree. It owns the point accounting of its nodes
// (RankNodeElement): the points the local player earned for the tree (limited by the tree's
// maximum) less those already used, the points spent in this panel, and the ranks per group; and
// the rules that decide whether a node may be raised (its prerequisites) or lowered (no higher
// tier of its group or tree, and no dependent, is left short). It lists the requirements each
// node still misses and points arrows at its prerequisites. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/records/ranks/OptionAllocationSource.h"

class RankNodeElement;
class WorldEntity;

// The element that shows a tree's points; the panel spends nothing without one.
class RankTreePanel;

class RankPointsDisplay {
public:
    virtual ~RankPointsDisplay() = default;
    virtual void Update() = 0;
    virtual void Reset(bool spent) = 0;
    virtual void SetRankCount(std::uint32_t displayKey, std::int32_t count) = 0;
    virtual void GroupChanged(std::uint32_t displayKey, std::uint32_t group) = 0;
    // The tree showing its points here is going: the display forgets it.
    virtual void TreeGone(RankTreePanel*) {}
};

class RankTreePanel : public UIElement_Type14,
                      public ECM_Session,
                      public ECM_Physics,
                      public ECM_Game02,
                      public PropertyObserver,
                      public OptionAllocationSource {
public:
    static constexpr std::uint32_t kClassId = 0x100001D6;
    static constexpr PropertyID kTreeId = 0x1000126B, kDisplayKey = 0x10004A8D;
    static constexpr PropertyID kEarnedProperty = 0x100049A1, kUsedProperty = 0x10004982;
    static constexpr PropertyID kSlotList = 0x10004AB7, kSlotKey = 0x10004AB8, kSlotElement = 0x10004AB9;
    static constexpr PropertyID kSpent = 0x10004A26;
    static constexpr UIElementID kNodeContainer = 0x100030A3, kSpendControls = 0x10003335;
    static constexpr std::uint32_t kTextTable = 0x10000053, kGroupToken = 0x0B9AE418, kTreeToken = 0x008ABA15;
    static constexpr std::uint32_t kPrerequisiteHeader = 0x0CAB7163, kPrerequisiteToken = 0x0060BF1B;
    static constexpr std::uint32_t kThresholdVariable = 0x032187A4, kRanksVariable = 0x08A76A74;
    static constexpr std::uint32_t kMissingVariable = 0x00048DA6, kGroupNameVariable = 0x04766278;
    static constexpr std::uint32_t kNodeNameVariable = 0x005965E4, kRequiredVariable = 0x0005662B;
    static constexpr std::uint32_t kGroupNames = 0x10000138;

    RankTreePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~RankTreePanel() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void UpdateChildren() override;

    // What the local player has to spend: earned (capped) less used, never below 0.
    std::int32_t AvailablePoints() const;
    // Available less what this panel spent.
    std::int32_t RemainingPoints() const;
    std::int32_t SpentPoints() const;
    bool PrerequisitesMet(const RankNodeElement& node) const;
    bool SpendPoints(RankNodeElement& node, std::int32_t cost);
    bool RefundPoints(RankNodeElement& node, std::int32_t cost, std::int32_t ranks);
    bool CanRefund(const RankNodeElement& node) const;
    std::int32_t GroupRanks(std::uint32_t group);
    std::int32_t GroupPoints(std::uint32_t group);
    std::int32_t TotalRanks();

    void Rebuild();
    // Every node's record again and the counts from them, then the requirements.
    void RefreshNodes();
    // RefreshNodes without the requirement texts.
    void RefreshNodeRecords();
    void RefreshRequirements();
    void SetViewOnly(bool on);
    void SetLocked(bool on);
    bool IsViewOnly() const { return m_viewOnly; }
    bool IsLocked() const { return m_locked; }
    void SetPointsDisplay(RankPointsDisplay* display) { m_display = display; }
    RankPointsDisplay* GetPointsDisplay() const { return m_display; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000169() override;
    // A value that arrives or goes changes the points as much as a new value does.
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerPropertyNotice(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue) override
    {
        OnPlayerPropertyNotice(newValue.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnPlayerPropertyNotice(value.GetPropertyID()); }
    void OnPlayerPropertyNotice(PropertyID id);

    // What an option allocation panel holding the tree reads: the tree's record, its ranks as
    // last counted and the ranks of a group (an option key is a group key). The tree confirms
    // its own spending, so it holds no values waiting for the panel.
    std::int32_t GetRecord() const override { return static_cast<std::int32_t>(m_treeId); }
    std::int32_t GetCount() const override { return m_rankCount; }
    bool GetOptionValue(std::uint32_t key, std::int32_t& out) const override;
    bool GetPendingValues(HashTable<HashMapNode<std::uint32_t, PropertyCollection>>&) const override { return false; }

    std::uint32_t GetTreeId() const { return m_treeId; }
    std::uint32_t GetDisplayKey() const { return m_displayKey; }
    std::int32_t GetPointCap() const { return m_pointCap; }
    std::int32_t GetRankCount() const { return m_rankCount; }
    const std::vector<RankNodeElement*>& GetNodes() const { return m_nodes; }
    RankNodeElement* FindNode(std::uint32_t key) const;
    // Starts following the local player (at login when there is none yet).
    void Attach();
    bool IsFollowingPlayer() const { return m_playerId != kInvalidEntityInstanceID; }

private:
    void Detach();
    void LoadPointCap();
    std::int32_t RanksBelow(const std::uint32_t* group, std::int32_t threshold, bool byGroup) const;
    bool BlockedByGroup(const RankNodeElement& node) const;
    bool BlockedByTree(const RankNodeElement& node) const;
    bool BlockedByDependent(const RankNodeElement& node) const;
    void RefreshNodeRequirements(RankNodeElement& node);

    std::uint32_t m_treeId = 0, m_displayKey = 0;
    PropertyID m_earnedProperty = 0, m_usedProperty = 0;
    std::int32_t m_pointCap = 0;
    bool m_requirementsDirty = false;
    std::unordered_map<std::uint32_t, UIElementID> m_nodeSlots;
    std::unordered_map<std::uint32_t, RankNodeElement*> m_nodeByKey;
    UIElement* m_nodeContainer = nullptr;
    std::vector<RankNodeElement*> m_nodes;
    std::map<std::uint32_t, std::int32_t> m_groupRanks, m_groupPoints;
    bool m_viewOnly = false, m_locked = false;
    RankPointsDisplay* m_display = nullptr;
    std::int32_t m_rankCount = 0;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};
