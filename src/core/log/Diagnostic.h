// Diagnostic messages: the compiler-style lines that data parsers, mesh checks and the
// script system report, "<location>: <severity word>: <message>".
//
// A location names its source by file name or, without one, by a file id printed as
// "0x%08X"; "/" in it print as "\". Line and column numbers follow in parentheses in one of
// the forms (line), (line,col), (line,col-endcol), (line-endline) and
// (line,col,endline,endcol); -1 marks an absent number. Severity words are the log levels':
// 1 "error", 2 "warning", 3 "info", 4 "runtime", 5 "important"; anything else prints as
// "error". FormatDiagnostic adds no final newline (the LogSystem does).
//
// The script system's context stack is reached through one hook (SetScriptContextHook), so
// this library does not depend on the script system; without the hook there is no context.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

struct SourceLocation {
    std::uint32_t fileId = 0;
    RefString fileName;
    std::int32_t line = -1;
    std::int32_t column = -1;
    std::int32_t endLine = -1;
    std::int32_t endColumn = -1;
};

// Channels of script and data-file messages.
inline constexpr std::uint32_t kLogChannelScriptMessages = 0x064FB6E2;
inline constexpr std::uint32_t kLogChannelDataMessages = 0x0C4CBC72;
// The four script-facing message outputs (in output order 0..3); the second also receives
// the errors of WLogSystem::ParseLogType.
inline constexpr std::uint32_t kLogChannelScriptOutputs[4] = {0x07656297, 0x0C8BBF17, 0x0B403727, 0x0FDEA3F7};
inline constexpr std::uint32_t kLogChannelLogTypeErrors = 0x0C8BBF17;

// The severity word of a level.
const char* DiagnosticSeverityWord(std::int32_t severity);
// The location part alone (empty when the location has neither a name nor a file id).
RefString FormatSourceLocation(const SourceLocation& location);
RefString FormatDiagnostic(std::int32_t severity, const SourceLocation& location, const char* message);
// The message is formatted (Microsoft printf dialect) first; long messages are not cut.
RefString FormatDiagnosticAt(std::int32_t severity, const SourceLocation& location, const char* format, ...);

// The id of the script or data context on top of the script system's context stack; 0 when
// the stack is empty or the context has none.
using ScriptContextHook = std::uint32_t (*)();
void SetScriptContextHook(ScriptContextHook hook);
bool HasScriptContextHook();
// That context's id as the file id, no name, all numbers -1.
SourceLocation CurrentScriptLocation();

// FormatDiagnostic with CurrentScriptLocation and severity 1 (errors) or 2 (warnings),
// reported on the script channel or the data channel.
void ReportScriptError(const char* text);
void ReportScriptWarning(const char* text);
void ReportDataError(const char* text);
void ReportDataWarning(const char* text);
// ReportDiagnostic(5, kLogChannelScriptOutputs[output], text) for output 0..3; other
// numbers report nothing.
void ReportScriptOutput(std::int32_t output, const char* text);
