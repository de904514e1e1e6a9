// InterpRuntime: the interpreter as the rest of the client calls it: open a call, run script
// code at an offset or by call id, close the call, and resume a call that a native suspended.
//
// This header fixes the names every unit uses; the interpreter's execution loop implements
// them. A run reports RunStatus: Finished, Suspended (a native waits; the call stays open and
// is resumed later through ResumeCall) or Failed.
#pragma once

#include <cstdint>

#include "engine/shared/interp/InterpCallContext.h"

// A script function by id: bits 16-30 are a class index of the program image, the low 16 bits
// the function's index in that class.
using ScriptCallId = std::uint32_t;

// Told when a call ends (its final status), for callers that started a call that suspended.
class InterpCallObserver {
public:
    virtual void OnCallEnded(const InterpCallId& callId, RunStatus status) = 0;

protected:
    ~InterpCallObserver() = default;
};

class InterpRuntime;

// The runtime whose script is running on this thread (null outside a run).
InterpRuntime* InterpCurrentRuntime();
// Opens a call on the runtime: a stack block of its own (or the one given) and a fresh call id.
bool InterpOpenCall(InterpRuntime* runtime, InterpCallContext* context);
// Runs the code at a byte offset of the program image within an open call.
RunStatus InterpRunByOffset(InterpCallContext* context, std::uint32_t codeOffset);
// Runs a script function by id within an open call.
RunStatus InterpCallById(InterpCallContext* context, ScriptCallId callId);
// The function a class's package provides for a call id, following overrides; 0 when none.
std::uint32_t ResolveScriptCallInPackage(InterpRuntime* runtime, ScriptCallId callId);
// Ends a call that is not suspended; frees its block when the context owns it.
void InterpCloseCall(InterpCallContext* context);
// Continues a call that a native suspended, once its completion has run.
RunStatus ResumeCall(const InterpCallId& callId);
// Registers who is told when the call ends.
void SetObserver(InterpCallContext* context, InterpCallObserver* observer);
