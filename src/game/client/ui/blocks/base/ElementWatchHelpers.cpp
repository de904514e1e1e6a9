/*
 * Subscribes UI elements to notices raised on the local player's entity, turning to the login
 * notice while that entity does not exist, and reads and writes the drag properties that slots and
 * icons carry. The two functions that may wait for a session build on WatchPlayerPhysics and
 * branch on its answer. The player is looked up anew on every call, so no entity pointer is kept
 * between calls. The one piece of state is a function pointer, which SetRecordIconScript swaps and
 * ActivateRecordIcon calls.
 */
#include "game/client/ui/blocks/base/ElementWatchHelpers.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"

namespace {

RecordIconScript g_recordIconScript = nullptr;

} // namespace

bool WatchPlayerPhysics(ECM_Physics* listener)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || listener == nullptr) return false;
    // The subscription's own result is not passed on: true means that a player and a listener were
    // present.
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, listener);
    return true;
}

bool WatchPlayerOrSession(ECM_Physics* physics, ECM_Session* session, const PlayerWaitNotices& waiting)
{
    // A null physics listener also answers false here, so the waiting notices are then subscribed
    // even with a player present.
    if (WatchPlayerPhysics(physics)) return true;
    if (session != nullptr) ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, session);
    if (waiting.game08 != nullptr) ECM_Game08::Subscribe(waiting.game08Id, waiting.game08);
    // All three ids are subscribed as they stand, so a caller that sets game04 has to fill the
    // whole array.
    if (waiting.game04 != nullptr)
        for (std::uint32_t id : waiting.game04Ids) ECM_Game04::Subscribe(id, waiting.game04);
    return false;
}

bool WatchPlayerOrSessionThen(ECM_Physics* physics, ECM_Session* session, const std::function<void()>& alsoSubscribe)
{
    // Kept in a variable rather than returned early, because alsoSubscribe has to run on both
    // branches, after the physics or login subscription.
    const bool watched = WatchPlayerPhysics(physics);
    if (!watched && session != nullptr) ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, session);
    if (alsoSubscribe) alsoSubscribe();
    return watched;
}

bool WatchPlayerNotices(WorldEntity* player, ECM_Physics* physics, const std::function<void(Entity*)>& familyNotices,
                        ECM_Game02* game02, std::uint32_t game02Id)
{
    if (player != nullptr) {
        Entity* source = AsNoticeEntity(player);
        if (physics != nullptr) ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, physics);
        if (familyNotices) familyNotices(source);
        if (game02 != nullptr) ECM_Game02::SubscribeToSource(source, game02Id, game02);
    }
    // The flag comes from the local player, not from `player`: a null `player` subscribes nothing,
    // yet the answer can still be true.
    WorldEntity* local = GetLocalPlayerEntity();
    bool flag = false;
    if (local == nullptr || !EntityProperties::InqBoolWithClassFallback(local, ElementWatchIds::kPlayerNoticeFlag, flag))
        return false;
    return flag;
}

void SetWatching(bool& watching, bool flag, UIElement* element, ECM_Game07* listener, ECM_Session* session)
{
    // Stored before the player is looked up, so the wish survives while the login is awaited.
    watching = flag;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        if (listener != nullptr) {
            if (flag)
                ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, listener);
            else
                ECM_Game07::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, listener);
        }
    } else if (session != nullptr) {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, session);
    }
    if (!flag && element != nullptr) {
        element->SetState(ElementWatchIds::kUnwatchedState);
        element->SetState(ElementWatchIds::kIdleState);
    }
}

bool DragSourceCopy(UIElement* element)
{
    if (element == nullptr) return false;
    UIElement* child = element->FindDescendant(ElementWatchIds::kDragChild);
    std::uint32_t kind = 0;
    DataID did;
    // Both values are read before the child is written, so a failure leaves the child unchanged.
    if (child == nullptr || !element->GetEnumProperty(ElementWatchIds::kDragKind, kind) ||
        !element->GetDataIDProperty(ElementWatchIds::kDragDataId, did))
        return false;
    child->SetEnumProperty(ElementWatchIds::kDragKind, kind);
    child->SetDataIDProperty(ElementWatchIds::kDragDataId, did);
    child->SetBoolProperty(ElementWatchIds::kDraggable, true);
    return true;
}

bool HasRecordData(const DataID& stored)
{
    return !(stored == DataID{});
}

bool AcceptsEntityDrag(const UIElement* dragged)
{
    std::uint32_t kind = 0;
    std::uint64_t entity = 0;
    // The id is read only to learn that the property exists; its value is not tested.
    return dragged != nullptr && dragged->GetEnumProperty(ElementWatchIds::kDragKind, kind) &&
           kind == ElementWatchIds::kEntityDragKind &&
           dragged->GetInstanceIDProperty(ElementWatchIds::kDraggedEntity, entity);
}

bool IsPlayerFlagOff(PropertyID property)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    bool on = false;
    // False does not prove that the flag is on, since a missing player gives false as well.
    return !EntityProperties::InqBoolWithClassFallback(player, property, on) || !on;
}

InstanceID GetSlotItemId(UIElement* panel)
{
    if (panel == nullptr) return kInvalidEntityInstanceID;
    // Looks at direct children only. The first slot found decides, even when its item id is the
    // invalid one.
    for (UIElement* child = panel->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        UIElement* found = child != nullptr ? child->IsA(ElementWatchIds::kItemSlotClass) : nullptr;
        if (auto* slot = dynamic_cast<ItemSlotElement*>(found)) return slot->GetItemId();
    }
    return kInvalidEntityInstanceID;
}

bool ActivateRecordIcon(UIElement* element, const DataID& did)
{
    bool draggable = false;
    if (element == nullptr || !did.IsValid() || !element->GetBoolProperty(ElementWatchIds::kDraggable, draggable) ||
        !draggable)
        return false;
    // The script runs before the sound, and without a script the sound still plays and the answer
    // is still true.
    if (g_recordIconScript != nullptr) g_recordIconScript(did.did);
    if (const DID sound = LookupKeyedDataId(ElementWatchIds::kRecordIconSoundKey, 0); sound != InvalidDID)
        PlayUISound(sound);
    return true;
}

RecordIconScript SetRecordIconScript(RecordIconScript script)
{
    // Handing back the old pointer lets a caller install a script for a while and restore the
    // earlier one.
    const RecordIconScript previous = g_recordIconScript;
    g_recordIconScript = script;
    return previous;
}

bool HasRecordIconScript()
{
    return g_recordIconScript != nullptr;
}
