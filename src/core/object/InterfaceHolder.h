// InterfaceHolder<T>: the smart pointer through which code holds an interface.
//
// A holder owns exactly one reference to the interface it points at (or is empty) and
// releases it when it is emptied or destroyed. Besides the pointer it keeps the HRESULT of
// the query that filled it (0 when it was filled any other way). Copies add a reference;
// a holder passed by value carries its own reference, which the callee drops when done.
//
// T is an interface type derived from IUnknown with a static InterfaceId.
#pragma once

#include <utility>

#include "core/object/Interface.h"

template <typename T>
class InterfaceHolder {
public:
    InterfaceHolder() noexcept = default;
    InterfaceHolder(std::nullptr_t) noexcept {}

    // The converting constructor: queries the source for T (the source keeps its own
    // reference) and keeps the query's result in GetResult().
    template <typename U>
    explicit InterfaceHolder(U* source)
    {
        m_result = QueryFromPointer(source);
    }

    InterfaceHolder(const InterfaceHolder& other) noexcept : m_pointer(other.m_pointer), m_result(other.m_result)
    {
        if (m_pointer != nullptr)
            m_pointer->AddRef();
    }
    InterfaceHolder(InterfaceHolder&& other) noexcept
        : m_pointer(std::exchange(other.m_pointer, nullptr)), m_result(std::exchange(other.m_result, 0))
    {
    }
    ~InterfaceHolder() { Reset(); }

    InterfaceHolder& operator=(const InterfaceHolder& other) noexcept
    {
        if (this != &other) {
            if (other.m_pointer != nullptr)
                other.m_pointer->AddRef();
            T* old = std::exchange(m_pointer, other.m_pointer);
            m_result = 0;
            if (old != nullptr)
                old->Release();
        }
        return *this;
    }
    InterfaceHolder& operator=(InterfaceHolder&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(m_pointer, std::exchange(other.m_pointer, nullptr));
            m_result = 0;
            other.m_result = 0;
            if (old != nullptr)
                old->Release();
        }
        return *this;
    }
    // Takes another reference to the pointer (assignment from a raw interface pointer).
    InterfaceHolder& operator=(T* pointer) noexcept
    {
        if (pointer != nullptr)
            pointer->AddRef();
        Attach(pointer);
        return *this;
    }

    // Fills the holder with the interface of type T of the source object.
    //   - null source: the holder is emptied and the result is E_NOINTERFACE;
    //   - the source's QueryInterface fails: the holder is emptied and the result is that code;
    //   - otherwise the holder takes the new interface (with the reference the query added).
    // The result word of the holder becomes 0 in every case, and the source's reference is
    // dropped when the call returns.
    template <typename U>
    HRESULT QueryFrom(InterfaceHolder<U> source)
    {
        HRESULT hr;
        if (source.Get() == nullptr) {
            Reset();
            hr = E_NOINTERFACE;
        } else {
            void* raw = nullptr;
            hr = source.Get()->QueryInterface(T::InterfaceId, &raw);
            if (FAILED(hr))
                Reset();
            else
                Attach(static_cast<T*>(raw));
        }
        m_result = 0;
        return hr;
    }
    // The same for a raw source pointer, which keeps its own reference.
    template <typename U>
    HRESULT QueryFromPointer(U* source)
    {
        InterfaceHolder<U> taken;
        taken = source;
        return QueryFrom(std::move(taken));
    }

    // Releases the interface and empties the holder.
    void Reset() noexcept
    {
        T* old = std::exchange(m_pointer, nullptr);
        m_result = 0;
        if (old != nullptr)
            old->Release();
    }
    // Takes over a reference the caller already owns (no AddRef); the old one is released.
    void Attach(T* pointer) noexcept
    {
        T* old = std::exchange(m_pointer, pointer);
        m_result = 0;
        if (old != nullptr)
            old->Release();
    }
    // Hands the reference to the caller and empties the holder.
    [[nodiscard]] T* Detach() noexcept
    {
        m_result = 0;
        return std::exchange(m_pointer, nullptr);
    }
    // Empties the holder and gives the address of its pointer, for calls that hand out an
    // interface through an out parameter.
    T** Receive() noexcept
    {
        Reset();
        return &m_pointer;
    }
    void** ReceiveVoid() noexcept { return reinterpret_cast<void**>(Receive()); }

    T* Get() const noexcept { return m_pointer; }
    T* operator->() const noexcept { return m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }
    // The HRESULT of the query that filled the holder through the converting constructor.
    HRESULT GetResult() const noexcept { return m_result; }

private:
    T* m_pointer = nullptr;
    HRESULT m_result = 0;
};

// GetServiceByGuid, which fills a holder from the ServiceRegistry, is in ServiceRegistry.h.
