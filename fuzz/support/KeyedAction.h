// A small stored action for the entity archive's type-34 records: the fuzz target files it as
// a keyed object and the seed writer stores it, so a seed's entry is made again by class id.
#pragma once

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "engine/client/entity/component/keyed/KeyedObjectComponent.h"
#include "engine/shared/cell/action/EntityActionMessages.h"

namespace fuzzsupport {

class StoredKeyedAction final : public EntityActionObject, public SerializableObject {
public:
    // {7A3C0002-0000-4000-8000-0000C0DE0022}
    static constexpr CLSID ClassId = MakeGuid(0x7A3C0002, 0, 0x4000, 0x8000, 0xC0DE0022ull);

    StoredKeyedAction() : EntityActionObject(0) {}
    StoredKeyedAction(InstanceID first, InstanceID second, InstanceID action) : EntityActionObject(action)
    {
        SetEntities(first, second);
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == kKeyedObjectInterfaceId) {
            *out = static_cast<EntityActionObject*>(this);
        } else if (iid == SerializableObject::InterfaceId || iid == IID_Base) {
            *out = static_cast<SerializableObject*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        EntityActionObject::AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(EntityActionObject::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(EntityActionObject::Release()); }
    const GUID* GetClassID() override { return &ClassId; }
    const GUID* GetActionClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override { SerializeAction(archive); }
    bool CanSerialize(Archive&) override { return true; }
};

// Files the action's factory and enters it as a keyed object class.
inline void RegisterStoredKeyedAction()
{
    RegisterClassFactoryOnce<StoredKeyedAction>(StoredKeyedAction::ClassId);
    SerializableClassRegistry::RegisterFor(kKeyedObjectInterfaceId, StoredKeyedAction::ClassId);
}

} // namespace fuzzsupport
