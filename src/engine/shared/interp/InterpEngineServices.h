// InterpEngineServices: what the interpreter core needs of the database and of the entity
// layer, as one narrow interface so that the core does not depend on those layers.
//
// The client installs its implementation at start-up (InterpSetEngineServices); tests install
// a recording double. Without one, every lookup fails (no data objects, no entities), which is
// what a client without a world sees. Main thread only.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/interp/ReferenceTable.h"

class PropertyValue;

// What the core reads of a script data object (data type 69).
struct ScriptDataObjectView {
    std::int32_t classIndex = -1;
    BufferSlice savedState; // the saved graph in the name-based 0x2000 form
};

class InterpEngineServices {
public:
    // --- Data ids and database objects ----------------------------------------------------
    // The data type of an id (0 for none) and the first id of a data type (the database's
    // DataTypeRegistry in the client).
    virtual std::uint32_t TypeOfDID(std::uint32_t did) = 0;
    virtual std::uint32_t BaseDIDOfType(std::uint32_t dataType) = 0;
    // The script data object with that id; false when it cannot be had.
    virtual bool GetScriptDataObject(std::uint32_t did, ScriptDataObjectView& out) = 0;

    // --- Entities (world objects bound to script objects) ------------------------------------
    virtual void* GetEntityByInstanceID(std::uint64_t instanceId) = 0;
    virtual ScriptHandle GetScriptHandle(void* entity) = 0;
    virtual std::uint64_t GetInstanceID(void* entity) = 0;
    // The id of the engine object's script data object (its description), the null id when none.
    virtual std::uint32_t GetScriptDataDID(void* entity) = 0;
    // An entry bound to the engine object is destroyed.
    virtual void ReleaseBinding(void* entity) = 0;

protected:
    ~InterpEngineServices() = default;
};

void InterpSetEngineServices(InterpEngineServices* services);

// Objects made from a data id (not a class data id) are bound to a holder of that id's
// properties; the property library installs the two functions (null: no binding).
using InterpDataObjectBind = void* (*)(std::uint32_t dataId);
using InterpDataObjectUnbind = void (*)(void* bound);
void InterpSetDataObjectBinding(InterpDataObjectBind bind, InterpDataObjectUnbind unbind);
void InterpUnbindDataObject(void* bound);
// Whether both functions are installed (the port registry reads it).
bool InterpHasDataObjectBinding() noexcept;
InterpEngineServices* InterpGetEngineServices();

// Data ids the core derives.
inline constexpr std::uint32_t kScriptDataType = 69;
inline constexpr std::uint32_t kPropertyObjectType = 50;
inline constexpr std::uint32_t kClassDataOffset = 0x6000000;
// The runtime base class: engine objects' script objects are of it or derive from it.
inline constexpr std::int32_t kRuntimeBaseClass = 223;

// First id of type 69 + 0x6000000 + class index; the null id without services.
std::uint32_t ClassDataDID(std::uint32_t classIndex);
