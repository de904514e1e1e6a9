// Writes a DOM document to a file as the options files are kept: pretty-printed, with Windows
// line ends (files a player may open and edit by hand). Never throws.
#pragma once

#include <xercesc/dom/DOM.hpp>

// True when the whole document was written to `path` (a native path, UTF-8).
bool WriteXmlDocument(xercesc::DOMImplementation* implementation, xercesc::DOMDocument* document, const char* path);
