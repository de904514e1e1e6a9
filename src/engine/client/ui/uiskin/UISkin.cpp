/*
 * Turns skin data into tables that are asked by art asset id or element id. A game skin passes its
 * property records through ReadSkinRecords into a hash table that LookupDataID reads. A user skin
 * notes its id and folder, starts the XML library and walks the children of the document root:
 * mappings go into a file table, and panels become trees built by recursion and handed to
 * AddPanelOverride. LookupFile joins the folder and the file name only when asked, so the folder
 * must be set by then. A bad entry is mostly dropped alone, while XML that cannot be parsed fails
 * the whole load.
 */
#include "engine/client/ui/uiskin/UISkin.h"

#include <climits>
#include <cstdint>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "core/file/DebugTrace.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/pparser/XMLDocumentReader.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "platform/xml/XmlPlatform.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// The "ANSI code page" of the file names.
constexpr std::uint16_t kAnsiCodePage = 1252;

// Null and non-element nodes, such as the whitespace text between tags, never match. A true result
// is therefore what permits the callers' static_cast to DOMElement.
bool NameIsNoCase(const DOMNode* node, const char16_t* name)
{
    return node != nullptr && node->getNodeType() == DOMNode::ELEMENT_NODE &&
           XMLString::compareIString(node->getNodeName(), name) == 0;
}

// An attribute's text; a missing attribute reads as empty.
RefString Attribute(const DOMElement* element, const char16_t* name, std::uint16_t codePage = kAnsiCodePage)
{
    RefString text;
    const XMLCh* value = element->getAttribute(name);
    if (value != nullptr && *value != 0) RefString::ConvertFromWide(value, text, codePage);
    return text;
}

// An attribute that is present but empty counts as absent: ScaleOriginX="" sets nothing, while
// ScaleOriginX="0" is a given value.
bool HasAttribute(const DOMElement* element, const char16_t* name)
{
    const XMLCh* value = element->getAttribute(name);
    return value != nullptr && *value != 0;
}

// Converts with code page 65001 (UTF-8) instead of the default of Attribute. A null node gives an
// empty text, so it can be used in a trace without a check.
RefString NodeName(const DOMNode* node)
{
    RefString text;
    if (node != nullptr && node->getNodeName() != nullptr) RefString::ConvertFromWide(node->getNodeName(), text, 65001);
    return text;
}

// Adds the ids of all descendants but not that of the entry itself, which keeps the 0 of a panel
// root out of the set.
void CollectIds(const UISkinOverride& entry, std::unordered_set<std::uint32_t>& ids)
{
    for (const auto& [id, child] : entry.children) {
        ids.insert(id);
        CollectIds(*child, ids);
    }
}

// The printable text of a record's value: its DataID or enumeration value in hexadecimal.
RefString ValueText(std::uint32_t value)
{
    // Eight digits with leading zeros: 26 becomes 0x0000001A.
    return RefString::FromFormat("0x%08X", value);
}

} // namespace

// Examples: "0x1F" gives 31, "010" gives 8, "12px" gives 12. "08" gives 0, because the leading 0
// selects octal and 8 is no octal digit.
std::int32_t ReadSkinInteger(const char* text)
{
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    // The sign is consumed whether it is plus or minus, and only one is accepted: "--5" stops at
    // the second sign and gives 0.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    unsigned base = 10;
    // The prefix is tested after the sign, so "-0x10" gives -16.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        // The 0 is not skipped here; the loop reads it as a digit, so a plain "0" still gives 0.
        base = 8;
    }
    // Accumulate past the range only as far as it takes to know the value is clamped.
    std::int64_t value = 0;
    for (;; ++p) {
        unsigned digit = 0;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<unsigned>(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F')
            digit = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        // Letters a to f pass the test above in every base, so this is what ends "12abc" at 12 in
        // decimal.
        if (digit >= base) break;
        // Growth stops once the value exceeds 2147483648, while further digits are still consumed.
        // The largest possible result is 2147483648 * 16 + 15, far inside 64 bits, so text of any
        // length cannot overflow.
        if (value <= std::int64_t{INT32_MAX} + 1) value = value * base + digit;
    }
    // The sign is applied before clamping, so -2147483648 comes out exact while +2147483648
    // becomes 2147483647.
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// ---------------------------------------------------------------- records of both kinds

void ReadSkinRecords(const PropertyCollection& object, UISkinMappings& map, UISkinRecordKey key,
                     const char* duplicateMessage)
{
    const PropertyValue* list = object.Find(UIGameSkin::kRecordsProperty);
    // An absent or wrongly typed list leaves the map as it was and is not reported. A caller that
    // needs records must look at the map's count.
    if (list == nullptr || list->GetType() != PropertyType::Array) return;
    std::uint32_t count = 0;
    if (!list->GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        // From here on a malformed record is skipped by itself and the loop goes on with the next
        // one.
        if (!list->GetArrayElement(i, item)) continue;
        const PropertyCollection* record = item.GetSubCollection();
        if (record == nullptr) continue;
        const PropertyValue* art = record->Find(UIGameSkin::kArtProperty);
        // The type is checked before the word is read, and an invalid id is never stored as art.
        if (art == nullptr || art->GetType() != PropertyType::UInt32 || art->GetWord32() == InvalidDID) continue;
        const PropertyValue* asset = record->Find(UIGameSkin::kAssetProperty);
        std::uint32_t assetId = 0;
        if (asset == nullptr ||
            (asset->GetType() != PropertyType::Enum && asset->GetType() != PropertyType::PropertyName))
            continue;
        assetId = asset->GetWord32();
        // Asset id 0 stands for no asset, so it becomes neither a key nor a value.
        if (assetId == 0) continue;
        const std::uint32_t artId = art->GetWord32();
        // The two directions chain together: the base table leads from drawn art to an asset, and
        // a game skin leads from that asset to other art.
        const bool inserted = key == UISkinRecordKey::kArt ? map.Insert(artId, assetId) : map.Insert(assetId, artId);
        // The message needs two text placeholders. They receive the art first and the asset
        // second, whichever of them is the key.
        if (!inserted) DebugTrace(duplicateMessage, ValueText(artId).CStr(), ValueText(assetId).CStr());
    }
}

// ---------------------------------------------------------------- game skins

bool UIGameSkin::LookupDataID(std::uint32_t asset, DID& out) const
{
    // Set before the search, so a miss also overwrites the caller's value with the invalid id.
    out = InvalidDID;
    const auto* node = m_mappings.FindNode(asset);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

// False means either no usable skin id or no mapping at all. In the first case the id stays 0 and
// no records are read.
bool UIGameSkin::ParseDBPCSkin(const PropertyCollection& object, DID did)
{
    const PropertyValue* id = object.Find(kSkinIdProperty);
    if (id == nullptr || (id->GetType() != PropertyType::Enum && id->GetType() != PropertyType::PropertyName) ||
        id->GetWord32() == 0) {
        DebugTrace("UIGameSkin::ParseDBPCSkin: Could not SkinID from DBPC skin [%s] ", ValueText(did).CStr());
        return false;
    }
    // Stored before the records are read, so a skin without any mapping can still be found by its
    // id.
    m_skinId = static_cast<std::int32_t>(id->GetWord32());
    ReadSkinRecords(object, m_mappings, UISkinRecordKey::kAsset,
                    "UIGameSkin::ParseDBPCSkin: Duplicate mapping for [%s][%s] - skipped!\n");
    // Done last because the final number of entries is known only after the records are in.
    m_mappings.Rehash(m_mappings.Count());
    return m_mappings.Count() > 0;
}

// ---------------------------------------------------------------- user skins

void UIUserSkin::Clear()
{
    m_files.clear();
    // This index holds raw pointers into the trees that m_panels owns, so it is emptied before the
    // trees are destroyed below. The skin's id, name and folder stay.
    m_elementOverrides.clear();
    m_overridden.clear();
    m_panels.clear();
}

// Nothing is cleared first: a second load adds to the tables, and file mappings already present
// win. Call Clear before reusing a skin.
bool UIUserSkin::LoadFromFile(const RefString& path, std::int32_t id)
{
    m_skinId = id;
    std::string text(path.CStr());
    const std::size_t cut = text.find_last_of("\\/");
    // The folder keeps its trailing separator, so "a/b/s.xml" gives "a/b/". A path without any
    // separator gives an empty folder.
    m_folder = RefString(cut == std::string::npos ? "" : text.substr(0, cut + 1).c_str());
    return ParseXMLSkin(path);
}

bool UIUserSkin::LookupFile(std::uint32_t asset, RefString& out) const
{
    const auto it = m_files.find(asset);
    if (it == m_files.end()) return false;
    std::string folder(m_folder.CStr());
    const std::string name(it->second.CStr());
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    // With folder "ui/skins/a/", both "b.tga" and "\b.tga" end as "ui/skins/a/b.tga": for the
    // second the folder gives up its own trailing separator so that it is not doubled. The result
    // is only a joined path; whether the file exists is not checked.
    std::string joined;
    if (name.size() >= 2 && (name[1] == ':' || (separator(name[0]) && separator(name[1]))))
        joined = name; // a drive path, or a path from the top: the folder does not apply
    else if (!name.empty() && separator(name[0]))
        joined = (folder.empty() ? folder : folder.substr(0, folder.size() - 1)) + name;
    else
        joined = folder + name;
    // Folder and name may each use either separator, so they are unified after joining.
    for (char& c : joined)
        if (c == '\\') c = '/';
    out = RefString(joined.c_str());
    return true;
}

// Finds only the top-level elements of the panels. Deeper ones are reached by walking down from a
// panel root. The pointer belongs to this skin and ends with Clear or the skin's destruction.
const UISkinOverride* UIUserSkin::FindElementOverride(std::uint32_t id) const
{
    const auto it = m_elementOverrides.find(id);
    return it == m_elementOverrides.end() ? nullptr : it->second;
}

bool UIUserSkin::ParseXMLSkin(const RefString& path)
{
    // An input source takes Xerces' memory manager as it is made: the library must run first.
    if (!InitializeXmlPlatform()) {
        DebugTrace("UIUserSkin::ParseXMLSkin: Could not parse XML skin [%s] ", path.CStr());
        return false;
    }
    XMLInputSource source;
    source.SetFilePath(path);
    return ParseXMLSkinSource(source, path);
}

// Numbers and strings are copied out of the document, so nothing refers to it once the reader is
// gone. An exception midway returns false but leaves the entries gathered so far, so the caller
// should drop the skin, as LoadUserSkins does.
bool UIUserSkin::ParseXMLSkinSource(XMLInputSource& source, const RefString& path)
{
    XMLDocumentReader reader;
    try {
        if (!reader.ParseSource(source, path)) {
            DebugTrace("UIUserSkin::ParseXMLSkin: Could not parse XML skin [%s] ", path.CStr());
            return false;
        }
        const DOMDocument* document = reader.GetDocument();
        if (document == nullptr) {
            DebugTrace("UIUserSkin::ParseXMLSkin: Error getting document level of XML skin [%s]", path.CStr());
            return false;
        }
        const DOMElement* root = document->getDocumentElement();
        if (root == nullptr) {
            DebugTrace("UIUserSkin::ParseXMLSkin: Error getting root level of XML skin [%s]", path.CStr());
            return false;
        }
        const DOMNodeList* children = root->getChildNodes();
        if (children == nullptr) {
            DebugTrace("UIUserSkin::ParseXMLSkin: Error getting children nodes in XML skin [%s]", path.CStr());
            return false;
        }
        for (XMLSize_t i = 0; i < children->getLength(); ++i) {
            const DOMNode* node = children->item(i);
            if (NameIsNoCase(node, u"SkinName")) {
                const auto* element = static_cast<const DOMElement*>(node);
                const XMLCh* name = element->getAttribute(u"Name");
                // With several SkinName elements the last non-empty name wins.
                if (name != nullptr && *name != 0) m_name = RefWString::FromCString(name);
            } else if (NameIsNoCase(node, u"Mapping")) {
                const auto* element = static_cast<const DOMElement*>(node);
                const RefString asset = Attribute(element, u"ArtAssetID");
                const RefString file = Attribute(element, u"FileName");
                if (asset.IsEmpty() || file.IsEmpty()) continue;
                std::uint32_t assetId = 0;
                if (!EnumMapper::LookupValue(kArtAssetEnum, asset, assetId)) {
                    DebugTrace("UIUserSkin::ParseXMLSkin: Failed to convert [%s] to a valid ArtAssetID!", asset.CStr());
                    continue;
                }
                // emplace does not replace, so the first file given for an asset stays and a later
                // one is only traced.
                if (!m_files.emplace(assetId, file).second)
                    DebugTrace("UIUserSkin::ParseXMLSkin: Failed to add [%s][%s] as a mapping in [%s]!", asset.CStr(),
                               file.CStr(), path.CStr());
            } else if (NameIsNoCase(node, u"PanelFile")) {
                const auto* element = static_cast<const DOMElement*>(node);
                const RefString id = Attribute(element, u"ID");
                // The text must be present but is used just for the trace; the panel root keeps
                // element id 0.
                if (id.IsEmpty()) continue;
                auto panel = std::make_unique<UISkinOverride>();
                // A false result discards the whole panel, including the elements already read
                // into it.
                if (!ParseNodeIntoSkinOverride(element, *panel)) continue;
                if (!AddPanelOverride(std::move(panel)))
                    DebugTrace("UIUserSkin::ParseXMLSkin: Failed to add [%s] as a panel override in [%s]!", id.CStr(),
                               path.CStr());
            }
        }
    } catch (const XMLException&) {
        DebugTrace("UIUserSkin::ParseXMLSkin: Error parsing XML skin [%s]", path.CStr());
        return false;
    } catch (const DOMException&) {
        DebugTrace("UIUserSkin::ParseXMLSkin: Error parsing XML skin [%s]", path.CStr());
        return false;
    }
    // A file that gives only a name counts as a failure; one mapping or one panel is enough for
    // success.
    if (!m_files.empty() || !m_panels.empty()) return true;
    DebugTrace("UIUserSkin::ParseXMLSkin: Failed to parse any skin mappings or overrides from [%s]!", path.CStr());
    return false;
}

// Adds the element children of a node to the parent entry, calling itself for each level. Entries
// read before a failure stay in the parent, and the caller decides whether that matters.
bool UIUserSkin::ParseNodeIntoSkinOverride(const DOMElement* node, UISkinOverride& parent)
{
    if (node == nullptr) return false;
    const DOMNodeList* children = node->getChildNodes();
    if (children == nullptr) {
        DebugTrace("UIUserSkin::ParseNodeIntoSkinOverride: Error getting children nodes in UILOverride [%s]",
                   NodeName(node).CStr());
        return false;
    }
    for (XMLSize_t i = 0; i < children->getLength(); ++i) {
        const DOMNode* child = children->item(i);
        if (!NameIsNoCase(child, u"Element")) continue;
        const auto* element = static_cast<const DOMElement*>(child);
        auto entry = std::make_unique<UISkinOverride>();
        const RefString id = Attribute(element, u"ID");
        // A missing ID and an unknown one differ: without an ID the entry keeps 0 and is dropped
        // alone below, while an unknown name ends this list at once.
        if (!id.IsEmpty() && !EnumMapper::LookupValue(kElementEnum, id, entry->elementId)) {
            DebugTrace("UIUserSkin::ParseNodeIntoSkinOverride: Failed to convert [%s] to a valid UIElementID!",
                       id.CStr());
            return false;
        }
        entry->x = ReadSkinInteger(Attribute(element, u"X").CStr());
        entry->y = ReadSkinInteger(Attribute(element, u"Y").CStr());
        entry->width = ReadSkinInteger(Attribute(element, u"Width").CStr());
        entry->height = ReadSkinInteger(Attribute(element, u"Height").CStr());
        // Either coordinate is enough to set the flag, and the other stays 0: ScaleOriginX="40"
        // alone gives the origin 40, 0.
        if (HasAttribute(element, u"ScaleOriginX")) {
            entry->scaleOriginX = ReadSkinInteger(Attribute(element, u"ScaleOriginX").CStr());
            entry->hasScaleOrigin = true;
        }
        if (HasAttribute(element, u"ScaleOriginY")) {
            entry->scaleOriginY = ReadSkinInteger(Attribute(element, u"ScaleOriginY").CStr());
            entry->hasScaleOrigin = true;
        }
        entry->detach = ReadSkinInteger(Attribute(element, u"Detach").CStr()) != 0;
        // A failure inside only cuts that child list short.
        ParseNodeIntoSkinOverride(element, *entry);
        // An entry needs an id and either a full size or children. Width 100 with height 0 and no
        // children is dropped, but with children it stays, since it is the way to reach them.
        const bool keep =
            entry->elementId != 0 && ((entry->width != 0 && entry->height != 0) || !entry->children.empty());
        // Among siblings with the same id the first is kept.
        if (keep) parent.children.emplace(entry->elementId, std::move(entry));
    }
    return true;
}

// Takes ownership in every case, so a refused tree is destroyed on return. Only top-level ids must
// be unique across the panels; nested ids may repeat.
bool UIUserSkin::AddPanelOverride(std::unique_ptr<UISkinOverride> root)
{
    if (root == nullptr) return false;
    // All ids are checked before any is added, so a refused panel leaves the tables unchanged.
    for (const auto& [id, entry] : root->children)
        if (m_elementOverrides.count(id) != 0) return false;
    // The pointers stay valid when the root moves into the vector below, because the entries live
    // on the heap and only the owning pointer moves.
    for (const auto& [id, entry] : root->children)
        m_elementOverrides.emplace(id, entry.get());
    CollectIds(*root, m_overridden);
    m_panels.push_back(std::move(root));
    return true;
}
