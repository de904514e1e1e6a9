// The text form of described script classes: how each field's value lies below its field
// node in a property-file tree, and the readers and writers that move it.
//
// Shapes (below the field node): a leaf (the field node's only child, itself without
// children) for bools, numbers, texts, enumeration values and property names; one or three
// float children for a Vector3, four for a colour; a first child for a waveform; element
// lists ("item", "Include", "Keyframe", ...) with one keyword-named child per element;
// keyword lists whose children's texts are the elements; fixed triples of "item" bools; maps
// with one child per entry whose text is the key. Keywords compare without regard to case.
//
// Rules every reader keeps: a null node is false with no report; a failed value is left as
// it was (lists and maps keep the length set and the elements read before the failure, and
// new list slots are zero); problems are reported on the node concerned ("Near '%s': %s");
// nothing throws. Writers only append children; an enumeration value without a name leaves
// no child behind. A typed leaf read leaves the converted value in the leaf.
//
// Readers have the ReflectNodeReader shape (object, value, node, handler object, handler
// data) and writers the ReflectNodeWriter shape (object, value, node), so a field stores them
// as its value text reader and writer; the object and handler arguments are not used.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/math/Color.h"
#include "core/pfile/PFileNode.h"
#include "core/string/RefString.h"
#include "engine/shared/emp/map/EnumFieldText.h"

// ---- Leaf values -------------------------------------------------------------------------

// "true"/"1" and "false"/"0" in any case; one byte 0 or 1.
bool ReadBoolLeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// Automatic base (0x, leading 0), the whole text, fitting 32 bits; "-1" is 4294967295.
bool ReadUInt32LeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
bool ReadInt32LeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
bool ReadFloatLeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// Any text, also empty (RefString value).
bool ReadText(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// ReadText, then the text lower-cased (ASCII), for names compared whatever their letter case.
bool ReadLowerCaseText(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// Lower-cases the text's ASCII letters in a private copy of its block; false when a shared
// block cannot be copied (the text is then unchanged).
bool LowerCaseText(RefString& text);

bool WriteBoolLeafText(void*, const void* value, PFileNode* node);
bool WriteUInt32LeafText(void*, const void* value, PFileNode* node);
bool WriteInt32LeafText(void*, const void* value, PFileNode* node);
bool WriteFloatLeafText(void*, const void* value, PFileNode* node);
bool WriteText(void*, const void* value, PFileNode* node);

// A property id from the node's own text; "Unknown keyword: %s" when the table lacks it.
bool ReadPropertyName(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// A child holding the id's name; false (nothing added) when the id has no name.
bool WritePropertyName(void*, const void* value, PFileNode* node);

// The leaf check of enumeration and property-name fields: "Expected leaf." on the field node
// when it has no leaf, else Reader on the leaf.
template <bool (*Reader)(void*, void*, PFileNode*, void*, const std::uint8_t*)>
bool ReadLeafValue(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* handlerData);

// An enumeration value of mapper Key from the node's own text (ReadEnumValueText).
template <std::uint32_t Key> bool ReadEnumValue(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    std::uint32_t number = 0;
    if (!ReadEnumValueText(Key, node, number)) return false;
    *static_cast<std::uint32_t*>(value) = number;
    return true;
}
// A child named after the value; no child and false when the value has no name.
bool WriteEnumValueFor(std::uint32_t key, const void* value, PFileNode* node);
template <std::uint32_t Key> bool WriteEnumValue(void*, const void* value, PFileNode* node)
{
    return WriteEnumValueFor(Key, value, node);
}

// ---- Component values --------------------------------------------------------------------

// Vec3 from one child (copied to all three) or three; "Invalid number of components in
// vector", "Invalid vector" (the components read before a bad one stay); NaN or infinite
// components fail without a report.
bool ReadVector3(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// One child when y and z lie within 0.0002 of x, else three; nothing for NaN or infinity.
bool WriteVector3(void*, const void* value, PFileNode* node);
// Color from exactly four float children within [-0.0002, 1.0002]: "alpha color needs 4
// arguments", "read failed for color", "Not a valid color".
bool ReadColor(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
bool WriteColor(void*, const void* value, PFileNode* node);

// ---- Lists -------------------------------------------------------------------------------

using ElementReader = bool (*)(void*, void*, PFileNode*, void*, const std::uint8_t*);
using ElementWriter = bool (*)(void*, const void*, PFileNode*);

// Element list of 32-bit values: length = the children named keyword; each such child read
// by reader ("Error parsing element." on a failure, which does not stop the walk). True.
bool ReadElementList(Buffer<std::uint32_t>& list, PFileNode* node, const char* keyword, ElementReader reader);
// One keyword child per element with the element written below it; false at the first
// element that fails (the children added stay).
bool WriteElementList(const Buffer<std::uint32_t>& list, PFileNode* node, const char* keyword, ElementWriter writer);
// Keyword list: length = all children, child n read by reader from itself; the first failure
// reports "Error parsing element." and ends the read false.
bool ReadKeywordList(Buffer<std::uint32_t>& list, PFileNode* node, ElementReader reader);
bool WriteKeywordList(const Buffer<std::uint32_t>& list, PFileNode* node, ElementWriter writer);
// Lists whose elements have no text form: reading sets the length to the keyword children
// (new elements default) and reports "Error parsing element." on each; true. Writing an
// empty list is true; else one keyword child is added and the answer is false.
template <class T> bool ReadNoTextElementList(Buffer<T>& list, PFileNode* node, const char* keyword);
bool WriteNoTextElementList(std::uint32_t count, PFileNode* node, const char* keyword);

// Three bools under "item" children: "Unexpected node (too many elements)" on a fourth or
// later one (skipped); "Error processing node." and false on an "item" without a bool leaf.
bool ReadBoolTriple(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
bool WriteBoolTriple(void*, const void* value, PFileNode* node);

// ---- Maps and sub-nodes -------------------------------------------------------------------

using EnumColorMap = HashTable<HashMapNode<std::uint32_t, Color>>;

// A map keyed by enumeration names: each child of the field's node is an entry whose own text
// is the key and whose contents the value reader reads (entry node, value). "Unable to parse
// key." or "Unable to parse data." on the entry, "Unable to add key to map." on the field's
// node for a key met again; false at the first failure, the entries read before it stay.
template <class Map, class ValueReader>
bool ReadEnumKeyedMap(Map& map, PFileNode* node, std::uint32_t enumKey, ValueReader&& readValue);

// Entries keyed by enumeration 188 names: "Unable to parse key." / "Unable to parse data." on
// the entry, "Unable to add key to map." on the field node; not emptied first.
bool ReadEnumColorMap(EnumColorMap& map, PFileNode* node, std::uint32_t enumKey = 188);
// One child per entry named by the key, colour below; children sorted by name at the end.
bool WriteEnumColorMap(const EnumColorMap& map, PFileNode* node, std::uint32_t enumKey = 188);
// Property-to-value maps have no value text form: the first key's child is added and the
// write fails; an empty map succeeds.
template <class Map, class ValueReader>
bool ReadEnumKeyedMap(Map& map, PFileNode* node, std::uint32_t enumKey, ValueReader&& readValue)
{
    using Value = std::remove_cvref_t<decltype(std::declval<typename Map::NodeType&>().value)>;
    if (node == nullptr) return false;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* entry = node->GetChild(i);
        if (entry == nullptr) continue;
        std::uint32_t key = 0;
        if (!ReadEnumValueText(enumKey, entry, key)) {
            entry->ReportError(RefString("Unable to parse key."));
            return false;
        }
        Value value{};
        if (!readValue(entry, value)) {
            entry->ReportError(RefString("Unable to parse data."));
            return false;
        }
        if (!map.Insert(key, std::move(value))) {
            node->ReportError(RefString("Unable to add key to map."));
            return false;
        }
    }
    return true;
}

template <class Map> bool WritePropertyValueMap(const Map& map, PFileNode* node);

// "Expected sub-node." without a child; bit sets have no conversion, so false either way.
bool ReadSubNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// Adds a child "Bits" and fails: a bit set has no text form.
bool WriteBitSet(void*, const void* value, PFileNode* node);
// For values with no text form at all (data ids of some fields, property values): false.
bool ReadNoText(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
bool WriteNoText(void*, const void* value, PFileNode* node);

// ---- Template bodies ----------------------------------------------------------------------

namespace script_text_detail {
PFileNode* LeafOrReport(PFileNode* node);
std::uint32_t CountNamed(PFileNode* node, const char* keyword);
void ReportElementError(PFileNode* node);
bool AddKeyChild(PFileNode* node, const RefString& text);

// Sets the list's length to exactly count; new slots hold the element's default.
template <class T> bool SetListLength(Buffer<T>& list, std::uint32_t count)
{
    const std::uint32_t old = list.Count();
    if (!list.Resize(count, true)) return false;
    for (std::uint32_t i = old; i < count; ++i)
        list[i] = T{};
    if (count < old) list.Compact();
    return true;
}
} // namespace script_text_detail

template <bool (*Reader)(void*, void*, PFileNode*, void*, const std::uint8_t*)>
bool ReadLeafValue(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* handlerData)
{
    PFileNode* leaf = script_text_detail::LeafOrReport(node);
    return leaf != nullptr && Reader(object, value, leaf, handlerObject, handlerData);
}

template <class T> bool ReadNoTextElementList(Buffer<T>& list, PFileNode* node, const char* keyword)
{
    if (node == nullptr) return false;
    if (!script_text_detail::SetListLength(list, script_text_detail::CountNamed(node, keyword))) return false;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child != nullptr && child->IsNamed(keyword)) script_text_detail::ReportElementError(child);
    }
    return true;
}

template <class Map> bool WritePropertyValueMap(const Map& map, PFileNode* node)
{
    if (node == nullptr) return false;
    if (map.IsEmpty()) return true;
    const auto first = map.Begin();
    const std::uint32_t id = first->key;
    WritePropertyName(nullptr, &id, node);
    return false;
}
