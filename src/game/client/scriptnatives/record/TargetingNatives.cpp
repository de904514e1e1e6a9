// The natives of the engine-held targeting objects scripts configure: the reach query request
// (class 398), the rule filter (417), the scripted filter (420), the plain and category
// filters (421, 464), and the placed-object record (423) that the range checks measure with;
// and the game object's reach queries (class 3389), asked at once or waited for.
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "game/client/scriptnatives/HeldObjectNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptglue/ScriptQueryAnswer.h"
#include "game/client/targeting/ReachQuery.h"
#include "game/client/targeting/ReachQueryCallback.h"
#include "game/client/targeting/ReachQueryRequest.h"
#include "game/client/targeting/TargetFilters.h"

namespace game_targeting_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using game_record_natives::ArgId;
using game_record_natives::CollectionArg;
using game_record_natives::PropertyValueArg;

// Lets scripts set up targeting filters and reach requests, fill placed-object records, and ask
// whether one endpoint reaches another. Requests and filters are fetched by Held through
// HeldObjectArg, and small setter templates write their members; placed objects are ordinary
// handle arguments and are fetched by Placed. A placed object filled from an entity can then serve
// as the shape of a query endpoint. The two query natives read the same argument layout, but one
// returns its answer directly while the other goes through RunWaitingNative and is answered
// separately.
constexpr std::uint32_t kReachRequestType = 398;
constexpr std::uint32_t kRuleFilterType = 417;
constexpr std::uint32_t kScriptedFilterType = 420;
constexpr std::uint32_t kPlainFilterType = 421;
constexpr std::uint32_t kCategoryFilterType = 464;
constexpr std::uint32_t kPlacedObjectType = 423;

// Declared without a body on purpose of the lookup: Held works only for classes listed below, and
// any other class stops the build instead of being looked up under a wrong number.
template <class T> struct HeldType;
template <> struct HeldType<ReachQueryRequest> : std::integral_constant<std::uint32_t, kReachRequestType> {};
template <> struct HeldType<TargetRuleFilter> : std::integral_constant<std::uint32_t, kRuleFilterType> {};
template <> struct HeldType<ScriptedTargetFilter> : std::integral_constant<std::uint32_t, kScriptedFilterType> {};
template <> struct HeldType<TargetFilter> : std::integral_constant<std::uint32_t, kPlainFilterType> {};
template <> struct HeldType<TargetCategoryFilter> : std::integral_constant<std::uint32_t, kCategoryFilterType> {};

// The held object is taken from slot 1, the receiver, so the natives below read their own
// arguments from slot 2 on.
template <class T> T* Held(InterpCallContext* c) { return HeldObjectArg<T>(c, 1, HeldType<T>::value); }

// --- Members of the held objects ------------------------------------------------------------

template <class M> struct HeldMember;
// Takes a member pointer type apart to get the class it belongs to. For
// &TargetRuleFilter::acceptFlag0 the Object is TargetRuleFilter, so a table row names just the
// member and the setter works out which object to fetch.
template <class T, class V> struct HeldMember<V T::*> {
    using Object = T;
};

// One function is generated for each member named in the table. The value is read only after the
// object resolved, so a failed call changes nothing.
template <auto M> NativeStatus SetHeldFlag(InterpCallContext* c)
{
    auto* o = Held<typename HeldMember<decltype(M)>::Object>(c);
    if (o == nullptr) return NativeStatus::Error;
    o->*M = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}
// Same steps as SetHeldFlag, but the argument is taken as a whole word, as needed for bit masks
// such as requiredBits and categoryMask, where a bool would lose the individual bits.
template <auto M> NativeStatus SetHeldWord(InterpCallContext* c)
{
    auto* o = Held<typename HeldMember<decltype(M)>::Object>(c);
    if (o == nullptr) return NativeStatus::Error;
    o->*M = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}
// ArgId reads an id that spans slots 2 and 3, so rows using this setter ask for three slots
// instead of two.
template <auto M> NativeStatus SetHeldId(InterpCallContext* c)
{
    auto* o = Held<typename HeldMember<decltype(M)>::Object>(c);
    if (o == nullptr) return NativeStatus::Error;
    o->*M = ArgId(c, 2);
    return ReturnFromNative(c);
}
template <auto M> NativeStatus SetHeldCollection(InterpCallContext* c)
{
    auto* o = Held<typename HeldMember<decltype(M)>::Object>(c);
    const PropertyCollection* from = o != nullptr ? CollectionArg(c, 2) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    // The whole collection is assigned at once. Properties set by an earlier call are replaced,
    // not merged with the new ones.
    o->*M = *from;
    return ReturnFromNative(c);
}
template <auto M> NativeStatus SetHeldPosition(InterpCallContext* c)
{
    auto* o = Held<typename HeldMember<decltype(M)>::Object>(c);
    // The position is looked up only for a resolved object, so a null here covers both failures
    // and the old position stays in place.
    const Position* from = o != nullptr ? ResolveArgumentHandleAs<Position>(c, 2, interp_natives::kPositionType) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    o->*M = *from;
    return ReturnFromNative(c);
}

// --- Reach query request ---------------------------------------------------------------------

NativeStatus ReachResultPosition(InterpCallContext* c)
{
    const ReachQueryRequest* r = Held<ReachQueryRequest>(c);
    if (r == nullptr) return NativeStatus::Error;
    // ReturnNewValue is given the value type and the address of the request's position, so the
    // type constant has to match what that address points to.
    return interp_natives::ReturnNewValue(c, interp_natives::kPositionType, &r->ResultPosition());
}

NativeStatus ReachIsClear(InterpCallContext* c)
{
    const ReachQueryRequest* r = Held<ReachQueryRequest>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->IsClear());
}

// --- Rule filter -----------------------------------------------------------------------------

NativeStatus SetCountProperties(InterpCallContext* c)
{
    // Has its own function because it sets two members that belong together. The collection is
    // resolved before either is written, so a bad handle cannot leave a new flag beside old
    // properties.
    TargetRuleFilter* f = Held<TargetRuleFilter>(c);
    const PropertyCollection* from = f != nullptr ? CollectionArg(c, 2) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    f->countProperties = *from;
    f->countArgument = InterpArgBool(c, 3);
    return ReturnFromNative(c);
}

NativeStatus SetAllowedDataIDs(InterpCallContext* c)
{
    TargetRuleFilter* f = Held<TargetRuleFilter>(c);
    const PropertyValue* list = f != nullptr ? PropertyValueArg(c, 2) : nullptr;
    if (list == nullptr) return NativeStatus::Error;
    // The script passes a single property value, and taking the data ids out of it is left to the
    // filter's method. A plain member setter would not do, as the argument is not in the form of a
    // member.
    f->SetAllowedDataIDs(*list);
    return ReturnFromNative(c);
}

// --- Placed object ---------------------------------------------------------------------------

PlacedObject* Placed(InterpCallContext* c) { return ResolveArgumentHandleAs<PlacedObject>(c, 1, kPlacedObjectType); }

// The entity's shape at a time; an argument that names no entity is refused like any handle
// that does not resolve.
NativeStatus FillFromEntityWith(InterpCallContext* c, bool useRoot, double time)
{
    PlacedObject* r = Placed(c);
    // A static_cast of a null pointer stays null, so the test below catches both a missing record
    // and an argument that names no entity. The record is overwritten only after that test.
    auto* entity = r != nullptr ? static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2)) : nullptr;
    if (entity == nullptr) return NativeStatus::Error;
    *r = ShapeFromEntity(entity, useRoot, time);
    return ReturnFromNative(c);
}

// The short form, with the root choice fixed to true and the time to -1.0, so the script passes
// just the record and the entity.
NativeStatus FillFromRootEntity(InterpCallContext* c) { return FillFromEntityWith(c, true, -1.0); }
NativeStatus FillFromEntity(InterpCallContext* c)
{
    // The flag is in slot 3 and the time is a double in slots 4 and 5, which makes five slots with
    // the record and the entity.
    return FillFromEntityWith(c, InterpArgBool(c, 3), InterpArgDouble(c, 4));
}

// Copies the complete record, so position, offset, radius, height and word change together. Both
// handles must resolve first; naming the same record twice copies it onto itself.
NativeStatus FillFromPlaced(InterpCallContext* c)
{
    PlacedObject* r = Placed(c);
    const PlacedObject* from = r != nullptr ? ResolveArgumentHandleAs<PlacedObject>(c, 2, kPlacedObjectType) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    *r = *from;
    return ReturnFromNative(c);
}

NativeStatus PlacedPosition(InterpCallContext* c)
{
    const PlacedObject* r = Placed(c);
    if (r == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, interp_natives::kPositionType, &r->position);
}

NativeStatus PlacedOffset(InterpCallContext* c)
{
    const PlacedObject* r = Placed(c);
    if (r == nullptr) return NativeStatus::Error;
    // The offset is returned as a Vec3 value, unlike the position above, which has a value type of
    // its own. The two type constants are not interchangeable.
    return interp_natives::ReturnNewValue(c, interp_natives::kVec3Type, &r->centreOffset);
}

NativeStatus PlacedRadius(InterpCallContext* c)
{
    const PlacedObject* r = Placed(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, r->radius);
}

NativeStatus PlacedHeight(InterpCallContext* c)
{
    const PlacedObject* r = Placed(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, r->height);
}

NativeStatus PlacedWord(InterpCallContext* c)
{
    const PlacedObject* r = Placed(c);
    if (r == nullptr) return NativeStatus::Error;
    // The cast keeps the bits and changes only how they are read: a word of 0xFFFFFFFF reaches the
    // script as -1.
    return ReturnInt(c, static_cast<std::int32_t>(r->word));
}

// --- Reach queries of the game object ----------------------------------------------------------

// An endpoint from its id (two slots), its shape record and its requested eye height.
bool ReachEndpointArg(InterpCallContext* c, std::uint32_t slot, ReachQueryEndpoint& out)
{
    // An endpoint takes four slots: id in slot and slot + 1, shape in slot + 2, eye height in slot
    // + 3. Starting at 2 it covers 2 to 5, and starting at 6 it covers 6 to 9, so the query rows
    // ask for nine slots. The shape is resolved first because it is the part that can fail, which
    // leaves out unchanged on false.
    const PlacedObject* shape = ResolveArgumentHandleAs<PlacedObject>(c, slot + 2, kPlacedObjectType);
    if (shape == nullptr) return false;
    out.id = ArgId(c, slot);
    out.shape = *shape;
    out.eyeHeight = InterpArgFloat(c, slot + 3);
    return true;
}

// Runs the test during the call and returns 1 or 0 as an integer. Slot 1, the receiver, is not
// read, so this form works without resolving an asking entity.
NativeStatus ReachTestNow(InterpCallContext* c)
{
    ReachQueryEndpoint a, b;
    if (!ReachEndpointArg(c, 2, a) || !ReachEndpointArg(c, 6, b)) return NativeStatus::Error;
    return ReturnInt(c, ReachQueryTest(a, b) ? 1 : 0);
}

// The answer comes back as a message to the asking entity, so the call waits only when the
// entity resolves.
NativeStatus ReachTestAndWait(InterpCallContext* c)
{
    auto* requester = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    ReachQueryEndpoint a, b;
    if (requester == nullptr || !ReachEndpointArg(c, 2, a) || !ReachEndpointArg(c, 6, b)) return NativeStatus::Error;
    // The lambda captures the requester and both endpoints by reference, and they are locals of
    // this function, so it has to run before the function returns. The native id passed here is
    // the same constant that heads this function's table row.
    return interp_natives::RunWaitingNative(c, kScriptQueryNative, [&](InterpCallContext* call) {
        // A query that did not start has nobody to answer it later; one answered already
        // leaves nothing waiting, so this second answer is refused.
        if (!ReachQueryStart(call, requester, a, b)) AnswerPendingScriptQuery(call->base->callId, false);
    });
}

using Rule = TargetRuleFilter;
using Scripted = ScriptedTargetFilter;

// The upper half of an id written out here is the class number, for example 0x01A1 for 417 and
// 0x0D3D for 3389. The setter template has to suit the argument as well as the member: SetHeldId
// goes with 3 slots, the flag, word, collection and position setters with 2. The waiting query is
// listed by the shared constant, so its row and the RunWaitingNative call cannot drift apart.
constexpr NativeRow kRows[] = {
    {0x018E0001, &Checked<2, &SetHeldPosition<&ReachQueryRequest::start>>},
    {0x018E0002, &Checked<2, &SetHeldPosition<&ReachQueryRequest::end>>},
    {0x018E0003, &Checked<3, &SetHeldId<&ReachQueryRequest::target>>},
    {0x018E0004, &Checked<1, &ReachResultPosition>},
    {0x018E0005, &Checked<1, &ReachIsClear>},

    {0x01A10001, &Checked<2, &SetHeldCollection<&Rule::checkProperties>>},
    {0x01A10002, &Checked<2, &SetAllowedDataIDs>},
    {0x01A10003, &Checked<2, &SetHeldFlag<&Rule::acceptPlainKind2>>},
    {0x01A10004, &Checked<2, &SetHeldFlag<&Rule::acceptFlag0>>},
    {0x01A10005, &Checked<2, &SetHeldFlag<&Rule::acceptUnowned>>},
    {0x01A10006, &Checked<3, &SetCountProperties>},
    {0x01A10007, &Checked<2, &SetHeldFlag<&Rule::requireState4>>},
    {0x01A10008, &Checked<2, &SetHeldFlag<&Rule::acceptFlag2>>},
    {0x01A10009, &Checked<2, &SetHeldFlag<&Rule::acceptKind2Owned>>},
    {0x01A1000D, &Checked<2, &SetHeldFlag<&Rule::acceptFlag3>>},
    {0x01A10011, &Checked<2, &SetHeldFlag<&Rule::acceptSpecialCategory>>},

    {0x01A40001, &Checked<2, &SetHeldWord<&Scripted::requiredBits>>},
    {0x01A40002, &Checked<2, &SetHeldCollection<&Scripted::scriptProperties>>},
    {0x01A40003, &Checked<2, &SetHeldWord<&Scripted::scriptArgument>>},
    {0x01A40004, &Checked<3, &SetHeldId<&Scripted::subject>>},

    {0x01A50001, &Checked<2, &SetHeldFlag<&TargetFilter::allowFlagged>>},
    {0x01D00001, &Checked<2, &SetHeldWord<&TargetCategoryFilter::categoryMask>>},

    {0x01A70001, &Checked<2, &FillFromRootEntity>},
    {0x01A70002, &Checked<5, &FillFromEntity>},
    {0x01A70003, &Checked<2, &FillFromPlaced>},
    {0x01A70004, &Checked<1, &PlacedPosition>},
    {0x01A70005, &Checked<1, &PlacedOffset>},
    {0x01A70007, &Checked<1, &PlacedRadius>},
    {0x01A70006, &Checked<1, &PlacedHeight>},
    {0x01A70008, &Checked<1, &PlacedWord>},

    {kScriptQueryNative, &Checked<9, &ReachTestAndWait>},
    {0x0D3D0002, &Checked<9, &ReachTestNow>},
};

} // namespace game_targeting_natives

// Gives callers a view of the static table, which stays valid for the life of the program.
std::span<const interp_natives::NativeRow> GameTargetingNativeRows()
{
    return game_targeting_natives::kRows;
}
