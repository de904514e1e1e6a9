// CacheListenerRegistration: how the application object (or anyone else) hears the data-file
// cache's notices, and the array in which the cache keeps its registrations.
//
// A registration is in at most one array at a time: it remembers that array as its owner,
// a second add is refused while it has one, and its destructor takes it out of the owner so
// the cache never calls a destroyed registration. Removal moves the last registration into
// the freed slot, so the order of registrations is not kept. The array grows by the
// program-wide array rule (Buffer). Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"

class CacheListenerRegistration;

// The cache's registration array.
using CacheListenerArray = Buffer<CacheListenerRegistration*>;

class CacheListenerRegistration {
public:
    CacheListenerRegistration() = default;
    CacheListenerRegistration(const CacheListenerRegistration&) = delete;
    CacheListenerRegistration& operator=(const CacheListenerRegistration&) = delete;
    virtual ~CacheListenerRegistration();

    CacheListenerArray* GetOwner() const { return m_owner; }
    void SetOwner(CacheListenerArray* owner) { m_owner = owner; }

    // A notice of the cache: code and its argument.
    virtual void Notify(std::uint32_t code, std::uint32_t argument)
    {
        (void)code;
        (void)argument;
    }

private:
    CacheListenerArray* m_owner = nullptr;
};

// Appends the registration and makes the array its owner; false when it already has an
// owner or the array cannot grow.
bool AddCacheListenerTo(CacheListenerArray& array, CacheListenerRegistration& registration);
// Takes the registration out of the array (the last one moves into its slot) and clears its
// owner; false when the array does not hold it.
bool RemoveCacheListenerFrom(CacheListenerArray& array, CacheListenerRegistration& registration);
