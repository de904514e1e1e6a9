// SerializableClassRegistry: the class ids that may be created from data.
//
// Archives, saved images and network messages name classes by id; an object is created from
// such an id only when its class was entered here at start-up (next to its factory's
// registration in the ServiceRegistry). Any other registered class, service or factory stays
// out of reach of the data. Entries are made on the main thread; lookups may come from any
// thread.
#pragma once

#include <vector>

#include "platform/base/Guid.h"

class SerializableClassRegistry {
public:
    static void Register(REFCLSID classId);
    static void Unregister(REFCLSID classId);
    static bool IsRegistered(REFCLSID classId);
    // The classes that may be created from data into a holder of one interface: a holder of
    // an ObjectFilter accepts only the classes entered for the filter interface, and so on.
    static void RegisterFor(REFIID interfaceId, REFCLSID classId);
    static bool IsRegisteredFor(REFIID interfaceId, REFCLSID classId);
    // The classes entered for one interface, in no set order (for tools that write one sample
    // of each, such as the fuzz targets' seed writer).
    static std::vector<GUID> ClassesFor(REFIID interfaceId);
    // Tests only: forgets every entry (both lists).
    static void ResetForTesting();
};
