/*
 * Builds a restricted Xerces SAX parser in the caller's holder. Any earlier parser there is
 * destroyed first, and a failure at any step leaves the holder empty.
 */
#include "platform/xml/SafeSaxParser.h"

#include "platform/xml/XmlPlatform.h"

bool CreateSafeSaxParser(SafeSaxParser& out, xercesc::HandlerBase* handler)
{
    out.Reset();
    if (!InitializeXmlPlatform()) return false;
    try {
        out.security = std::make_unique<xercesc::SecurityManager>();
        out.security->setEntityExpansionLimit(kXmlEntityExpansionLimit);
        out.parser = std::make_unique<xercesc::SAXParser>();
        out.parser->setValidationScheme(xercesc::SAXParser::Val_Never);
        out.parser->setDoNamespaces(false);
        out.parser->setDoSchema(false);
        out.parser->setLoadExternalDTD(false);
        out.parser->setDisableDefaultEntityResolution(true);
        // The parser keeps only a raw pointer to the manager, so the holder has to keep both alive
        // together. The handler is likewise not owned and must outlive the parse.
        out.parser->setSecurityManager(out.security.get());
        out.parser->setExitOnFirstFatalError(true);
        out.parser->setDocumentHandler(handler);
        out.parser->setErrorHandler(handler);
    } catch (...) {
        out.Reset();
        return false;
    }
    return true;
}
