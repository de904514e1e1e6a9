// The functions that move a reflected field's value between an object and a carrier: an
// Archive (transfer functions, with an element serializer) or a PFileNode (get functions
// with a node writer, set functions with a node reader).
//
// One rule serves every value type; the value types differ only in the local that holds
// the value and in how it is handed on:
//   32-bit integer (int32), 64-bit integer (int64), float, byte (bool), 16-byte value
//   (passed by address), RefString (passed by a new reference).
// Reading the value out of the object goes by the field's read kind (member accessor,
// direct reader, value-type handler); storing it by the write kind (method accessor,
// value-type handler). Every function answers false, calling nothing, when the field has
// no accessor of the kind it needs or a handler gives a null address. A set function
// leaves the object unchanged when the reader refuses. A transfer reading from an archive
// stores the value the serializer left in the local, which starts value-initialised (0,
// 0.0, false, empty text), so an archive already in error stores zero rather than garbage;
// the archive's error state says whether the read succeeded.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/reflect/ReflectedField.h"
#include "core/serialize/Archive.h"
#include "core/string/RefString.h"

class PFileNode;

// The local of 16-byte values (three or four floats and the like).
struct alignas(16) ReflectValue16 {
    std::uint8_t bytes[16];
};

namespace reflect_detail {

template <class T> inline constexpr bool kIsValue16 = std::is_same_v<T, ReflectValue16>;

// What a member invoker returns: the value, or for a 16-byte value its address.
template <class T> using MemberResult = std::conditional_t<kIsValue16<T>, const void*, T>;
// What a method invoker takes: the value, a 16-byte value by address, a RefString by a new
// reference.
template <class T> using MethodArgument = std::conditional_t<kIsValue16<T>, const void*, T>;

template <class T> using MemberInvoker = MemberResult<T> (*)(void* object, const ReflectedField& field);
template <class T>
using MethodInvoker = bool (*)(void* object, const std::uint8_t* methodPointer, MethodArgument<T> value);

// Where the value was found (set by ReadValue).
struct ValueSource {
    void* address = nullptr;
    void* handlerObject = nullptr;
    const std::uint8_t* handlerData = nullptr;
};

// Reads the value out of the object by the read kind: into local, or (16-byte member
// accessor, value-type handler) straight at its address. False for read kind 0 and for a
// null address.
template <class T> bool ReadValue(void* object, const ReflectedField& field, T& local, ValueSource& source)
{
    switch (field.GetReadKind()) {
    case ReflectedField::kReadMember: {
        const auto invoker = reinterpret_cast<MemberInvoker<T>>(field.GetMemberInvoker());
        if constexpr (kIsValue16<T>) {
            source.address = const_cast<void*>(invoker(object, field));
            return source.address != nullptr;
        } else {
            local = invoker(object, field);
            source.address = &local;
            return true;
        }
    }
    case ReflectedField::kReadDirect:
        field.GetDirectReader()(object, field.GetMemberPointer(), &local);
        source.address = &local;
        return true;
    case ReflectedField::kReadHandler:
        source.address = field.GetValueHandler()(object, field.GetValueData());
        source.handlerObject = object;
        source.handlerData = field.GetValueData();
        return source.address != nullptr;
    default: return false;
    }
}

// Hands the local to the method accessor; its own answer.
template <class T> bool CallMethod(void* object, const ReflectedField& field, T& local)
{
    const auto invoker = reinterpret_cast<MethodInvoker<T>>(field.GetMethodInvoker());
    if constexpr (kIsValue16<T>)
        return invoker(object, field.GetMethodPointer(), &local);
    else
        return invoker(object, field.GetMethodPointer(), local);
}

} // namespace reflect_detail

// The get function of value type T: read the value out of the object, then writer(object,
// value address, node).
template <class T>
bool ReflectGetField(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer)
{
    T local{};
    reflect_detail::ValueSource source;
    if (!reflect_detail::ReadValue(object, field, local, source) || writer == nullptr) return false;
    return writer(object, source.address, node);
}

// The set function of value type T: the reader fills the value, which is stored into the
// object.
template <class T>
bool ReflectSetField(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader)
{
    switch (field.GetWriteKind()) {
    case ReflectedField::kWriteMethod: {
        T local{};
        if (reader == nullptr || !reader(object, &local, node, nullptr, nullptr)) return false;
        const bool stored = reflect_detail::CallMethod(object, field, local);
        return field.GetMethodOption() != 0 ? stored : true;
    }
    case ReflectedField::kWriteHandler: {
        void* address = field.GetValueHandler()(object, field.GetValueData());
        if (address == nullptr || reader == nullptr) return false;
        return reader(object, address, node, object, field.GetValueData());
    }
    default: return false;
    }
}

// The transfer function of value type T: written archives get the object's value, reading
// archives store the serialized value into the object.
template <class T>
bool ReflectTransferField(void* object, Archive& archive, const ReflectedField& field,
                          ReflectElementSerializer serializer)
{
    if (serializer == nullptr) return false;
    if (archive.IsWriting()) {
        T local{};
        reflect_detail::ValueSource source;
        if (!reflect_detail::ReadValue(object, field, local, source)) return false;
        serializer(object, source.address, archive, source.handlerObject, source.handlerData);
        return true;
    }
    switch (field.GetWriteKind()) {
    case ReflectedField::kWriteMethod: {
        T local{};
        serializer(object, &local, archive, nullptr, nullptr);
        const bool stored = reflect_detail::CallMethod(object, field, local);
        return field.GetMethodOption() != 0 ? stored : true;
    }
    case ReflectedField::kWriteHandler: {
        void* address = field.GetValueHandler()(object, field.GetValueData());
        if (address == nullptr) return false;
        serializer(object, address, archive, object, field.GetValueData());
        return true;
    }
    default: return false;
    }
}

// ---- The functions per value type (stored in fields) -----------------------------------------

bool GetFieldInt32(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer);
bool SetFieldInt32(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader);
bool TransferFieldInt32(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s);

bool GetFieldInt64(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer);
bool SetFieldInt64(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader);
bool TransferFieldInt64(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s);

bool GetFieldFloat(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer);
bool SetFieldFloat(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader);
bool TransferFieldFloat(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s);

// Bools travel as one byte (0 or 1).
bool GetFieldByte(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer);
bool SetFieldByte(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader);
bool TransferFieldByte(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s);

bool GetFieldValue16(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer);
bool SetFieldValue16(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader);
bool TransferFieldValue16(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s);

bool GetFieldString(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter writer);
bool SetFieldString(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader reader);
bool TransferFieldString(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer s);

// ---- Element serializers ----------------------------------------------------------------------

// 4 bytes, little-endian (32-bit integers and floats).
void SerializeElement32(void* object, void* value, Archive& archive, void* handlerObject,
                        const std::uint8_t* handlerData);
// 8 bytes, little-endian.
void SerializeElement64(void* object, void* value, Archive& archive, void* handlerObject,
                        const std::uint8_t* handlerData);
// One byte holding a bool (Archive::SerializeBool: a byte other than 0 or 1 is an error).
void SerializeElementBool(void* object, void* value, Archive& archive, void* handlerObject,
                          const std::uint8_t* handlerData);
// 16 raw bytes.
void SerializeElement128(void* object, void* value, Archive& archive, void* handlerObject,
                         const std::uint8_t* handlerData);
// Archive::SerializeString.
void SerializeElementString(void* object, void* value, Archive& archive, void* handlerObject,
                            const std::uint8_t* handlerData);

// ---- Value-type handler -----------------------------------------------------------------------

// The member at the 32-bit byte offset held in the handler data.
void* ReflectMemberAtOffset(void* object, const std::uint8_t* handlerData);

// ---- Node readers ------------------------------------------------------------------------------
// Each takes the node's leaf value (PFileNode::GetLeafValue) and converts it to the field's
// type; false for a null node, a missing leaf or a value that does not convert.

bool ReadInt32Node(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* handlerData);
// Stores one byte, 0 or 1.
bool ReadBoolNode(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* handlerData);
bool ReadFloatNode(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* handlerData);
bool ReadStringNode(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* handlerData);

// ---- Node writers -------------------------------------------------------------------------------

// A new child of node holding a BoolValue / Int32Value; false for a null node or when no
// child can be created.
bool WriteBoolNode(const bool* value, PFileNode* node);
bool WriteInt32Node(const std::int32_t* value, PFileNode* node);
// The forms stored in fields: the value is a byte (bool) / a 32-bit integer.
bool WriteBoolNodeField(void* object, const void* value, PFileNode* node);
bool WriteInt32NodeField(void* object, const void* value, PFileNode* node);
// A new child of node holding a FloatValue of the field's 32-bit float.
bool WriteFloatNodeField(void* object, const void* value, PFileNode* node);

// Sets the node's text to the value's name in the enumeration; false (node unchanged) when
// the value has no name there or no enumeration names are available.
bool WriteEnumNameNode(PFileNode* node, std::uint32_t enumId, std::uint32_t value);
// The enumeration field writer: a child named after the 32-bit value, removed again when the
// value has no name.
bool WriteEnumNodeFieldFor(std::uint32_t enumId, const void* value, PFileNode* node);
template <std::uint32_t EnumId> bool WriteEnumNodeField(void*, const void* value, PFileNode* node)
{
    return WriteEnumNodeFieldFor(EnumId, value, node);
}

// ---- Text helpers -------------------------------------------------------------------------------

// The node's text (a value that is not text becomes its text, see PFileNode::GetText);
// false, out unchanged, for a null node or a value without text.
bool ReadNodeText(RefString& out, PFileNode* node);
// True for a non-empty text of only "0".."9" and "-" (in any position): a value written as
// a number rather than as a name.
bool IsDigitString(const RefString& text);
