// Natives of an entity's script component (class 185): whether a description's scripts handle
// a key, stopping runs, the run counter and key table, and runs with a real parameter. Slot 1 is
// the entity's handle (status 3 when it does not resolve) except for 185.1; an entity without
// a script component gives false, 0 or the default counter, or does nothing.
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptKeyHandling.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

namespace interp_natives {

namespace entity_script_natives {

WorldEntity* Entity(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

// 185.1: slot 1 the description's data id, slot 2 the key.
NativeStatus DescHandlesKey(InterpCallContext* c)
{
    return ReturnBool(c, EntityDescHandlesScriptKey(InterpArgWord(c, 1), InterpArgWord(c, 2)));
}

// 185.4 stops every run of the key, 185.6 the run of the id in slot 3.
template <bool WithId> NativeStatus StopScripts(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    const std::int32_t id = WithId ? InterpArgInt(c, 3) : kAnyScriptID;
    return ReturnBool(c, SUCCEEDED(StopEntityScript(e, InterpArgWord(c, 2), id, 0.0f)));
}

NativeStatus StopAndForgetKey(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    StopEntityScriptsAndForgetKey(e, InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus KeyTableEntry(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(GetEntityScriptCount(e, InterpArgWord(c, 2))));
}

NativeStatus TakeCounter(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, NextEntityScriptSequence(e));
}

NativeStatus RunsOrPending(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, HasEntityScriptRunOrPending(e, InterpArgWord(c, 2)));
}

// 185.11: slot 2 the key; the value in and out through slots 3-4, the answer through 5-6.
NativeStatus QueryKey(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    InterpValue* value = ResolveArgumentReference(c, 3);
    InterpValue* answer = ResolveArgumentReference(c, 5);
    if (e == nullptr || value == nullptr || answer == nullptr) return NativeStatus::Error;
    std::int32_t carried = value->AsInt();
    std::int32_t result = 0;
    QueryEntityScriptKey(e, InterpArgWord(c, 2), carried, result);
    *value = InterpValue::MakeInt(carried);
    *answer = InterpValue::MakeInt(result);
    return ReturnFromNative(c);
}

NativeStatus RunWithParameter(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, SUCCEEDED(RunEntityScriptWithParameter(e, InterpArgWord(c, 2), InterpArgFloat(c, 3))));
}

constexpr NativeRow kEntityScriptRows[] = {
    {0x00B90001, Checked<2, DescHandlesKey>},
    {0x00B90004, Checked<2, StopScripts<false>>},
    {0x00B90005, Checked<2, StopAndForgetKey>},
    {0x00B90006, Checked<3, StopScripts<true>>},
    {0x00B90008, Checked<2, KeyTableEntry>},
    {0x00B90009, Checked<1, TakeCounter>},
    {0x00B9000A, Checked<2, RunsOrPending>},
    {0x00B9000B, Checked<6, QueryKey>},
    {0x00B9000C, Checked<3, RunWithParameter>},
};

} // namespace entity_script_natives

std::span<const NativeRow> EntityScriptNativeRows() { return entity_script_natives::kEntityScriptRows; }

} // namespace interp_natives
