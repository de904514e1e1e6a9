/*
 * Limits an effect list either to the items of one container or, when the layout names no
 * container, to one item kind. In container mode it follows the local player: attaching subscribes
 * to the player's records notice and requests the records, and each notice requests them again.
 * Matching records are expanded into item ids, and the list is refreshed when an id is new. After
 * an effect is added, the other rows are hidden so that the newest one shows.
 */
#include "game/client/ui/requests/lists/ContainerFilteredList.h"

#include <initializer_list>

#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

ContainerListServices g_containerServices = DefaultContainerListServices();

} // namespace

std::uint32_t GetRecordContainerID(const ScriptRecord455& record)
{
    return record.words[3];
}

ContainerListServices DefaultContainerListServices()
{
    ContainerListServices services{};
    // Appends to the output, and on a failed script call returns false before touching it.
    services.records = [](const WorldEntity* entity, std::vector<ContainerRecord>& out) {
        Buffer<ScriptRecord455> records;
        if (!InvokeEntityScript_017A_014F(entity, 1, records)) return false;
        for (const ScriptRecord455& record : records) out.push_back({record.dataId1, GetRecordContainerID(record)});
        return true;
    };
    services.itemIds = [](const WorldEntity* entity, std::uint32_t key, std::vector<std::uint32_t>& out) {
        Buffer<std::uint32_t> ids;
        // Any status other than Failed counts as success, including one that delivered no ids.
        if (InvokeEntityScript_017A_0150(entity, static_cast<std::int32_t>(key), ids) == RunStatus::Failed) return false;
        for (std::uint32_t id : ids) out.push_back(id);
        return true;
    };
    return services;
}

const ContainerListServices& GetContainerListServices()
{
    return g_containerServices;
}

// Returns the replaced services so the caller can put them back.
ContainerListServices SetContainerListServices(const ContainerListServices& services)
{
    const ContainerListServices previous = g_containerServices;
    g_containerServices = services;
    return previous;
}

ContainerFilteredList::ContainerFilteredList(LayoutDesc* layout, const ElementDesc& desc) : EffectIconList(layout, desc)
{
    BindWatcher();
}

ContainerFilteredList::~ContainerFilteredList()
{
    UnbindWatcher();
    // Needed when a player is still watched at this point; otherwise the notice source would keep
    // a pointer to a destroyed list.
    if (m_watched != nullptr) ECM_Game13::UnsubscribeFromSource(AsNoticeEntity(m_watched), kRecordsNotice, this);
}

// 0 stands for no container, and the other methods use it to choose filtering by item kind.
std::uint32_t ContainerFilteredList::GetContainerFilter() const
{
    std::uint32_t container = 0;
    return GetEnumProperty(kContainer, container) ? container : 0;
}

void ContainerFilteredList::UpdateChildren()
{
    UIElement_ListBox::UpdateChildren();
    // The layout's container may have come after the player: evaluate the player again, and
    // serve a later player once the last one went away.
    WorldEntity* player = LocalPlayerBinding::GetPlayerHost().LocalPlayer();
    if (GetBinding().GetWatcher() == nullptr) {
        if (!GetBinding().IsWaitingForPlayer()) BindWatcher();
    } else if (player != nullptr && m_watched != player) {
        // While the container is missing, OnEntityAttached returns without setting m_watched, so
        // each update tries again. Once the player is watched this branch is skipped, and updates
        // no longer run the record script.
        OnEntityAttached(player);
    }
}

// The layout element is kept only if it is a list box; anything else is destroyed and the caller
// gets null.
UIElement_ListBox* ContainerFilteredList::CreateSubList()
{
    UIElement* made = GetEffectListServices().MakeLayoutElement(kLayoutKey, kRowElement);
    if (made == nullptr) return nullptr;
    if (UIElement* list = made->IsA(UIElement_ListBox::kClassNumber)) {
        made->SetFlags1(kMadeFlag, true);
        return static_cast<UIElement_ListBox*>(list);
    }
    made->DestroyLater();
    return nullptr;
}

// The base class has to add the entry first, as FindEntry looks for its row. With rows A and B
// present, adding C hides A and B in whichever of the two lists they are.
void ContainerFilteredList::AddEffect(const EffectRecord& record, bool hide, bool ownerKind)
{
    EffectIconList::AddEffect(record, hide, ownerKind);
    if (GetEntryCount() < 2) return;
    // An item the list refused has no row: it hides nothing (else one refused item would hide
    // the whole list).
    UIElement* shown = FindEntry(record.effectId);
    if (shown == nullptr) return;
    for (UIElement_ListBox* list : {GetListA(), GetListB()}) {
        if (list == nullptr) continue;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            UIElement* row = list->GetItem(i);
            if (row != nullptr && row != shown) row->SetVisible(false);
        }
    }
}

// The base class can refuse first. With a container, the item id decides and the kind is ignored;
// without one, the kind must match, and a layout that sets no kind accepts nothing.
bool ContainerFilteredList::AcceptsEffect(const EffectRecord& record)
{
    if (!EffectIconList::AcceptsEffect(record)) return false;
    if (GetContainerFilter() != 0) return AcceptsItemId(static_cast<std::uint32_t>(record.effectId));
    std::uint32_t kind = 0;
    return GetEnumProperty(kItemKind, kind) && record.kind == kind;
}

void ContainerFilteredList::OnEntityAttached(WorldEntity* entity)
{
    if (entity == nullptr || GetContainerFilter() == 0) return;
    // Moves the subscription from the old player to the new one, so only one source is subscribed
    // at a time. Attaching the same entity again skips this but still requests the records.
    if (m_watched != entity) {
        if (m_watched != nullptr) ECM_Game13::UnsubscribeFromSource(AsNoticeEntity(m_watched), kRecordsNotice, this);
        ECM_Game13::SubscribeToSource(AsNoticeEntity(entity), kRecordsNotice, this);
        m_watched = entity;
    }
    RequestRecords(entity);
}

void ContainerFilteredList::OnEntityDetached(WorldEntity* entity)
{
    // A detach of any entity other than the watched one must not end the current subscription.
    if (GetContainerFilter() == 0 || entity == nullptr || entity != m_watched) return;
    ECM_Game13::UnsubscribeFromSource(AsNoticeEntity(entity), kRecordsNotice, this);
    m_watched = nullptr;
}

void ContainerFilteredList::RecvNotice_10000172(Entity* source, std::uint32_t, NoticeObjectList*)
{
    // The notice's list has no readable form here; the script answers the same records.
    if (source != nullptr) RequestRecords(FromNoticeEntity(source));
}

void ContainerFilteredList::RequestRecords(WorldEntity* entity)
{
    std::vector<ContainerRecord> records;
    if (GetContainerListServices().records(entity, records)) AddSourceRecords(entity, records);
}

void ContainerFilteredList::AddSourceRecords(WorldEntity* entity, const std::vector<ContainerRecord>& records)
{
    const std::uint32_t container = GetContainerFilter();
    if (container == 0) return;
    bool added = false;
    for (const ContainerRecord& record : records) {
        // The container test comes first, so records of other containers are not marked as known.
        // For container 7 and records (key 1, container 7), (2, 9) and (1, 7), only the first is
        // expanded: the second belongs elsewhere and the third repeats a key.
        if (record.containerId != container || !m_knownRecords.insert(record.key).second) continue;
        std::vector<std::uint32_t> ids;
        GetContainerListServices().itemIds(entity, record.key, ids);
        // The insertion stands left of the || on purpose: the other way round, the first new id
        // would short-circuit the rest and they would never be stored.
        for (std::uint32_t id : ids) added = m_acceptedItems.insert(id).second || added;
    }
    // Repeated notices with nothing new end here without rebuilding the list.
    if (added) Refresh();
}
