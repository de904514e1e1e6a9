// ThresholdRewardList (0x10000207): the rewards of a record (DataID property 0x100058F0) that unlock
// at value thresholds, one item per entry sorted by threshold, each marked reached or open against
// the current value; an open one tells how much is missing. Items past the unlocked count show as
// locked. With its layout's 0x10005D59 set, a sound plays once per entry when it first becomes
// reached after a rebuild. Entries that are no nested collection or lack their key or threshold
// are skipped. It refreshes when the player's 0x100039C3 changes. As the stat element of an option
// allocation row it takes the row's record, its option's value as the current value and the
// panel's search text, which shows only the rewards whose text matches. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/records/ranks/OptionAllocationStat.h"

class InfoBlockSlotElement;

namespace collections {

// What the reward panels ask of the game scripts (package 0x0125, 0x0E160006) and tables. The
// defaults call them; tests install doubles.
class ThresholdRewardScripts {
public:
    virtual ~ThresholdRewardScripts() = default;
    // The record's entries (property 0x10005832): key 0x10005833, threshold 0x10005835.
    virtual void Entries(DID record, std::vector<std::pair<DID, float>>& out);
    virtual std::uint32_t UnlockedCount();                                    // 0x0125006C
    virtual DID ReachedSound();                                               // keyed table 122
    virtual DID ListForOption(std::uint32_t source, std::uint32_t value);     // 0x0125005F
    virtual DID IconForOption(std::uint32_t value);                           // 0x01250062
    virtual bool Choose(std::uint32_t value);                                 // 0x01250061
    virtual std::uint32_t SelectionSource();                                  // 0x01250071
    virtual std::vector<std::uint32_t> Options(std::uint32_t source);         // 0x0125005B
    virtual std::uint32_t ListValue(std::uint32_t source);                    // 0x01250070
    virtual std::uint32_t PanelValue(std::uint32_t source);                   // 0x0125005A
    virtual StringInfo IndexLabel(std::uint32_t index);                       // 0x01940005
    virtual bool Confirm(std::uint32_t selection, std::uint32_t object, std::uint32_t listValue, std::uint32_t choice);
};
void SetThresholdRewardScripts(ThresholdRewardScripts* scripts);
ThresholdRewardScripts& GetThresholdRewardScripts();

class ThresholdRewardList : public UIElement_ListBox,
                            public EntityWatcher,
                            public PropertyObserver,
                            public OptionAllocationStat {
public:
    static constexpr std::uint32_t kClassId = 0x10000207, kItemClass = 0x1000004F, kHolderClass = 0x10000212;
    static constexpr PropertyID kRecord = 0x100058F0, kOpenState18 = 0x1000597A, kUnlockedByScript = 0x10005CE9,
                                kPlaySound = 0x10005D59, kMissingText = 0x10005D24, kDetailText = 0x10005C12,
                                kWatched = 0x100039C3;
    static constexpr std::uint32_t kItemLayoutKey = 0x100000F1, kTextTable = 0x10000053, kMissingToken = 0x0A7AE2C5,
                                   kLockedToken = 0x027A2EF4, kThresholdVariable = 0x032187A4,
                                   kCurrentVariable = 0x08A76A74, kMissingVariable = 0x00048DA6;
    static constexpr UIElementID kItem = 0x10003720, kHolder = 0x1000371F;
    static constexpr StateID kReached = 11, kOpenAlternate = 18;

    ThresholdRewardList(LayoutDesc* layout, const ElementDesc& desc);
    ~ThresholdRewardList() override;

    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Load();
    void Rebuild();
    void SetCurrentValue(std::uint32_t value);
    void Refresh();

    // As an option allocation row's stat element. A negative value counts as 0.
    void SetStatRecord(DID record) override;
    void SetStatValue(std::int32_t value) override;
    void SetStatText(const StringInfo& text) override;
    const RefWString& GetFilterText() const { return m_filter; }

    std::uint32_t GetCurrentValue() const { return m_currentValue; }
    std::size_t GetEntryCount() const { return m_thresholds.Count(); }
    // The state holder of item i; null past the end or without one.
    InfoBlockSlotElement* GetHolder(std::int32_t index) const;
    // Whether item i shows as locked.
    bool IsLocked(std::int32_t index) const;

private:
    HashTable<HashMapNode<DID, float>> m_thresholds{23};
    std::uint32_t m_currentValue = 0;
    HashTable<HashMapNode<DID, std::uint8_t>> m_reachedSeen{23};
    std::vector<bool> m_locked;
    RefWString m_filter;
    void ApplyFilter();
};

} // namespace collections
