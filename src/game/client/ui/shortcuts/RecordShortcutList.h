// RecordShortcutList (0x1000020C): the shortcut list of the data records the local player's
// record notice (0x10000172, mode 1) announces. A record qualifies by its own flag; a group
// record stands for those of its members that qualify. A qualified record shows while the
// game's script allows it and waits otherwise; the list checks the records again when a record
// or value they depend on changes, or a player property the groups name. Main thread only.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/shortcuts/ShortcutViewListElement.h"

class RecordShortcutList : public ShortcutViewListElement,
                           public ECM_Game13,
                           public ECM_Game02,
                           public EntityWatcher,
                           public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000020C;
    // Record properties: a group record; the record qualifies; what the record depends on.
    static constexpr PropertyID kGroupMarker = 0x10001120, kQualifies = 0x100059B6;
    static constexpr PropertyID kDependsOnIds[] = {0x10000C62, 0x10001127, 0x10003734};
    static constexpr PropertyID kDependsOnEnums[] = {0x10004F68, 0x10004F67};
    static constexpr std::uint32_t kRecordsMode = 1;

    RecordShortcutList(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordShortcutList() override;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void RecvNotice_10000172(Entity* source, std::uint32_t mode, NoticeObjectList* records) override;
    void RecvNotice_10000180(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000206(Entity* source, NoticeObject* record) override;

    // The records announced, in order (what the notice's list carries).
    void TakeRecords(std::uint32_t mode, const std::vector<std::uint32_t>& records);
    // A record or value changed: checks again when the records depend on it.
    void OnDependencyChanged(std::uint32_t dataId, std::uint32_t enumValue);
    void Recheck();

    bool GetShortcutEntries(std::vector<std::uint32_t>& out) override;

    const std::vector<std::uint32_t>& GetShown() const { return m_shown; }
    const std::vector<std::uint32_t>& GetWaiting() const { return m_waitingList; }
    bool IsWatchedId(std::uint32_t id) const { return m_watchedIds.count(id) != 0; }
    bool IsWatchedEnum(std::uint32_t value) const { return m_watchedEnums.count(value) != 0; }

private:
    // Adds the record's dependencies and files it as shown or waiting; true for a change.
    bool Classify(std::uint32_t dataId);
    bool Check(std::uint32_t dataId);
    void Unsubscribe();

    std::vector<std::uint32_t> m_shown;
    std::vector<std::uint32_t> m_waitingList;
    std::unordered_set<std::uint32_t> m_watchedIds;
    std::unordered_set<std::uint32_t> m_watchedEnums;
    std::unordered_map<std::uint32_t, std::uint32_t> m_groupOf;
    InstanceID m_watched = kInvalidEntityInstanceID;
};
