/*
 * Keeps an array of pointers to heap copies of descriptors, where a null slot means a free id.
 * Initialize installs an empty table, then the registrar calls back into Register to fill it. The
 * table pointer and length change together, so a length of 0 keeps loops and lookups away from a
 * null table.
 */
#include "engine/shared/interp/TypeRegistry.h"

#include <new>

#include "engine/shared/interp/ValueTypeRegistrar.h"

ValueTypeDescriptor** TypeRegistry::s_table = nullptr;
std::uint32_t TypeRegistry::s_length = 0;

void TypeRegistry::Initialize(ValueTypeRegistrar& registrar)
{
    Shutdown();
    const std::uint32_t length = registrar.GetHighestTypeId() + 1u;
    if (length == 0) {
        return;
    }
    ValueTypeDescriptor** table = new (std::nothrow) ValueTypeDescriptor*[length]();
    if (table == nullptr) {
        return;
    }
    // Both fields must be set before RegisterTypes runs, because Register refuses every id while
    // s_length is 0.
    s_table = table;
    s_length = length;
    registrar.RegisterTypes();
}

bool TypeRegistry::Register(const ValueTypeDescriptor& descriptor)
{
    if (descriptor.typeId >= s_length || s_table[descriptor.typeId] != nullptr) {
        return false;
    }
    auto* copy = new (std::nothrow) ValueTypeDescriptor(descriptor);
    if (copy == nullptr) {
        return false;
    }
    s_table[descriptor.typeId] = copy;
    return true;
}

void TypeRegistry::Clear() noexcept
{
    for (std::uint32_t id = 0; id < s_length; ++id) {
        delete s_table[id];
        s_table[id] = nullptr;
    }
}

std::uint32_t TypeRegistry::GetCount() noexcept
{
    std::uint32_t count = 0;
    for (std::uint32_t id = 0; id < s_length; ++id) {
        count += s_table[id] != nullptr ? 1u : 0u;
    }
    return count;
}

void TypeRegistry::Shutdown() noexcept
{
    // Clear walks the table to delete the descriptors, so it must precede freeing the array.
    Clear();
    delete[] s_table;
    s_table = nullptr;
    s_length = 0;
}
