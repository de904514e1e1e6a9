/*
 * Makes the targeting classes available to scripts and connects the target filters to the game
 * scripts they consult. The registration templates file each class under its own ClassId, and the
 * Ask functions adapt the filters' hook signatures to the script stubs. Installing the three hooks
 * is what lets script-dependent rules accept, since unset hooks refuse.
 */
#include "game/client/targeting/TargetingValueTypes.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/targeting/EntityQueryFilter.h"
#include "game/client/targeting/ReachQueryCallback.h"
#include "game/client/targeting/ReachQueryRequest.h"
#include "game/client/targeting/TargetFilters.h"

namespace targeting_types_detail {

template <class T> void RegisterScriptHeldClass(std::uint32_t typeId)
{
    RegisterClassFactoryOnce<T>(T::ClassId);
    RegisterScriptPersistentClass(T::ClassId);
    ContributeGameValueType(MakeGameInterfaceDescriptor<T>(typeId));
}

// For classes that answer the ObjectFilter interface; the reach request is not a filter and so
// goes through RegisterScriptHeldClass directly.
template <class T> void RegisterFilterType(std::uint32_t typeId)
{
    RegisterScriptHeldClass<T>(typeId);
    SerializableClassRegistry::RegisterFor(ObjectFilter::InterfaceId, T::ClassId);
}

bool AskScripted(WorldEntity* entity, std::uint32_t argument, InstanceID subject, const PropertyCollection& properties)
{
    bool accepted = false;
    // The call stands left of the && so that accepted is read after the script has written it. A
    // run that does not finish refuses, whatever accepted holds by then.
    return InvokeScript_0186_0001(entity, properties, subject, static_cast<std::int32_t>(argument), accepted) ==
               RunStatus::Finished &&
           accepted;
}

bool AskCheck(WorldEntity* entity, const PropertyCollection& properties)
{
    return InvokeScript_01CD_0001(entity, properties);
}

// A call that does not finish answers "refuse" (non-zero).
std::uint32_t AskCount(WorldEntity* entity, bool argument, const PropertyCollection& properties)
{
    // Starts as a refusal, so a finished run that leaves the verdict unwritten does not accept by
    // accident.
    std::uint32_t verdict = 1;
    if (InvokeScript_01B2_0002(entity, properties, argument ? 1 : 0, verdict) != RunStatus::Finished) return 1;
    return verdict;
}

} // namespace targeting_types_detail

void RegisterTargetingValueTypes()
{
    using namespace targeting_types_detail;
    RegisterScriptHeldClass<ReachQueryRequest>(398);
    RegisterFilterType<TargetRangeFilter>(3906);
    RegisterFilterType<TargetRuleFilter>(417);
    RegisterFilterType<TargetCategoryFilter>(464);
    RegisterFilterType<ScriptedTargetFilter>(420);
    RegisterFilterType<TargetFilter>(421);
    // Not a script value: the engine's entity queries make it by class id.
    RegisterEntityQueryFilterFactory();
    RegisterReachQueryCallbackFactory();
    TargetFilterScripts scripts;
    scripts.AcceptScripted = &AskScripted;
    scripts.MeetsCheck = &AskCheck;
    scripts.CountVerdict = &AskCount;
    // Replaces the whole set of hooks at once, so all three must be filled in beforehand; one left
    // null would make its rule refuse.
    SetTargetFilterScripts(scripts);
}
