/*
 * Converts field values to and from children of a property-file node. Leaf readers go through
 * ConvertNode, which parses the leaf's value into a typed one, and number writers go through
 * WriteTyped, which appends one typed child. The vector, colour, list, triple and map routines are
 * built from these and from the reader or writer passed to them, so the order in which children
 * are appended is the order the readers expect. No state is kept between calls; results live in
 * the caller's value and in the node tree.
 */
#include "engine/shared/script/desc/ScriptFieldText.h"

#include <cmath>
#include <cstring>

#include "core/math/Vec3.h"
#include "core/pfile/PFileValue.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/MasterProperty.h"

namespace script_text_detail {

// ReadLeafValue passes the leaf found here on to its reader, so a later report from that reader
// lands on the leaf, while a missing leaf is reported on the field node.
PFileNode* LeafOrReport(PFileNode* node)
{
    if (node == nullptr) return nullptr;
    PFileNode* leaf = node->GetLeafValue();
    if (leaf == nullptr) node->ReportError(RefString("Expected leaf."));
    return leaf;
}

// Uses the same null and name test as the walks in ReadElementList and ReadNoTextElementList, so
// the length set from this count matches the children they visit. Change the test in all of them
// together.
std::uint32_t CountNamed(PFileNode* node, const char* keyword)
{
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child != nullptr && child->IsNamed(keyword)) ++count;
    }
    return count;
}

void ReportElementError(PFileNode* node)
{
    node->ReportError(RefString("Error parsing element."));
}

bool AddKeyChild(PFileNode* node, const RefString& text)
{
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->SetText(text);
    return true;
}

// Converts node's value through a V; on success the node keeps the converted value.
template <class V, class T> bool ConvertNode(PFileNode* node, T& out)
{
    // Parsing goes into a temporary, so out keeps its value when the text does not convert. The
    // null test here also covers callers that pass on the result of GetLeafValue or GetChild
    // unchecked.
    V converted;
    if (node == nullptr || !converted.AssignFrom(*node->GetValue())) return false;
    out = converted.Get();
    node->EmplaceValue<V>(out);
    return true;
}

template <class V, class T> bool WriteTyped(PFileNode* node, T value)
{
    // Appends rather than replaces: calls repeated on one node give siblings in call order, which
    // WriteVector3 and WriteColor use for their components.
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->EmplaceValue<V>(value);
    return true;
}

} // namespace script_text_detail

using namespace script_text_detail;

// ---- Leaf values -------------------------------------------------------------------------

bool ReadBoolLeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    // A local bool takes the result, so the member byte changes only on success and becomes
    // exactly 0 or 1.
    bool flag = false;
    if (node == nullptr || !ConvertNode<BoolValue>(node->GetLeafValue(), flag)) return false;
    *static_cast<std::uint8_t*>(value) = flag ? 1 : 0;
    return true;
}

bool ReadUInt32LeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    std::uint32_t number = 0;
    if (node == nullptr || !ConvertNode<UInt32Value>(node->GetLeafValue(), number)) return false;
    // value is an untyped address; copying four bytes assumes neither the member's declared type
    // nor its alignment.
    std::memcpy(value, &number, 4);
    return true;
}

bool ReadInt32LeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    std::int32_t number = 0;
    if (node == nullptr || !ConvertNode<Int32Value>(node->GetLeafValue(), number)) return false;
    std::memcpy(value, &number, 4);
    return true;
}

bool ReadFloatLeafText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    float number = 0.0f;
    if (node == nullptr || !ConvertNode<FloatValue>(node->GetLeafValue(), number)) return false;
    std::memcpy(value, &number, 4);
    return true;
}

bool ReadText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    PFileNode* leaf = node->GetLeafValue();
    return leaf != nullptr && ReadNodeText(*static_cast<RefString*>(value), leaf);
}

bool LowerCaseText(RefString& text)
{
    const std::uint32_t length = text.Length();
    // Nothing to change in an empty text, so it succeeds without asking for a private block.
    if (length == 0) return true;
    // Must come before GetBuffer: the letters are changed in place, and other strings sharing the
    // block would change with them.
    if (!text.MakeUnique()) return false;
    char* characters = text.GetBuffer();
    for (std::uint32_t i = 0; i < length; ++i)
        if (characters[i] >= 'A' && characters[i] <= 'Z') characters[i] = static_cast<char>(characters[i] - 'A' + 'a');
    // The hash word was taken of the old letters.
    text.SetLengthWord(length + 1);
    return true;
}

bool ReadLowerCaseText(void* object, void* value, PFileNode* node, void* handler, const std::uint8_t* data)
{
    // The && keeps the order: a failed read returns before LowerCaseText, so the letters of the
    // value already there are not touched.
    return ReadText(object, value, node, handler, data) && LowerCaseText(*static_cast<RefString*>(value));
}

bool WriteBoolLeafText(void*, const void* value, PFileNode* node)
{
    // Any byte other than 0 is written as true.
    return WriteTyped<BoolValue>(node, *static_cast<const std::uint8_t*>(value) != 0);
}

bool WriteUInt32LeafText(void*, const void* value, PFileNode* node)
{
    std::uint32_t number = 0;
    std::memcpy(&number, value, 4);
    return WriteTyped<UInt32Value>(node, number);
}

bool WriteInt32LeafText(void*, const void* value, PFileNode* node)
{
    std::int32_t number = 0;
    std::memcpy(&number, value, 4);
    // The signed type decides what is written: four bytes of 0xFF become -1 here and 4294967295 in
    // WriteUInt32LeafText.
    return WriteTyped<Int32Value>(node, number);
}

bool WriteFloatLeafText(void*, const void* value, PFileNode* node)
{
    float number = 0.0f;
    std::memcpy(&number, value, 4);
    return WriteTyped<FloatValue>(node, number);
}

bool WriteText(void*, const void* value, PFileNode* node)
{
    return node != nullptr && AddKeyChild(node, *static_cast<const RefString*>(value));
}

bool ReadPropertyName(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    RefString text;
    // Reads the text of the node it is given, not of a child. A field node therefore has to go
    // through ReadLeafValue first, while ReadKeywordList can hand over its children directly.
    if (!node->GetText(text)) return false;
    PropertyID id = 0;
    if (!MasterProperty::GetPropertyID(text, id)) {
        node->ReportError(RefString::FromFormat("Unknown keyword: %s", text.CStr()));
        return false;
    }
    // Reached only with a known id, so an unknown keyword leaves the member unchanged.
    std::memcpy(value, &id, 4);
    return true;
}

bool WritePropertyName(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    PropertyID id = 0;
    std::memcpy(&id, value, 4);
    RefString name;
    // The name is settled before any child is created, so a failure here has nothing to take back.
    if (!MasterProperty::GetPropertyName(id, name) || name.IsEmpty()) return false;
    return AddKeyChild(node, name);
}

bool WriteEnumValueFor(std::uint32_t key, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    std::uint32_t number = 0;
    std::memcpy(&number, value, 4);
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    RefString name;
    // The child already exists at this point, so a failed lookup has to remove it again.
    // WriteEnumColorMap counts the children afterwards and relies on exactly one being added on
    // success.
    if (!EnumMapper::LookupName(key, number, name)) {
        node->RemoveChild(child); // values are never written as numbers
        return false;
    }
    child->SetText(name);
    return true;
}

// ---- Component values --------------------------------------------------------------------

bool ReadVector3(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    Vec3& v = *static_cast<Vec3*>(value);
    const std::uint32_t count = node->GetChildCount();
    // Zero or two children are refused before v is touched.
    if (count != 1 && count != 3) {
        node->ReportError(RefString("Invalid number of components in vector"));
        return false;
    }
    // Each component lands as soon as it is read: a later bad component keeps the ones before
    // it, as the colour reader does.
    float* parts[3] = {&v.x, &v.y, &v.z};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ConvertNode<FloatValue>(node->GetChild(i), *parts[i])) {
            node->ReportError(RefString("Invalid vector"));
            return false;
        }
    }
    // With one child the loop filled only x: a single "2" gives x = 2 and then (2, 2, 2).
    if (count == 1) v.y = v.z = v.x;
    // Tested after the components are stored, so a non-finite one makes the read fail with v
    // already changed.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool WriteVector3(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    const Vec3& v = *static_cast<const Vec3*>(value);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    constexpr float kSame = 0.0002f;
    // y and z are compared with x, not with each other. (1, 1.0001, 0.9999) is written as the
    // single child 1 and reads back as (1, 1, 1); (1, 1, 1.001) is written as three children.
    if (std::fabs(v.x - v.y) <= kSame && std::fabs(v.x - v.z) <= kSame) return WriteTyped<FloatValue>(node, v.x);
    return WriteTyped<FloatValue>(node, v.x) && WriteTyped<FloatValue>(node, v.y) && WriteTyped<FloatValue>(node, v.z);
}

bool ReadColor(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    if (node->GetChildCount() != 4) {
        node->ReportError(RefString("alpha color needs 4 arguments"));
        return false;
    }
    Color& c = *static_cast<Color*>(value);
    // Children are taken in the order r, g, b, a, the order WriteColor appends them in; alpha
    // comes last.
    float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (!ConvertNode<FloatValue>(node->GetChild(i), *parts[i])) {
            node->ReportError(RefString("read failed for color"));
            return false;
        }
    }
    for (const float* part : parts) {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too. The tolerance only accepts: 1.0001 passes and is stored as it is, not
        // clamped to 1.
        if (!(*part >= -0.0002f && *part <= 1.0002f)) {
            node->ReportError(RefString("Not a valid color"));
            return false;
        }
    }
    return true;
}

bool WriteColor(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    const Color& c = *static_cast<const Color*>(value);
    return WriteTyped<FloatValue>(node, c.r) && WriteTyped<FloatValue>(node, c.g) &&
           WriteTyped<FloatValue>(node, c.b) && WriteTyped<FloatValue>(node, c.a);
}

// ---- Lists -------------------------------------------------------------------------------

bool ReadElementList(Buffer<std::uint32_t>& list, PFileNode* node, const char* keyword, ElementReader reader)
{
    // The length is set before any element is read, so the reader can write straight into the
    // list's slots.
    if (node == nullptr || !SetListLength(list, CountNamed(node, keyword))) return false;
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < node->GetChildCount() && index < list.Count(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child == nullptr || !child->IsNamed(keyword)) continue;
        if (!reader(nullptr, &list[index], child, nullptr, nullptr)) ReportElementError(child);
        // Advances after a failed element as well, so later elements keep their places: with three
        // children and a bad second one, slots 0 and 2 are still filled from the first and third.
        ++index;
    }
    return true;
}

bool WriteElementList(const Buffer<std::uint32_t>& list, PFileNode* node, const char* keyword, ElementWriter writer)
{
    if (node == nullptr) return false;
    for (const std::uint32_t& element : list) {
        PFileNode* child = node->CreateChild();
        if (child == nullptr) return false;
        child->SetText(RefString(keyword));
        // The writer gets the new child, so the element lies one level below its keyword.
        // WriteKeywordList passes the parent instead, and the child the writer adds is itself the
        // element.
        if (!writer(nullptr, &element, child)) return false;
    }
    return true;
}

bool ReadKeywordList(Buffer<std::uint32_t>& list, PFileNode* node, ElementReader reader)
{
    // All children count, whatever their names, so index i means the same in the list and in the
    // node.
    if (node == nullptr || !SetListLength(list, node->GetChildCount())) return false;
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (!reader(nullptr, &list[i], child, nullptr, nullptr)) {
            // A null child still goes to the reader; only the report is skipped, as there is no
            // node to put it on.
            if (child != nullptr) ReportElementError(child);
            return false;
        }
    }
    return true;
}

bool WriteKeywordList(const Buffer<std::uint32_t>& list, PFileNode* node, ElementWriter writer)
{
    if (node == nullptr) return false;
    for (const std::uint32_t& element : list) {
        if (!writer(nullptr, &element, node)) return false;
    }
    return true;
}

bool WriteNoTextElementList(std::uint32_t count, PFileNode* node, const char* keyword)
{
    if (node == nullptr) return false;
    if (count == 0) return true;
    // A single keyword child stands for the whole list, whatever its count, and the result is
    // false even though the child was added.
    AddKeyChild(node, RefString(keyword));
    return false;
}

bool ReadBoolTriple(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    auto* flags = static_cast<std::uint8_t*>(value);
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child == nullptr || !child->IsNamed("item")) continue;
        // index counts "item" children only, and this test keeps the write below inside the three
        // bytes. Extra items are reported but do not make the read fail. With fewer than three,
        // the remaining flags keep their values and the result is still true.
        if (index >= 3) {
            child->ReportError(RefString("Unexpected node (too many elements)"));
            ++index;
            continue;
        }
        if (!ReadBoolLeafText(nullptr, &flags[index], child, nullptr, nullptr)) {
            child->ReportError(RefString("Error processing node."));
            return false;
        }
        ++index;
    }
    return true;
}

bool WriteBoolTriple(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    const auto* flags = static_cast<const std::uint8_t*>(value);
    for (std::uint32_t i = 0; i < 3; ++i) {
        PFileNode* item = node->CreateChild();
        if (item == nullptr) return false;
        item->SetText(RefString("item"));
        // The bool goes below the "item" child, where ReadBoolTriple looks for it as that child's
        // leaf.
        if (!WriteBoolLeafText(nullptr, &flags[i], item)) return false;
    }
    return true;
}

// ---- Maps and sub-nodes -------------------------------------------------------------------

bool ReadEnumColorMap(EnumColorMap& map, PFileNode* node, std::uint32_t enumKey)
{
    // The lambda fits ReadColor to the two-argument reader that ReadEnumKeyedMap calls. The
    // entry's own text is the key and its four children are the channels.
    return ReadEnumKeyedMap(map, node, enumKey, [](PFileNode* entry, Color& color) {
        return ReadColor(nullptr, &color, entry, nullptr, nullptr);
    });
}

bool WriteEnumColorMap(const EnumColorMap& map, PFileNode* node, std::uint32_t enumKey)
{
    if (node == nullptr) return false;
    for (auto it = map.Begin(); !it.IsEnd(); it.Next()) {
        // The count before the append is the index of the child about to be added: with two
        // children present, the key becomes child 2 and GetChild(2) receives the colour.
        const std::uint32_t before = node->GetChildCount();
        if (!WriteEnumValueFor(enumKey, &it->key, node) || node->GetChildCount() != before + 1) return false;
        if (!WriteColor(nullptr, &it->value, node->GetChild(before))) return false;
    }
    // Sorting at the end makes the output independent of the order in which the map is walked. An
    // entry that fails returns earlier and leaves the children unsorted.
    node->SortChildren();
    return true;
}

bool ReadSubNode(void*, void*, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    if (node->GetChild(0) == nullptr) node->ReportError(RefString("Expected sub-node."));
    // Both paths end here; the report is the only thing that tells a missing child from a present
    // one.
    return false;
}

bool WriteBitSet(void*, const void*, PFileNode* node)
{
    // The child is added although the write fails, so a caller that goes on after false finds
    // "Bits" in the tree.
    if (node != nullptr) AddKeyChild(node, RefString("Bits"));
    return false;
}

bool ReadNoText(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    // Touches neither the value nor the node and reports nothing, so a null node is fine here.
    return false;
}

bool WriteNoText(void*, const void*, PFileNode*)
{
    // Unlike WriteBitSet, this leaves no child behind.
    return false;
}
