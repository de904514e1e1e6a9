// The allow-list of component classes that entity archives may create.
//
// An entity archive names each component by class id; the reader creates a missing component
// only when its class was entered here at start-up (next to its factory's registration), so
// data can never reach an arbitrary registered service or factory. Any other class id is
// treated like a class that cannot be created: its record is skipped by its length. Entries
// are made and read on the main thread.
#pragma once

#include "platform/base/Guid.h"

class EntityComponentClasses {
public:
    static void Register(REFCLSID classId);
    static void Unregister(REFCLSID classId);
    static bool IsPersistable(REFCLSID classId);
    static void ResetForTesting();
};
