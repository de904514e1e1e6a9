/*
 * Gives script values engine objects held by interface pointer and saved by class id. At start-up
 * each row of the creatable table becomes a descriptor with its own factory, while the abstract
 * types get descriptors without one; both kinds share one release and one serialize callback.
 * Saving takes the object from the payload slot through a holder into the archive's
 * object-by-class form. Loading reads a class id, checks it against the allow-list and puts the
 * new object in the slot, so a class outside the table must be registered before a value that uses
 * it is loaded.
 */
#include "engine/shared/interp/values/PersistentObjectValue.h"

#include <utility>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"

// The row index is the template argument of CreatePersistent and Creatable. The row count must
// match the constant in the header: an extra row fails to compile, but a missing one compiles and
// leaves an entry with type id 0.
const PersistentValueClass kCreatablePersistentTypes[kCreatablePersistentTypeCount] = {
    {27, MakeGuid(0x85854C41, 0x0EF4, 0x47EA, 0xB976, 0x56E0DB53AFADull)},
    {40, MakeGuid(0x3E29FA91, 0x8A42, 0x45CD, 0xB24A, 0xAB477484A4F1ull)},
    {42, MakeGuid(0xDF862EBD, 0x424F, 0x4600, 0xB422, 0x5981C02151A1ull)},
    {43, MakeGuid(0x08A200B2, 0x0604, 0x4E1F, 0xAD45, 0x8AAD7618A34Cull)},
    {45, MakeGuid(0x2CCBF17A, 0xE291, 0x4040, 0x9DF9, 0xDB6578E9D4CFull)},
    {49, MakeGuid(0x4527D16B, 0x659F, 0x454A, 0xB545, 0xFA77B5DECB36ull)},
    {67, MakeGuid(0x8FF91A24, 0x93CF, 0x4C2A, 0xA61F, 0x69BDCDBC17E6ull)},
    {87, MakeGuid(0x43F73DEF, 0x0551, 0x42C4, 0xA473, 0x574EC820FEEDull)},
    {108, MakeGuid(0xF4D3307C, 0xC9C3, 0x4C58, 0xA3C7, 0xCBD5B3A3DB8Full)},
    {149, MakeGuid(0xD0CAACB8, 0xB823, 0x41A1, 0x9392, 0x0E6E3051567Full)},
    {150, MakeGuid(0xC6EE6878, 0x50C9, 0x4C1B, 0xB229, 0x27F0DB1F1374ull)},
    {189, MakeGuid(0x081B343C, 0x1D69, 0x41E4, 0xA172, 0x990B9882FAF9ull)},
    {192, MakeGuid(0xECAAE8D3, 0x620E, 0x4057, 0xB256, 0x3B5A1129AE78ull)},
    {193, MakeGuid(0x6C471638, 0x4808, 0x4AF3, 0xA379, 0x237BEB15AD8Aull)},
    {195, MakeGuid(0xCDF2219B, 0xCF4F, 0x4CE5, 0x92B1, 0x90FC1312A53Bull)},
    {207, MakeGuid(0xB5413422, 0xDA19, 0x42D7, 0xB895, 0xFAC3AD3494D0ull)},
    {2165, MakeGuid(0x537AB8FC, 0xAE01, 0x4F48, 0xBECD, 0x0A17362AC77Eull)},
    {2166, MakeGuid(0x6D674673, 0x3949, 0x4A16, 0x8FB2, 0x3D25DBF225F4ull)},
};

const std::uint32_t kAbstractPersistentTypes[kAbstractPersistentTypeCount] = {81, 82, 86, 88, 90, 92, 93, 94, 95, 168};

namespace persistent_value_detail {

std::vector<CLSID>& ExtraClasses()
{
    static std::vector<CLSID> classes;
    return classes;
}

bool IsAllowed(REFCLSID classId)
{
    return IsScriptPersistentClass(classId);
}

// A new object of the class, answering PersistentObject; null when the allow-list, the
// registry or the factory says no.
template <std::uint32_t Index> void* CreatePersistent()
{
    // Create takes no argument, so the row is fixed at compile time and each type gets a factory
    // function of its own.
    const CLSID& classId = kCreatablePersistentTypes[Index].classId;
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return nullptr;
    InterfaceHolder<IUnknown> created;
    if (FAILED(registry->CreateInstance(classId, IID_Base, nullptr, created.ReceiveVoid())) || !created) {
        return nullptr;
    }
    // Detach passes the holder's one reference to the value, and ReleasePersistent gives it back
    // later. On the failure return above, the holder releases whatever it received.
    return created.Detach();
}

void ReleasePersistent(void* payload)
{
    if (payload != nullptr) static_cast<IUnknown*>(payload)->Release();
}

template <std::uint32_t Index> ValueTypeDescriptor Creatable()
{
    ValueTypeDescriptor d;
    d.typeId = kCreatablePersistentTypes[Index].typeId;
    d.size = static_cast<std::int32_t>(sizeof(void*));
    d.boxed = 1;
    d.createOnLoad = 1;
    d.Create = &CreatePersistent<Index>;
    d.Destroy = &ReleasePersistent;
    d.Serialize = &SerializePersistentValue;
    return d;
}

template <std::uint32_t... I> void ContributeCreatable(std::integer_sequence<std::uint32_t, I...>)
{
    (ContributeEngineValueType(Creatable<I>()), ...);
}

} // namespace persistent_value_detail

void RegisterScriptPersistentClass(REFCLSID classId)
{
    // Classes already in the table or entered earlier are skipped, so repeated registration does
    // not grow the list.
    if (!IsScriptPersistentClass(classId)) persistent_value_detail::ExtraClasses().push_back(classId);
}

bool IsScriptPersistentClass(REFCLSID classId)
{
    for (const PersistentValueClass& entry : kCreatablePersistentTypes) {
        if (entry.classId == classId) return true;
    }
    for (const CLSID& extra : persistent_value_detail::ExtraClasses()) {
        if (extra == classId) return true;
    }
    return false;
}

void ResetScriptPersistentClassesForTesting()
{
    persistent_value_detail::ExtraClasses().clear();
}

void SerializePersistentObject(PersistentObjectHolder& holder, Archive& archive)
{
    if (archive.IsWriting()) {
        // The written form is the archive's object-by-class form; only reading needs the
        // interpreter's own allow-list.
        SerializeObjectByClass(holder, archive);
        return;
    }
    // Stays false when the archive is already in error. The condition below then stops at its
    // first test, so no class id is read for an absent object.
    bool present = false;
    if (!archive.IsInError()) archive.SerializeBool(present);
    GUID classId;
    if (!present || !SerializeGuidRecord(archive, classId) || archive.IsInError() || classId.IsNull()) {
        holder.Reset();
        return;
    }
    PersistentObjectHolder created = ReadSerializableByClass(archive, classId, &persistent_value_detail::IsAllowed);
    if (created && FAILED(holder.QueryFrom(created))) archive.SetError(E_FAIL);
    // Also drops an object that was created and queried successfully if the archive ended in
    // error, so callers never receive a half-read object.
    if (archive.IsInError()) holder.Reset();
}

bool SerializePersistentValue(void** payload, Archive& archive)
{
    if (payload == nullptr) {
        archive.SetError(E_FAIL);
        return false;
    }
    PersistentObjectHolder holder;
    if (archive.IsWriting()) {
        if (*payload != nullptr) holder.QueryFromPointer(static_cast<IUnknown*>(*payload));
        // A null payload still goes through the writer, which puts down the present byte 0; only
        // afterwards is E_FAIL recorded and false returned.
        SerializePersistentObject(holder, archive);
        if (*payload != nullptr) return !archive.IsInError();
        archive.SetError(E_FAIL);
        return false;
    }
    // Values are made for loading without payload; anything held before is given back.
    SerializePersistentObject(holder, archive);
    // The holder's reference moves into the slot, and the old payload is released only after the
    // read is over. A failed read still replaces it: the slot ends up null and the call returns
    // false.
    IUnknown* loaded = holder.Detach();
    if (*payload != nullptr) static_cast<IUnknown*>(*payload)->Release();
    *payload = loaded;
    if (loaded != nullptr) return !archive.IsInError();
    archive.SetError(E_FAIL);
    return false;
}

void RegisterPersistentObjectDescriptors()
{
    using namespace persistent_value_detail;
    ContributeCreatable(std::make_integer_sequence<std::uint32_t, kCreatablePersistentTypeCount>());
    for (const std::uint32_t typeId : kAbstractPersistentTypes) {
        // Create is not set because an abstract type names no class of its own. Loading still
        // works, since the class comes from the saved id, provided that id is on the allow-list.
        ValueTypeDescriptor d;
        d.typeId = typeId;
        d.size = static_cast<std::int32_t>(sizeof(void*));
        d.boxed = 1;
        d.abstract = 1;
        d.createOnLoad = 1;
        d.Destroy = &ReleasePersistent;
        d.Serialize = &SerializePersistentValue;
        ContributeEngineValueType(d);
    }
}
