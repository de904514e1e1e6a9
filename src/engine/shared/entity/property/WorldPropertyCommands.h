// The developer's console commands over the world properties: "SetClientWorldProperty",
// "RemoveClientWorldProperty", "InqClientWorldProperty" and "DumpClientWorldProperties".
//
// Each handler prints its replies through the output it is given (null: it answers false at
// once) and reaches the world properties through the world property service. The console
// lives in the shell above this library, so the shell hands its registrar and printer over at
// start-up. Main thread only.
#pragma once

#include "core/util/ConsoleCommandPort.h"

bool SetWorldProperty(ConsoleReplyPrinter output, const ConsoleCommandArgs& args);
bool RemoveWorldProperty(ConsoleReplyPrinter output, const ConsoleCommandArgs& args);
bool InqWorldProperty(ConsoleReplyPrinter output, const ConsoleCommandArgs& args);
bool DumpWorldProperties(ConsoleReplyPrinter output, const ConsoleCommandArgs& args);

void RegisterWorldPropertyCommands(ConsoleCommandRegistrar registrar, ConsoleReplyPrinter printer);
// Whether the commands have a printer to answer through (registered with one).
bool HasWorldPropertyCommands() noexcept;
void UnregisterWorldPropertyCommands(ConsoleCommandUnregistrar unregistrar);
