// SerializeObjectByClass: an object held through SerializableObject, archived by class id.
//
// Stored form: a bool (1 = an object follows), then the class id as the archive's 16-byte
// GUID record (Data1 as a little-endian 32-bit word, Data2 and Data3 as little-endian 16-bit
// words, the eight Data4 bytes), then the object's own data.
//
// Reading creates the object through the ServiceRegistry's factory for the class id, but
// only for class ids in the SerializableClassRegistry: any other id records E_FAIL on the
// archive, as does a factory or query failure. An all-zero class id reads as no object.
// Whenever the archive ends up in error, the holder is left empty.
#pragma once

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"

#include "platform/base/Guid.h"

class Archive;

void SerializeObjectByClass(InterfaceHolder<SerializableObject>& holder, Archive& archive);

// The 16-byte GUID record of the stored form, either direction; false (the archive has
// recorded the shortage) when the bytes are not there.
bool SerializeGuidRecord(Archive& archive, GUID& guid);

// Writes the present byte (1), the class id record and the object's own data.
void WriteSerializableByClass(Archive& archive, SerializableObject& object);

// Creates the object a stream names by class id and reads it from the archive, but only for
// a class id that isAllowed accepts (the allow-list of the caller's purpose). Anything else
// (an id not allowed, no registry, a failing factory or query, a failing read) records E_FAIL
// on the archive and gives an empty holder.
InterfaceHolder<SerializableObject> ReadSerializableByClass(Archive& archive, REFCLSID classId,
                                                            bool (*isAllowed)(REFCLSID));
