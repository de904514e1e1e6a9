// ConsoleCommandPort: how units below the shell hand their console commands to the console.
//
// The console lives in the shell, above them; at start-up the shell passes its own register,
// unregister and print functions, whose shapes are these. A command's arguments are the words
// after its name.
#pragma once

#include "core/container/Buffer.h"
#include "core/string/RefString.h"

using ConsoleCommandArgs = Buffer<RefString>;
using ConsoleCommandHandler = bool (*)(const ConsoleCommandArgs& args);
// Registers one command: handler, name, help text, usage text.
using ConsoleCommandRegistrar = void (*)(ConsoleCommandHandler handler, const RefString& name,
                                         const RefString& description, const RefString& usage);
using ConsoleCommandUnregistrar = void (*)(const RefString& name);
// Prints a reply on the console.
using ConsoleReplyPrinter = void (*)(const RefString& text);
