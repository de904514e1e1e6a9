/*
 * Keeps a set of disabled element numbers for the process; a number missing from it counts as
 * enabled, so an empty set means everything is enabled.
 */
#include "plugin/runtime/manager/QorinUI.h"

#include <set>

namespace {

std::set<std::uint32_t>& Disabled()
{
    static std::set<std::uint32_t> disabled;
    return disabled;
}

bool g_resetting = false;

} // namespace

namespace qorin_ui {

bool IsEnabled(std::uint32_t element)
{
    return g_resetting || Disabled().count(element) == 0;
}

bool SetEnabled(std::uint32_t element, bool enabled)
{
    // Either way the result is true only when the set changed.
    if (enabled) return Disabled().erase(element) != 0;
    return Disabled().insert(element).second;
}

void Reset()
{
    g_resetting = true;
    Disabled().clear();
    g_resetting = false;
}

std::uint32_t GetDisabledCount()
{
    return static_cast<std::uint32_t>(Disabled().size());
}

} // namespace qorin_ui
