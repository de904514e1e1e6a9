#include "game/client/records/EnumValueIterator.h"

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

bool EnumValueIterator::Load(std::uint32_t key)
{
    DBObject* object = GetMappedDBObject(key, EnumMapper::kMapSelector, EnumMapper::kDataType);
    if (object != nullptr && object->GetDataType() != EnumMapper::kDataType) {
        object->Release();
        object = nullptr;
    }
    Release();
    m_key = key;
    m_steps = 0;
    m_mapper = static_cast<EnumMapper*>(object);
    if (m_mapper == nullptr) return false;
    m_position = m_mapper->NameBegin();
    m_end = m_mapper->NameEnd();
    return true;
}

void EnumValueIterator::Advance()
{
    if (AtEnd()) return;
    EnumMapper::IteratorNext(m_position);
    ++m_steps;
}

std::uint32_t EnumValueIterator::Value() const
{
    return AtEnd() ? 0 : m_position.Value();
}

std::uint32_t EnumValueIterator::BitMask(std::uint32_t value) noexcept
{
    return value >= 1 && value <= 32 ? 1u << (value - 1) : 0u;
}
