/*
 * Runs Xerces over one source at a time and offers the DOM tree only when the run had no errors.
 * Parse points the reader's own input source at a path and hands it to ParseSource, which clears
 * the last run, parses and turns exceptions into reports. The error handler's count is the result,
 * and GetDocument asks for it again. If construction fails, m_parser stays null and the reader
 * refuses to parse.
 */
#include "engine/shared/pparser/XMLDocumentReader.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include "engine/shared/pparser/XMLErrorHandler.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "platform/xml/XmlPlatform.h"

XERCES_CPP_NAMESPACE_USE

XMLDocumentReader::XMLDocumentReader()
{
    if (!InitializeXmlPlatform()) return;
    try {
        m_parser = new XercesDOMParser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr);
        m_parser->setLoadExternalDTD(false);
        m_parser->setDisableDefaultEntityResolution(true);
        // Entity text goes straight into the tree, so users of the document meet no entity
        // reference nodes.
        m_parser->setCreateEntityReferenceNodes(false);
        m_security = new SecurityManager();
        m_security->setEntityExpansionLimit(kXmlEntityExpansionLimit);
        m_parser->setSecurityManager(m_security);
        m_errorHandler = new XMLErrorHandler();
        m_inputSource = new XMLInputSource();
        m_parser->setErrorHandler(m_errorHandler);
    } catch (...) {
        delete m_parser;
        m_parser = nullptr;
        delete m_security;
        m_security = nullptr;
    }
}

XMLDocumentReader::~XMLDocumentReader()
{
    if (m_parser != nullptr) {
        // An exception leaving a destructor would end the process.
        try {
            m_parser->resetDocumentPool();
            if (m_errorHandler != nullptr) m_errorHandler->resetErrors();
            m_parser->reset();
        } catch (...) {
        }
    }
    // The parser goes first because it holds plain pointers to the security manager and the error
    // handler.
    delete m_parser;
    delete m_security;
    delete m_errorHandler;
    delete m_inputSource;
}

bool XMLDocumentReader::Parse(const RefString& path)
{
    if (m_inputSource == nullptr) return false;
    m_inputSource->SetFilePath(path);
    return ParseSource(*m_inputSource, path);
}

bool XMLDocumentReader::ParseSource(XMLInputSource& source, const RefString& nameForReports)
{
    if (m_parser == nullptr || m_errorHandler == nullptr || m_inputSource == nullptr) return false;
    try {
        // Frees the earlier tree, so a pointer from GetDocument must not be used once the next
        // parse starts.
        m_parser->resetDocumentPool();
        m_errorHandler->resetErrors();
        m_parser->reset();
        m_errorHandler->SetFileName(nameForReports);
        m_parser->parse(source);
    } catch (const XMLException& exception) {
        m_errorHandler->ReportFailure(reinterpret_cast<const char16_t*>(exception.getMessage()));
    } catch (const DOMException& exception) {
        m_errorHandler->ReportFailure(reinterpret_cast<const char16_t*>(exception.getMessage()));
    } catch (const SAXException& exception) {
        m_errorHandler->ReportFailure(reinterpret_cast<const char16_t*>(exception.getMessage()));
    } catch (...) {
        m_errorHandler->ReportFailure(u"unexpected failure");
    }
    // parse can return normally after a fatal error, so the count decides and not the absence of
    // an exception.
    return m_errorHandler->GetErrorCount() == 0;
}

DOMDocument* XMLDocumentReader::GetDocument() const
{
    if (m_parser == nullptr || m_errorHandler == nullptr || m_errorHandler->GetErrorCount() != 0) return nullptr;
    return m_parser->getDocument();
}
