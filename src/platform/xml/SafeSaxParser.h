// SafeSaxParser: the Xerces SAX parser that replies from outside are read with, set up in one
// place: no validation, no namespaces, no external DTD and no external entity, a bounded
// entity expansion, and the first fatal error ends the parse. One handler receives both the
// document and the error events.
#pragma once

#include <memory>

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>

struct SafeSaxParser {
    SafeSaxParser() = default;
    SafeSaxParser(const SafeSaxParser&) = delete;
    SafeSaxParser& operator=(const SafeSaxParser&) = delete;
    // The parser refers to the security manager: it goes first.
    ~SafeSaxParser() { Reset(); }
    void Reset()
    {
        parser.reset();
        security.reset();
    }

    std::unique_ptr<xercesc::SecurityManager> security;
    std::unique_ptr<xercesc::SAXParser> parser;
};

// Starts the library when needed and makes the parser; false (and no parser) when either
// fails. Never throws.
bool CreateSafeSaxParser(SafeSaxParser& out, xercesc::HandlerBase* handler);
