// The process-wide registry of handlers that compute a property's value instead of storing
// it (definitions with trait 4 equal to 1). Registrations come from an ordered start-up list;
// the first registration of an id wins and later ones are dropped. Holders have atomic
// reference counts; the registry itself is used on the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/shared/property/PropertyType.h"

class PropertyValue;

class ComputedPropertyHandler {
public:
    virtual ~ComputedPropertyHandler() = default;
    virtual PropertyID GetPropertyID() const = 0;
    // The property's value for the entity, into out.
    virtual bool Compute(void* entity, PropertyValue& out) = 0;
};

class ComputedPropertyHolder {
public:
    ComputedPropertyHolder() = default;
    ComputedPropertyHolder(const ComputedPropertyHolder&) = delete;
    ComputedPropertyHolder& operator=(const ComputedPropertyHolder&) = delete;

    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    std::int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    virtual PropertyID GetPropertyID() const = 0;
    virtual ComputedPropertyHandler* GetHandler(void* entity) = 0;

protected:
    virtual ~ComputedPropertyHolder() = default;

private:
    std::atomic<std::int32_t> m_refCount{1};
};

// keepCallerReference false: the registry takes over the caller's reference (and a dropped
// second registration is destroyed).
void RegisterComputedProperty(ComputedPropertyHolder* holder, bool keepCallerReference);
ComputedPropertyHandler* FindComputedProperty(PropertyID id, void* entity);
// The computed read of an entity property source: the handler's computation for the owner,
// false without a handler.
bool InqComputedProperty(PropertyID id, void* owner, PropertyValue& out);
// Releases every holder (process exit and tests).
void ResetComputedPropertyRegistry();
