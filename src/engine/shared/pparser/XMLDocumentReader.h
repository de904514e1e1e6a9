// XMLDocumentReader: parses one XML file at a time into a DOM document with Xerces-C,
// reporting every problem through XMLErrorHandler.
//
// Guarantees: the parser loads no external DTD, resolves no external entity and stops a
// document after kXmlEntityExpansionLimit entity expansions (a fatal error); a parse
// answers true only when no error or fatal error was reported, and GetDocument offers the
// document only then (never before a first successful parse). Each parse releases the
// document of the previous one. The Xerces platform is shared by the process
// (InitializeXmlPlatform); a reader never terminates it.
#pragma once

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include "core/string/RefString.h"

XERCES_CPP_NAMESPACE_BEGIN
class SecurityManager;
class XercesDOMParser;
XERCES_CPP_NAMESPACE_END

class XMLErrorHandler;
class XMLInputSource;

class XMLDocumentReader {
public:
    XMLDocumentReader();
    ~XMLDocumentReader();
    XMLDocumentReader(const XMLDocumentReader&) = delete;
    XMLDocumentReader& operator=(const XMLDocumentReader&) = delete;

    bool Parse(const RefString& path);
    // The same for the other sources of XMLInputSource.
    bool ParseSource(XMLInputSource& source, const RefString& nameForReports);
    xercesc::DOMDocument* GetDocument() const;

private:
    xercesc::SecurityManager* m_security = nullptr;
    xercesc::XercesDOMParser* m_parser = nullptr;
    XMLErrorHandler* m_errorHandler = nullptr;
    XMLInputSource* m_inputSource = nullptr;
};
