// ContainerFilteredList (0x1000021E): the effect icon list narrowed to the items of one container.
// The layout names the container by 0x10005D1D; without one, 0x10005D1C names the item kind the
// list keeps. With a container the list watches the local player, asks the game which records it
// holds (keys and container ids) and which item ids each record of the container has, and
// rebuilds when new ids arrive. The known record keys and accepted ids only grow while the list
// lives. The game's answers come through ContainerListServices (the scripts by default).
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"

class ScriptRecord455;

// One record an entity holds: its key and the container it belongs to.
struct ContainerRecord {
    std::uint32_t key = 0;
    std::uint32_t containerId = 0;
};
// The container a script record belongs to: its last word (the key is its first).
std::uint32_t GetRecordContainerID(const ScriptRecord455& record);

struct ContainerListServices {
    bool (*records)(const WorldEntity* entity, std::vector<ContainerRecord>& out);                  // 0x017A014F
    bool (*itemIds)(const WorldEntity* entity, std::uint32_t key, std::vector<std::uint32_t>& out); // 0x017A0150
};
ContainerListServices DefaultContainerListServices();
const ContainerListServices& GetContainerListServices();
// Answers the previous services.
ContainerListServices SetContainerListServices(const ContainerListServices& services);

class ContainerFilteredList : public EffectIconList, public EntityWatcher, public ECM_Game13 {
public:
    static constexpr std::uint32_t kClassId = 0x1000021E;
    static constexpr UIElementID kRowElement = 0x100039E9;
    static constexpr PropertyID kContainer = 0x10005D1D, kItemKind = 0x10005D1C;
    static constexpr std::uint32_t kRecordsNotice = 0x10000172;

    ContainerFilteredList(LayoutDesc* layout, const ElementDesc& desc);
    ~ContainerFilteredList() override;

    void UpdateChildren() override;
    UIElement_ListBox* CreateSubList() override;
    void AddEffect(const EffectRecord& record, bool hide, bool ownerKind) override;
    bool AcceptsEffect(const EffectRecord& record) override;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void RecvNotice_10000172(Entity* source, std::uint32_t, NoticeObjectList*) override;

    void AddSourceRecords(WorldEntity* entity, const std::vector<ContainerRecord>& records);

    // 0 without a container filter.
    std::uint32_t GetContainerFilter() const;
    bool KnowsRecord(std::uint32_t key) const { return m_knownRecords.count(key) != 0; }
    bool AcceptsItemId(std::uint32_t id) const { return m_acceptedItems.count(id) != 0; }
    std::size_t GetAcceptedItemCount() const { return m_acceptedItems.size(); }
    WorldEntity* GetWatchedEntity() const { return m_watched; }

private:
    void RequestRecords(WorldEntity* entity);

    std::unordered_set<std::uint32_t> m_knownRecords;
    std::unordered_set<std::uint32_t> m_acceptedItems;
    WorldEntity* m_watched = nullptr;
};
