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

class Archive;

void SerializeObjectByClass(InterfaceHolder<SerializableObject>& holder, Archive& archive);
