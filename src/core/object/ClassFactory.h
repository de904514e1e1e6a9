// ClassFactoryFor<T>: the class factory of one of our classes, for the ServiceRegistry.
//
// It answers IID_ClassFactory and IID_Base, refuses aggregation, and hands the caller the
// only reference of a new T queried for the asked interface (after a failed query the new
// object is gone). T is created with its default constructor and starts with one reference,
// which its Release drops. RegisterClassFactoryOnce registers a factory under a class id
// unless something is registered there already.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "core/object/Interface.h"
#include "core/object/ServiceRegistry.h"

template <class T> class ClassFactoryFor final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid != IID_ClassFactory && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer != nullptr) {
            if (out != nullptr)
                *out = nullptr;
            return CLASS_E_NOAGGREGATION;
        }
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        T* object = new (std::nothrow) T();
        if (object == nullptr)
            return E_OUTOFMEMORY;
        const HRESULT result = object->QueryInterface(iid, out);
        object->Release(); // the creation reference
        return result;
    }

private:
    ~ClassFactoryFor() override = default;
    std::atomic<std::uint32_t> m_references{1};
};

template <class T> void RegisterClassFactoryOnce(REFCLSID classId)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr)
        return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(classId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return;
    }
    auto* factory = new ClassFactoryFor<T>();
    registry->Register(classId, factory);
    factory->Release();
}
