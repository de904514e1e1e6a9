/*
 * Binds native ids to handler functions and keeps a side map from a handler's address to its leaf
 * form. Contribute fills one handler slot per table row, and RegisterAll later walks the rows in
 * table order and hands the contributed or fallback handler to the registrar. A contribution made
 * after that walk changes the slot but not what was registered. The leaf map is separate state
 * that the contribution list does not consult.
 */
#include "engine/shared/interp/NativeTable.h"

#include <cstdint>
#include <unordered_map>

#include "core/container/HashMap.h"
#include "core/log/LogSystem.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"

namespace {

// Looked up once per native call instruction while a program is linked, never while it runs.
std::unordered_map<std::uintptr_t, NativeLeafForm>& LeafForms()
{
    static std::unordered_map<std::uintptr_t, NativeLeafForm> forms;
    return forms;
}

std::uintptr_t LeafKey(NativeHandler handler) noexcept
{
    return reinterpret_cast<std::uintptr_t>(handler);
}

} // namespace

bool DeclareLeafNative(NativeHandler handler, NativeLeafForm form)
{
    if (handler == nullptr || form.body == nullptr) {
        return false;
    }
    // Declaring the same handler again with an equal form succeeds, so repeated start-up code does
    // no harm. A differing form is refused and the first one stays.
    if (const NativeLeafForm* known = FindLeafNative(handler); known != nullptr) {
        return known->body == form.body && known->argumentSlots == form.argumentSlots &&
               known->resultSlots == form.resultSlots;
    }
    return LeafForms().emplace(LeafKey(handler), form).second;
}

const NativeLeafForm* FindLeafNative(NativeHandler handler) noexcept
{
    const auto& forms = LeafForms();
    const auto found = handler != nullptr ? forms.find(LeafKey(handler)) : forms.end();
    return found != forms.end() ? &found->second : nullptr;
}

void ForgetLeafNativeForTesting(NativeHandler handler) noexcept
{
    LeafForms().erase(LeafKey(handler));
}

NativeStatus NativeNotBuilt(NativeId id)
{
    // One line per id, however often scripts call it.
    static HashTable<HashSetNode<NativeId>> logged;
    if (logged.InsertKey(id)) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "native 0x%08X is not built", id);
    }
    return NativeStatus::Error;
}

// Lower-bound binary search through m_sortedRows, so the rows can stay in registration order. With
// sorted ids 10, 20, 30 and id 20, the range shrinks to the first entry, 10 is less than 20, and
// first ends at 1. The equality test then tells a hit from the place where a missing id would go.
std::int32_t NativeContributionList::FindRow(NativeId id) const noexcept
{
    std::uint32_t first = 0;
    std::uint32_t count = m_count;
    while (count > 0) {
        const std::uint32_t half = count / 2;
        if (m_rows[m_sortedRows[first + half]].id < id) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (first < m_count && m_rows[m_sortedRows[first]].id == id) {
        return m_sortedRows[first];
    }
    return -1;
}

bool NativeContributionList::Contribute(NativeId id, NativeHandler handler) noexcept
{
    const std::int32_t row = FindRow(id);
    // The first contribution wins; a second one is refused even if it passes the same handler.
    if (row < 0 || handler == nullptr || m_handlers[row] != nullptr) {
        return false;
    }
    m_handlers[row] = handler;
    return true;
}

std::uint32_t NativeContributionList::RegisterAll(NativeBindingRegistrar& registrar) const
{
    std::uint32_t refused = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        // Both arrays are indexed by row, not by sorted position.
        const NativeHandler handler = m_handlers[i] != nullptr ? m_handlers[i] : m_rows[i].notBuilt;
        if (!registrar.RegisterNative(m_rows[i].id, handler)) {
            ++refused;
        }
    }
    return refused;
}

std::uint32_t NativeContributionList::GetPendingCount() const noexcept
{
    std::uint32_t pending = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        pending += m_handlers[i] == nullptr ? 1u : 0u;
    }
    return pending;
}

void NativeContributionList::ResetForTesting() noexcept
{
    for (std::uint32_t i = 0; i < m_count; ++i) {
        m_handlers[i] = nullptr;
    }
}
