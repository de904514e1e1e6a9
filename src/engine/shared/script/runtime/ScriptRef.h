// A holder of one reference to an object counted through AddRef/Release (the run context,
// the graph node, the stop listener, the host). Assigning the object already held changes
// nothing; assigning another takes the new reference before dropping the old one.
#pragma once

#include <utility>

template <class T> class ScriptRef {
public:
    ScriptRef() noexcept = default;
    ScriptRef(std::nullptr_t) noexcept {}
    // Takes a new reference.
    explicit ScriptRef(T* object) noexcept : m_object(object)
    {
        if (m_object != nullptr) m_object->AddRef();
    }
    ScriptRef(const ScriptRef& other) noexcept : ScriptRef(other.m_object) {}
    ScriptRef(ScriptRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~ScriptRef() { Reset(); }

    ScriptRef& operator=(const ScriptRef& other) noexcept
    {
        Assign(other.m_object);
        return *this;
    }
    ScriptRef& operator=(ScriptRef&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old != nullptr) old->Release();
        }
        return *this;
    }
    void Assign(T* object) noexcept
    {
        if (object == m_object) return;
        if (object != nullptr) object->AddRef();
        T* old = std::exchange(m_object, object);
        if (old != nullptr) old->Release();
    }
    // Keeps the reference the caller already owns.
    void Adopt(T* object) noexcept
    {
        T* old = std::exchange(m_object, object);
        if (old != nullptr && old != object) old->Release();
    }
    void Reset() noexcept
    {
        if (T* old = std::exchange(m_object, nullptr)) old->Release();
    }

    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
