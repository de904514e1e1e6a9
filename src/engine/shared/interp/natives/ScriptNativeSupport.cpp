/*
 * Enters native rows in the engine table and turns values into script objects for natives to
 * return. The string functions wrap their text and go through the value functions, so creation and
 * its failure are handled in one place.
 */
#include "engine/shared/interp/natives/ScriptNativeSupport.h"

#include "engine/shared/interp/NativeTable.h"

namespace interp_natives {

std::uint32_t ContributeNativeRows(std::span<const NativeRow> rows)
{
    std::uint32_t refused = 0;
    NativeContributionList& table = EngineNativeContributions();
    for (const NativeRow& row : rows) {
        // A refused row is counted and skipped whole, so its leaf form is not declared either.
        if (!table.Contribute(row.id, row.handler)) {
            ++refused;
            continue;
        }
        // A native the table says may wait needs its frame while it waits: it keeps the full call.
        const NativeTableRow& declared = table.GetRow(static_cast<std::uint32_t>(table.FindRow(row.id)));
        if (row.leaf.body != nullptr && !declared.suspends) {
            // Rows are constant and LeafRow leaves resultSlots at 0, so a copy receives the count
            // from the table's result kind.
            NativeLeafForm leaf = row.leaf;
            leaf.resultSlots = NativeResultSlots(declared.result);
            DeclareLeafNative(row.handler, leaf);
        }
    }
    return refused;
}

ScriptHandle NewValueObject(std::uint32_t typeId, const void* value)
{
    ScriptObject* object = InterpCreateObject(typeId, value);
    return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
}

NativeStatus ReturnNewValue(InterpCallContext* context, std::uint32_t typeId, const void* value)
{
    const ScriptHandle handle = NewValueObject(typeId, value);
    // On failure nothing is pushed.
    return handle == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(context, handle);
}

ScriptHandle NewStringObject(const RefWString& text)
{
    // The wrapper need only live through the call, because the new object holds a copy.
    const InterpString value{text};
    return NewValueObject(kStringType, &value);
}

NativeStatus ReturnNewString(InterpCallContext* context, const RefWString& text)
{
    const ScriptHandle handle = NewStringObject(text);
    return handle == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(context, handle);
}

} // namespace interp_natives
