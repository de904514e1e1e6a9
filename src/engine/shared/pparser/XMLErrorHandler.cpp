/*
 * Turns the callbacks of a Xerces parse into diagnostics and into the count by which
 * XMLDocumentReader judges the parse. Errors, fatal errors and ReportFailure raise the count,
 * while warnings are only reported. The count runs on until resetErrors, and the file name stays
 * until it is set again.
 */
#include "engine/shared/pparser/XMLErrorHandler.h"

#include <xercesc/sax/SAXParseException.hpp>

#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"

void XMLErrorHandler::Report(std::int32_t severity, const char* format, const xercesc::SAXParseException& exception)
{
    // Callers count before they come here, so switching reports off leaves the result of the parse
    // unchanged.
    if (!m_reporting) return;
    SourceLocation location;
    location.fileName = m_fileName;
    location.line = static_cast<std::int32_t>(exception.getLineNumber());
    location.column = static_cast<std::int32_t>(exception.getColumnNumber());
    const RefString text =
        FormatDiagnosticAt(severity, location, format, reinterpret_cast<const char16_t*>(exception.getMessage()));
    ReportDiagnostic(severity, kLogChannelDataMessages, text.CStr());
}

void XMLErrorHandler::warning(const xercesc::SAXParseException& exception)
{
    Report(kLogLevelWarning, "%ls", exception);
}

void XMLErrorHandler::error(const xercesc::SAXParseException& exception)
{
    ++m_errorCount;
    Report(kLogLevelError, "%ls", exception);
}

void XMLErrorHandler::fatalError(const xercesc::SAXParseException& exception)
{
    ++m_errorCount;
    Report(kLogLevelError, "fatal: %ls", exception);
}

void XMLErrorHandler::ReportFailure(const char16_t* message)
{
    ++m_errorCount;
    if (!m_reporting) return;
    // The position keeps its defaults, as only a message reaches this method.
    SourceLocation location;
    location.fileName = m_fileName;
    const RefString text = FormatDiagnosticAt(kLogLevelError, location, "fatal: %ls", message);
    ReportDiagnostic(kLogLevelError, kLogChannelDataMessages, text.CStr());
}
