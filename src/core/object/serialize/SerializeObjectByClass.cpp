#include "core/object/serialize/SerializeObjectByClass.h"

#include <cstring>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"

namespace serializeobject_detail {

// The 16-byte GUID record; false (error recorded by the archive) when the bytes are not there.
bool SerializeGuidRecord(Archive& archive, GUID& guid)
{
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
    // Data chooses the class: only classes entered for this purpose are created.
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (!SerializableClassRegistry::IsRegistered(classId) || registry == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    InterfaceHolder<IUnknown> created;
    InterfaceHolder<SerializableObject> serializable;
    if (FAILED(registry->CreateInstance(classId, IID_Base, nullptr, created.ReceiveVoid())) ||
        FAILED(serializable.QueryFromPointer(created.Get()))) {
        archive.SetError(E_FAIL);
        return;
    }
    serializable->Serialize(archive);
    if (!archive.IsInError() && FAILED(holder.QueryFrom(serializable)))
        archive.SetError(E_FAIL);
}

} // namespace serializeobject_detail

void SerializeObjectByClass(InterfaceHolder<SerializableObject>& holder, Archive& archive)
{
    using namespace serializeobject_detail;
    if (archive.IsWriting()) {
        InterfaceHolder<SerializableObject> object = holder;
        bool present = object.Get() != nullptr;
        archive.SerializeBool(present);
        if (present) {
            GUID classId = *object->GetClassID();
            SerializeGuidRecord(archive, classId);
            object->Serialize(archive);
        }
        return;
    }
    ReadObject(holder, archive);
    if (archive.IsInError())
        holder.Reset();
}
