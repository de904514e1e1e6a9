// The text handlers of the script run-time's own reflected fields (channel tables, ports,
// parameter mappings): property ids, integer and bool leaves, lists of property ids and of
// enumeration values, and the list fields whose elements have no text form ("Transition",
// "Include", "Bits"). They keep the conventions of ScriptFieldText.h: false for a null node,
// reports on the node concerned, writers only append.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/script/desc/ScriptFieldText.h"

class PFileNode;
class PropertyValue;

using ScriptIdSet = HashTable<HashSetNode<std::uint32_t>>;

// A leaf child holding the id's name; false for a null parent or an id without a name.
bool WritePropertyIdLeaf(const std::uint32_t& id, PFileNode* parent);
// The node's own text as a property name ("Unknown keyword: %s"); false without text.
bool ReadPropertyIdLeaf(std::uint32_t& id, PFileNode* node);
// "Expected leaf." without a leaf, else ReadPropertyIdLeaf on it.
bool ReadPropertyIdFromLeafChild(std::uint32_t& id, PFileNode* node);
// Length = the children named "Transition" / "Include"; each is reported ("Error parsing
// element."), the elements keep their defaults; true.
template <class T> bool ReadTransitionList(Buffer<T>& list, PFileNode* node)
{
    return ReadNoTextElementList(list, node, "Transition");
}
bool ReadIncludeList(Buffer<std::uint32_t>& list, PFileNode* node);
// Length = all children; property values have no text reader, so a first child fails.
bool ReadPropertyValueArray(Buffer<PropertyValue>& list, PFileNode* node);
bool ReadInt32Leaf(std::int32_t& value, PFileNode* node);
bool ReadBoolLeaf(std::uint8_t& value, PFileNode* node);
bool WriteBoolLeaf(std::uint8_t value, PFileNode* node);
// "Expected sub-node." without a child; there is no sub-node reader, so always false.
bool ReadSubNodeField(PFileNode* node);

bool ReadPropertyIdItemArray(Buffer<std::uint32_t>& list, PFileNode* node);
bool ReadPropertyIdArray(Buffer<std::uint32_t>& list, PFileNode* node);
bool ReadStringFromLeafChild(RefString& value, PFileNode* node);

bool WritePropertyIdItemArray(const Buffer<std::uint32_t>& list, PFileNode* node);
bool WritePropertyIdArray(const Buffer<std::uint32_t>& list, PFileNode* node);
// An empty set sorts the node's children and is true; otherwise only the first element is
// written and the answer is false.
bool WritePropertyIdSet(const ScriptIdSet& set, PFileNode* node);
bool WriteEnumLeaf(std::uint32_t enumKey, std::uint32_t value, PFileNode* node);
bool WriteEnumArray(std::uint32_t enumKey, const Buffer<std::uint32_t>& list, PFileNode* node);
// One child per element (false unless each adds exactly one), then the children sorted.
bool WriteEnumSet(std::uint32_t enumKey, const ScriptIdSet& set, PFileNode* node);
bool WriteEnumSetRefused(std::uint32_t enumKey, const ScriptIdSet& set, PFileNode* node);
bool WriteTransitionList(std::uint32_t count, PFileNode* node);
bool WriteIncludeList(std::uint32_t count, PFileNode* node);
bool WriteBits(PFileNode* node);
