/*
 * Writes a player's options, aliases, window layouts and chat fonts to an XML document and merges
 * such a document back. Export builds the whole DOM tree in BuildDocument before anything goes to
 * the file. Both imports, from a path or from bytes in memory, parse into an XMLDocumentReader and
 * meet in ImportDocument, which hands the root to ImportSections. Option names are tied to
 * property ids by LoadOptionTable in both directions, so a name missing from that table is neither
 * written nor read. The XML platform has to be initialised before any DOM or parser object is
 * made, and exceptions end as a false result.
 */
#include "game/client/records/GameplayOptionsXml.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "core/file/FileSystem.h"
#include "core/math/Color.h"
#include "engine/shared/pparser/XMLDocumentReader.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/GamePropertyServices.h"
#include "platform/crt/CodePage.h"
#include "platform/xml/XmlDocumentWriter.h"
#include "platform/xml/XmlPlatform.h"

namespace gameplay_options_xml {

namespace {

using namespace xercesc;

constexpr std::int32_t kReadAccess = 4;

// The options the definition object names, in its order; a name given twice keeps its first id.
using OptionTable = std::vector<std::pair<std::u16string, PropertyID>>;

// False means only that the definition object could not be loaded. A missing or unreadable list
// still returns true and leaves the table empty, so no options are exchanged but the other
// sections go on.
bool LoadOptionTable(OptionTable& out)
{
    const DBPropertiesRef definitions(kDefinitionKey, kDefinitionSelector);
    if (!definitions) return false;
    PropertyValue list;
    std::uint32_t count = 0;
    if (!static_cast<const PropertyCollection*>(definitions.Get())->Get(kOptionList, list) || !list.GetArraySize(count))
        return true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* element = PropertyValueNested::GetArrayElement(list, i);
        PropertyValue idValue;
        std::uint32_t id = 0;
        StringInfo name;
        // An element that lacks its property id or a name that resolves is passed over, and the
        // rest of the list is still used.
        if (element == nullptr || !game_properties::GetMember(*element, kOptionProperty, idValue) ||
            !game_properties::GetEnumValue(idValue, id) ||
            !PropertyValueNested::GetObjectStringInfo(*element, kOptionName, name) || !name.Resolve(true, false))
            continue;
        const std::u16string text(name.GetText().GetView());
        bool known = false;
        for (const auto& option : out)
            known = known || option.first == text;
        if (!known) out.emplace_back(text, id);
    }
    return true;
}

// A value that cannot be turned into text gives an empty string, not an error, so its attribute is
// written empty.
std::u16string ValueText(const PropertyValue& value, bool shortForm)
{
    RefString text;
    std::u16string wide;
    if (value.GetValueText(text, shortForm)) platform::MultiByteToWide(0, text.GetView(), wide);
    return wide;
}

// Looks at direct children only and returns the first match. The node type test passes over the
// text nodes that line breaks and indents between elements produce.
DOMElement* FirstChild(const DOMElement* parent, const char16_t* name)
{
    for (DOMNode* node = parent->getFirstChild(); node != nullptr; node = node->getNextSibling())
        if (node->getNodeType() == DOMNode::ELEMENT_NODE && XMLString::equals(node->getNodeName(), name))
            return static_cast<DOMElement*>(node);
    return nullptr;
}

// Besides matching the name, this shows that the node is an element, which Attribute relies on for
// its cast; call it first on nodes taken from a child list.
bool IsNamed(const DOMNode* node, const char16_t* name)
{
    return node != nullptr && node->getNodeType() == DOMNode::ELEMENT_NODE &&
           XMLString::equals(node->getNodeName(), name);
}

// A missing attribute and an empty one both come back as an empty string, so callers cannot tell
// them apart.
std::u16string Attribute(const DOMNode* node, const char16_t* name)
{
    const XMLCh* value = static_cast<const DOMElement*>(node)->getAttribute(name);
    return value != nullptr ? std::u16string(value) : std::u16string();
}

// The document owns the new element, so callers keep the pointer only while the document lives.
DOMElement* Append(DOMDocument* document, DOMNode* parent, const char16_t* name)
{
    DOMElement* element = document->createElement(name);
    if (element != nullptr) parent->appendChild(element);
    return element;
}

// --- Export ------------------------------------------------------------------------------

bool BuildDocument(DOMDocument* document, const PropertyCollection& options, const GameplayOptionsProfile& profile)
{
    DOMElement* root = document->getDocumentElement();
    DOMElement* version = root != nullptr ? Append(document, root, u"Version") : nullptr;
    if (version == nullptr) return false;
    // The value must not be empty: ImportSections takes a document without it for the older form
    // and reads the root's children as layouts.
    version->setAttribute(u"Value", u"1.0");

    DOMElement* aliases = Append(document, root, u"Aliases");
    if (aliases == nullptr) return false;
    // The sorted map makes the order in the file depend on the alias text alone, not on the hash
    // table's order. Options and chat fonts below are sorted the same way.
    std::map<std::u16string, std::u16string> sortedAliases;
    for (auto it = profile.aliases.Begin(); it != profile.aliases.End(); ++it)
        sortedAliases.emplace(std::u16string(it->key.GetView()), std::u16string(it->value.GetView()));
    for (const auto& [text, replacement] : sortedAliases) {
        DOMElement* alias = Append(document, aliases, u"Alias");
        if (alias == nullptr) return false;
        alias->setAttribute(u"String", text.c_str());
        alias->setAttribute(u"Value", replacement.c_str());
    }

    DOMElement* layouts = Append(document, root, u"Layouts");
    if (layouts == nullptr || !profile.layout.ExportToXml(layouts, document)) return false;

    DOMElement* optionsElement = Append(document, root, u"Options");
    OptionTable table;
    if (optionsElement == nullptr || !LoadOptionTable(table)) return false;
    std::map<std::u16string, std::u16string> sortedOptions;
    for (const auto& [name, id] : table) {
        PropertyValue value;
        // Options for which the collection yields no value are left out of the file, so importing
        // it does not touch them.
        if (options.Get(id, value)) sortedOptions.emplace(name, ValueText(value, true));
    }
    for (const auto& [name, text] : sortedOptions) {
        DOMElement* option = Append(document, optionsElement, u"Option");
        if (option == nullptr) return false;
        option->setAttribute(u"Name", name.c_str());
        option->setAttribute(u"Value", text.c_str());
    }

    DOMElement* colors = Append(document, root, u"ChatColors");
    if (colors == nullptr) return false;
    struct Font {
        std::u16string color, size;
    };
    std::map<std::u16string, Font> fonts;
    PropertyValue list;
    std::uint32_t count = 0;
    if (options.Get(kChatFontList, list) && list.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const PropertyValue* entry = PropertyValueNested::GetArrayElement(list, i);
            PropertyValue type, color, size;
            // An entry needs all three members to be exported; one without a size, for example, is
            // skipped.
            if (entry == nullptr || !game_properties::GetMember(*entry, kChatTextType, type) ||
                !game_properties::GetMember(*entry, kChatColor, color) ||
                !game_properties::GetMember(*entry, kChatSize, size))
                continue;
            // The key is the text of the type, and emplace keeps the first of two entries whose
            // types read the same.
            fonts.emplace(ValueText(type, false), Font{ValueText(color, false), ValueText(size, true)});
        }
    }
    for (const auto& [type, font] : fonts) {
        DOMElement* element = Append(document, colors, u"ChatFont");
        if (element == nullptr) return false;
        element->setAttribute(u"TextType", type.c_str());
        element->setAttribute(u"Color", font.color.c_str());
        element->setAttribute(u"Size", font.size.c_str());
    }
    return true;
}

bool WriteDocument(DOMImplementation* implementation, DOMDocument* document, const std::string& path)
{
    return WriteXmlDocument(implementation, document, path.c_str());
}

// --- Import ------------------------------------------------------------------------------

void ImportAliases(const DOMNodeList* nodes, GameplayOptionsProfile::AliasTable& aliases)
{
    for (XMLSize_t i = 0; i < nodes->getLength(); ++i) {
        const DOMNode* node = nodes->item(i);
        if (!IsNamed(node, u"Alias")) continue;
        const RefWString text(Attribute(node, u"String").c_str());
        const RefWString replacement(Attribute(node, u"Value").c_str());
        aliases.Set(text, replacement);
    }
}

// Goes by name through the option table. An unknown name or a value that does not parse is skipped
// and leaves the current option as it is; only a failure to load the table ends the import.
bool ImportOptions(const DOMNodeList* nodes, PropertyCollection& options)
{
    OptionTable table;
    if (!LoadOptionTable(table)) return false;
    for (XMLSize_t i = 0; i < nodes->getLength(); ++i) {
        const DOMNode* node = nodes->item(i);
        if (!IsNamed(node, u"Option")) continue;
        const std::u16string name = Attribute(node, u"Name");
        // 0 stands for "not found" after the search, so a table entry with id 0 is skipped as
        // well.
        PropertyID id = 0;
        for (const auto& option : table)
            if (option.first == name) {
                id = option.second;
                break;
            }
        if (id == 0) continue;
        PropertyValue value;
        // The value is set up for its property first, because the text is then parsed according to
        // what the value holds.
        value.InitForProperty(id);
        if (value.SetValueFromWideString(Attribute(node, u"Value").c_str())) options.Insert(id, value);
    }
    return true;
}

bool Parse(PropertyID id, const std::u16string& text, PropertyValue& out)
{
    out.InitForProperty(id);
    return out.SetValueFromWideString(text.c_str());
}

// Updates an entry the list already has and adds none, so a text type unknown to the list is
// dropped. An element with any attribute that fails to parse changes nothing.
void MergeChatFont(const DOMNode* node, PropertyValue& list)
{
    PropertyValue type, color, size;
    if (!Parse(kChatTextType, Attribute(node, u"TextType"), type) ||
        !Parse(kChatColor, Attribute(node, u"Color"), color) || !Parse(kChatSize, Attribute(node, u"Size"), size))
        return;
    Color rgba;
    if (color.GetType() == PropertyType::Color && color.GetVector4(rgba)) {
        // Alpha is forced to 1, so an imported colour is opaque whatever its text says.
        rgba.a = 1.0f;
        color.SetVector4(rgba);
    }
    std::uint64_t wanted = 0;
    // The type must be a non-zero 64-bit bit field, since its bits are the key for the search
    // below.
    if (type.GetType() != PropertyType::Bitfield64 || !type.GetBitfield64(wanted) || wanted == 0) return;
    PropertyValue entry;
    entry.InitForProperty(kChatFontEntry);
    PropertyPayload* payload = entry.MakePayloadUnique();
    if (payload == nullptr || !payload->SetMember(kChatTextType, type) || !payload->SetMember(kChatColor, color) ||
        !payload->SetMember(kChatSize, size))
        return;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    // The bits must be equal, not merely overlap: for a wanted value of 0x4, entries of 0x2, 0x6
    // and 0x4 lead to the third being replaced. The search stops at the first match.
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* element = PropertyValueNested::GetArrayElement(list, i);
        std::uint64_t have = 0;
        if (element == nullptr || !PropertyValueNested::GetObjectBitfield64(*element, kChatTextType, have) ||
            have != wanted)
            continue;
        // The entry is assigned as a whole, not member by member, so it carries what was built
        // above and not the old entry's members.
        if (PropertyValue* target = PropertyValueNested::GetArrayElementForWrite(list, i)) target->Assign(entry);
        return;
    }
}

// Each section is optional and is applied as soon as it is read, so after a false result the
// sections before the failing one remain applied. Callers that need all or nothing must pass
// copies.
bool ImportSections(const DOMElement* root, PropertyCollection& options, UISaveLocations& layouts,
                    GameplayOptionsProfile::AliasTable& aliases)
{
    const DOMElement* version = FirstChild(root, u"Version");
    if (version == nullptr || Attribute(version, u"Value").empty()) {
        // The older form: the root's children are the layouts themselves.
        if (!layouts.ImportFromXml(root->getChildNodes())) return false;
    }
    if (const DOMElement* section = FirstChild(root, u"Aliases")) {
        const DOMNodeList* nodes = section->getChildNodes();
        if (nodes == nullptr) return false;
        ImportAliases(nodes, aliases);
    }
    if (const DOMElement* section = FirstChild(root, u"Layouts")) {
        const DOMNodeList* nodes = section->getChildNodes();
        if (nodes == nullptr || !layouts.ImportFromXml(nodes)) return false;
    }
    if (const DOMElement* section = FirstChild(root, u"Options")) {
        const DOMNodeList* nodes = section->getChildNodes();
        if (nodes == nullptr || !ImportOptions(nodes, options)) return false;
    }
    PropertyValue list;
    std::uint32_t count = 0;
    const DOMElement* section = FirstChild(root, u"ChatColors");
    // This comes after the options, so the fonts are merged into the list as it stands once those
    // are imported. Without a list that has entries the section is ignored, since there is nothing
    // to merge into.
    if (section != nullptr && options.Get(kChatFontList, list) && list.GetArraySize(count) && count > 0) {
        const DOMNodeList* nodes = section->getChildNodes();
        if (nodes == nullptr) return false;
        for (XMLSize_t i = 0; i < nodes->getLength(); ++i)
            if (IsNamed(nodes->item(i), u"ChatFont")) MergeChatFont(nodes->item(i), list);
        // The merged list goes back into the collection once, after all the elements.
        if (list.GetArraySize(count) && count > 0) options.Set(list);
    }
    return true;
}

bool ImportDocument(const XMLDocumentReader& reader, PropertyCollection& options, UISaveLocations& layouts,
                    GameplayOptionsProfile::AliasTable& aliases)
{
    const DOMDocument* document = reader.GetDocument();
    const DOMElement* root = document != nullptr ? document->getDocumentElement() : nullptr;
    if (root == nullptr || root->getChildNodes() == nullptr) return false;
    return ImportSections(root, options, layouts, aliases);
}

} // namespace

// An existing file is not touched until the tree is complete, because WriteDocument runs only if
// BuildDocument succeeded.
bool ExportOptionsToXML(const PropertyCollection& options, const GameplayOptionsProfile& profile,
                        const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // For "a/b/c.xml" the folders "a/b" are made. A bare "c.xml" has no slash and "/c.xml" has it
    // at 0, so neither needs a folder.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(RefString(path.substr(0, slash).c_str())))
        return false;
    if (!InitializeXmlPlatform()) return false;
    try {
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
        // The document is created with its root element "UI", which BuildDocument then fetches and
        // fills.
        DOMDocument* document =
            implementation != nullptr ? implementation->createDocument(nullptr, u"UI", nullptr) : nullptr;
        if (document == nullptr) return false;
        const bool ok = BuildDocument(document, options, profile) && WriteDocument(implementation, document, path);
        // createDocument leaves the document to its caller. Releasing it frees its elements too,
        // so the result is taken first and no element may be used afterwards.
        document->release();
        // False covers a failed build as well as a failed write.
        return ok;
    } catch (...) {
        return false;
    }
}

bool ImportOptionsFromXML(const std::string& path, PropertyCollection& options, UISaveLocations& layouts,
                          GameplayOptionsProfile::AliasTable& aliases)
{
    const RefString name(path.c_str());
    // The file is tested first, so a missing one returns false without starting the XML platform.
    if (!CheckFileAccess(name, kReadAccess) || !InitializeXmlPlatform()) return false;
    try {
        XMLDocumentReader reader;
        // The reader owns the parsed tree, so the import has to finish while the reader is still
        // in scope.
        return reader.Parse(name) && ImportDocument(reader, options, layouts, aliases);
    } catch (...) {
        return false;
    }
}

// Differs from the path form only in its source: the bytes are wrapped in an input source, and
// there is no file test. The sections are merged by the same code, so partial results on failure
// behave alike.
bool ImportOptionsFromXMLBytes(const BufferSlice& bytes, PropertyCollection& options, UISaveLocations& layouts,
                               GameplayOptionsProfile::AliasTable& aliases)
{
    if (!InitializeXmlPlatform()) return false;
    try {
        XMLDocumentReader reader;
        XMLInputSource source;
        source.Reset();
        source.SetDataBuffer(bytes);
        return reader.ParseSource(source, RefString("profile.xml")) &&
               ImportDocument(reader, options, layouts, aliases);
    } catch (...) {
        return false;
    }
}

} // namespace gameplay_options_xml
