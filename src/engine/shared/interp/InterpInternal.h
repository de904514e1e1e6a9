// Declarations shared by the interpreter core's own files only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/ReferenceTable.h"

class ScriptProgram;

#include "engine/shared/interp/InterpRuntime.h"

struct InterpRuntimeAccess {
    static InterpRuntime* Make() { return new InterpRuntime(); }
    static void SetId(InterpRuntime* r, const InterpRuntimeId& id) { r->m_id = id; }
    // The runtime's open calls that have left the window of recent calls for the map.
    static std::uint32_t& MappedCalls(InterpRuntime* r) { return r->m_mappedCalls; }
};

namespace interp_internal {

// The clock the core measures run slices and collections with.
double Now();

// Calls visit for every Handle-tagged slot from the stack base to the stack top of every open
// call (the live registers of a call that is running), and for every runtime's owner.
void ForEachStackRoot(const std::function<void(ScriptHandle)>& visit);

// Destroys every open call (shutdown) and the stack-block pool's bookkeeping.
void CloseAllCalls();

// Closes every open call of a runtime that is about to go; a call of it that is inside the
// loop right now cannot go away under it and stays open without a runtime.
void CloseCallsOf(InterpRuntime* runtime);

// The execution loop InterpExecute runs; benchmarks swap in a build without the added checks
// to measure them (null restores the normal loop).
using RunLoopFunction = RunStatus (*)(InterpCallContext* work);
void SetRunLoop(RunLoopFunction loop);

// The loop's instruction allowance for one run (no limit as the largest count), and how the
// loop reports that a run used it up.
std::uint64_t RunAllowance() noexcept;
void SetBudgetExhausted(bool exhausted) noexcept;

// The link side table of the running program, for the loop.
ScriptProgram* Program() noexcept;

} // namespace interp_internal
