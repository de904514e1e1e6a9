/*
 * Keeps the registered class ids in one list shared by the whole process and searched linearly.
 * The list is built at its first use, so registration does not depend on the initialisation order
 * of other globals.
 */
#include "engine/shared/entity/creation/EntityComponentClasses.h"

#include <algorithm>
#include <vector>

namespace entity_component_classes_detail {

std::vector<GUID>& Classes()
{
    static std::vector<GUID> classes;
    return classes;
}

} // namespace entity_component_classes_detail

using entity_component_classes_detail::Classes;

void EntityComponentClasses::Register(REFCLSID classId)
{
    // Repeated registration adds nothing.
    if (!IsPersistable(classId)) Classes().push_back(classId);
}

void EntityComponentClasses::Unregister(REFCLSID classId)
{
    auto& classes = Classes();
    classes.erase(std::remove(classes.begin(), classes.end(), classId), classes.end());
}

bool EntityComponentClasses::IsPersistable(REFCLSID classId)
{
    const auto& classes = Classes();
    return std::find(classes.begin(), classes.end(), classId) != classes.end();
}

void EntityComponentClasses::ResetForTesting()
{
    Classes().clear();
}
