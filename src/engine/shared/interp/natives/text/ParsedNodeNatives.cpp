// Class 70 walks a parsed text-data tree (the parent, a child by index, leaf texts into script
// strings); class 71 parses a script's text into a tree. A node handed out shares the node
// (one more reference), so the tree stays alive while a script holds any part of it.
#include "core/pfile/PFileNode.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"

namespace parsed_node_natives {

using interp_natives::Checked;
using interp_natives::kPFileNodeType;
using interp_natives::kStringType;
using interp_natives::NativeRow;

constexpr std::uint32_t kParserType = 71;

PFileNode* Self(InterpCallContext* c)
{
    return ResolveArgumentHandleAs<PFileNode>(c, 1, kPFileNodeType);
}

// A new object of type 70 sharing node; -1 for none.
NativeStatus ReturnSharedNode(InterpCallContext* c, PFileNode* node)
{
    if (node == nullptr) return ReturnHandle(c, kNullScriptHandle);
    node->AddRef();
    ScriptObject* object = InterpWrapObject(kPFileNodeType, node);
    if (object == nullptr) {
        node->Release();
        return NativeStatus::Error;
    }
    return ReturnHandle(c, ReferenceTable::Instance().Add(object));
}

NativeStatus Parent(InterpCallContext* c)
{
    PFileNode* node = Self(c);
    return node == nullptr ? NativeStatus::Error : ReturnSharedNode(c, node->GetParent());
}

// An index beyond the children (or negative) gives -1.
NativeStatus ChildAt(InterpCallContext* c)
{
    PFileNode* node = Self(c);
    if (node == nullptr) return NativeStatus::Error;
    const std::uint32_t index = InterpArgWord(c, 2);
    return ReturnSharedNode(c, index < node->GetChildCount() ? node->GetChild(index) : nullptr);
}

// The string object held by the variable a reference argument (slots slot, slot + 1) names.
InterpString* OutString(InterpCallContext* c, std::uint32_t slot)
{
    const InterpValue* variable = ResolveArgumentReference(c, slot);
    if (variable == nullptr) return nullptr;
    const ScriptObject* object = ReferenceTable::Instance().Lookup(variable->AsInt());
    if (object == nullptr || object->typeId != kStringType) return nullptr;
    return static_cast<InterpString*>(object->payload);
}

// The leaf text of source into the string; false (string kept) when there is none.
NativeStatus ReadLeafInto(InterpCallContext* c, const PFileNode* source, InterpString& out)
{
    RefString text;
    if (source == nullptr || !source->GetLeafText(text)) return ReturnBool(c, false);
    out.text = RefWString::FromAnsi(text.CStr());
    return ReturnBool(c, true);
}

NativeStatus LeafText(InterpCallContext* c)
{
    PFileNode* node = Self(c);
    InterpString* out = OutString(c, 2);
    return node == nullptr || out == nullptr ? NativeStatus::Error : ReadLeafInto(c, node, *out);
}

NativeStatus OnlyChildText(InterpCallContext* c)
{
    PFileNode* node = Self(c);
    InterpString* out = OutString(c, 2);
    if (node == nullptr || out == nullptr) return NativeStatus::Error;
    return ReadLeafInto(c, node->GetChildCount() == 1 ? node->GetChild(0) : nullptr, *out);
}

NativeStatus ChildText(InterpCallContext* c)
{
    PFileNode* node = Self(c);
    InterpString* out = OutString(c, 3);
    if (node == nullptr || out == nullptr) return NativeStatus::Error;
    const std::uint32_t index = InterpArgWord(c, 2);
    return ReadLeafInto(c, index < node->GetChildCount() ? node->GetChild(index) : nullptr, *out);
}

// Parses the text held by the reference argument into the given root node.
NativeStatus ParseText(InterpCallContext* c)
{
    TextDataParserValue* parser = ResolveArgumentHandleAs<TextDataParserValue>(c, 1, kParserType);
    const InterpString* text = OutString(c, 2);
    PFileNode* root = ResolveArgumentHandleAs<PFileNode>(c, 4, kPFileNodeType);
    if (parser == nullptr || text == nullptr || root == nullptr) return NativeStatus::Error;
    const bool ok = parser->GetParser().GetReader().ParseString(root, RefString::FromWideAnsi(text->text.CStr()),
                                                                RefString("script text"), RefString());
    return ReturnBool(c, ok);
}

// The text held by the reference argument parsed as a wide string by the front end into the
// optional node; without one it is parsed into a scratch tree, so the answer says whether the
// text is well-formed.
NativeStatus ParseWideText(InterpCallContext* c)
{
    TextDataParserValue* parser = ResolveArgumentHandleAs<TextDataParserValue>(c, 1, kParserType);
    const InterpString* text = OutString(c, 3);
    if (parser == nullptr || text == nullptr) return NativeStatus::Error;
    PFileNode* root = nullptr;
    if (InterpArgHandle(c, 2) != kNullScriptHandle) {
        root = ResolveArgumentHandleAs<PFileNode>(c, 2, kPFileNodeType);
        if (root == nullptr) return NativeStatus::Error;
    }
    PFileNode* scratch = root == nullptr ? PFileNode::Create() : nullptr;
    if (root == nullptr && scratch == nullptr) return NativeStatus::Error;
    const bool ok = parser->GetParser().ParseWideString(root != nullptr ? root : scratch, text->text);
    if (scratch != nullptr) scratch->Release();
    return ReturnBool(c, ok);
}

const NativeRow kNodeRows[] = {
    {0x00460001, &Checked<1, &Parent>},
    {0x00460003, &Checked<2, &ChildAt>},
    {0x00460011, &Checked<3, &LeafText>},
    {0x00460016, &Checked<3, &OnlyChildText>},
    {0x00460017, &Checked<4, &ChildText>},
    {0x00470001, &Checked<4, &ParseText>},
    {0x00470002, &Checked<4, &ParseWideText>},
};

} // namespace parsed_node_natives

namespace interp_natives {

std::vector<NativeRow> ParsedNodeNativeRows()
{
    return {std::begin(parsed_node_natives::kNodeRows), std::end(parsed_node_natives::kNodeRows)};
}

} // namespace interp_natives
