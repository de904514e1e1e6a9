/*
 * Converts between PluginOptionsMap and XML text, building a DOM tree to write and handling SAX
 * events to read. Reading a file loads all its bytes first and then goes through the same
 * byte-based path that in-memory data uses. The SAX handler collects entries in a map of its own
 * and swaps it into the caller's only once the whole document has parsed. Both directions first
 * make sure the XML platform is initialized, and Xerces exceptions thrown while parsing or
 * building the tree become a false result.
 */
#include "plugin/manager/PluginOptionsFile.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "platform/xml/SafeSaxParser.h"
#include "platform/xml/XmlDocumentWriter.h"
#include "platform/xml/XmlPlatform.h"

namespace {

using namespace xercesc;

// The null check must come first, since a string view cannot be built from a null pointer. The
// match is exact, including case.
bool Named(const XMLCh* name, const char16_t* expected)
{
    return name != nullptr && std::u16string_view(name) == std::u16string_view(expected);
}

// A missing attribute and an empty one both come back as an empty string, so callers cannot tell
// them apart.
std::u16string AttributeOf(AttributeList& attributes, const char16_t* name)
{
    const XMLCh* value = attributes.getValue(name);
    return value != nullptr ? std::u16string(value) : std::u16string();
}

// Tracks its place by element depth alone, with the root at 1. For root > AutoloadOptions > Plugin
// the stack holds 2 and the Plugin arrives at 3, so 2 == 3 - 1 accepts it; with another element
// between them it would arrive at 4 and be passed over.
class OptionsReader final : public HandlerBase {
public:
    OptionsReader() { CreateSafeSaxParser(m_sax, this); }
    ~OptionsReader() override { m_sax.Reset(); }

    bool Parse(const void* data, std::size_t size, PluginOptionsMap& out)
    {
        SAXParser* parser = m_sax.parser.get();
        if (parser == nullptr) return false;
        try {
            // The final false leaves the buffer with the caller, so data must stay alive until
            // parse returns.
            MemBufInputSource source(static_cast<const XMLByte*>(data), size, "PluginOptions", false);
            parser->parse(source);
            if (parser->getErrorCount() != 0) return false;
        } catch (...) {
            return false;
        }
        if (!m_rootSeen) return false;
        out.swap(m_options);
        return true;
    }

    void startElement(const XMLCh* const name, AttributeList& attributes) override
    {
        ++m_depth;
        if (m_depth == 1) {
            // The root's own name is not checked.
            m_rootSeen = true;
            return;
        }
        if (Named(name, u"AutoloadOptions")) m_autoloadDepths.push_back(m_depth);
        // m_pluginDepth must be 0 here, so a Plugin nested in another never starts an entry of its
        // own.
        if (m_pluginDepth == 0 && Named(name, u"Plugin") && !m_autoloadDepths.empty() &&
            m_autoloadDepths.back() == m_depth - 1) {
            // A "Plugin" right inside "AutoloadOptions"; one without a name is skipped, and the
            // first of a name wins.
            m_pluginDepth = m_depth;
            const std::u16string plugin = AttributeOf(attributes, u"Name");
            // Stays null for a nameless or repeated plug-in, which makes its Character elements
            // ignored instead of added to the first entry.
            m_current = nullptr;
            if (!plugin.empty() && m_options.count(plugin) == 0) {
                m_current = &m_options[plugin];
                // Only the exact text "true" counts; "True", "1" or a missing attribute gives
                // false.
                m_current->allCharacters = AttributeOf(attributes, u"AllCharacters") == u"true";
            }
        } else if (m_current != nullptr && m_depth > m_pluginDepth && Named(name, u"Character")) {
            const RefWString character(AttributeOf(attributes, u"Name").c_str());
            bool known = false;
            for (const RefWString& one : m_current->characters) known = known || one.Equals(character, true);
            if (!known) m_current->characters.push_back(character);
        }
    }
    void endElement(const XMLCh* const) override
    {
        // Compared before the depth drops, so the closing tag sees the same number its opening tag
        // stored.
        if (m_depth == m_pluginDepth) {
            m_pluginDepth = 0;
            m_current = nullptr;
        }
        if (!m_autoloadDepths.empty() && m_autoloadDepths.back() == m_depth) m_autoloadDepths.pop_back();
        --m_depth;
    }
    // Throwing ends the parse at once; the catch in Parse turns it into false.
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }

private:
    SafeSaxParser m_sax;
    PluginOptionsMap m_options;
    int m_depth = 0;
    bool m_rootSeen = false;
    std::vector<int> m_autoloadDepths;
    int m_pluginDepth = 0;
    // Points into m_options; map nodes do not move when other entries are added.
    PluginOptionsEntry* m_current = nullptr;
};

DOMElement* AppendElement(DOMDocument* document, DOMElement* parent, const char16_t* name)
{
    DOMElement* element = document->createElement(name);
    parent->appendChild(element);
    return element;
}

} // namespace

bool WritePluginOptionsFile(const RefString& path, const PluginOptionsMap& options)
{
    if (path.IsEmpty() || !MakeDirectories(GetPathDirectory(path))) return false;
    if (!InitializeXmlPlatform()) return false;
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
    if (implementation == nullptr) return false;
    bool written = false;
    DOMDocument* document = nullptr;
    try {
        document = implementation->createDocument(nullptr, u"PluginOptions", nullptr);
        DOMElement* autoload = AppendElement(document, document->getDocumentElement(), u"AutoloadOptions");
        for (const auto& [name, entry] : options) {
            // Such an entry is therefore absent after a write and a read, not present with empty
            // values.
            if (!entry.allCharacters && entry.characters.empty()) continue;
            DOMElement* plugin = AppendElement(document, autoload, u"Plugin");
            plugin->setAttribute(u"Name", name.c_str());
            plugin->setAttribute(u"AllCharacters", entry.allCharacters ? u"true" : u"false");
            for (const RefWString& character : entry.characters)
                AppendElement(document, plugin, u"Character")->setAttribute(u"Name", character.CStr());
        }
        written = WriteXmlDocument(implementation, document, path.CStr());
    } catch (...) {
        written = false;
    }
    // Sits after the try block so that the document and the elements it owns are freed on failure
    // too.
    if (document != nullptr) document->release();
    return written;
}

bool ReadPluginOptionsBytes(const void* data, std::size_t size, PluginOptionsMap& options)
{
    if (!InitializeXmlPlatform()) return false;
    OptionsReader reader;
    return reader.Parse(data, size, options);
}

bool ReadPluginOptionsFile(const RefString& path, PluginOptionsMap& options)
{
    if (path.IsEmpty()) return false;
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) return false;
    // An empty file yields no root element, so the read fails and options keep their contents.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadPluginOptionsBytes(bytes.data(), bytes.size(), options);
}
