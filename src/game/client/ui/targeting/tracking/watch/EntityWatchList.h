// EntityWatchList (0x100000D2): the panel of watched entities, one EntityWatchFrame each, kept by
// the local player's notices (add, remove, and a full set that the list syncs to). Frames come
// from a pool made once from the frame layout, as many as the game script's capacity; an entity
// beyond it is simply not shown. The panel shows only while the player's property 0x100024A4
// is true and it holds at least one entry; the toggle stores the choice through the player's
// script so it stays with the character. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/container/IdHashMap.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class EntityWatchFrame;
class ScriptQueryResult;
class StringInfo;
class UIElement_ListBox;
class WorldEntity;

class EntityWatchList : public UIElement_Type14,
                        public ECM_Session,
                        public ECM_Physics,
                        public ECM_Game03,
                        public ECM_Game12 {
public:
    static constexpr std::uint32_t kClassId = 0x100000D2;
    static constexpr PropertyID kListChildId = 0x100016D8, kFrameLayout = 0x100016D9, kShownProperty = 0x100024A4;
    static constexpr UIElementID kFrameElement = 0x1000007E;
    static constexpr std::uint32_t kEntryBuckets = 23;

    EntityWatchList(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityWatchList() override;

    void UpdateChildren() override;

    void SubscribePlayer(WorldEntity* player);
    void CreateFramePool();
    bool AddEntry(InstanceID id, const StringInfo& name);
    bool RemoveEntry(InstanceID id);
    void SyncEntries(const ScriptQueryResult& set);
    void Recheck();
    void ResetEntries();
    void DestroyFrames();
    void UpdateVisibility();
    void SetShown(bool shown);
    void ToggleShown();
    void OnPlayerGone(WorldEntity* entity);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100002FC(bool shown) override { SetShown(shown); }
    void RecvNotice_100002FD() override { ToggleShown(); }
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100002F6(Entity*, std::uint64_t id, NoticeObject* name) override;
    void RecvNotice_100002F7(Entity*, std::uint64_t id) override;
    void RecvNotice_100000E0(Entity*) override;
    void RecvNotice_100001B3(Entity*, NoticeObject* set) override;

    // The entry ids a set's id list lacks, in entry-map order, each found by a walk of the list.
    static std::vector<InstanceID> EntriesMissingFrom(const IdHashMap<EntityWatchFrame*>& entries,
                                                      const ScriptQueryResult& set);

    std::uint32_t EntryCount() const { return m_entries.Count(); }
    std::uint32_t PoolSize() const { return static_cast<std::uint32_t>(m_pool.size()); }
    std::uint32_t Capacity() const { return m_capacity; }
    EntityWatchFrame* FrameOf(InstanceID id) const;
    // By the id bound from the layout, when used.
    UIElement_ListBox* ListChild() const;
    // A pooled or shown frame that goes on its own is dropped from the pool and the entries.
    void ForgetFrame(EntityWatchFrame* frame);

private:
    class PlayerProperties final : public PropertyObserver {
    public:
        explicit PlayerProperties(EntityWatchList& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { m_owner.OnPlayerProperty(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
        {
            m_owner.OnPlayerProperty(value);
        }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { m_owner.OnPlayerProperty(value); }

    private:
        EntityWatchList& m_owner;
    };
    void OnPlayerProperty(const PropertyValue& value);

    UIElementID m_listId = 0;
    IdHashMap<EntityWatchFrame*> m_entries{kEntryBuckets};
    std::deque<EntityWatchFrame*> m_pool;
    std::uint32_t m_capacity = 0;
    WorldEntity* m_player = nullptr;
    PlayerProperties m_properties{*this};
};
