// Engine objects that script values hold by interface and save by class id: the eighteen
// creatable types and the ten abstract interface types.
//
// The payload of such a value is the object's IUnknown pointer (one reference, owned by the
// value). Saved form: a present byte (1 or 0); when 1, the 16-byte class id the object's
// PersistentObject interface reports and then the object's own bytes.
//
// Reading names the class to create, so the class id is outside input: an object is created
// only for a class on the interpreter's allow-list (the class ids of the creatable types,
// plus classes entered with RegisterScriptPersistentClass, e.g. those behind the abstract
// types) and registered in the ServiceRegistry. Any other class id, an absent or null
// object, a failing factory or a failing read records E_FAIL; the value then holds nothing
// and no reference is leaked.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "platform/base/Guid.h"

class Archive;

// The persistence interface, {E5F97BF3-A5AA-403D-82E4-CD199D322112}.
using PersistentObject = SerializableObject;
using PersistentObjectHolder = InterfaceHolder<PersistentObject>;

struct PersistentValueClass {
    std::uint32_t typeId;
    CLSID classId;
};

// The creatable types and the class each creates (and reads back).
inline constexpr std::uint32_t kCreatablePersistentTypeCount = 18;
extern const PersistentValueClass kCreatablePersistentTypes[kCreatablePersistentTypeCount];
// The abstract interface types, saved the same way under the class their object reports.
inline constexpr std::uint32_t kAbstractPersistentTypeCount = 10;
extern const std::uint32_t kAbstractPersistentTypes[kAbstractPersistentTypeCount];

// Allow-list entries beyond the creatable types' classes (main thread, at start-up).
void RegisterScriptPersistentClass(REFCLSID classId);
bool IsScriptPersistentClass(REFCLSID classId);
// Tests: forgets the entries made with RegisterScriptPersistentClass.
void ResetScriptPersistentClassesForTesting();

// Reads or writes one saved form through the holder (the shared body of every type's
// Serialize). Writing an empty holder writes the present byte 0. Reading leaves the holder
// empty for "absent", a null class id, or whenever the archive ends up in error.
void SerializePersistentObject(PersistentObjectHolder& holder, Archive& archive);

// The Serialize callback of all twenty-eight types.
bool SerializePersistentValue(void** payload, Archive& archive);

// Contributes the twenty-eight descriptors to the engine table.
void RegisterPersistentObjectDescriptors();
