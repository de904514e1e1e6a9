// NativeTable: the rows of a native id table and the handlers libraries contribute to them.
//
// Each id space of natives is one checked-in table; a generator turns it into an array of
// NativeTableRow in registration order. Libraries that implement natives contribute their
// handlers by id through an explicit Register...() function in the start-up list; the
// registration routine then registers every row in table order, binding a row nobody
// contributed to its NativeNotBuilt entry, which logs the id once and fails the call with
// status 3 (what a script sees for a native the client does not have).
//
// Contributions are made at start-up on the main thread, before any registration runs.
#pragma once

#include <cstdint>

#include "engine/shared/interp/NativeHandler.h"

class NativeBindingRegistrar;

enum class NativeResultKind : std::uint8_t { None, Int, Bool, Float, Handle, Int64, Double, Time, Word, Word64 };

// The stack slots a result of the kind takes.
inline constexpr std::uint32_t NativeResultSlots(NativeResultKind kind) noexcept
{
    switch (kind) {
    case NativeResultKind::None: return 0;
    case NativeResultKind::Int64:
    case NativeResultKind::Double:
    case NativeResultKind::Time:
    case NativeResultKind::Word64: return 2;
    default: return 1;
    }
}

struct NativeTableRow {
    NativeId id;
    NativeHandler notBuilt;         // the handler of a row nobody contributed
    const char* handlerName;        // the function that implements the row
    const char* owner;              // owning library
    std::uint8_t argumentSlots;     // 0xFF when not recorded yet
    NativeResultKind result;
    bool suspends;
};

// Logs "native <id> is not built" once per id and fails the call.
NativeStatus NativeNotBuilt(NativeId id);
template <NativeId Id> NativeStatus NativeNotBuiltFor(InterpCallContext*)
{
    return NativeNotBuilt(Id);
}

class NativeContributionList {
public:
    // rows: the table in registration order; sortedRows: row indices ordered by id;
    // handlers: one slot per row, all null at start.
    NativeContributionList(const NativeTableRow* rows, const std::uint16_t* sortedRows, std::uint32_t count,
                           NativeHandler* handlers) noexcept
        : m_rows(rows), m_sortedRows(sortedRows), m_count(count), m_handlers(handlers)
    {
    }

    // Binds the row of id to handler. False when the table has no such id, the row is already
    // bound or the handler is null.
    bool Contribute(NativeId id, NativeHandler handler) noexcept;
    // Registers every row in table order through the registrar's own RegisterNative; returns how
    // many registrations were refused.
    std::uint32_t RegisterAll(NativeBindingRegistrar& registrar) const;

    std::uint32_t GetCount() const noexcept { return m_count; }
    const NativeTableRow& GetRow(std::uint32_t index) const noexcept { return m_rows[index]; }
    // Null when the row is pending.
    NativeHandler GetContributed(std::uint32_t index) const noexcept { return m_handlers[index]; }
    // Row index of id, or -1.
    std::int32_t FindRow(NativeId id) const noexcept;
    std::uint32_t GetPendingCount() const noexcept;
    // Tests only: forgets every contribution.
    void ResetForTesting() noexcept;

private:
    const NativeTableRow* m_rows;
    const std::uint16_t* m_sortedRows;
    std::uint32_t m_count;
    NativeHandler* m_handlers;
};

// The engine's native table.
NativeContributionList& EngineNativeContributions();
inline bool ContributeEngineNative(NativeId id, NativeHandler handler)
{
    return EngineNativeContributions().Contribute(id, handler);
}
