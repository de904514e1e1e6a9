// SerializableClassRegistry: the class ids that may be created from data.
//
// Archives, saved images and network messages name classes by id; an object is created from
// such an id only when its class was entered here at start-up (next to its factory's
// registration in the ServiceRegistry). Any other registered class, service or factory stays
// out of reach of the data. Entries are made on the main thread; lookups may come from any
// thread.
#pragma once

#include "platform/base/Guid.h"

class SerializableClassRegistry {
public:
    static void Register(REFCLSID classId);
    static void Unregister(REFCLSID classId);
    static bool IsRegistered(REFCLSID classId);
    // Tests only: forgets every entry.
    static void ResetForTesting();
};
