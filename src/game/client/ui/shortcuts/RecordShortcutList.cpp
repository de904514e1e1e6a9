/*
 * Sorts the player's records into those shown and those waiting, and rebuilds the list when the
 * shown ones change. A records notice brings the full set to TakeRecords, which passes qualifying
 * records to Classify; change notices and property changes lead to Recheck, which moves records
 * between the two lists. Both rely on Check for the verdict. A record belongs in one list at a
 * time, and m_groupOf remembers which group a member came from, so that GetShortcutEntries can
 * list the group in its place.
 */
#include "game/client/ui/shortcuts/RecordShortcutList.h"

#include <algorithm>

#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

constexpr std::uint32_t kRecordsNotice = 0x10000172, kAddedNotice = 0x10000180, kRemovedNotice = 0x10000206;

// Removes the value; the last element takes its place. True when it was there.
bool RemoveSwapped(std::vector<std::uint32_t>& values, std::uint32_t value)
{
    // Order is not kept: removing 4 from 4, 5, 6 leaves 6, 5.
    const auto found = std::find(values.begin(), values.end(), value);
    if (found == values.end()) return false;
    *found = values.back();
    values.pop_back();
    return true;
}

bool Holds(const std::vector<std::uint32_t>& values, std::uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool Flag(const PropertyCollection& record, PropertyID id)
{
    bool on = false;
    // A missing property counts as false.
    return record.GetBool(id, on) && on;
}

// The words of an array property, or the property's own word; whatever its elements hold.
template <class Add> void EachWord(const PropertyCollection& record, PropertyID id, Add add)
{
    PropertyValue value;
    if (!record.Get(id, value)) return;
    std::uint32_t word = 0;
    if (value.GetType() != PropertyType::Array) {
        if (value.GetEnum(word) || value.GetUInt(word)) add(word);
        return;
    }
    std::uint32_t count = 0;
    value.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (value.GetArrayElement(i, element) && (element.GetEnum(word) || element.GetUInt(word))) add(word);
    }
}

} // namespace

RecordShortcutList::RecordShortcutList(LayoutDesc* layout, const ElementDesc& desc)
    : ShortcutViewListElement(layout, desc)
{
    BindWatcher();
}

RecordShortcutList::~RecordShortcutList()
{
    UnbindWatcher();
    Unsubscribe();
}

void RecordShortcutList::Unsubscribe()
{
    WorldEntity* player = GetEntityByInstanceID(m_watched);
    // Forgotten before the lookup, so the id is cleared even when the player is already gone.
    m_watched = kInvalidEntityInstanceID;
    if (player == nullptr) return;
    // This also drops the listeners TakeRecords added for the properties that groups watch.
    EntityProperties::RemoveAllListeners(player, this);
    Entity* source = AsNoticeEntity(player);
    ECM_Game02::UnsubscribeFromSource(source, kAddedNotice, this);
    ECM_Game02::UnsubscribeFromSource(source, kRemovedNotice, this);
    ECM_Game13::UnsubscribeFromSource(source, kRecordsNotice, this);
}

void RecordShortcutList::OnEntityAttached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    // A repeated attach of the same player would otherwise drop the group listeners, which only
    // the next records notice adds again.
    if (m_watched == entity->instanceID) return;
    Unsubscribe();
    m_watched = entity->instanceID;
    Entity* source = AsNoticeEntity(entity);
    ECM_Game02::SubscribeToSource(source, kAddedNotice, this);
    ECM_Game02::SubscribeToSource(source, kRemovedNotice, this);
    ECM_Game13::SubscribeToSource(source, kRecordsNotice, this);
}

void RecordShortcutList::OnEntityDetached(WorldEntity* entity)
{
    if (entity != nullptr && entity->instanceID == m_watched) Unsubscribe();
}

void RecordShortcutList::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    Recheck();
}

void RecordShortcutList::RecvNotice_10000172(Entity*, std::uint32_t mode, NoticeObjectList* records)
{
    LogNoticeHeard("RecordShortcutList", *this, "the player's records");
    // The raiser hands over the script's record array; each record begins with its DataID.
    std::vector<std::uint32_t> ids;
    // A null list leaves ids empty, and TakeRecords then treats that as a player without records
    // and clears both lists.
    if (const auto* list = reinterpret_cast<const Buffer<ScriptRecord455>*>(records))
        for (std::uint32_t i = 0; i < list->Count(); ++i) ids.push_back((*list)[i].dataId1);
    TakeRecords(mode, ids);
}

void RecordShortcutList::RecvNotice_10000180(Entity*, NoticeObject* record)
{
    std::uint32_t dataId = 0, value = 0;
    // A record that cannot be read gives no hint of what changed, so everything is checked again.
    if (GetShortcutViewListServices().ReadChangeNotice(record, dataId, value)) OnDependencyChanged(dataId, value);
    else Recheck();
}

void RecordShortcutList::RecvNotice_10000206(Entity* source, NoticeObject* record)
{
    RecvNotice_10000180(source, record);
}

void RecordShortcutList::OnDependencyChanged(std::uint32_t dataId, std::uint32_t enumValue)
{
    // Only ids and enumeration values that Classify noted as dependencies matter; other changes
    // cannot concern these records and cost no recheck.
    if (m_watchedIds.count(dataId) != 0 || m_watchedEnums.count(enumValue) != 0) Recheck();
}

// The records are the complete set, not an addition: whatever is in either list but not seen this
// time is dropped at the end.
void RecordShortcutList::TakeRecords(std::uint32_t mode, const std::vector<std::uint32_t>& records)
{
    if (mode != kRecordsMode) return;
    ShortcutViewListServices& services = GetShortcutViewListServices();
    WorldEntity* player = GetEntityByInstanceID(m_watched);
    std::unordered_set<std::uint32_t> seen;
    bool changed = false;
    for (std::uint32_t record : records) {
        PropertyCollection properties;
        if (!services.RecordProperties(record, properties)) continue;
        // A record without the marker stands for itself. One with it is a group, whose qualifying
        // members are classified one by one.
        if (!properties.Contains(kGroupMarker)) {
            if (!Flag(properties, kQualifies)) continue;
            seen.insert(record);
            // Classify stands first so that it runs even when changed is already true.
            changed = Classify(record) || changed;
            continue;
        }
        std::vector<std::uint32_t> members, watched;
        if (!services.GroupMembers(record, members, watched)) continue;
        bool qualified = false;
        for (std::uint32_t member : members) {
            PropertyCollection memberProperties;
            if (!services.RecordProperties(member, memberProperties) || !Flag(memberProperties, kQualifies)) continue;
            qualified = true;
            seen.insert(member);
            // Must precede Classify, whose Check looks the group up here.
            m_groupOf[member] = record;
            changed = Classify(member) || changed;
        }
        if (qualified && player != nullptr)
            for (std::uint32_t id : watched) EntityProperties::AddListener(player, id, this, false);
    }
    for (std::vector<std::uint32_t>* list : {&m_shown, &m_waitingList}) {
        // Runs backwards because RemoveSwapped fills the gap with the last element, which has then
        // been tested already. With 1, 2, 3 and only 1 stale, 3 moves to the front after passing
        // its own test.
        for (std::size_t i = list->size(); i-- > 0;) {
            const std::uint32_t id = (*list)[i];
            if (seen.count(id) != 0) continue;
            RemoveSwapped(*list, id);
            m_groupOf.erase(id);
            // Losing a waiting record changes nothing on screen, so it asks for no rebuild.
            changed = changed || list == &m_shown;
        }
    }
    if (changed) Rebuild();
}

// Places a record in one of the two lists and returns whether the shown list changed.
bool RecordShortcutList::Classify(std::uint32_t dataId)
{
    // Dependencies are gathered when a record is new to both lists; for a known one they are
    // already in the watched sets.
    if (!Holds(m_shown, dataId) && !Holds(m_waitingList, dataId)) {
        PropertyCollection properties;
        if (GetShortcutViewListServices().RecordProperties(dataId, properties)) {
            for (PropertyID id : kDependsOnIds)
                EachWord(properties, id, [this](std::uint32_t w) { m_watchedIds.insert(w); });
            for (PropertyID id : kDependsOnEnums)
                EachWord(properties, id, [this](std::uint32_t w) { m_watchedEnums.insert(w); });
        }
    }
    if (Check(dataId)) {
        RemoveSwapped(m_waitingList, dataId);
        if (Holds(m_shown, dataId)) return false;
        m_shown.push_back(dataId);
        return true;
    }
    if (!Holds(m_waitingList, dataId)) m_waitingList.push_back(dataId);
    return RemoveSwapped(m_shown, dataId);
}

bool RecordShortcutList::Check(std::uint32_t dataId)
{
    ShortcutViewListServices& services = GetShortcutViewListServices();
    const auto group = m_groupOf.find(dataId);
    // Of a group's members only the current one passes, so the others wait even if they are usable
    // themselves.
    if (group != m_groupOf.end() && services.GroupCurrentMember(group->second) != dataId) return false;
    return services.RecordUsable(dataId);
}

void RecordShortcutList::Recheck()
{
    // The moves are collected first, since changing a vector while looping over it would
    // invalidate the loop's iterators. It also keeps a record that was just moved from being
    // checked a second time.
    std::vector<std::uint32_t> toWaiting, toShown;
    for (std::uint32_t id : m_shown)
        if (!Check(id)) toWaiting.push_back(id);
    for (std::uint32_t id : m_waitingList)
        if (Check(id)) toShown.push_back(id);
    for (std::uint32_t id : toWaiting) {
        RemoveSwapped(m_shown, id);
        m_waitingList.push_back(id);
    }
    for (std::uint32_t id : toShown) {
        RemoveSwapped(m_waitingList, id);
        m_shown.push_back(id);
    }
    if (!toWaiting.empty() || !toShown.empty()) Rebuild();
}

bool RecordShortcutList::GetShortcutEntries(std::vector<std::uint32_t>& out)
{
    const std::size_t before = out.size();
    for (std::uint32_t id : m_shown) {
        const auto group = m_groupOf.find(id);
        // A member is listed as its group, once: shown members 11 and 12 of group 40 and a single
        // record 20 give 40, 20.
        const std::uint32_t entry = group != m_groupOf.end() ? group->second : id;
        // The search starts at the first entry added here, so what the caller already had in the
        // vector does not suppress a record.
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), entry) == out.end())
            out.push_back(entry);
    }
    return out.size() > before;
}
