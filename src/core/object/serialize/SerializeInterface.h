// SerializeInterface: an InterfaceHolder<T> archived by class id, for holders of any
// interface (filters, listeners, callbacks, controllers, shape sources ...).
//
// Stored form: a present byte (0 or 1), then, when 1, the 16-byte class id record and the
// object's own data.
//   - Writing: an object answering SerializableObject is written with its class id; an object
//     that does not is written as absent and records E_FAIL (it cannot be stored).
//   - Reading: the class id must be registered for T's interface
//     (SerializableClassRegistry::RegisterFor); any other id, including one registered for
//     another purpose, records E_FAIL exactly as an unknown one does, so data never chooses a
//     class the holder was not meant to hold. An all-zero id reads as an empty holder.
// On any error the holder is left empty.
#pragma once

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/SerializableObject.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"

namespace serializeinterface_detail {
template <class T> bool IsPersistableFor(REFCLSID classId)
{
    return SerializableClassRegistry::IsRegisteredFor(T::InterfaceId, classId);
}
} // namespace serializeinterface_detail

template <class T> void SerializeInterface(Archive& archive, InterfaceHolder<T>& holder)
{
    if (archive.IsWriting()) {
        InterfaceHolder<SerializableObject> object;
        object.QueryFromPointer(holder.Get());
        if (object) {
            WriteSerializableByClass(archive, *object.Get());
            return;
        }
        bool present = false;
        archive.SerializeBool(present);
        if (holder.Get() != nullptr) archive.SetError(E_FAIL);
        return;
    }
    bool present = false;
    archive.SerializeBool(present);
    if (archive.IsInError() || !present) {
        holder.Reset();
        return;
    }
    GUID classId;
    if (!SerializeGuidRecord(archive, classId) || archive.IsInError() || classId.IsNull()) {
        holder.Reset();
        return;
    }
    InterfaceHolder<SerializableObject> created =
        ReadSerializableByClass(archive, classId, &serializeinterface_detail::IsPersistableFor<T>);
    if (!created || archive.IsInError()) {
        holder.Reset();
        return;
    }
    if (FAILED(holder.QueryFrom(created))) {
        archive.SetError(E_FAIL);
        holder.Reset();
    }
}
