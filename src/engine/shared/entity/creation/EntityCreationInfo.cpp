/*
 * Implements the creation info's reference counting, its two archive forms and the class factory
 * that makes it. RegisterEntityCreationInfoClass has to run before ReadCreationInfoReference,
 * which obtains its object through the ServiceRegistry. The full form, Serialize, carries every
 * stored field, while the reference form carries only the DataID and the template InstanceID. Both
 * depend on a fixed field order, so reader and writer must change together.
 */
#include "engine/shared/entity/creation/EntityCreationInfo.h"

#include <new>

#include "core/math/Vec3.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityPropertyValues.h"
#include "engine/shared/property/PropertyValue.h"

HRESULT EntityCreationInfo::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t EntityCreationInfo::Release()
{
    // The count is copied first because the member is gone once the object deletes itself.
    const std::int32_t count = --m_refCount;
    if (count == 0) delete this;
    return static_cast<std::uint32_t>(count);
}

void EntityCreationInfo::Serialize(Archive& archive)
{
    // Masking works on a copy, so saving doesn't change the live object: flags 0x11 are written as
    // 0x01 and stay 0x11 in memory.
    std::uint32_t storedFlags = archive.IsWriting() ? (flags & ~kFlagNeverStored) : flags;
    if (archive.SerializeUInt32(storedFlags) != nullptr && archive.IsReading()) flags = storedFlags;
    SerializeUInt64Field(archive, instanceID);
    SerializeUInt64Field(archive, templateInstanceID);
    archive.SerializeUInt32(dataID);
    initialProperties.Serialize(archive);
    // The properties have to pass through the archive before they are cleared; otherwise the kind
    // byte would be read from the wrong position.
    if (archive.HasFlag4000()) initialProperties.Clear();
    // Only the low byte of kind is stored. 3 and 0x81 survive a round trip; a value above 0xFF
    // would not.
    std::uint8_t storedKind = static_cast<std::uint8_t>(kind);
    const bool read = SerializeByteField(archive, storedKind);
    if (read && archive.IsReading() && !archive.IsInError()) kind = storedKind;
}

InstanceID EntityCreationInfo::AcquireInstanceID()
{
    if (instanceID == kInvalidEntityInstanceID) instanceID = AllocateClientInstanceID();
    return instanceID;
}

void EntityCreationInfo::WriteReference(Archive& archive)
{
    if (!archive.IsWriting()) return;
    archive.SerializeUInt32(dataID);
    SerializeUInt64Field(archive, templateInstanceID);
}

RefString EntityCreationInfo::Describe() const
{
    RefString text;
    text.Format("IID 0x%016I64X flags 0x%08X ", instanceID, flags);
    const RefString name = GetDataIDName(dataID);
    if (!name.IsEmpty())
        text.AppendFormat("%s", name.CStr());
    else
        text.AppendFormat("DID 0x%08X", dataID);
    return text;
}

void EntityCreationInfo::CollectDataIDs(DataIDSet& set) const
{
    set.Add(DataID(dataID, 0), 16);
    initialProperties.CollectDependencies(set);
}

bool EntityCreationInfo::SetCreationType(std::uint32_t type)
{
    return initialProperties.SetEnum(kPropertyCreationType, type);
}

bool EntityCreationInfo::SetUniformScale(float scale)
{
    const Vec3 vector{scale, scale, scale};
    // Both properties are set before the results are combined. Putting the calls into one &&
    // expression would skip the second when the first fails.
    const bool first = SetVector3Property(initialProperties, kPropertyScale, vector);
    const bool second = SetVector3Property(initialProperties, kPropertyScale2, vector);
    return first && second;
}

RefString GetDataIDName(DID)
{
    return RefString();
}

void ReadCreationInfoReference(InterfaceHolder<EntityCreationInfo>& holder, Archive& archive)
{
    holder.Reset();
    ServiceRegistry* registry = ServiceRegistry::Get();
    // On this return and the next one the holder stays empty and nothing is read, so the archive
    // still stands before the 12 bytes of the reference.
    if (registry == nullptr) return;
    void* object = nullptr;
    if (registry->CreateInstance(EntityCreationInfo::ClassId, EntityCreationInfo::InterfaceId, nullptr, &object) < 0 ||
        object == nullptr)
        return;
    holder.Attach(static_cast<EntityCreationInfo*>(object));
    archive.SerializeUInt32(holder->dataID);
    SerializeUInt64Field(archive, holder->templateInstanceID);
}

namespace entity_creation_info_detail {

class CreationInfoFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_ClassFactory || iid == IID_Base) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t count = --m_refCount;
        if (count == 0) delete this;
        return count;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer != nullptr) {
            if (out != nullptr) *out = nullptr;
            return CLASS_E_NOAGGREGATION;
        }
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        auto* info = new (std::nothrow) EntityCreationInfo();
        if (info == nullptr) return E_OUTOFMEMORY;
        // The new object starts with one reference and QueryInterface adds the caller's. Releasing
        // the first leaves the caller as sole owner, or destroys the object when the interface
        // isn't supported.
        const HRESULT result = info->QueryInterface(iid, out);
        info->Release();
        return result;
    }

private:
    std::uint32_t m_refCount = 1;
};

} // namespace entity_creation_info_detail

bool RegisterEntityCreationInfoClass()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    IUnknown* existing = nullptr;
    if (registry->Lookup(EntityCreationInfo::ClassId, &existing) >= 0 && existing != nullptr) {
        // Lookup returned a reference that was needed only for the test.
        existing->Release();
        return true;
    }
    auto* factory = new entity_creation_info_detail::CreationInfoFactory();
    const HRESULT result = registry->Register(EntityCreationInfo::ClassId, factory);
    // Gives up the creating reference; the factory lives on only through a reference the registry
    // holds.
    factory->Release();
    return result >= 0;
}
