/*
 * Listens for request notices and keeps one entry element for each request still open. It begins
 * listening in the constructor if a local player exists, otherwise when login finishes. Each
 * notice creates an element from a layout, appends it and hands it the request through Setup,
 * which may make the entry remove itself at once. Entries later come back through RemoveEntry,
 * directly or by way of the accept and decline methods, which call the scripts first.
 */
#include "game/client/ui/requests/entries/RequestList.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/requests/entries/RequestEntries.h"
#include "game/client/ui/requests/entries/RequestServices.h"

namespace {

// Which request the list heard and whether it holds an entry for it now: a request whose entry
// layout is missing, or whose entry refused it, is otherwise lost without a trace.
void LogRequestHeard(const RequestList& list, const char* request, std::int32_t kind, const UIElement* entry)
{
    if (entry != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RequestList 0x%08X: a %s request of kind 0x%08X, its entry 0x%08X in the list\n",
                         list.GetElementID(), request, static_cast<std::uint32_t>(kind), entry->GetElementID());
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RequestList 0x%08X: a %s request of kind 0x%08X, no entry in the list\n", list.GetElementID(),
                         request, static_cast<std::uint32_t>(kind));
}

} // namespace

RequestList::RequestList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // Without a player the list waits for the login notice. That subscription is kept until
    // destruction, so every later login notice runs AttachToPlayer again.
    if (GetLocalPlayerEntity() != nullptr)
        AttachToPlayer();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    AddObserver(this);
}

RequestList::~RequestList()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    if (m_attached) {
        ECM_Game15::Unsubscribe(ECM_Game15::kId_1000004B, this);
        ECM_Game15::Unsubscribe(ECM_Game15::kId_100001C2, this);
    }
    if (WorldEntity* player = GetEntityByInstanceID(m_player))
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

// May be called repeatedly: the player is subscribed to only when its id differs from the stored
// one, and the two request notices only once, guarded by m_attached. The destructor relies on the
// same flag to undo them.
void RequestList::AttachToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && player->instanceID != m_player) {
        m_player = player->instanceID;
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    }
    if (m_attached) return;
    m_attached = true;
    ECM_Game15::Subscribe(ECM_Game15::kId_1000004B, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001C2, this);
}

void RequestList::RecvNotice_LoginFinished()
{
    AttachToPlayer();
}

void RequestList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // The stored id is cleared only if it still resolves to the entity that sent the notice, so a
    // notice from another source leaves the current player in place.
    if (WorldEntity* player = GetEntityByInstanceID(m_player); player != nullptr && AsNoticeEntity(player) == source)
        m_player = kInvalidEntityInstanceID;
}

void RequestList::OnTimedRequest(InstanceID entity, std::int32_t kind, const PropertyValue* bag, double start,
                                 float duration, std::int32_t type)
{
    const RequestServices& services = GetRequestServices();
    // Checked before any element is made, so a request answered this way never appears in the
    // list. Without a local player the check is skipped and the request gets an entry.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && services.answeredAutomatically(player, kind)) {
        services.answer(entity, kAutomaticAnswer);
        return;
    }
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    UIElement* made = manager->CreateElementFromMappedLayout(nullptr, kTimedLayout, kTimedEntry);
    UIElement* asEntry = made != nullptr ? made->IsA(TimedRequestEntry::kClassId) : nullptr;
    if (asEntry == nullptr) {
        // An element of the wrong class was never appended, so no list owns it and it has to be
        // destroyed here.
        if (made != nullptr) made->DestroyLater();
        LogRequestHeard(*this, "timed", kind, nullptr);
        return;
    }
    // Appending must come before Setup, since Setup refuses a request by asking this list to
    // remove the entry.
    const bool appended = AppendItem(made);
    UpdateLayout();
    if (appended)
        static_cast<TimedRequestEntry*>(asEntry)->Setup(this, entity, kind, bag, start, duration, type);
    else
        made->DestroyLater();
    // Looks the entry up again because Setup may have removed it: a request with start 100 and
    // duration 30 heard at 131 is appended, refused and logged as having no entry. The pointer is
    // still usable then because removal destroys the element later.
    LogRequestHeard(*this, "timed", kind, appended && IndexOfItem(made) >= 0 ? made : nullptr);
}

void RequestList::OnChoiceRequest(InstanceID entity, std::int32_t kind, const PropertyValue* bag)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    UIElement* made = manager->CreateElementFromMappedLayout(nullptr, kChoiceLayout, kChoiceEntry);
    UIElement* asEntry = made != nullptr ? made->IsA(ChoiceRequestEntry::kClassId) : nullptr;
    if (asEntry == nullptr) {
        if (made != nullptr) made->DestroyLater();
        LogRequestHeard(*this, "choice", kind, nullptr);
        return;
    }
    const bool appended = AppendItem(made);
    if (appended)
        static_cast<ChoiceRequestEntry*>(asEntry)->Setup(this, entity, kind, bag);
    else
        made->DestroyLater();
    // As with timed requests, an entry that Setup refused is no longer found in the list and is
    // logged as absent.
    LogRequestHeard(*this, "choice", kind, appended && IndexOfItem(made) >= 0 ? made : nullptr);
}

void RequestList::AcceptChoiceRequest(UIElement* entry, InstanceID choice, InstanceID entity)
{
    // The chosen location goes first and the request's entity second. Both are plain ids, so
    // swapping them would still compile.
    GetRequestServices().accept(choice, entity);
    RemoveEntry(entry);
}

void RequestList::DeclineChoiceRequest(UIElement* entry, InstanceID entity)
{
    GetRequestServices().decline(entity);
    RemoveEntry(entry);
}

void RequestList::RemoveEntry(UIElement* entry)
{
    if (entry == nullptr) return;
    // Entries call this from their own message handlers and go on running afterwards, so
    // destruction has to stay deferred.
    RemoveAndDestroyItem(entry);
    UpdateLayout();
}
