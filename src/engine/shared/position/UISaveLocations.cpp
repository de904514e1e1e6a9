/*
 * Keeps rectangles of interface elements in a map of maps, by layout id and then element id, and
 * moves them to and from an archive or an XML tree. Both ways of storing one rectangle end in
 * StoreRect, which creates a layout's map on first use. The archive form holds the rectangles
 * exactly as stored. The XML form names elements through the enum mapper and converts between
 * stored coordinates, which run from -1 to 1 with y upward, and fractions from 0 to 1 with y
 * downward, so export and import have to stay exact inverses of each other.
 */
#include "engine/shared/position/UISaveLocations.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/string/RefString.h"
#include "core/util/WTextRef.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "platform/crt/Numbers.h"

XERCES_CPP_NAMESPACE_USE

namespace uisave_detail {

constexpr std::uint16_t kUtf8 = 65001;
// The fewest bytes of a SavedRect (four floats and the flag) and of an empty map form.
constexpr std::uint32_t kRectBytes = 17;
constexpr std::uint32_t kEmptyMapBytes = 2;

// One routine serves reading and writing, so the order of the fields is the stored format and
// changing it makes existing data unreadable. The error state is asked once, after the last field.
bool SerializeRect(Archive& archive, SavedRect& rect)
{
    SerializeFloat32(archive, rect.left);
    SerializeFloat32(archive, rect.top);
    SerializeFloat32(archive, rect.right);
    SerializeFloat32(archive, rect.bottom);
    archive.SerializeBool(rect.flag);
    return !archive.IsInError();
}

// A DOM string held by a WTextRef for as long as the DOM call needs it.
WTextRef Text(const RefWString& text)
{
    return WTextRef(text);
}

WTextRef FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RefString narrow;
    narrow.FormatV(format, args);
    va_end(args);
    // The text is formatted narrow and then widened, since the DOM calls take wide text. In a call
    // such as setAttribute the returned temporary lives until that call has finished, so its
    // pointer stays valid for it.
    return WTextRef(RefWString::FromNarrow(narrow, kUtf8));
}

bool NameIs(const DOMNode* node, const char16_t* name)
{
    // The node type is tested because children of an element also include text and comments, for
    // instance the line breaks between tags. Attribute casts to DOMElement without a check, so it
    // may only be used on nodes that passed this test.
    return node != nullptr && node->getNodeType() == DOMNode::ELEMENT_NODE &&
           XMLString::equals(node->getNodeName(), name);
}

const XMLCh* Attribute(const DOMNode* node, const char16_t* name)
{
    return static_cast<const DOMElement*>(node)->getAttribute(name);
}

double NumberAttribute(const DOMNode* node, const char16_t* name)
{
    const XMLCh* text = Attribute(node, name);
    // A null text counts as 0. In the import an X and Y of 0 mean the left and top edges, -1 and
    // 1.
    return text != nullptr ? platform::StrToDW(text, nullptr) : 0.0;
}

} // namespace uisave_detail

using namespace uisave_detail;

void UISaveLocations::Clear()
{
    m_layouts.Clear();
}

// A lookup creates nothing: an unknown layout and an unknown element both give false.
bool UISaveLocations::GetRect(std::uint32_t layoutId, std::uint32_t elementId, SavedRect& out) const
{
    const ElementMap* elements = m_layouts.FindValue(layoutId);
    if (elements == nullptr) return false;
    return elements->Get(elementId, out);
}

bool UISaveLocations::StoreRect(std::uint32_t layoutId, std::uint32_t elementId, const SavedRect& rect, bool replace)
{
    // Working on the layout's map in place gives the same chains as the copy-modify-store
    // the store is known for: copies keep bucket count and chain order.
    ElementMap* elements = m_layouts.FindValue(layoutId);
    if (elements == nullptr) {
        if (!m_layouts.Insert(layoutId, ElementMap(kMapBuckets))) return false;
        // Insert was given a temporary map, so the stored one has to be looked up before elements
        // can go into it.
        elements = m_layouts.FindValue(layoutId);
    }
    if (SavedRect* existing = elements->FindValue(elementId)) {
        // This is the one difference between AddRect and SetRect: adding keeps an existing
        // rectangle and reports false, setting overwrites it.
        if (!replace) return false;
        *existing = rect;
        return true;
    }
    return elements->Insert(elementId, rect);
}

bool UISaveLocations::SetRect(std::uint32_t layoutId, std::uint32_t elementId, const SavedRect& rect)
{
    return StoreRect(layoutId, elementId, rect, true);
}

bool UISaveLocations::AddRect(std::uint32_t layoutId, std::uint32_t elementId, const SavedRect& rect)
{
    return StoreRect(layoutId, elementId, rect, false);
}

void UISaveLocations::Serialize(Archive& archive)
{
    // Reading replaces the whole content, so rectangles held before must not mix with the loaded
    // ones.
    if (archive.IsReading()) Clear();
    SerializeHashMapPrimeIndexed(
        archive, m_layouts,
        [](Archive& a, LayoutMap::NodeType& layout) {
            // When reading, the node's value is set to an empty map with the usual bucket count
            // before the inner call fills it.
            if (a.IsReading()) layout.value = ElementMap(kMapBuckets);
            SerializeHashMapPrimeIndexed(
                a, layout.value,
                [](Archive& inner, ElementMap::NodeType& element) {
                    if (inner.IsReading()) element.value = SavedRect();
                    return SerializeRect(inner, element.value);
                },
                kRectBytes);
            return !a.IsInError();
        },
        kEmptyMapBytes);
}

// Appends one Layout node per stored layout to parent, with its Element nodes inside. The flag of
// a rectangle is not written. If the DOM throws, the result is false and the nodes appended up to
// then stay under parent.
bool UISaveLocations::ExportToXml(DOMNode* parent, DOMDocument* document) const
{
    if (parent == nullptr || document == nullptr) return false;
    try {
        const WTextRef layoutTag = Text(RefWString(u"Layout"));
        const WTextRef elementTag = Text(RefWString(u"Element"));
        for (auto layout = m_layouts.Begin(); layout != m_layouts.End(); ++layout) {
            DOMElement* layoutNode = document->createElement(layoutTag.GetText());
            // The 0x prefix matters to the import, which parses with base 0. Id 26 is written as
            // 0x0000001A and read back as 26; without the prefix the leading zeros would make it
            // octal and the parse would stop at the A with 1.
            layoutNode->setAttribute(u"ID", FormatText("0x%08X", layout->key).GetText());
            parent->appendChild(layoutNode);
            for (auto element = layout->value.Begin(); element != layout->value.End(); ++element) {
                DOMElement* elementNode = document->createElement(elementTag.GetText());
                const RefString name = EnumMapper::LookupNameOrEmpty(kElementEnumKey, element->key);
                // An element id without a name in the enum still gets its Element node, but one
                // without attributes.
                if (name.Length() != 0) {
                    const SavedRect& r = element->value;
                    // Maps -1..1 to 0..1 and flips y. Left -0.5, top 0.5, right 0.5 and bottom
                    // -0.5 give X 0.25, Y 0.25, Width 0.5 and Height 0.5.
                    const float x = (r.left + 1.0f) / 2.0f;
                    const float y = (1.0f - r.top) / 2.0f;
                    const float width = (r.right + 1.0f) / 2.0f - x;
                    const float height = (1.0f - r.bottom) / 2.0f - y;
                    elementNode->setAttribute(u"ID", Text(RefWString::FromNarrow(name, kUtf8)).GetText());
                    elementNode->setAttribute(u"X", FormatText("%f", static_cast<double>(x)).GetText());
                    elementNode->setAttribute(u"Y", FormatText("%f", static_cast<double>(y)).GetText());
                    elementNode->setAttribute(u"Width", FormatText("%f", static_cast<double>(width)).GetText());
                    elementNode->setAttribute(u"Height", FormatText("%f", static_cast<double>(height)).GetText());
                }
                layoutNode->appendChild(elementNode);
            }
        }
    } catch (const DOMException&) {
        return false;
    }
    return true;
}

// Merges the rectangles found under the Layout nodes into the store without clearing it first.
// Nodes with other names and entries without a usable id are skipped and do not make the import
// fail; a null list simply has nothing to import.
bool UISaveLocations::ImportFromXml(const DOMNodeList* nodes)
{
    if (nodes == nullptr) return true;
    for (XMLSize_t i = 0; i < nodes->getLength(); ++i) {
        const DOMNode* layoutNode = nodes->item(i);
        if (!NameIs(layoutNode, u"Layout")) continue;
        const XMLCh* idText = Attribute(layoutNode, u"ID");
        const std::uint32_t layoutId = idText != nullptr ? platform::StrToUL32W(idText, nullptr, 0) : 0;
        // Layout id 0 stands for a missing or unreadable ID, so such a layout is skipped with all
        // its elements.
        if (layoutId == 0) continue;
        for (const DOMNode* child = layoutNode->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            if (!NameIs(child, u"Element")) continue;
            const XMLCh* nameText = Attribute(child, u"ID");
            RefString name;
            if (nameText != nullptr) RefString::ConvertFromWide(nameText, name, kUtf8);
            std::uint32_t elementId = 0;
            // The name has to be known to the enum mapper, and a value of 0 is treated like an
            // unknown name.
            if (!EnumMapper::LookupValue(kElementEnumKey, name, elementId) || elementId == 0) continue;
            SavedRect rect;
            // Reverses the export: X 0.25, Y 0.25, Width 0.5 and Height 0.5 give left -0.5, top
            // 0.5, right 0.5 and bottom -0.5. Left and top have to be set first because right and
            // bottom are computed from them.
            rect.left = static_cast<float>(2.0 * NumberAttribute(child, u"X") - 1.0);
            rect.top = static_cast<float>(1.0 - 2.0 * NumberAttribute(child, u"Y"));
            rect.right = static_cast<float>(rect.left + 2.0 * NumberAttribute(child, u"Width"));
            rect.bottom = static_cast<float>(rect.top - 2.0 * NumberAttribute(child, u"Height"));
            // The XML carries no flag, so every imported rectangle gets true, whatever it was
            // before an export.
            rect.flag = true;
            // Setting replaces, so an imported rectangle wins over a stored one, and the last of
            // several entries for the same element wins.
            SetRect(layoutId, elementId, rect);
        }
    }
    return true;
}
