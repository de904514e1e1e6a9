/*
 * Makes the target classes creatable from a type number. A constant table pairs each class's
 * kTypeId with a name and a factory function. One registration call installs the two functions
 * that handle target ports, one for the property form and one for archives, and then hands the
 * table to the target registry. That call has to run before target trees are built, because
 * building fails for a type number that is not registered.
 */
#include "engine/shared/script/target/ScriptTargetTypes.h"

#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/script/target/CombiningScriptTargets.h"
#include "engine/shared/script/target/ScriptTargetArchive.h"
#include "engine/shared/script/target/ScriptTargetProperty.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"

namespace {

// Gives every class a factory with the same signature, returning the base ScriptTargetDefinition
// pointer, so that one table can hold them all.
template <class T> ScriptTargetDefinition* Create()
{
    return CreateDescribed<T, ScriptTargetDefinition>();
}

// The number is taken from the class itself, so type 7, for example, leads to LinkScriptTarget. A
// class without a row here is not registered by the call below.
const ScriptTargetTypeRow kTargetRows[] = {
    {CombinationScriptTarget::kTypeId, "CombinationScriptTarget", 3, &Create<CombinationScriptTarget>},
    {ParameterScriptTarget::kTypeId, "ParameterScriptTarget", 1, &Create<ParameterScriptTarget>},
    {PropertyScriptTarget::kTypeId, "PropertyScriptTarget", 1, &Create<PropertyScriptTarget>},
    {ThePlayerScriptTarget::kTypeId, "ThePlayerScriptTarget", 1, &Create<ThePlayerScriptTarget>},
    {SequenceScriptTarget::kTypeId, "SequenceScriptTarget", 3, &Create<SequenceScriptTarget>},
    {RandomScriptTarget::kTypeId, "RandomScriptTarget", 3, &Create<RandomScriptTarget>},
    {LinkScriptTarget::kTypeId, "LinkScriptTarget", 1, &Create<LinkScriptTarget>},
    {FitScriptTarget::kTypeId, "FitScriptTarget", 3, &Create<FitScriptTarget>},
    {InitiatorScriptTarget::kTypeId, "InitiatorScriptTarget", 1, &Create<InitiatorScriptTarget>},
    {FilterScriptTarget::kTypeId, "FilterScriptTarget", 3, &Create<FilterScriptTarget>},
    {MonitorScriptTarget::kTypeId, "MonitorScriptTarget", 1, &Create<MonitorScriptTarget>},
    {DistanceFitScriptTarget::kTypeId, "DistanceFitScriptTarget", 3, &Create<DistanceFitScriptTarget>},
    {ThisScriptTarget::kTypeId, "ThisScriptTarget", 1, &Create<ThisScriptTarget>},
};

} // namespace

std::uint32_t RegisterScriptTargetClasses()
{
    // With the types known, the target ports of delivered and stored scripts can be read.
    SetScriptTargetPortReader(&ReadScriptTargetPort);
    SetScriptTargetPortArchiver(&SerializeScriptTargetPort);
    return GetScriptTargetTypeRegistry().RegisterBuilt(kTargetRows);
}
