/*
 * Walks an array value by keeping the array in m_container and putting one element at a time in
 * m_current. SetValue comes first, then Enter loads element 0 and each Next restores the array and
 * loads the following one. An invalid state lasts until SetValue is called with a bound value.
 */
#include "engine/shared/property/PropertyArrayCursor.h"

void PropertyArrayCursor::SetValue(const PropertyValue& value)
{
    if (!value.IsBound()) return;
    const PropertyValue copy(value); // value may live inside this cursor
    Reset();
    m_current = copy;
    m_valid = true;
    m_depth = m_index = m_count = 0;
}

void PropertyArrayCursor::Reset()
{
    m_current.Destroy();
    m_container.Destroy();
    m_stack.Clear();
}

bool PropertyArrayCursor::GetCurrent(PropertyValue& out) const
{
    if (!m_valid) return false;
    out = m_current;
    return true;
}

void PropertyArrayCursor::LoadElement(std::uint32_t index)
{
    const PropertyPayload* payload = m_current.GetType() == PropertyType::Array ? m_current.GetPayload() : nullptr;
    std::uint32_t count = 0;
    if (payload == nullptr || !payload->GetCount(count) || index >= count) {
        m_valid = false;
        return;
    }
    PropertyValue element;
    m_valid = m_valid && payload->GetAt(index, element);
    if (!m_valid) return;
    if (!m_stack.Add(m_current)) {
        m_valid = false;
        return;
    }
    m_current = std::move(element);
}

void PropertyArrayCursor::Enter()
{
    if (!m_valid) return;
    // Index and count are equal before a walk (both 0) and right after its last element, so Enter
    // is refused midway.
    if (m_index != m_count) {
        m_valid = false;
        return;
    }
    m_container = m_current;
    m_depth = m_stack.Count();
    m_index = 0;
    const PropertyPayload* payload =
        m_container.GetType() == PropertyType::Array ? m_container.GetPayload() : nullptr;
    if (payload == nullptr || !payload->GetCount(m_count)) {
        m_valid = false;
        return;
    }
    if (m_count == 0) return;
    LoadElement(0);
}

void PropertyArrayCursor::Next()
{
    if (!m_valid) return;
    if (m_stack.Count() < m_depth) {
        m_valid = false;
    } else if (m_depth == 0) {
        m_stack.Clear();
    } else {
        m_stack.Resize(m_depth);
    }
    // LoadElement reads from m_current, so the array goes back first. With three elements the
    // third Next makes the index 3, loads nothing and leaves the cursor valid on the array itself.
    m_current = m_container;
    ++m_index;
    if (m_index < m_count) LoadElement(m_index);
}
