// Natives of an entity's hierarchy (class 48) and of its game component's watches (classes
// 215, 218, 219). Slot 1 is the entity's handle (status 3 when it does not resolve) except
// where a row takes an instance id instead; an entity without the component gives the row's
// neutral answer (false, 0 or -1) or does nothing. Child ids are 64-bit instance ids in two
// slots, the high word first.
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ChildEntityQueries.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/physics/aimove/EntityActionShortcuts.h"

namespace interp_natives {

namespace entity_component_natives {

// Null when slot 1 does not resolve; callers turn that into Error before touching the entity. The
// downcast makes no check of its own, so it relies on ResolveArgumentEntity handing back a
// WorldEntity.
WorldEntity* Entity(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }
// The id fills the given slot and the next one, high word first: words 1 and 2 give
// 0x0000000100000002. An argument that follows an id therefore sits two slots further on, so an id
// in slot 2 puts the next argument in slot 4.
InstanceID IdArg(InterpCallContext* c, std::uint32_t slot) { return InterpArgBits64(c, slot); }

// The getter is a template argument, so each row gets its own plain function with the signature
// the table needs. No test for a hierarchy component is made here: whatever Get returns goes to
// the script as the handle.
template <std::int32_t (*Get)(WorldEntity*)> NativeStatus HandleOf(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnHandle(c, Get(e));
}

// The entity takes one slot and the id two, which is why rows built on this template ask for
// three.
template <std::int32_t (*Get)(WorldEntity*, InstanceID)> NativeStatus HandleById(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnHandle(c, Get(e, IdArg(c, 2)));
}

template <bool (*Test)(WorldEntity*, InstanceID)> NativeStatus TestById(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Test(e, IdArg(c, 2)));
}

// Unlike the neighbouring natives, this one works on the component directly, so it has to test for
// its absence itself.
NativeStatus ChildCount(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    const HierarchyComponent* h = GetHierarchyComponent(e);
    return ReturnInt(c, h != nullptr ? static_cast<std::int32_t>(h->GetChildCount()) : 0);
}

// 48.11: the entity of an instance id, no handle.
NativeStatus EntityById(InterpCallContext* c)
{
    WorldEntity* e = GetEntityByInstanceID(IdArg(c, 1));
    // An id that finds no entity is a normal answer here: the script gets the null handle and no
    // error status, so it must test the handle.
    return ReturnHandle(c, e != nullptr ? GetEntityScriptHandle(e) : kNullScriptHandle);
}

NativeStatus ChildClass(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, GetChildMode(e, IdArg(c, 2)));
}

// Scripts get no result from the switch, so a call that changed nothing looks the same to them as
// one that did.
template <void (*Switch)(WorldEntity*)> NativeStatus SwitchClasses(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    Switch(e);
    return ReturnFromNative(c);
}

// 48.18: class 0 detaches the child.
NativeStatus SetChildClass(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    // The class is read from slot 4 because the child's id fills slots 2 and 3; reading slot 3
    // would give the low word of the id.
    return ReturnBool(c, SetChildMode(e, IdArg(c, 2), InterpArgInt(c, 4), nullptr));
}

NativeStatus ChildByValue(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnHandle(c, GetChildByKeyScriptHandle(e, InterpArgWord(c, 2)));
}

// Uses the same count as CountChildrenShowingMask, so the two agree for the same mask: a count of
// 0 gives false here and 0 there, a count of 3 gives true and 3.
NativeStatus SomeChildShowsMask(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, CountChildrenWithAnyBits(e, InterpArgWord(c, 2)) != 0);
}

NativeStatus CountChildrenShowingMask(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(CountChildrenWithAnyBits(e, InterpArgWord(c, 2))));
}

NativeStatus FreeValue(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(NextFreeChildKey(e, InterpArgWord(c, 2), InterpArgWord(c, 3))));
}

NativeStatus FreeValueFrom(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(
                            FindFreeChildKey(e, InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4))));
}

NativeStatus ChildWithKey(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnHandle(c, GetChildScriptHandleWithKey(e, InterpArgWord(c, 2)));
}

// 48.1: slot 2 the child, slot 3 its attachment value.
NativeStatus AttachWithValue(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    // The child comes as a one-slot handle, not as an instance id, so the value after it is in
    // slot 3. Both entities are resolved before the test, and nothing is attached when either is
    // missing.
    auto* child = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    if (e == nullptr || child == nullptr) return NativeStatus::Error;
    // The attach call answers with a signed number and only a negative one means failure; 0 is a
    // success, so the result must not be tested as a plain truth value.
    return ReturnBool(c, AttachChildAtFrame(e, child, InterpArgWord(c, 3), Frame(), false) >= 0);
}

// 48.2: the same, and the child learns the value of slot 4 as its attachment point.
NativeStatus AttachAtPoint(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    auto* child = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    if (e == nullptr || child == nullptr) return NativeStatus::Error;
    return ReturnBool(c, AttachChildAtPoint(e, child, InterpArgWord(c, 3), InterpArgWord(c, 4)));
}

// 48.3: slot 2 the child, slot 3 ignored, slot 4 the frame from the root where it is placed;
// a refused placement leaves the child attached.
NativeStatus PlaceChild(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    auto* child = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    // The frame must be a live script value of the frame type. It is tested together with the two
    // entities, so a bad frame handle is an error and the hierarchy stays as it was.
    const auto* local = ResolveArgumentHandleAs<Frame>(c, 4, kFrameType);
    if (e == nullptr || child == nullptr || local == nullptr) return NativeStatus::Error;
    return ReturnBool(c, PlaceDetachedChild(e, child, *local));
}

// --- Game component watches -----------------------------------------------------------------

template <class Op> NativeStatus WithGameComponent(InterpCallContext* c, Op op)
{
    // Resolves the entity once for the watch natives and hands its component to op. An unresolved
    // handle ends the call with Error, and op does not run.
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    // The component may be null here. It is passed on as it is because the neutral answer differs
    // by row, so each op has to test it before use.
    return op(FindGameComponent(e));
}

NativeStatus StartObjectWatch(InterpCallContext* c)
{
    return WithGameComponent(c, [c](GameComponent* g) {
        // A second start while an observer exists does nothing. A start before the component is
        // constructed is dropped without a sign to the script, which has to call again later to
        // get its watch.
        if (g != nullptr && !g->HasObjectObserver() && g->IsConstructed()) g->StartObjectObserver();
        return ReturnFromNative(c);
    });
}

NativeStatus StopObjectWatch(InterpCallContext* c)
{
    return WithGameComponent(c, [c](GameComponent* g) {
        if (g != nullptr) g->StopObjectObserver();
        return ReturnFromNative(c);
    });
}

// Reads the entity's own script handle and needs no game component, so it does not go through
// WithGameComponent. An entity without a script object answers -1.
NativeStatus OwnScriptClass(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    const ScriptHandle own = GetEntityScriptHandle(e);
    return ReturnInt(c, own == kNullScriptHandle ? -1 : InterpClassIdOfHandle(own));
}

NativeStatus WatchEntityId(InterpCallContext* c)
{
    return WithGameComponent(c, [c](GameComponent* g) {
        const InstanceID id = IdArg(c, 2);
        // The invalid id is dropped here and the script still gets a normal return.
        // UnwatchEntityId has no such test and passes the id on as given.
        if (g != nullptr && id != kInvalidEntityInstanceID) g->WatchEntity(id);
        return ReturnFromNative(c);
    });
}

NativeStatus UnwatchEntityId(InterpCallContext* c)
{
    // The null test must come first: it gives false for an entity without the component and keeps
    // the call from being made through a null pointer.
    return WithGameComponent(c, [c](GameComponent* g) { return ReturnBool(c, g != nullptr && g->UnwatchEntity(IdArg(c, 2))); });
}

NativeStatus WatchSelf(InterpCallContext* c)
{
    return WithGameComponent(c, [c](GameComponent* g) {
        // Slot 1 only selects the component. No id is passed on, so what gets watched is decided
        // inside WatchPlayerEntities.
        if (g != nullptr) g->WatchPlayerEntities();
        return ReturnFromNative(c);
    });
}

NativeStatus UnwatchSelf(InterpCallContext* c)
{
    return WithGameComponent(c, [c](GameComponent* g) { return ReturnBool(c, g != nullptr && g->StopWatchingPlayerEntities()); });
}

// Does not resolve slot 1, so a handle that no longer resolves gives no error here, unlike in the
// other rows.
NativeStatus Ignore(InterpCallContext* c) { return ReturnFromNative(c); }

// The high half of a row's number is the class and the low half the method: 0x00300012 is class
// 48, method 18. The Checked count covers the highest slot its native reads, with an instance id
// counting as two, so it must change along with the slots.
constexpr NativeRow kEntityComponentRows[] = {
    {0x00300001, Checked<3, AttachWithValue>},
    {0x00300002, Checked<4, AttachAtPoint>},
    {0x00300003, Checked<4, PlaceChild>},
    {0x00300007, Checked<3, HandleById<GetChildScriptHandle>>},
    {0x00300008, Checked<1, ChildCount>},
    {0x00300009, Checked<3, TestById<HasChild>>},
    {0x0030000A, Checked<3, HandleById<GetRelatedScriptHandle>>},
    {0x0030000B, Checked<2, EntityById>},
    {0x0030000C, Checked<1, HandleOf<GetParentScriptHandle>>},
    {0x0030000D, Checked<1, HandleOf<GetRootScriptHandle>>},
    {0x0030000E, Checked<3, TestById<IsSameRootByID>>},
    {0x0030000F, Checked<3, ChildClass>},
    {0x00300010, Checked<1, SwitchClasses<SwitchChildrenTo4096>>},
    {0x00300011, Checked<1, SwitchClasses<SwitchChildrenTo256>>},
    {0x00300012, Checked<4, SetChildClass>},
    {0x00300013, Checked<2, ChildByValue>},
    {0x00300016, Checked<2, SomeChildShowsMask>},
    {0x00300017, Checked<2, CountChildrenShowingMask>},
    {0x00300018, Checked<3, FreeValue>},
    {0x00300019, Checked<4, FreeValueFrom>},
    {0x0030001D, Checked<2, ChildWithKey>},
    {0x00D70001, Checked<1, StartObjectWatch>},
    {0x00D70002, Checked<1, StopObjectWatch>},
    {0x00DA0002, Checked<1, OwnScriptClass>},
    {0x00DA0003, Checked<3, WatchEntityId>},
    {0x00DA0004, Checked<1, WatchSelf>},
    {0x00DA0005, Checked<3, UnwatchEntityId>},
    {0x00DA0006, Checked<1, UnwatchSelf>},
    {0x00DB0002, Checked<2, Ignore>},
    {0x00DB0003, Checked<2, Ignore>},
};

} // namespace entity_component_natives

// The span views a constant array with static lifetime, so it stays valid after the return.
std::span<const NativeRow> EntityComponentNativeRows() { return entity_component_natives::kEntityComponentRows; }

} // namespace interp_natives
