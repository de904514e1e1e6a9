// LoggerCommand: the console command "Logger <category> <print|file> <on|off>", which switches
// printing and file logging of one log category through the LoggerManager service.
//
// The shell hands the console's registration and print functions to RegisterLoggerCommands at
// start-up (and calls UnregisterLoggerCommands at shutdown). The command looks the service up for every use: without it the command says so
// and counts as handled. Category names are matched exactly (the name hash is case-sensitive);
// the keywords ignore case. Main thread only.
#pragma once

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "core/util/ConsoleCommandPort.h"

using LoggerCommandArgs = ConsoleCommandArgs;
using LoggerCommandRegistrar = ConsoleCommandRegistrar;
using LoggerCommandUnregistrar = ConsoleCommandUnregistrar;
using LoggerReplyPrinter = ConsoleReplyPrinter;

// The command body: false (and no reply) unless there are three arguments and the keywords
// are known; true once it has acted or reported a missing manager or category.
bool OnLoggerCommand(const LoggerCommandArgs& args);

// Registers "Logger" through the console's registrar and keeps the printer for the replies
// (a null printer drops them).
void RegisterLoggerCommands(LoggerCommandRegistrar registrar, LoggerReplyPrinter printer);
void UnregisterLoggerCommands(LoggerCommandUnregistrar unregistrar);
void SetLoggerReplyPrinter(LoggerReplyPrinter printer);
