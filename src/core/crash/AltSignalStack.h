// The alternate signal stack every thread needs so that a stack overflow can still be
// reported: the fault handlers run on it (SA_ONSTACK).
//
// A library of its own without dependencies, so that the thread start routine (core_thread)
// can call it without depending on the crash reporter.
#pragma once

// Gives the calling thread an alternate signal stack (once; a guard page below it; unmapped
// when the thread ends). False when the stack cannot be made. Cheap after the first call.
bool InstallAltSignalStackForThisThread();
