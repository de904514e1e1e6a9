// The identity half of the small callback objects that travel with placements and contact
// listeners: a plain reference count (main thread only), and a QueryInterface that answers
// the primary interface (also for the base id) and SerializableObject, so the object can be
// archived by class id wherever its holder is.
#pragma once

#include <cstdint>

#include "core/object/SerializableObject.h"

template <class Primary> class PlainCallbackObject : public Primary, public SerializableObject {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == Primary::InterfaceId || iid == IID_Base) {
            *out = static_cast<Primary*>(this);
        } else if (iid == SerializableObject::InterfaceId) {
            *out = static_cast<SerializableObject*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refCount;
        if (left == 0) delete this;
        return left;
    }
    bool CanSerialize(Archive&) override { return true; }

protected:
    ~PlainCallbackObject() override = default;

private:
    std::uint32_t m_refCount = 1;
};
