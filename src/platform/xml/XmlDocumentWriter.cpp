/*
 * Serializes a DOM document to a local file through the Xerces load-and-save interface, turning
 * any exception during the work into a false result.
 */
#include "platform/xml/XmlDocumentWriter.h"

#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

using namespace xercesc;

bool WriteXmlDocument(DOMImplementation* implementation, DOMDocument* document, const char* path)
{
    if (implementation == nullptr || document == nullptr || path == nullptr) return false;
    bool written = false;
    DOMLSSerializer* writer = nullptr;
    DOMLSOutput* output = nullptr;
    try {
        auto* ls = static_cast<DOMImplementationLS*>(implementation);
        writer = ls->createLSSerializer();
        output = ls->createLSOutput();
        writer->setNewLine(u"\r\n");
        DOMConfiguration* config = writer->getDomConfig();
        // Setting a parameter the serializer does not support throws, so it is asked first.
        if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
            config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        LocalFileFormatTarget target(path);
        output->setByteStream(&target);
        written = writer->write(document, output);
        // Flushing inside the try block means that a throw here still turns the result to false.
        target.flush();
    } catch (...) {
        written = false;
    }
    // Both start as null and are released after the try block, so an exception partway through
    // leaks neither.
    if (output != nullptr) output->release();
    if (writer != nullptr) writer->release();
    return written;
}
