#include "core/reflect/ReflectedFieldTransfer.h"

#include "core/pfile/PFileNode.h"
#include "core/reflect/EnumNameSource.h"
#include "core/serialize/Archive.h"

// ---- Per value type ---------------------------------------------------------------------------

bool GetFieldInt32(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer)
{
    return ReflectGetField<std::int32_t>(object, node, field, writer);
}
bool SetFieldInt32(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader)
{
    return ReflectSetField<std::int32_t>(object, node, field, reader);
}
bool TransferFieldInt32(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s)
{
    return ReflectTransferField<std::int32_t>(object, archive, field, s);
}

bool GetFieldInt64(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer)
{
    return ReflectGetField<std::int64_t>(object, node, field, writer);
}
bool SetFieldInt64(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader)
{
    return ReflectSetField<std::int64_t>(object, node, field, reader);
}
bool TransferFieldInt64(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s)
{
    return ReflectTransferField<std::int64_t>(object, archive, field, s);
}

bool GetFieldFloat(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer)
{
    return ReflectGetField<float>(object, node, field, writer);
}
bool SetFieldFloat(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader)
{
    return ReflectSetField<float>(object, node, field, reader);
}
bool TransferFieldFloat(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s)
{
    return ReflectTransferField<float>(object, archive, field, s);
}

bool GetFieldByte(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer)
{
    return ReflectGetField<std::uint8_t>(object, node, field, writer);
}
bool SetFieldByte(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader)
{
    return ReflectSetField<std::uint8_t>(object, node, field, reader);
}
bool TransferFieldByte(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s)
{
    return ReflectTransferField<std::uint8_t>(object, archive, field, s);
}

bool GetFieldValue16(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer)
{
    return ReflectGetField<ReflectValue16>(object, node, field, writer);
}
bool SetFieldValue16(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader)
{
    return ReflectSetField<ReflectValue16>(object, node, field, reader);
}
bool TransferFieldValue16(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s)
{
    return ReflectTransferField<ReflectValue16>(object, archive, field, s);
}

bool GetFieldString(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer)
{
    return ReflectGetField<RefString>(object, node, field, writer);
}
bool SetFieldString(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader)
{
    return ReflectSetField<RefString>(object, node, field, reader);
}
bool TransferFieldString(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s)
{
    return ReflectTransferField<RefString>(object, archive, field, s);
}

// ---- Element serializers ------------------------------------------------------------------------

void SerializeElement32(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    std::uint32_t word = 0;
    std::memcpy(&word, value, 4);
    archive.SerializeUInt32(word);
    if (archive.IsReading()) std::memcpy(value, &word, 4);
}

void SerializeElement64(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    std::uint8_t* p = archive.GetBytes(8);
    if (p == nullptr) return;
    std::uint64_t word = 0;
    if (archive.IsWriting()) {
        std::memcpy(&word, value, 8);
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<std::uint8_t>(word >> (8 * i));
    } else {
        for (int i = 0; i < 8; ++i)
            word |= std::uint64_t{p[i]} << (8 * i);
        std::memcpy(value, &word, 8);
    }
}

void SerializeElementBool(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    std::uint8_t byte = 0;
    std::memcpy(&byte, value, 1);
    bool flag = byte != 0;
    archive.SerializeBool(flag);
    if (archive.IsReading()) {
        byte = flag ? 1 : 0;
        std::memcpy(value, &byte, 1);
    }
}

void SerializeElement128(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    std::uint8_t* p = archive.GetBytes(16);
    if (p == nullptr) return;
    if (archive.IsWriting())
        std::memcpy(p, value, 16);
    else
        std::memcpy(value, p, 16);
}

void SerializeElementString(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    archive.SerializeString(*static_cast<RefString*>(value));
}

void* ReflectMemberAtOffset(void* object, const std::uint8_t* handlerData)
{
    if (object == nullptr || handlerData == nullptr) return nullptr;
    std::uint32_t offset = 0;
    std::memcpy(&offset, handlerData, 4);
    return static_cast<std::uint8_t*>(object) + offset;
}

// ---- Node readers -------------------------------------------------------------------------------

namespace reflect_transfer_detail {

// The leaf's value converted through a value of kind V; false without a leaf or when it
// does not convert.
template <class V> bool ReadLeafAs(PFileNode* node, V& converted)
{
    if (node == nullptr) return false;
    const PFileNode* leaf = node->GetLeafValue();
    return leaf != nullptr && converted.AssignFrom(*leaf->GetValue());
}

} // namespace reflect_transfer_detail

bool ReadInt32Node(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    Int32Value converted;
    if (!reflect_transfer_detail::ReadLeafAs(node, converted)) return false;
    const std::int32_t number = converted.Get();
    std::memcpy(value, &number, 4);
    return true;
}

bool ReadBoolNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    BoolValue converted;
    if (!reflect_transfer_detail::ReadLeafAs(node, converted)) return false;
    const std::uint8_t byte = converted.Get() ? 1 : 0;
    std::memcpy(value, &byte, 1);
    return true;
}

bool ReadFloatNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    FloatValue converted;
    if (!reflect_transfer_detail::ReadLeafAs(node, converted)) return false;
    const float number = converted.Get();
    std::memcpy(value, &number, 4);
    return true;
}

bool ReadStringNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    PFileNode* leaf = node->GetLeafValue();
    return leaf != nullptr && ReadNodeText(*static_cast<RefString*>(value), leaf);
}

// ---- Node writers -------------------------------------------------------------------------------

bool WriteBoolNode(const bool* value, PFileNode* node)
{
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->EmplaceValue<BoolValue>(*value);
    return true;
}

bool WriteInt32Node(const std::int32_t* value, PFileNode* node)
{
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->EmplaceValue<Int32Value>(*value);
    return true;
}

bool WriteBoolNodeField(void*, const void* value, PFileNode* node)
{
    std::uint8_t byte = 0;
    std::memcpy(&byte, value, 1);
    const bool flag = byte != 0;
    return WriteBoolNode(&flag, node);
}

bool WriteInt32NodeField(void*, const void* value, PFileNode* node)
{
    std::int32_t number = 0;
    std::memcpy(&number, value, 4);
    return WriteInt32Node(&number, node);
}

bool WriteFloatNodeField(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    float number = 0.0f;
    std::memcpy(&number, value, sizeof number);
    child->EmplaceValue<FloatValue>(number);
    return true;
}

bool WriteEnumNameNode(PFileNode* node, std::uint32_t enumId, std::uint32_t value)
{
    const EnumNameSource* source = GetEnumNameSource();
    RefString name;
    if (node == nullptr || source == nullptr || !source->LookupName(enumId, value, name)) return false;
    node->SetText(name);
    return true;
}

bool WriteEnumNodeFieldFor(std::uint32_t enumId, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    std::uint32_t number = 0;
    std::memcpy(&number, value, 4);
    if (!WriteEnumNameNode(child, enumId, number)) {
        node->RemoveChild(child); // never leave a child without a value
        return false;
    }
    return true;
}

// ---- Text helpers -------------------------------------------------------------------------------

bool ReadNodeText(RefString& out, PFileNode* node)
{
    if (node == nullptr) return false;
    RefString text;
    if (!node->GetText(text)) return false;
    out = text;
    return true;
}

bool IsDigitString(const RefString& text)
{
    if (text.IsEmpty()) return false;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char c = text[i];
        if ((c < '0' || c > '9') && c != '-') return false;
    }
    return true;
}
