/*
 * Walks the name entries of an enum mapper found by key, holding a counted reference so that its
 * positions stay valid. Init starts at the first entry and Next counts the steps; Serialize stores
 * just the key and that count, and reading walks forward again to the same place.
 */
#include "game/client/records/EnumValueIterator.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"

EnumValueIterator::EnumValueIterator(const EnumValueIterator& other)
    : m_mapper(other.m_mapper), m_position(other.m_position), m_end(other.m_end), m_key(other.m_key),
      m_steps(other.m_steps)
{
    if (m_mapper != nullptr) m_mapper->AddRef();
}

EnumValueIterator& EnumValueIterator::operator=(const EnumValueIterator& other)
{
    if (this == &other) return *this;
    // The new reference is taken before the old one is dropped; if both iterators share a mapper,
    // Release could otherwise free it.
    if (other.m_mapper != nullptr) other.m_mapper->AddRef();
    Release();
    m_mapper = other.m_mapper;
    m_position = other.m_position;
    m_end = other.m_end;
    m_key = other.m_key;
    m_steps = other.m_steps;
    return *this;
}

EnumValueIterator::~EnumValueIterator()
{
    Release();
}

void EnumValueIterator::Release()
{
    // The positions point into the mapper's maps: they go with it.
    m_position = EnumMapper::NameIterator();
    m_end = EnumMapper::NameIterator();
    if (m_mapper != nullptr) m_mapper->Release();
    m_mapper = nullptr;
}

bool EnumValueIterator::Init(std::uint32_t key)
{
    DBObject* object = GetMappedDBObject(key, EnumMapper::kMapSelector, EnumMapper::kDataType);
    if (object != nullptr && object->GetDataType() != EnumMapper::kDataType) {
        object->Release();
        object = nullptr;
    }
    Release();
    // The key is kept even when no mapper is found, so a later save still writes it.
    m_key = key;
    m_steps = 0;
    m_mapper = static_cast<EnumMapper*>(object);
    if (m_mapper == nullptr) return false;
    m_position = m_mapper->NameBegin();
    m_end = m_mapper->NameEnd();
    return true;
}

void EnumValueIterator::Next()
{
    if (IsAtEnd()) return;
    EnumMapper::IteratorNext(m_position);
    ++m_steps;
}

std::uint32_t EnumValueIterator::Value() const
{
    return IsAtEnd() ? 0 : m_position.Value();
}

std::uint32_t EnumValueIterator::ValueAsMask(std::uint32_t value) noexcept
{
    // Value 1 gives bit 0 and 5 gives 0x10, while 0 gives no bit. The & 31 keeps the shift in
    // range, so 33 wraps to bit 0.
    return value != 0 ? 1u << ((value - 1) & 31) : 0u;
}

void EnumValueIterator::Serialize(Archive& archive)
{
    std::uint32_t key = m_key, steps = m_steps;
    if (archive.SerializeUInt32(key) == nullptr || archive.SerializeUInt32(steps) == nullptr) return;
    if (!archive.IsReading() || archive.IsInError()) return;
    if (key == 0) {
        Release();
        m_key = 0;
        m_steps = 0;
        return;
    }
    Init(key);
    // Stops early when the mapper now has fewer entries than the saved count.
    while (HasMore() && m_steps < steps)
        Next();
}
