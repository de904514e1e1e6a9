// XmlPlatform: the one place that starts and stops the Xerces-C library for the process.
//
// Xerces keeps process-wide state (memory manager, transcoders, the mutex manager) that
// XMLPlatformUtils::Initialize sets up and Terminate tears down; every subsystem that
// parses XML (SOAP replies, skins, plug-in options, options profiles, data files) shares
// it. Calling Initialize per object and Terminate per object breaks the other users, so:
//   - InitializeXmlPlatform is idempotent and thread-safe: the first call initialises the
//     library, later calls only report whether that succeeded;
//   - TerminateXmlPlatform belongs to the end of the process (shutdown), after every
//     parser is gone; it does nothing when the library was never started. A later
//     InitializeXmlPlatform starts it again (tests).
// Parsers set up by our code load no external DTDs and resolve no external entities;
// see ConfigureSafeParser helpers in the users.
#pragma once

// Entity expansions one document may make before a parser of ours gives up, so nested
// entities cannot turn a few hundred bytes into minutes of work and gigabytes of text.
// Every parser installs it through a xercesc::SecurityManager.
constexpr unsigned long kXmlEntityExpansionLimit = 64;

// True when the library is initialised (now or earlier). Never throws.
bool InitializeXmlPlatform();
// Tears the library down once every parser has been destroyed. Never throws.
void TerminateXmlPlatform();
// Whether InitializeXmlPlatform has succeeded and no termination followed.
bool IsXmlPlatformInitialized();
