// ClassAllowList<Purpose>: the classes that data from outside (archives, network messages) may
// name for one purpose. Entries are made at start-up next to the class's factory
// registration; a reader creates an object by class id only when the list of its purpose
// holds the id. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/base/Guid.h"

template <class Purpose> class ClassAllowList {
public:
    static void Register(REFCLSID classId)
    {
        if (!IsRegistered(classId)) Classes().push_back(classId);
    }
    static bool IsRegistered(REFCLSID classId)
    {
        const std::vector<GUID>& classes = Classes();
        return std::find(classes.begin(), classes.end(), classId) != classes.end();
    }
    static void ResetForTesting() { Classes().clear(); }

private:
    static std::vector<GUID>& Classes()
    {
        static std::vector<GUID> classes;
        return classes;
    }
};
