// TypeRegistry: the process-wide table of value-type descriptors, indexed by type id.
//
// Filled once at interpreter start-up by a ValueTypeRegistrar (Initialize), read-only while
// scripts run, and cleared when the registrar is destroyed. Each registered descriptor is a
// copy the registry owns. The first registration of an id wins; an id at or beyond the table
// length is refused. Get is the hot lookup: a bounds test and one load.
//
// Main thread only: nothing is locked.
#pragma once

#include <cstdint>

#include "engine/shared/interp/ValueTypeDescriptor.h"

class ValueTypeRegistrar;

class TypeRegistry {
public:
    // Sizes the table for ids 0 .. registrar.GetHighestTypeId() and runs registrar.RegisterTypes().
    // A highest id whose table cannot be had (or 2^32 - 1, whose length wraps to 0) leaves the
    // registry empty. Any earlier table is freed first.
    static void Initialize(ValueTypeRegistrar& registrar);

    // Copies the descriptor into a block of its own and stores it. False, registry unchanged,
    // when the id is not below the length, the slot is taken, or the copy cannot be allocated.
    static bool Register(const ValueTypeDescriptor& descriptor);

    // The descriptor of the id; null when the id is unknown.
    static const ValueTypeDescriptor* Get(std::uint32_t typeId) noexcept
    {
        return typeId < s_length ? s_table[typeId] : nullptr;
    }

    // Frees every descriptor and empties every slot; the table itself stays.
    static void Clear() noexcept;

    // Table length: highest type id + 1 (0 before Initialize).
    static std::uint32_t GetLength() noexcept { return s_length; }
    // Number of registered descriptors.
    static std::uint32_t GetCount() noexcept;

    // Tests: frees the table too, as at process exit.
    static void Shutdown() noexcept;

private:
    static ValueTypeDescriptor** s_table;
    static std::uint32_t s_length;
};
