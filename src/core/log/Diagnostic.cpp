#include "core/log/Diagnostic.h"

#include <atomic>
#include <cstdarg>

#include "core/log/LogSystem.h"
#include "platform/crt/Format.h"

namespace diagnostic_detail {

std::atomic<ScriptContextHook> g_scriptContextHook{nullptr};

void ReportWithCurrentLocation(std::int32_t severity, std::uint32_t channel, const char* text)
{
    const RefString line = FormatDiagnostic(severity, CurrentScriptLocation(), text);
    ReportDiagnostic(severity, channel, line.CStr());
}

} // namespace diagnostic_detail

const char* DiagnosticSeverityWord(std::int32_t severity)
{
    switch (severity) {
    case 2: return "warning";
    case 3: return "info";
    case 4: return "runtime";
    case 5: return "important";
    default: return "error";
    }
}

RefString FormatSourceLocation(const SourceLocation& location)
{
    RefString text;
    if (!location.fileName.IsEmpty()) {
        text = location.fileName;
    } else if (location.fileId != 0) {
        text.Format("0x%08X", location.fileId);
    } else {
        return text;
    }
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        if (text[i] == '/') text.SetAt(i, '\\');
    }

    const bool hasColumn = location.column != -1;
    const bool hasEndColumn = location.endColumn != -1;
    if (location.line != -1) {
        text.AppendFormat("(%d", location.line);
        if (location.endLine != -1) {
            if (hasColumn && hasEndColumn)
                text.AppendFormat(",%d,%d,%d", location.column, location.endLine, location.endColumn);
            else
                text.AppendFormat("-%d", location.endLine);
        } else if (hasColumn && hasEndColumn) {
            text.AppendFormat(",%d-%d", location.column, location.endColumn);
        } else if (hasColumn) {
            text.AppendFormat(",%d", location.column);
        }
        text.Append(")");
    }
    return text;
}

RefString FormatDiagnostic(std::int32_t severity, const SourceLocation& location, const char* message)
{
    const RefString where = FormatSourceLocation(location);
    return RefString::FromFormat("%s%s%s: %s%s%s", where.CStr(), where.IsEmpty() ? "" : ": ",
                                 DiagnosticSeverityWord(severity), message != nullptr ? message : "", "", "");
}

RefString FormatDiagnosticAt(std::int32_t severity, const SourceLocation& location, const char* format, ...)
{
    char stackText[4096];
    va_list args;
    va_start(args, format);
    va_list first;
    va_copy(first, args);
    const int n = platform::MsFormat(stackText, sizeof stackText - 1, format != nullptr ? format : "", first);
    va_end(first);
    RefString result;
    if (n >= 0) {
        stackText[n] = '\0';
        result = FormatDiagnostic(severity, location, stackText);
    } else {
        RefString message;
        message.FormatV(format != nullptr ? format : "", args);
        result = FormatDiagnostic(severity, location, message.CStr());
    }
    va_end(args);
    return result;
}

void SetScriptContextHook(ScriptContextHook hook)
{
    diagnostic_detail::g_scriptContextHook.store(hook);
}

bool HasScriptContextHook()
{
    return diagnostic_detail::g_scriptContextHook.load() != nullptr;
}

SourceLocation CurrentScriptLocation()
{
    SourceLocation location;
    const ScriptContextHook hook = diagnostic_detail::g_scriptContextHook.load();
    if (hook != nullptr) location.fileId = hook();
    return location;
}

void ReportScriptError(const char* text)
{
    diagnostic_detail::ReportWithCurrentLocation(kLogLevelError, kLogChannelScriptMessages, text);
}

void ReportScriptWarning(const char* text)
{
    diagnostic_detail::ReportWithCurrentLocation(kLogLevelWarning, kLogChannelScriptMessages, text);
}

void ReportDataError(const char* text)
{
    diagnostic_detail::ReportWithCurrentLocation(kLogLevelError, kLogChannelDataMessages, text);
}

void ReportDataWarning(const char* text)
{
    diagnostic_detail::ReportWithCurrentLocation(kLogLevelWarning, kLogChannelDataMessages, text);
}

void ReportScriptOutput(std::int32_t output, const char* text)
{
    if (output < 0 || output > 3) return;
    ReportDiagnostic(kLogLevelImportant, kLogChannelScriptOutputs[output], text);
}
