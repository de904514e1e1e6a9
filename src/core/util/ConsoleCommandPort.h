// ConsoleCommandPort: how units hand their console commands to the console without linking it.
//
// At start-up the shell passes the console's register, unregister and print functions, whose
// shapes are these. A command's arguments are the words after its name.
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
