/*
 * Forwards diagnostic text to one process-wide handler and drops it while none is installed;
 * installing returns the previous handler so that a caller can restore it.
 */
#include "engine/shared/entity/EntityDiagnostics.h"

#include <utility>

namespace entity_diagnostics_detail {
EntityDiagnosticHandler g_handler = nullptr;
}

void ReportEntityDiagnostic(const RefString& text)
{
    if (entity_diagnostics_detail::g_handler != nullptr) entity_diagnostics_detail::g_handler(text);
}

EntityDiagnosticHandler SetEntityDiagnosticHandler(EntityDiagnosticHandler handler)
{
    return std::exchange(entity_diagnostics_detail::g_handler, handler);
}
