/*
 * Stores an object as a present byte, a 16-byte class id and the object's own data, and rebuilds
 * it by creating an instance of the stored class and letting that instance read the rest. Most
 * steps use the same archive calls in both directions, so the order of the calls is the stored
 * layout. A newly read object stays in a local holder until it has passed its checks; only then
 * does it reach the caller's holder.
 */
#include "core/object/serialize/SerializeObjectByClass.h"

#include <cstring>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"

bool SerializeGuidRecord(Archive& archive, GUID& guid)
{
    // One request serves both directions: p is room to fill when writing and the stored bytes when
    // reading. On null, guid keeps its old value.
    std::uint8_t* p = archive.GetBytes(16);
    if (p == nullptr)
        return false;
    if (archive.IsWriting()) {
        const auto bytes = guid.ToBytes();
        std::memcpy(p, bytes.data(), bytes.size());
    } else {
        guid = GUID::FromBytes(p);
    }
    return true;
}

void WriteSerializableByClass(Archive& archive, SerializableObject& object)
{
    bool present = true;
    archive.SerializeBool(present);
    GUID classId = *object.GetClassID();
    SerializeGuidRecord(archive, classId);
    object.Serialize(archive);
}

InterfaceHolder<SerializableObject> ReadSerializableByClass(Archive& archive, REFCLSID classId,
                                                            bool (*isAllowed)(REFCLSID))
{
    InterfaceHolder<SerializableObject> serializable;
    // Data chooses the class: only classes entered for this purpose are created.
    ServiceRegistry* registry = ServiceRegistry::Get();
    // The check comes before CreateInstance, so no code of a refused class runs, not even its
    // constructor.
    if (!isAllowed(classId) || registry == nullptr) {
        archive.SetError(E_FAIL);
        return serializable;
    }
    InterfaceHolder<IUnknown> created;
    if (FAILED(registry->CreateInstance(classId, IID_Base, nullptr, created.ReceiveVoid())) ||
        FAILED(serializable.QueryFromPointer(created.Get()))) {
        archive.SetError(E_FAIL);
        serializable.Reset();
        return serializable;
    }
    serializable->Serialize(archive);
    // An object that failed partway through its data is dropped here instead of being handed out
    // half read.
    if (archive.IsInError())
        serializable.Reset();
    return serializable;
}

namespace serializeobject_detail {

void ReadObject(InterfaceHolder<SerializableObject>& holder, Archive& archive)
{
    bool present = false;
    archive.SerializeBool(present);
    if (!present) {
        holder.Reset();
        return;
    }
    GUID classId;
    if (!SerializeGuidRecord(archive, classId) || archive.IsInError())
        return;
    if (classId.IsNull()) {
        holder.Reset();
        return;
    }
    InterfaceHolder<SerializableObject> serializable =
        ReadSerializableByClass(archive, classId, &SerializableClassRegistry::IsRegistered);
    // An empty result has already recorded its error, so only a failing query needs to record one
    // here.
    if (serializable && FAILED(holder.QueryFrom(serializable)))
        archive.SetError(E_FAIL);
}

} // namespace serializeobject_detail

void SerializeObjectByClass(InterfaceHolder<SerializableObject>& holder, Archive& archive)
{
    using namespace serializeobject_detail;
    if (archive.IsWriting()) {
        InterfaceHolder<SerializableObject> object = holder;
        if (object) {
            WriteSerializableByClass(archive, *object.Get());
        } else {
            bool present = false;
            archive.SerializeBool(present);
        }
        return;
    }
    ReadObject(holder, archive);
    // ReadObject returns early on a short id record without touching the holder; this line is what
    // empties it then.
    if (archive.IsInError())
        holder.Reset();
}
