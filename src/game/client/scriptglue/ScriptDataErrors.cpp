/*
 * Offers a fault to the entity's scripts first; any run status other than Finished falls through
 * to the one-argument log overload.
 */
#include "game/client/scriptglue/ScriptDataErrors.h"

#include "core/log/Diagnostic.h"
#include "core/string/RefWString.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

void ReportDataError(const WorldEntity* context, std::int32_t level, const char* text)
{
    if (context != nullptr &&
        InvokeScript_04C6_003B(context, level, RefWString::FromAnsi(text)) == RunStatus::Finished)
        return;
    ReportDataError(text);
}
