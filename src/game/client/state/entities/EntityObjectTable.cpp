/*
 * Keeps a list of objects per owner, filled and trimmed by notices raised on the local player's
 * entity. A finished login drops the old subscriptions and lists and subscribes to the new player;
 * the two player notices then lead to Add and Remove.
 */
#include "game/client/state/entities/EntityObjectTable.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/records/QueryRecords.h"

namespace {

EntityObjectTable* g_table = nullptr;

InstanceID OwnerOf(const NoticeObject* entry)
{
    // The cast relies on both notices carrying a NamedLocation. A null entry gives the invalid id,
    // for which Add stores nothing and Remove finds no list.
    return entry != nullptr ? GroupEntryMember(*static_cast<const NamedLocation*>(entry)) : kInvalidEntityInstanceID;
}

} // namespace

EntityObjectTable::EntityObjectTable()
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // The first table claims the pointer; a second one works but FindEntityObjectTable does not
    // return it.
    if (g_table == nullptr) g_table = this;
}

EntityObjectTable::~EntityObjectTable()
{
    if (g_table == this) g_table = nullptr;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    StopHearingPlayer();
}

void EntityObjectTable::Add(InstanceID owner, InstanceID object, std::uint32_t flags)
{
    if (owner == kInvalidEntityInstanceID || object == kInvalidEntityInstanceID) return;
    // The lookup creates the owner's list on first use, so the ids have to be checked before it.
    std::vector<Entry>& objects = m_objects[owner];
    auto it = std::find_if(objects.begin(), objects.end(), [object](const Entry& e) { return e.object == object; });
    if (it != objects.end())
        it->flags = flags;
    else
        objects.push_back({object, flags});
}

void EntityObjectTable::Remove(InstanceID owner, InstanceID object)
{
    auto found = m_objects.find(owner);
    if (found == m_objects.end()) return;
    std::erase_if(found->second, [object](const Entry& e) { return e.object == object; });
    // An owner whose last object goes leaves no key behind in the map.
    if (found->second.empty()) m_objects.erase(found);
}

InstanceID EntityObjectTable::FirstWithFlags(InstanceID owner, std::uint32_t bits) const
{
    auto found = m_objects.find(owner);
    if (found == m_objects.end()) return kInvalidEntityInstanceID;
    // One shared bit is enough: with entries flagged 0x2 and then 0x3, bits 0x1 give the second,
    // and bits 0 match nothing.
    for (const Entry& e : found->second)
        if ((e.flags & bits) != 0) return e.object;
    return kInvalidEntityInstanceID;
}

std::size_t EntityObjectTable::CountOf(InstanceID owner) const
{
    auto found = m_objects.find(owner);
    return found != m_objects.end() ? found->second.size() : 0;
}

// What the table knew belonged to the last world's entities does not carry into the next one.
void EntityObjectTable::RecvNotice_LoginFinished()
{
    // Has to run before m_player and m_playerId are overwritten, since they name the entity to
    // unsubscribe from.
    StopHearingPlayer();
    m_objects.clear();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100000CC, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100000FE, this);
    m_player = player;
    GetLocalPlayerID(m_playerId);
}

void EntityObjectTable::RecvNotice_100000CC(Entity*, NoticeObject* entry, std::uint64_t object, std::int32_t flags)
{
    const InstanceID owner = OwnerOf(entry);
    // Add makes the same test, but testing here also keeps a refused pair out of the log.
    if (owner == kInvalidEntityInstanceID || object == kInvalidEntityInstanceID) return;
    Add(owner, object, static_cast<std::uint32_t>(flags));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityObjects: 0x%016llX owns 0x%016llX (flags 0x%X)\n",
                     static_cast<unsigned long long>(owner), static_cast<unsigned long long>(object),
                     static_cast<unsigned>(flags));
}

void EntityObjectTable::RecvNotice_100000FE(Entity*, NoticeObject* entry, std::uint64_t object)
{
    Remove(OwnerOf(entry), object);
}

// The player's entity may be gone already, and its notice source with it.
void EntityObjectTable::StopHearingPlayer()
{
    // m_player may point to an entity that is gone, so it is only compared until the lookup by id
    // returns the same pointer. Otherwise both fields are just forgotten.
    if (m_player != nullptr && m_playerId != kInvalidEntityInstanceID && GetEntityByInstanceID(m_playerId) == m_player) {
        Entity* source = AsNoticeEntity(m_player);
        ECM_Game03::UnsubscribeFromSource(source, ECM_Game03::kId_100000CC, this);
        ECM_Game03::UnsubscribeFromSource(source, ECM_Game03::kId_100000FE, this);
    }
    m_player = nullptr;
    m_playerId = kInvalidEntityInstanceID;
}

EntityObjectTable* FindEntityObjectTable()
{
    return g_table;
}
