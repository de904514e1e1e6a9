/*
 * Holds the process-wide sets of log types that go to the file and to print, and answers whether a
 * given set of types passes them. Text is turned into a set by ParseLogType, which does not touch
 * the shared sets; a caller hands the result to a setter. Access to the shared sets goes through
 * one lock, taken inside each function. Parsing names depends on the enumeration lookup having
 * been installed first.
 */
#include "core/log/WLogSystem.h"

#include <atomic>
#include <mutex>

#include "core/container/List.h"
#include "core/log/Diagnostic.h"
#include "core/log/EnumNameLookup.h"
#include "core/log/LogSystem.h"
#include "core/string/text/SplitAtAnyOf.h"

namespace wlogsystem_detail {

// Not owned: replacing the pointer frees nothing, so the lookup must stay alive while a parse may
// use it.
std::atomic<const EnumNameLookup*> g_enumNameLookup{nullptr};

// Log type 2 is file-logged whatever the file-log set says.
constexpr std::uint32_t kAlwaysFileLoggedBit = 1;
// At start-up only log type 7 is file-logged.
constexpr std::uint32_t kInitialFileLogBit = 6;

struct LogTypeSets {
    std::mutex lock;
    BitSet fileTypes;
    BitSet printTypes;

    LogTypeSets() { fileTypes.SetBit(kInitialFileLogBit, true); }
};

LogTypeSets& Sets()
{
    static LogTypeSets sets;
    return sets;
}

// The set must be a member of Sets(), because that is what the lock taken here guards. Callers
// must not hold the lock already.
void SetType(BitSet& set, std::uint32_t type, bool value)
{
    // Type 0 has no bit; type - 1 would wrap to 4294967295.
    if (type == 0) return;
    std::lock_guard<std::mutex> guard(Sets().lock);
    set.SetBit(type - 1, value);
}

} // namespace wlogsystem_detail

void SetEnumNameLookup(const EnumNameLookup* lookup)
{
    wlogsystem_detail::g_enumNameLookup.store(lookup);
}

const EnumNameLookup* GetEnumNameLookup()
{
    return wlogsystem_detail::g_enumNameLookup.load();
}

bool WLogSystem::ParseLogType(const RefString& text, const RefString& separators, BitSet& out)
{
    if (text.IsEmpty()) {
        out = BitSet();
        return true;
    }
    if (out.FromBitString(text.GetView())) return true;

    List<RefString> pieces;
    SplitAtAnyOf(text, separators, pieces);
    if (pieces.IsEmpty()) {
        ReportDiagnostic(kLogLevelError, kLogChannelLogTypeErrors,
                         "WLogSystem::ParseLogType: ERROR: No incoming logtypes!\n");
        return false;
    }
    // Loaded once, so all names of one text are resolved by the same lookup. With none installed,
    // each name counts as unknown.
    const EnumNameLookup* lookup = GetEnumNameLookup();
    bool result = true;
    for (const RefString& piece : pieces) {
        std::uint32_t value = 0;
        if (lookup != nullptr && lookup->ValueFromName(kEnumIdLogTypes, piece, value)) {
            // Names add to the bits already in out. A name whose value is 0 is accepted but sets
            // nothing.
            if (value != 0) out.SetBit(value - 1, true);
            continue;
        }
        const RefString message =
            RefString::FromFormat("WLogSystem::ParseLogType: ERROR: failed to convert enum %s", piece.CStr());
        ReportDiagnostic(kLogLevelError, kLogChannelLogTypeErrors, message.CStr());
        // The loop goes on after a failure, so on false out still holds the bits of the names that
        // were known.
        result = false;
    }
    return result;
}

void WLogSystem::SetFileLogTypes(const BitSet& types)
{
    auto& sets = wlogsystem_detail::Sets();
    std::lock_guard<std::mutex> guard(sets.lock);
    // Replaces the whole set: the initial type 7 is lost unless types contains it.
    sets.fileTypes = types;
}

void WLogSystem::SetPrintLogTypes(const BitSet& types)
{
    auto& sets = wlogsystem_detail::Sets();
    std::lock_guard<std::mutex> guard(sets.lock);
    sets.printTypes = types;
}

BitSet WLogSystem::GetFileLogTypes()
{
    auto& sets = wlogsystem_detail::Sets();
    std::lock_guard<std::mutex> guard(sets.lock);
    // The returned copy is made before the guard releases the lock, so a caller holds a snapshot
    // that later changes do not affect.
    return sets.fileTypes;
}

BitSet WLogSystem::GetPrintLogTypes()
{
    auto& sets = wlogsystem_detail::Sets();
    std::lock_guard<std::mutex> guard(sets.lock);
    return sets.printTypes;
}

void WLogSystem::EnableFileLogType(std::uint32_t type)
{
    wlogsystem_detail::SetType(wlogsystem_detail::Sets().fileTypes, type, true);
}

void WLogSystem::DisableFileLogType(std::uint32_t type)
{
    wlogsystem_detail::SetType(wlogsystem_detail::Sets().fileTypes, type, false);
}

void WLogSystem::EnablePrintLogType(std::uint32_t type)
{
    wlogsystem_detail::SetType(wlogsystem_detail::Sets().printTypes, type, true);
}

void WLogSystem::DisablePrintLogType(std::uint32_t type)
{
    wlogsystem_detail::SetType(wlogsystem_detail::Sets().printTypes, type, false);
}

bool WLogSystem::IsFileLogged(const BitSet& types)
{
    // Reads the caller's set alone, so it needs no lock. One matching type is enough here: types 2
    // and 9 pass even if 9 is not file-logged.
    if (types.Test(wlogsystem_detail::kAlwaysFileLoggedBit)) return true;
    auto& sets = wlogsystem_detail::Sets();
    std::lock_guard<std::mutex> guard(sets.lock);
    // One missing type fails the whole set: with only type 7 enabled, types 7 and 9 together give
    // false.
    return BitSet::IsSubsetOf(types, sets.fileTypes);
}

bool WLogSystem::IsPrintLogged(const BitSet& types)
{
    auto& sets = wlogsystem_detail::Sets();
    std::lock_guard<std::mutex> guard(sets.lock);
    return BitSet::IsSubsetOf(types, sets.printTypes);
}

void WLogSystem::ResetForTesting()
{
    auto& sets = wlogsystem_detail::Sets();
    std::lock_guard<std::mutex> guard(sets.lock);
    sets.fileTypes = BitSet();
    // Repeats what the LogTypeSets constructor does; the two must be changed together.
    sets.fileTypes.SetBit(wlogsystem_detail::kInitialFileLogBit, true);
    sets.printTypes = BitSet();
}
