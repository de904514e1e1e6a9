// Base classes of the shared objects that are not interfaces.
//
// RefCounted changes its count only atomically, so references may be taken and dropped on
// any thread; SimpleRefCounted uses plain arithmetic and belongs to one thread (the main
// thread). Both start with one reference, owned by whoever created the object, and destroy
// the object through its virtual destructor when the count reaches zero; nothing else frees
// them. Create them with new.
#pragma once

#include <atomic>
#include <cstdint>

class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    // The new count.
    std::int32_t AddRef() noexcept { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The new count; at zero the object has been destroyed and 0 is returned.
    std::int32_t Release() noexcept
    {
        const std::int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0)
            delete this;
        return count;
    }
    std::int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

protected:
    RefCounted() noexcept = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<std::int32_t> m_refCount{1};
};

class SimpleRefCounted {
public:
    SimpleRefCounted(const SimpleRefCounted&) = delete;
    SimpleRefCounted& operator=(const SimpleRefCounted&) = delete;

    std::int32_t AddRef() noexcept { return ++m_refCount; }
    std::int32_t Release() noexcept
    {
        const std::int32_t count = --m_refCount;
        if (count == 0)
            delete this;
        return count;
    }
    std::int32_t GetRefCount() const noexcept { return m_refCount; }

protected:
    SimpleRefCounted() noexcept = default;
    virtual ~SimpleRefCounted() = default;

private:
    std::int32_t m_refCount = 1;
};
