// StatOwnersList (0x10000170): one group of rows per owner the stat notices name, an owner row with
// that owner's stat rows under it (and each stat's sub-rows under the stat). Owners queue as the
// notices name them; their rows are built in 25 ms slices of the frame's kind-7 updates, resuming at
// the stat the last slice reached. When the queue runs dry the totals list is told to build.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/client/ui/blocks/stats/StatList.h"

class StatOwnersList : public StatList {
public:
    static constexpr std::uint32_t kClassId = 0x10000170;
    static constexpr PropertyID kOwnerRowId = 0x10003095, kOwnerRowLayout = 0x10003094;
    static constexpr PropertyID kOwnerProperty = 0x10002F44, kOwnerName = 0x10000895, kRowName = 0x10003B32;
    static constexpr std::uint32_t kBuildUpdate = 7;

    StatOwnersList(LayoutDesc* layout, const ElementDesc& desc);
    ~StatOwnersList() override;

    void RecvNotice_1000039D(NoticeRecord* owners) override;
    void RecvNotice_1000039C(std::int32_t owner, std::int32_t stat, std::int32_t subKey, bool kind0,
                             NoticeObject* value) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void AddOwner(std::uint32_t owner);
    // One slice of the queued owners' rows; false when no registry is there to build from.
    bool BuildPending();
    void OnBatchEnd();
    void OnValueChanged();
    // Rows ordered by their names without regard to case; -1 unless both have a name.
    static int CompareByName(const UIElement* a, const UIElement* b);
    // For a stat row or sub-row of such a list: the change mark of the cell it shows.
    static bool IsRowFlagged(const UIElement* row);

    UIElement* GetOwnerRow(std::uint32_t owner) const;
    const std::vector<std::uint32_t>& GetPending() const { return m_pending; }
    std::uint32_t GetProgress() const { return m_progress; }
    bool IsStarted() const { return m_started; }
    bool IsBuilding() const { return m_building; }

private:
    UIElement* FindOrCreateOwnerRow(std::uint32_t owner);
    void RequestBuild(bool on);

    std::unordered_map<std::uint32_t, UIElement*> m_rows;
    std::vector<std::uint32_t> m_pending;
    std::uint32_t m_progress = kFirstStat;
    bool m_started = false;
    bool m_building = false;
    bool m_subscribed = false;
    UIElementID m_ownerRowId = 0;
    DataID m_ownerRowLayout;
};
