// Ties the statistics registry to the crash reporter: after a fault, before the process dies,
// the registry is unpublished (nothing released), so code still running finds no registry
// rather than one whose counters may be half torn down.
#pragma once

// Registers the registry's crash-exit callback; once per process, from the start-up list.
// Later calls do nothing.
void RegisterStatRegistryCrashExit();
