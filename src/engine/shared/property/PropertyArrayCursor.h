// PropertyArrayCursor: walks the elements of Array values (and, by Enter, of arrays nested
// in them) for display code. It copies values, so it never changes what it walks. Once an
// operation fails the cursor is invalid and everything but the set-up does nothing.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyArrayCursor {
public:
    PropertyArrayCursor() = default;
    explicit PropertyArrayCursor(const PropertyValue& value) { SetValue(value); }
    PropertyArrayCursor(const PropertyArrayCursor&) = delete;
    PropertyArrayCursor& operator=(const PropertyArrayCursor&) = delete;
    ~PropertyArrayCursor() { Reset(); }

    // Stands on value (when it is bound; an unbound value changes nothing).
    void SetValue(const PropertyValue& value);
    void Reset();
    // Starts walking the elements of the current value.
    void Enter();
    void Next();
    bool IsAtElement() const noexcept { return m_valid && m_index < m_count; }
    bool IsValid() const noexcept { return m_valid; }
    const PropertyValue* GetCurrentAddress() const noexcept { return m_valid ? &m_current : nullptr; }
    bool GetCurrent(PropertyValue& out) const;

private:
    void LoadElement(std::uint32_t index);

    PropertyValue m_current;
    Buffer<PropertyValue> m_stack;
    bool m_valid = false;
    PropertyValue m_container;
    std::uint32_t m_depth = 0;
    std::uint32_t m_index = 0;
    std::uint32_t m_count = 0;
};
