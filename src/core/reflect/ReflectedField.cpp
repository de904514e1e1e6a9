/*
 * Stores a field's type-erased accessors and chooses between them when asked how the member can be
 * read or written. The setters copy raw pointer bytes into fixed buffers beside the invoker that
 * knows their real type, so bytes and invoker must come from the same binding. The carriers at the
 * end check a flag and a function pointer, then hand over the field itself, from which the called
 * function can fetch those accessors.
 */
#include "core/reflect/ReflectedField.h"

#include <algorithm>
#include <cstring>

#include "core/serialize/Archive.h"

ReflectedField::ReflectedField(ReflectedClass* owner) : m_owner(owner) {}

void ReflectedField::SetMemberPointer(const void* bytes, std::uint32_t length, ReflectGenericFunction invoker)
{
    // Clearing first leaves no bytes of an earlier, longer pointer behind; an 8-byte pointer is
    // followed by eight zeros, and null bytes leave the buffer all zero.
    std::memset(m_memberPointer, 0, sizeof(m_memberPointer));
    if (bytes != nullptr) std::memcpy(m_memberPointer, bytes, std::min(length, kPointerBytes));
    m_memberInvoker = invoker;
}

void ReflectedField::SetMethodPointers(const void* bytes, std::uint32_t length, ReflectGenericFunction invoker,
                                       std::uint32_t option)
{
    std::memset(m_methodPointer, 0, sizeof(m_methodPointer));
    if (bytes != nullptr) std::memcpy(m_methodPointer, bytes, std::min(length, kPointerBytes));
    m_methodInvoker = invoker;
    // The option is replaced with the pointer on every call, so rebinding cannot inherit the old
    // one.
    m_methodOption = option;
}

void ReflectedField::SetDefault(const void* bytes, std::uint32_t length, ReflectValueHandler handler)
{
    std::memset(m_valueData, 0, sizeof(m_valueData));
    // At most eight bytes are copied, enough for a handler that needs a member offset.
    if (bytes != nullptr) std::memcpy(m_valueData, bytes, std::min(length, kValueDataBytes));
    m_valueHandler = handler;
}

void ReflectedField::SetAccessors(ReflectTransferFunction transfer, ReflectElementSerializer serializer)
{
    m_transfer = transfer;
    m_elementSerializer = serializer;
    // The flag is set even for a null transfer function, which is why Transfer tests both.
    m_flags |= kFlagAccessors;
}

void ReflectedField::SetNamedAccessors(const RefString& name, ReflectSetFunction set, ReflectGetFunction get,
                                       ReflectNodeReader reader, ReflectNodeWriter writer)
{
    m_name = name;
    m_setFunction = set;
    m_nodeReader = reader;
    m_getFunction = get;
    m_nodeWriter = writer;
    m_flags |= kFlagNamedAccessors;
}

int ReflectedField::GetReadKind() const
{
    // The order matters when several accessors are present: the direct reader wins over the member
    // invoker, and the handler serves only when neither exists.
    if (m_directReader != nullptr) return kReadDirect;
    if (m_memberInvoker != nullptr) return kReadMember;
    if (m_valueHandler != nullptr) return kReadHandler;
    return kReadNone;
}

int ReflectedField::GetWriteKind() const
{
    if (m_methodInvoker != nullptr) return kWriteMethod;
    if (m_valueHandler != nullptr) return kWriteHandler;
    return kWriteNone;
}

std::uint32_t ReflectedField::GetAccessMask() const
{
    std::uint32_t mask = 0;
    // The handler yields an address usable both ways, so it alone gives mask 3, while a member
    // invoker alone gives 1 and a method invoker alone gives 2.
    if (m_directReader != nullptr || m_memberInvoker != nullptr || m_valueHandler != nullptr) mask |= 1;
    if (m_methodInvoker != nullptr || m_valueHandler != nullptr) mask |= 2;
    return mask;
}

bool ReflectedField::IsSerialized(const Archive& archive) const
{
    // A field is left out only when both bits are set; either one alone changes nothing.
    return (archive.GetFlags() & kArchiveSkipFlag) == 0 || (m_flags & kFlagSkipInFlaggedArchives) == 0;
}

bool ReflectedField::Transfer(void* object, Archive& archive) const
{
    // ClearFlags can switch the carrier off while its function pointer stays stored, so the
    // pointer alone does not decide.
    if ((m_flags & kFlagAccessors) == 0 || m_transfer == nullptr) return false;
    return m_transfer(object, archive, *this, m_elementSerializer);
}

bool ReflectedField::ReadFromNode(void* object, PFileNode* node) const
{
    // Set and get are named from the object's side: reading a node sets the member, writing a node
    // gets it.
    if ((m_flags & kFlagNamedAccessors) == 0 || m_setFunction == nullptr) return false;
    return m_setFunction(object, node, *this, m_nodeReader);
}

bool ReflectedField::WriteToNode(void* object, PFileNode* node) const
{
    if ((m_flags & kFlagNamedAccessors) == 0 || m_getFunction == nullptr) return false;
    return m_getFunction(object, node, *this, m_nodeWriter);
}
