// The program's debug trace: texts meant for a developer watching the process, which the
// product itself throws away.
//
// A few routines describe what went wrong (a folder that could not be created, a text file
// in an encoding we cannot read) in this trace. By default nothing is formatted and
// nothing is written; a developer build or a test installs a sink to see the texts.
#pragma once

// Receives each formatted text (Microsoft printf dialect).
using DebugTraceSink = void (*)(const char* text);

// Installs a sink (null: discard again). Not for use while other threads trace.
void SetDebugTraceSink(DebugTraceSink sink);

void DebugTrace(const char* format, ...);
