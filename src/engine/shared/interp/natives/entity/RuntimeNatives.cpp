// Natives of class 214: the interpreter itself as scripts see it. Handles of data objects by
// data id or class index, class ids and class tests, deep copies of object graphs, and the
// running call's clock and owner. The two loads that wait (214.34, 214.35) are with the
// other waiting natives. Handles and class ids come from scripts: -1 is "none" throughout,
// and a handle or class that names nothing answers -1 or false, never an error.
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/database/DataTypeRegistry.h"

namespace interp_natives {

namespace runtime_natives {

// Class `derived` is `base` or derives from it; class -1 matches only -1.
bool ClassIsA(std::int32_t derived, std::int32_t base)
{
    if (derived == -1) return base == -1;
    const ScriptProgram* program = InterpProgram();
    return program != nullptr && program->IsDerivedFrom(derived, base);
}

std::int32_t ClassIdOf(ScriptHandle handle)
{
    return handle == kNullScriptHandle ? -1 : InterpClassIdOfHandle(handle);
}

// 214.3: the data object of a class index.
NativeStatus ObjectOfClassIndex(InterpCallContext* c)
{
    const std::int32_t index = InterpArgInt(c, 1);
    if (index < 0) return ReturnHandle(c, kNullScriptHandle);
    return ReturnHandle(c, GetOrCreateByDID(ClassDataDID(static_cast<std::uint32_t>(index)), -1));
}

NativeStatus ClassIdOfHandle(InterpCallContext* c) { return ReturnInt(c, ClassIdOf(InterpArgHandle(c, 1))); }

NativeStatus HandleIsA(InterpCallContext* c)
{
    return ReturnBool(c, ClassIsA(ClassIdOf(InterpArgHandle(c, 1)), InterpArgInt(c, 2)));
}

NativeStatus HandleIsExactly(InterpCallContext* c)
{
    return ReturnBool(c, ClassIdOf(InterpArgHandle(c, 1)) == InterpArgInt(c, 2));
}

NativeStatus CloneGraph(InterpCallContext* c) { return ReturnHandle(c, CloneObjectGraph(InterpArgHandle(c, 1))); }

NativeStatus ElapsedTime(InterpCallContext* c) { return ReturnTime(c, InterpElapsedTime()); }

NativeStatus RunningOwner(InterpCallContext* c) { return ReturnHandle(c, InterpRunningOwner()); }

NativeStatus ClassIdOfDataId(InterpCallContext* c) { return ReturnInt(c, GetClassIdOfDID(InterpArgWord(c, 1))); }

// 214.26: a script data object that names an entity type.
NativeStatus NamesEntityType(InterpCallContext* c)
{
    const DID did = InterpArgWord(c, 1);
    return ReturnBool(c, did != InvalidDID && DataTypeRegistry::GetTypeOfDID(did) == kScriptDataType &&
                             GetEntityTypeDID(did) != InvalidDID);
}

NativeStatus ClassIsAClass(InterpCallContext* c)
{
    return ReturnBool(c, ClassIsA(InterpArgInt(c, 1), InterpArgInt(c, 2)));
}

NativeStatus DataIdIsA(InterpCallContext* c)
{
    return ReturnBool(c, ClassIsA(GetClassIdOfDID(InterpArgWord(c, 1)), InterpArgInt(c, 2)));
}

// 214.32: the data object, required to be of a class.
NativeStatus ObjectOfDataId(InterpCallContext* c)
{
    const std::int32_t required = InterpArgInt(c, 2);
    if (required == -1) return ReturnHandle(c, kNullScriptHandle);
    return ReturnHandle(c, GetOrCreateByDID(InterpArgWord(c, 1), required));
}

// 214.36: the data object of a data class, else a new initialised object of the class.
NativeStatus NewOfClassIndex(InterpCallContext* c)
{
    const std::int32_t index = InterpArgInt(c, 1);
    const ScriptProgram* program = InterpProgram();
    if (index < 0 || program == nullptr || static_cast<std::uint32_t>(index) >= program->ClassCount())
        return ReturnHandle(c, kNullScriptHandle);
    return ReturnHandle(c, NewScriptObjectOrLoad(static_cast<std::uint32_t>(index), nullptr));
}

constexpr NativeRow kRuntimeRows[] = {
    {0x00D60003, Checked<1, ObjectOfClassIndex>},
    {0x00D60005, Checked<1, ClassIdOfHandle>},
    {0x00D60007, Checked<2, HandleIsA>},
    {0x00D60015, Checked<1, CloneGraph>},
    {0x00D60016, ElapsedTime},
    {0x00D6001B, RunningOwner},
    {0x00D6001D, Checked<1, ClassIdOfDataId>},
    {0x00D6001A, Checked<1, NamesEntityType>},
    {0x00D6001E, Checked<2, ClassIsAClass>},
    {0x00D6001F, Checked<2, DataIdIsA>},
    {0x00D60020, Checked<2, ObjectOfDataId>},
    {0x00D60024, Checked<1, NewOfClassIndex>},
    {0x00D60025, Checked<2, HandleIsExactly>},
};

} // namespace runtime_natives

std::span<const NativeRow> RuntimeNativeRows() { return runtime_natives::kRuntimeRows; }

} // namespace interp_natives
