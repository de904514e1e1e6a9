// XMLErrorHandler: counts the errors of a Xerces parse and reports every warning, error and
// fatal error on the data-parser channel with the file name, line and column.
#pragma once

#include <cstdint>

#include <xercesc/sax/ErrorHandler.hpp>

#include "core/string/RefString.h"

class XMLErrorHandler final : public xercesc::ErrorHandler {
public:
    XMLErrorHandler() = default;
    ~XMLErrorHandler() override = default;

    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    void resetErrors() override { m_errorCount = 0; }

    void SetFileName(const RefString& name) { m_fileName = name; }
    std::uint32_t GetErrorCount() const { return m_errorCount; }
    // A failure outside the parser's own reports (an exception out of parse): counted and
    // reported as fatal, without a position.
    void ReportFailure(const char16_t* message);

private:
    void Report(std::int32_t severity, const char* format, const xercesc::SAXParseException& exception);

    // 1 until the first parse, so no document is offered before one succeeded.
    std::uint32_t m_errorCount = 1;
    RefString m_fileName;
    bool m_reporting = true;
};
