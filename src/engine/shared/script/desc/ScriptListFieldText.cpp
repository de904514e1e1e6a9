/*
 * Adapts typed script fields to the shared text handlers, passing each typed value as an untyped
 * pointer and null for the handler arguments that have no use here. Id lists go through shared
 * list helpers that take an element callback; the callbacks in the unnamed namespace cast the
 * untyped element back to a 32-bit id and call the typed leaf functions. Enumeration lists are
 * looped over here, one leaf per value. A writer that answers false may already have appended
 * children, as nothing is rolled back.
 */
#include "engine/shared/script/desc/ScriptListFieldText.h"

#include "core/pfile/PFileNode.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

bool ReadPropertyIdElement(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadPropertyIdLeaf(*static_cast<std::uint32_t*>(value), node);
}

// Used for "item" lists, where the id is the text of a leaf below the element; keyword lists use
// ReadPropertyIdElement instead, because there the node's own text is the id.
bool ReadPropertyIdLeafChildElement(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadPropertyIdFromLeafChild(*static_cast<std::uint32_t*>(value), node);
}

bool WritePropertyIdElement(void*, const void* value, PFileNode* node)
{
    return WritePropertyIdLeaf(*static_cast<const std::uint32_t*>(value), node);
}

} // namespace

bool WritePropertyIdLeaf(const std::uint32_t& id, PFileNode* parent)
{
    return WritePropertyName(nullptr, &id, parent);
}

bool ReadPropertyIdLeaf(std::uint32_t& id, PFileNode* node)
{
    return ReadPropertyName(nullptr, &id, node, nullptr, nullptr);
}

bool ReadPropertyIdFromLeafChild(std::uint32_t& id, PFileNode* node)
{
    return ReadLeafValue<&ReadPropertyName>(nullptr, &id, node, nullptr, nullptr);
}

bool ReadIncludeList(Buffer<std::uint32_t>& list, PFileNode* node)
{
    return ReadNoTextElementList(list, node, "Include");
}

bool ReadPropertyValueArray(Buffer<PropertyValue>& list, PFileNode* node)
{
    if (node == nullptr) return false;
    const std::uint32_t count = node->GetChildCount();
    // The resize comes before the error, so a node with three children answers false but leaves
    // the list at length 3.
    if (!list.Resize(count, true)) return false;
    // A node without children is a valid empty array, and leaving here also keeps GetChild(0)
    // below from being asked for a child that does not exist.
    if (count == 0) return true;
    node->GetChild(0)->ReportError(RefString("Error parsing element."));
    return false;
}

bool ReadInt32Leaf(std::int32_t& value, PFileNode* node)
{
    return ReadInt32LeafText(nullptr, &value, node, nullptr, nullptr);
}

bool ReadBoolLeaf(std::uint8_t& value, PFileNode* node)
{
    return ReadBoolLeafText(nullptr, &value, node, nullptr, nullptr);
}

bool WriteBoolLeaf(std::uint8_t value, PFileNode* node)
{
    return WriteBoolLeafText(nullptr, &value, node);
}

bool ReadSubNodeField(PFileNode* node)
{
    return ReadSubNode(nullptr, nullptr, node, nullptr, nullptr);
}

bool ReadPropertyIdItemArray(Buffer<std::uint32_t>& list, PFileNode* node)
{
    return ReadElementList(list, node, "item", &ReadPropertyIdLeafChildElement);
}

bool ReadPropertyIdArray(Buffer<std::uint32_t>& list, PFileNode* node)
{
    return ReadKeywordList(list, node, &ReadPropertyIdElement);
}

bool ReadStringFromLeafChild(RefString& value, PFileNode* node)
{
    return ReadText(nullptr, &value, node, nullptr, nullptr);
}

bool WritePropertyIdItemArray(const Buffer<std::uint32_t>& list, PFileNode* node)
{
    return WriteElementList(list, node, "item", &WritePropertyIdElement);
}

bool WritePropertyIdArray(const Buffer<std::uint32_t>& list, PFileNode* node)
{
    return WriteKeywordList(list, node, &WritePropertyIdElement);
}

bool WritePropertyIdSet(const ScriptIdSet& set, PFileNode* node)
{
    if (node == nullptr) return false;
    if (set.IsEmpty()) {
        node->SortChildren();
        return true;
    }
    // The leaf's own result is dropped because the answer is false either way; for a set of two
    // ids, the one that Begin() yields is the one written.
    WritePropertyIdLeaf(set.Begin()->key, node);
    return false;
}

bool WriteEnumLeaf(std::uint32_t enumKey, std::uint32_t value, PFileNode* node)
{
    return WriteEnumValueFor(enumKey, &value, node);
}

bool WriteEnumArray(std::uint32_t enumKey, const Buffer<std::uint32_t>& list, PFileNode* node)
{
    if (node == nullptr) return false;
    // Values are written in list order and duplicates are kept. The first failure ends the loop,
    // with the leaves before it still in the node.
    for (const std::uint32_t value : list) {
        if (!WriteEnumLeaf(enumKey, value, node)) return false;
    }
    return true;
}

bool WriteEnumSet(std::uint32_t enumKey, const ScriptIdSet& set, PFileNode* node)
{
    if (node == nullptr) return false;
    for (auto it = set.Begin(); !it.IsEnd(); it.Next()) {
        // Counted anew for each element: with 2 children before the write there must be exactly 3
        // after it, so a write that claims success without adding a child also fails the set.
        const std::uint32_t before = node->GetChildCount();
        if (!WriteEnumLeaf(enumKey, it->key, node) || node->GetChildCount() != before + 1) return false;
    }
    // A hash table yields its keys in no meaningful order, so the children are sorted to make the
    // text independent of it. This is reached only when every element was written.
    node->SortChildren();
    return true;
}

bool WriteEnumSetRefused(std::uint32_t enumKey, const ScriptIdSet& set, PFileNode* node)
{
    if (node == nullptr) return false;
    if (set.IsEmpty()) {
        node->SortChildren();
        return true;
    }
    WriteEnumLeaf(enumKey, set.Begin()->key, node);
    return false;
}

// Only the count is needed, since the elements have no text form of their own.
bool WriteTransitionList(std::uint32_t count, PFileNode* node)
{
    return WriteNoTextElementList(count, node, "Transition");
}

bool WriteIncludeList(std::uint32_t count, PFileNode* node)
{
    return WriteNoTextElementList(count, node, "Include");
}

bool WriteBits(PFileNode* node)
{
    return WriteBitSet(nullptr, nullptr, node);
}
