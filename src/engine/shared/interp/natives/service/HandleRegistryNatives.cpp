// Class 216 files script handles under keys in a registry a script holds; class 210 empties a
// saved-layout store.
#include "engine/shared/interp/property/PropertyLink.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/position/UISaveLocations.h"

namespace handle_registry_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;

constexpr std::uint32_t kRegistryType = 216;
constexpr std::uint32_t kLayoutStoreType = 210;

PropertyLink* Registry(InterpCallContext* c)
{
    return ResolveArgumentHandleAs<PropertyLink>(c, 1, kRegistryType);
}

// The handle must name an object: a registry entry always names something.
NativeStatus Register(InterpCallContext* c)
{
    PropertyLink* registry = Registry(c);
    const ScriptHandle handle = InterpArgHandle(c, 2);
    // Both handles are checked before the registry is touched, so a failing call files nothing.
    // Slot 2 is resolved only to prove that it names an object; what gets filed is the handle
    // itself.
    if (registry == nullptr || ResolveArgumentHandle(c, 2) == nullptr) return NativeStatus::Error;
    // The script passes registry, handle, flag, key, while the registry takes key, handle, flag,
    // so slot 4 comes first here.
    registry->Register(InterpArgWord(c, 4), handle, InterpArgBool(c, 3) ? 1u : 0u);
    return ReturnFromNative(c);
}

NativeStatus Lookup(InterpCallContext* c)
{
    const PropertyLink* registry = Registry(c);
    // Only an unresolved registry is an Error; the result of Find goes back to the script as it
    // is.
    return registry == nullptr ? NativeStatus::Error : ReturnHandle(c, registry->Find(InterpArgWord(c, 2)));
}

NativeStatus Contains(InterpCallContext* c)
{
    const PropertyLink* registry = Registry(c);
    return registry == nullptr ? NativeStatus::Error : ReturnBool(c, registry->Contains(InterpArgWord(c, 2)));
}

NativeStatus Remove(InterpCallContext* c)
{
    PropertyLink* registry = Registry(c);
    // The script gets Remove's own result, so it can tell a refused removal from the Error of a
    // bad registry handle.
    return registry == nullptr ? NativeStatus::Error : ReturnBool(c, registry->Remove(InterpArgWord(c, 2)));
}

NativeStatus ClearLayouts(InterpCallContext* c)
{
    UISaveLocations* store = ResolveArgumentHandleAs<UISaveLocations>(c, 1, kLayoutStoreType);
    if (store == nullptr) return NativeStatus::Error;
    // The store object stays in the script's hands; just its contents go.
    store->Clear();
    return ReturnFromNative(c);
}

// The upper half of an id is the class and the lower half the native within it: 0x00D80001 is
// native 1 of class 216, 0x00D20001 native 1 of class 210.
const NativeRow kRegistryRows[] = {
    {0x00D80001, &Checked<4, &Register>},
    {0x00D80002, &Checked<2, &Lookup>},
    {0x00D80003, &Checked<2, &Contains>},
    {0x00D80004, &Checked<2, &Remove>},
    {0x00D20001, &Checked<1, &ClearLayouts>},
};

} // namespace handle_registry_natives

namespace interp_natives {

std::vector<NativeRow> HandleRegistryNativeRows()
{
    return {std::begin(handle_registry_natives::kRegistryRows), std::end(handle_registry_natives::kRegistryRows)};
}

} // namespace interp_natives
