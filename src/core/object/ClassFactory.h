// ClassFactoryFor<T>: the class factory of one of our classes, for the ServiceRegistry.
//
// It answers IID_ClassFactory and IID_Base, refuses aggregation, and hands the caller the
// only reference of a new T queried for the asked interface (after a failed query the new
// object is gone). T is created with its default constructor and starts with one reference,
// which its Release drops. RegisterClassFactoryOnce registers a factory under a class id
// unless something is registered there already.
//
// ClassFactoryBy<Make> is the same factory over a function that makes the object for the asked
// interface, for a class whose kind of object depends on the interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "core/object/Interface.h"
#include "core/object/ServiceRegistry.h"

// Makes an object for the interface and leaves the caller its only reference (out null and a
// failure code otherwise).
using ClassObjectMaker = HRESULT (*)(REFIID iid, void** out);

template <ClassObjectMaker Make> class ClassFactoryBy final : public IClassFactory {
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
        return Make(iid, out);
    }

private:
    ~ClassFactoryBy() override = default;
    std::atomic<std::uint32_t> m_references{1};
};

// A new T (default-constructed, one reference) queried for the interface; the creation
// reference is dropped, so a failed query leaves nothing behind.
template <class T> HRESULT MakeQueriedObject(REFIID iid, void** out)
{
    T* object = new (std::nothrow) T();
    if (object == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT result = object->QueryInterface(iid, out);
    object->Release(); // the creation reference
    return result;
}

template <class T> using ClassFactoryFor = ClassFactoryBy<&MakeQueriedObject<T>>;

template <ClassObjectMaker Make> void RegisterClassFactoryByOnce(REFCLSID classId)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr)
        return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(classId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return;
    }
    auto* factory = new ClassFactoryBy<Make>();
    registry->Register(classId, factory);
    factory->Release();
}

template <class T> void RegisterClassFactoryOnce(REFCLSID classId)
{
    RegisterClassFactoryByOnce<&MakeQueriedObject<T>>(classId);
}
