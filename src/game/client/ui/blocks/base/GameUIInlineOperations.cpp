/*
 * Adds and removes property listeners and notice subscriptions for UI elements, and does small
 * reads and writes on their properties and children. The functions that take only a listener for
 * the local player go through Ready, which hands out the installed LocalPlayerWatches when it
 * reports a player, and then call its virtual methods. The overloads that take an entity use
 * EntityProperties and the notice families directly. Both installed pointers are shared state that
 * starts at inert defaults, so the listener watches and the vector text do nothing until a working
 * implementation is passed to Set.
 */
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

LocalPlayerWatches g_defaultWatches;
// Never null, because Set puts the default back in place of null; Get can therefore dereference it
// unchecked. The installed object is not owned and has to outlive its installation.
LocalPlayerWatches* g_installedWatches = &g_defaultWatches;

LocalPlayerPhysics g_defaultPhysics;
LocalPlayerPhysics* g_installedPhysics = &g_defaultPhysics;

// Null means there is nothing to act on, and callers return at once. The player test is repeated
// on each call, since the player can appear or go away between a watch and its unwatch.
LocalPlayerWatches* Ready(Listener* listener)
{
    LocalPlayerWatches& watches = LocalPlayerWatches::Get();
    return listener != nullptr && watches.HasLocalPlayer() ? &watches : nullptr;
}

} // namespace

LocalPlayerWatches& LocalPlayerWatches::Get()
{
    return *g_installedWatches;
}

void LocalPlayerWatches::Set(LocalPlayerWatches* watches)
{
    g_installedWatches = watches != nullptr ? watches : &g_defaultWatches;
}

LocalPlayerPhysics& LocalPlayerPhysics::Get()
{
    return *g_installedPhysics;
}

void LocalPlayerPhysics::Set(LocalPlayerPhysics* physics)
{
    g_installedPhysics = physics != nullptr ? physics : &g_defaultPhysics;
}

bool EntityLocalPlayerPhysics::GetLocalPhysicsVector(Vec3& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // On this path `out` keeps whatever the caller had in it.
    if (player == nullptr) return false;
    GetEntityPhysicsVectorLocal(out, player);
    return true;
}

namespace {

PropertyObserver* AsPropertyObserver(Listener* listener)
{
    // A null listener casts to null, so callers need to test only the result.
    return dynamic_cast<PropertyObserver*>(listener);
}

} // namespace

bool EntityLocalPlayerWatches::HasLocalPlayer()
{
    return GetLocalPlayerEntity() != nullptr;
}

bool EntityLocalPlayerWatches::IsListening(Listener* listener, std::uint32_t property)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyObserver* observer = AsPropertyObserver(listener);
    return player != nullptr && observer != nullptr && EntityProperties::IsListening(player, observer, property);
}

void EntityLocalPlayerWatches::Watch(Listener* listener, std::uint32_t property, std::uint32_t flags)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The flags word shrinks to a bool here: 0 becomes false and any other value true.
    if (PropertyObserver* observer = AsPropertyObserver(listener); player != nullptr && observer != nullptr)
        EntityProperties::AddListener(player, property, observer, flags != 0);
}

void EntityLocalPlayerWatches::Unwatch(Listener* listener, std::uint32_t property)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (PropertyObserver* observer = AsPropertyObserver(listener); player != nullptr && observer != nullptr)
        EntityProperties::RemoveListener(player, property, observer);
}

void EntityLocalPlayerWatches::UnwatchAll(Listener* listener)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (PropertyObserver* observer = AsPropertyObserver(listener); player != nullptr && observer != nullptr)
        EntityProperties::RemoveAllListeners(player, observer);
}

void EntityLocalPlayerWatches::WatchPhysics(Listener* listener)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (auto* physics = dynamic_cast<ECM_Physics*>(listener); player != nullptr && physics != nullptr)
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, physics);
}

void EntityLocalPlayerWatches::StopListening(Listener* listener)
{
    // Takes the plain listener without a cast, so it also serves one that is not a property
    // observer.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && listener != nullptr)
        listener->StopListening(AsNoticeEntity(player));
}

namespace gameui {

void WatchThreeProperties(Listener* listener)
{
    LocalPlayerWatches* w = Ready(listener);
    if (w == nullptr) return;
    for (std::uint32_t id : {kWatchA1, kWatchA2, kWatchA3})
        if (!w->IsListening(listener, id)) w->Watch(listener, id, 0);
    // Only the property part is guarded against a repeated call; the physics subscription is
    // requested every time.
    w->WatchPhysics(listener);
}

void UnwatchThreeProperties(Listener* listener)
{
    LocalPlayerWatches* w = Ready(listener);
    if (w == nullptr) return;
    for (std::uint32_t id : {kWatchA1, kWatchA2, kWatchA3})
        w->Unwatch(listener, id);
    // The interface has no direct counterpart to WatchPhysics, so the notices end through this
    // call, which names no notice id.
    w->StopListening(listener);
}

void WatchThreeProperties(WorldEntity* entity, PropertyObserver* observer, ECM_Physics* physics)
{
    // The observer is required even for the physics part: without it, a given physics listener is
    // not subscribed either.
    if (entity == nullptr || observer == nullptr) return;
    for (std::uint32_t id : {kWatchA1, kWatchA2, kWatchA3})
        if (!EntityProperties::IsListening(entity, observer, id)) EntityProperties::AddListener(entity, id, observer, false);
    if (physics != nullptr) ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, physics);
}

void UnwatchThreeProperties(WorldEntity* entity, PropertyObserver* observer, Listener* listener)
{
    if (entity == nullptr || observer == nullptr) return;
    for (std::uint32_t id : {kWatchA1, kWatchA2, kWatchA3})
        EntityProperties::RemoveListener(entity, id, observer);
    if (listener != nullptr) listener->StopListening(AsNoticeEntity(entity));
}

bool WatchPlayerNotices(WorldEntity* player, const PlayerNoticeWatch& watch)
{
    // Everything is checked before the first subscription, so a missing listener never leaves the
    // player half watched.
    if (player == nullptr || watch.further == nullptr || watch.records == nullptr || watch.observer == nullptr ||
        watch.physics == nullptr)
        return false;
    Entity* source = AsNoticeEntity(player);
    ECM_Game16::SubscribeToSource(source, watch.furtherNotice, watch.further);
    ECM_Game11::SubscribeToSource(source, watch.firstRecordNotice, watch.records);
    EntityProperties::AddListener(player, kWatchWideLevel, watch.observer, true);
    ECM_Game11::SubscribeToSource(source, watch.secondRecordNotice, watch.records);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, watch.physics);
    return true;
}

void WatchSecondThreeProperties(Listener* listener)
{
    LocalPlayerWatches* w = Ready(listener);
    if (w == nullptr) return;
    // Unlike the first three-property watch, this one does not ask IsListening first, so a
    // repeated call watches the ids again.
    for (std::uint32_t id : {kWatchB1, kWatchB2, kWatchB3})
        w->Watch(listener, id, 0);
    w->WatchPhysics(listener);
}

void WatchPairWithComputedId(Listener* listener, std::uint32_t computedId)
{
    LocalPlayerWatches* w = Ready(listener);
    if (w == nullptr) return;
    // Zero is no property: an element whose id is not computed yet watches the pair alone.
    for (std::uint32_t id : {computedId, std::uint32_t{kWatchPair1}, std::uint32_t{kWatchPair2}})
        if (id != 0) w->Watch(listener, id, 1);
}

void WatchSingle(Listener* listener)
{
    LocalPlayerWatches* w = Ready(listener);
    if (w == nullptr) return;
    w->WatchPhysics(listener);
    w->Watch(listener, kWatchSingle, 1);
}

void WatchWideProperties(Listener* listener)
{
    LocalPlayerWatches* w = Ready(listener);
    if (w == nullptr) return;
    w->WatchPhysics(listener);
    w->Watch(listener, kWatchWideLevel, 1);
    w->Watch(listener, kWatchWideBusy, 1);
    w->Watch(listener, kWatchWideState, 0);
    w->Watch(listener, kWatchWideTarget, 0);
}

void WatchPhysicsOnly(Listener* listener)
{
    if (LocalPlayerWatches* w = Ready(listener)) w->WatchPhysics(listener);
}

void WatchStoredId(Listener* listener, std::uint32_t storedId, bool watch)
{
    LocalPlayerWatches* w = Ready(listener);
    // Start and stop must be called with the same id. If the stored id changes in between, the
    // watch on the old one stays in place.
    if (w == nullptr || storedId == 0) return;
    if (watch)
        w->Watch(listener, storedId, 0);
    else
        w->Unwatch(listener, storedId);
}

void StopWatchingAll(Listener* listener)
{
    // In the entity implementation this removes property listeners only; the physics notices end
    // through StopListening.
    if (LocalPlayerWatches* w = Ready(listener)) w->UnwatchAll(listener);
}

void RebindEnumProperty(UIElement* element, Listener* listener, std::uint32_t partnerId, std::uint32_t keptId)
{
    LocalPlayerWatches* w = Ready(listener);
    // Without a local player the property is left as it was too, not just the watches, so the
    // rebind has to be repeated once a player exists.
    if (w == nullptr || element == nullptr) return;
    // Marks the ids this function must leave alone: 0, which names no property, and the kept id.
    // With kept 0x34E, moving from 0x34E to 0x10002A3A unwatches nothing and watches 0x10002A3A;
    // moving on to 0 then unwatches 0x10002A3A and watches nothing.
    const auto own = [keptId](std::uint32_t id) { return id == 0 || (keptId != 0 && id == keptId); };
    std::uint32_t current = 0;
    // Has to come before the write below, since the property is the only record of which id is
    // being watched. When the current and partner ids are equal, the watch is dropped here and
    // added again at the end.
    if (element->GetEnumProperty(kRebindProperty, current) && !own(current)) w->Unwatch(listener, current);
    element->SetEnumProperty(kRebindProperty, partnerId);
    if (!own(partnerId)) w->Watch(listener, partnerId, 0);
}

StringInfo ReadTextProperty(const UIElement* element)
{
    StringInfo text;
    // A failed read is reset to an empty StringInfo, so nothing it may have written reaches the
    // caller.
    if (element != nullptr && !element->GetStringInfoProperty(kTextProperty, text)) text = StringInfo();
    return text;
}

std::int32_t ReadClampedInt(const UIElement* element, PropertyID id)
{
    std::int32_t value = 0;
    if (element == nullptr || !element->GetIntProperty(id, value) || value < 0) return 0;
    return value;
}

DID GetChildDataID(const UIElement* child)
{
    DataID id;
    if (child == nullptr || !child->GetDataIDProperty(kChildDataID, id)) return InvalidDID;
    return id.did;
}

bool ForwardVisibility(UIElement* member, bool visible)
{
    if (member == nullptr) return false;
    // True reports that the member exists, not that its visibility changed.
    member->SetVisible(visible);
    return true;
}

void SetChildVisibility(UIElement* element, bool visible)
{
    if (element == nullptr) return;
    if (UIElement* child = element->FindDescendant(kMarkedChild)) child->SetVisible(visible);
}

bool HideChildForOwner(UIElement* element)
{
    if (element == nullptr) return false;
    UIElement* child = element->FindDescendant(kHiddenChild);
    if (child == nullptr) return false;
    child->SetVisible(false);
    return true;
}

bool NoticeOnFlag(bool flag, std::uint32_t objectWord)
{
    if (!flag || objectWord == 0) return false;
    // The answer is the notice's own result, so true takes more than a set flag and an object.
    return ECM_Game15::SendNotice_1000044B(objectWord, 0);
}

bool SetTextFromProperty(UIElement_Text* textChild, const PropertyValue& value)
{
    StringInfo text;
    RefWString rendered;
    // The rendering is only a trial to prove that the text resolves. The child receives the
    // StringInfo itself, and `rendered` is discarded.
    if (textChild == nullptr || !value.GetStringInfo(text) || !text.GetText(rendered, true)) return false;
    textChild->SetTextContent(text);
    return true;
}

bool SetVectorLengthText(UIElement_Text* textChild)
{
    Vec3 vector;
    if (textChild == nullptr || !LocalPlayerPhysics::Get().GetLocalPhysicsVector(vector)) return false;
    StringInfo text;
    text.SetTokenAndTable(kVectorLengthToken, kVectorLengthTable);
    // The variable is filled after the token and table have chosen the text it belongs to. A
    // vector of (3, 4, 0) puts 5 into it; the direction is lost.
    text.SetFloatVariable(kVectorLengthVariable, vector.Length(), 1);
    textChild->SetTextContent(text);
    return true;
}

std::uint32_t TypeState(std::uint32_t recordKind, std::uint32_t type)
{
    // States come in neighbouring pairs, and this offset picks the second of a pair for every kind
    // other than 0x10000000, 0 included. Type 20 gives 0x1000010C for kind 0x10000000 and
    // 0x1000010D for any other. A new base value must therefore leave the number after it free.
    const std::uint32_t d = recordKind != 0x10000000 ? 1 : 0;
    switch (type) {
    case 1: return 0x1000010E + d;
    case 2:
    case 3:
    case 5:
    case 6:
    case 22:
    case 26:
    case 28:
    case 30:
    case 35:
    case 36:
    case 38: return 0x10000112 + d;
    case 11: return 0x10000110 + d;
    case 13:
    case 21:
    case 25:
    case 27:
    case 29: return 0x10000114 + d;
    case 20: return 0x1000010C + d;
    case 33: return 0x10000120 + d;
    case 34: return 0x100001BC + d;
    // No listed type yields 0, so a caller can tell an unlisted type by it, whatever the kind.
    default: return 0;
    }
}

} // namespace gameui
