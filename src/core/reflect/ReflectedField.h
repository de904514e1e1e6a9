// ReflectedField: the description of one member of a reflected class: how its value is
// read and written in memory, how it moves through an archive and to and from a property
// file node, its name, flags and id.
//
// In-memory accessors (any subset may be present):
//   - member accessor: a member-function pointer (kept as bytes) and an invoker that calls
//     it and returns the value (a 16-byte value: its address);
//   - direct reader: fills an out value;
//   - method accessor: a member-function pointer and an invoker that stores a value; with a
//     non-zero option the invoker's own bool answer is the answer of a store;
//   - value-type handler: gives the member's address from a few bytes of handler data.
// The invokers are stored type-erased (ReflectGenericFunction); the transfer functions of
// ReflectedFieldTransfer.h call them back with the exact type they were made for, and
// ReflectBinding.h makes matching invokers from ordinary C++ member pointers.
// Carriers: the accessor pair moves the value through an Archive; the named accessors move
// it between the object and a PFileNode. A field belongs to its ReflectedClass, which
// deletes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/string/RefString.h"

class Archive;
class PFileNode;
class ReflectedClass;
class ReflectedField;

using ReflectGenericFunction = void (*)();
// (object, reader data = the member accessor's pointer bytes, out value).
using ReflectDirectReader = void (*)(void* object, const std::uint8_t* readerData, void* out);
// (object, handler data) -> the member's address, or null.
using ReflectValueHandler = void* (*)(void* object, const std::uint8_t* handlerData);
// Reads or writes the value at `value` in the archive's direction. When the value was
// reached through the value-type handler, handlerObject and handlerData are the object and
// the handler's data; otherwise both are null.
using ReflectElementSerializer = void (*)(void* object, void* value, Archive& archive, void* handlerObject,
                                          const std::uint8_t* handlerData);
using ReflectTransferFunction = bool (*)(void* object, Archive& archive, const ReflectedField& field,
                                         ReflectElementSerializer serializer);
// Fills the value from the node (its leaf value); the extra arguments as for serializers.
using ReflectNodeReader = bool (*)(void* object, void* value, PFileNode* node, void* handlerObject,
                                   const std::uint8_t* handlerData);
// Adds the value to the node.
using ReflectNodeWriter = bool (*)(void* object, const void* value, PFileNode* node);
using ReflectSetFunction = bool (*)(void* object, PFileNode* node, const ReflectedField& field,
                                    ReflectNodeReader reader);
using ReflectGetFunction = bool (*)(void* object, PFileNode* node, const ReflectedField& field,
                                    ReflectNodeWriter writer);

class ReflectedField {
public:
    static constexpr std::uint32_t kFlagAccessors = 0x01;             // accessor pair set
    static constexpr std::uint32_t kFlagNamedAccessors = 0x02;        // named accessors set
    static constexpr std::uint32_t kFlagIndexed = 0x10;               // found by id (ReflectedClass::FindMember)
    static constexpr std::uint32_t kFlagSkipInFlaggedArchives = 0x20; // left out of archives with 0x2000
    // The archive flag that leaves kFlagSkipInFlaggedArchives fields out.
    static constexpr std::uint32_t kArchiveSkipFlag = 0x2000;

    // Room for a member-function pointer (16 bytes in this ABI) and for handler data.
    static constexpr std::uint32_t kPointerBytes = 16;
    static constexpr std::uint32_t kValueDataBytes = 8;

    // Read kinds (GetReadKind) and write kinds (GetWriteKind).
    static constexpr int kReadNone = 0, kReadMember = 1, kReadDirect = 2, kReadHandler = 3;
    static constexpr int kWriteNone = 0, kWriteMethod = 1, kWriteHandler = 2;

    explicit ReflectedField(ReflectedClass* owner);
    ReflectedField(const ReflectedField&) = delete;
    ReflectedField& operator=(const ReflectedField&) = delete;

    // Pointer bytes beyond kPointerBytes are not kept.
    void SetMemberPointer(const void* bytes, std::uint32_t length, ReflectGenericFunction invoker);
    void SetMethodPointers(const void* bytes, std::uint32_t length, ReflectGenericFunction invoker,
                           std::uint32_t option);
    void SetDirectReader(ReflectDirectReader reader) { m_directReader = reader; }
    // Handler data beyond kValueDataBytes is not kept.
    void SetDefault(const void* bytes, std::uint32_t length, ReflectValueHandler handler);
    // Also sets kFlagAccessors.
    void SetAccessors(ReflectTransferFunction transfer, ReflectElementSerializer serializer);
    // Sets the name and kFlagNamedAccessors.
    void SetNamedAccessors(const RefString& name, ReflectSetFunction set, ReflectGetFunction get,
                           ReflectNodeReader reader, ReflectNodeWriter writer);

    void SetName(const RefString& name) { m_name = name; }
    void SetFlags(std::uint32_t flags) { m_flags |= flags; }
    void ClearFlags(std::uint32_t flags) { m_flags &= ~flags; }
    // The kind code through which the console shows and sets the member.
    void SetMemberKind(std::uint32_t kind) { m_memberKind = kind; }
    void SetAuxValue(std::uint32_t value) { m_auxValue = value; }
    // The key of the class's id index (with kFlagIndexed).
    void SetId(std::uint32_t id) { m_id = id; }

    // 2 with a direct reader, else 1 with a member invoker, else 3 with a value handler, else 0.
    int GetReadKind() const;
    // 1 with a method invoker, else 2 with a value handler, else 0.
    int GetWriteKind() const;
    // Bit 0 readable, bit 1 writable.
    std::uint32_t GetAccessMask() const;
    // False when the archive has flag 0x2000 and the field kFlagSkipInFlaggedArchives.
    bool IsSerialized(const Archive& archive) const;

    ReflectedClass* GetOwner() const { return m_owner; }
    const RefString& GetName() const { return m_name; }
    std::uint32_t GetFlags() const { return m_flags; }
    std::uint32_t GetMemberKind() const { return m_memberKind; }
    std::uint32_t GetAuxValue() const { return m_auxValue; }
    std::uint32_t GetId() const { return m_id; }

    const std::uint8_t* GetMemberPointer() const { return m_memberPointer; }
    ReflectGenericFunction GetMemberInvoker() const { return m_memberInvoker; }
    const std::uint8_t* GetMethodPointer() const { return m_methodPointer; }
    ReflectGenericFunction GetMethodInvoker() const { return m_methodInvoker; }
    std::uint32_t GetMethodOption() const { return m_methodOption; }
    ReflectDirectReader GetDirectReader() const { return m_directReader; }
    const std::uint8_t* GetValueData() const { return m_valueData; }
    ReflectValueHandler GetValueHandler() const { return m_valueHandler; }
    ReflectTransferFunction GetTransferFunction() const { return m_transfer; }
    ReflectElementSerializer GetElementSerializer() const { return m_elementSerializer; }
    ReflectSetFunction GetSetFunction() const { return m_setFunction; }
    ReflectNodeReader GetNodeReader() const { return m_nodeReader; }
    ReflectGetFunction GetGetFunction() const { return m_getFunction; }
    ReflectNodeWriter GetNodeWriter() const { return m_nodeWriter; }

    // The carriers: the accessor pair through an archive, the named accessors from and to a
    // node. False when the field has no such accessors, else the transfer's answer.
    bool Transfer(void* object, Archive& archive) const;
    bool ReadFromNode(void* object, PFileNode* node) const;
    bool WriteToNode(void* object, PFileNode* node) const;

private:
    alignas(8) std::uint8_t m_memberPointer[kPointerBytes] = {};
    ReflectGenericFunction m_memberInvoker = nullptr;
    alignas(8) std::uint8_t m_methodPointer[kPointerBytes] = {};
    ReflectGenericFunction m_methodInvoker = nullptr;
    std::uint32_t m_methodOption = 0;
    ReflectDirectReader m_directReader = nullptr;
    alignas(8) std::uint8_t m_valueData[kValueDataBytes] = {};
    ReflectValueHandler m_valueHandler = nullptr;
    ReflectTransferFunction m_transfer = nullptr;
    ReflectElementSerializer m_elementSerializer = nullptr;
    ReflectSetFunction m_setFunction = nullptr;
    ReflectNodeReader m_nodeReader = nullptr;
    ReflectGetFunction m_getFunction = nullptr;
    ReflectNodeWriter m_nodeWriter = nullptr;
    ReflectedClass* m_owner;
    std::uint32_t m_flags = 0;
    std::uint32_t m_memberKind = 0;
    RefString m_name{"__UNNAMED__"};
    std::uint32_t m_auxValue = 0;
    std::uint32_t m_id = 0;
};
