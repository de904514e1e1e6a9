/*
 * Holds two groups of five floats and reports each changed element by its own event. Refresh pulls
 * both records from the point cache, Apply takes a single record handed in, and both decode it
 * with VitalsOf and finish in Compare, the one place that writes a group and fires.
 */
#include "plugin/bindings/gameplay/attributes/VitalGroups.h"

#include <bit>

#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/state/entities/EntityPointCache.h"

namespace {

// The names follow the element order of a Group, since Compare uses one index for both: index 3 is
// the temporary value.
const RefString* GroupEvents(bool morale)
{
    static const RefString kMorale[] = {RefString("MoraleChanged"), RefString("MaxMoraleChanged"),
                                        RefString("BaseMaxMoraleChanged"), RefString("TemporaryMoraleChanged"),
                                        RefString("MaxTemporaryMoraleChanged")};
    static const RefString kPower[] = {RefString("PowerChanged"), RefString("MaxPowerChanged"),
                                       RefString("BaseMaxPowerChanged"), RefString("TemporaryPowerChanged"),
                                       RefString("MaxTemporaryPowerChanged")};
    return morale ? kMorale : kPower;
}

} // namespace

VitalGroups::Group VitalsOf(const ScriptEntityPoint& record)
{
    VitalGroups::Group values{};
    // Reinterprets the bits instead of converting the number: the word 0x3F800000 becomes 1.0.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::bit_cast<float>(record.words[i]);
    return values;
}

void VitalGroups::Compare(Group& group, const Group& values, bool morale, const FireFn& fire)
{
    const RefString* events = GroupEvents(morale);
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (group[i] == values[i]) continue;
        group[i] = values[i];
        fire(events[i]);
    }
}

void VitalGroups::Refresh(bool bound, InstanceID id, const FireFn& fire)
{
    if (!bound) {
        Compare(m_morale, Group{}, true, fire);
        Compare(m_power, Group{}, false, fire);
        return;
    }
    // A missing cache or record leaves the group's last values standing; only the unbound case
    // above zeroes them.
    if (EntityPointCache::Get() == nullptr) return;
    ScriptEntityPoint record;
    if (EntityPointCache::Find(id, m_moraleKind, record)) Compare(m_morale, VitalsOf(record), true, fire);
    if (EntityPointCache::Find(id, m_powerKind, record)) Compare(m_power, VitalsOf(record), false, fire);
}

void VitalGroups::Apply(bool bound, InstanceID id, const ScriptEntityPoint& record, const FireFn& fire)
{
    // Records of other entities are dropped here, and those of any other kind match neither branch
    // below.
    if (!bound || record.id != id) return;
    if (record.last == m_moraleKind)
        Compare(m_morale, VitalsOf(record), true, fire);
    else if (record.last == m_powerKind)
        Compare(m_power, VitalsOf(record), false, fire);
}
