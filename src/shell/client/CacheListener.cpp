// Registration of data-file cache listeners.
#include "shell/client/CacheListener.h"

CacheListenerRegistration::~CacheListenerRegistration()
{
    if (m_owner != nullptr)
        RemoveCacheListenerFrom(*m_owner, *this);
}

bool AddCacheListenerTo(CacheListenerArray& array, CacheListenerRegistration& registration)
{
    // This also refuses a second add to the same array.
    if (registration.GetOwner() != nullptr)
        return false;
    if (!array.Add(&registration))
        return false;
    // Set only after the array took the pointer, so a failed add can be tried again.
    registration.SetOwner(&array);
    return true;
}

bool RemoveCacheListenerFrom(CacheListenerArray& array, CacheListenerRegistration& registration)
{
    const std::uint32_t count = array.Count();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (array[i] != &registration)
            continue;
        registration.SetOwner(nullptr);
        // When the match is the last entry, this copies the slot onto itself and the shrink still
        // drops it.
        array[i] = array[count - 1];
        array[count - 1] = nullptr;
        array.Resize(count - 1);
        return true;
    }
    return false;
}
