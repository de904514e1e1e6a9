// The engine object that a value of an interface-handle type holds (the reach query request,
// the target filters, the query handlers), checked for its class before a native uses it: a
// saved value may read back as any class the interpreter allows, so the value type alone
// does not tell the layout.
#pragma once

#include <cstdint>

#include "core/object/SerializableObject.h"
#include "engine/shared/interp/NativeHandler.h"

// The object of class T in the handle of `slot`, of value type `typeId`; null when the
// handle does not resolve or holds another class.
template <class T> T* HeldObjectArg(InterpCallContext* c, std::uint32_t slot, std::uint32_t typeId)
{
    auto* object = ResolveArgumentHandleAs<IUnknown>(c, slot, typeId);
    if (object == nullptr) return nullptr;
    SerializableObject* persistent = nullptr;
    if (object->QueryInterface(SerializableObject::InterfaceId, reinterpret_cast<void**>(&persistent)) < 0 ||
        persistent == nullptr)
        return nullptr;
    const bool isT = *persistent->GetClassID() == T::ClassId;
    persistent->Release();
    return isT ? static_cast<T*>(persistent) : nullptr;
}
