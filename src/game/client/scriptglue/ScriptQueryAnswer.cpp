/*
 * Finds the call by id, takes its pending query, and only then returns the answer and, outside the
 * native, schedules the resume.
 */
#include "game/client/scriptglue/ScriptQueryAnswer.h"

#include "engine/shared/interp/InterpRuntime.h"

bool AnswerPendingScriptQuery(const InterpCallId& callId, bool answer)
{
    InterpCallContext* context = FindCallContext(callId);
    if (context == nullptr || !InterpTakePending(context, kScriptQueryNative)) return false;
    ReturnBool(context, answer);
    if (!InterpIsInsideNative(context)) ScheduleResume(callId);
    return true;
}
