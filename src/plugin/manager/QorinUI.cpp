/*
 * Keeps a process-wide set of the element ids plug-ins have switched off and tells the game UI of
 * each change by notice. An id absent from the set counts as enabled, so unknown elements are
 * enabled.
 */
#include "plugin/manager/QorinUI.h"

#include <set>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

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

void SetEnabled(std::uint32_t element, bool enabled)
{
    if (enabled)
        Disabled().erase(element);
    else
        Disabled().insert(element);
    // The game UI hides or restores the element.
    ECM_Plugin::SendNotice_000000CB(element, enabled ? 1u : 0u);
}

void Reset()
{
    // The flag goes up before the notices, so a handler that asks IsEnabled meanwhile hears true
    // although the set is still full. The ids are copied first because a SetEnabled call during
    // the loop would change the set being walked.
    g_resetting = true;
    const std::vector<std::uint32_t> disabled(Disabled().begin(), Disabled().end());
    for (std::uint32_t element : disabled) ECM_Plugin::SendNotice_000000CB(element, 1u);
    Disabled().clear();
    g_resetting = false;
}

std::uint32_t GetDisabledCount()
{
    return static_cast<std::uint32_t>(Disabled().size());
}

} // namespace qorin_ui
