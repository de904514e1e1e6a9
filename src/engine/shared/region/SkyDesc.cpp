/*
 * Reads and writes the day kinds with their weighted groups, then answers two questions for a day
 * number: which day kind comes after the current one, and which data id a local name gets.
 * SkyDesc::Serialize fills the lists and then calls ResolveReferences, which links groups named by
 * id and computes the weight totals. The draws depend on those totals, since a group whose total
 * is 0 refuses to draw. PickNextDay and ResolveSky only add the current day number to their On
 * variants; these are const and hash their arguments, so equal calls on unchanged data agree.
 */
#include "engine/shared/region/SkyDesc.h"

#include <new>

#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

float SeededRandom(std::uint32_t seed, std::uint32_t k1, std::uint32_t k2)
{
    return HashNoise(static_cast<std::int32_t>(seed), static_cast<std::int32_t>(k1), static_cast<std::int32_t>(k2));
}

namespace sky_desc_detail {

// One pair of salts for each kind of draw (follow group, any day, sky data), so the three do not
// share a hash input on the same day number. Clients agree only while they use the same constants.
constexpr std::uint32_t kFollowK1 = 483827487, kFollowK2 = 29476596;
constexpr std::uint32_t kDayK1 = 999343139, kDayK2 = 344378421;
constexpr std::uint32_t kSkyK1 = 685984967, kSkyK2 = 183750685;

std::uint32_t CurrentDayNumber()
{
    // A negative day wraps, -1 becoming 4294967295, and SeededRandom casts it back to the same
    // signed value, so the hash input is unchanged.
    const std::int32_t day = GameTime::GetDayNumber();
    return static_cast<std::uint32_t>(day);
}

// A group behind an is-reference flag: its id, or the inline group (created on reading).
void SerializeGroupRef(Archive& archive, bool& isReference, std::uint32_t& id, SkyChoiceRef& group)
{
    archive.SerializeBool(isReference);
    if (archive.IsInError()) return;
    if (isReference) {
        archive.SerializeUInt32(id);
        // Drops a group left from earlier data; ResolveReferences sets the pointer once the shared
        // lists have been read.
        if (archive.IsReading()) group.reset();
        return;
    }
    if (archive.IsReading()) {
        group = std::make_shared<SkyWeightedChoice>();
    } else if (group == nullptr) {
        // A missing inline group is written as an empty one, because the reader expects a group
        // after a false flag. It comes back as an empty group, not as null.
        SkyWeightedChoice empty;
        empty.Serialize(archive);
        return;
    }
    group->Serialize(archive);
}

template <class T> void SerializeCountedList(Archive& archive, std::vector<T>& list, std::uint32_t minBytes)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    archive.SerializeUInt32(count);
    // The count is checked before the list is sized, so a damaged count cannot cause a huge
    // allocation.
    if (!CountFits(archive, count, minBytes)) return;
    if (archive.IsReading()) list.assign(count, T());
    for (auto& item : list) {
        item.Serialize(archive);
        if (archive.IsInError()) return;
    }
}

void SerializeGroupList(Archive& archive, std::vector<SkyChoiceRef>& list)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    // Handles the count in both directions, in another encoding than the plain 32-bit count of
    // SerializeCountedList; the two list forms are not interchangeable in the stream.
    WriteVarUInt(count, archive);
    if (!CountFits(archive, count, 8)) return;
    if (archive.IsReading()) {
        list.clear();
        list.resize(count);
    }
    for (auto& group : list) {
        if (archive.IsReading()) group = std::make_shared<SkyWeightedChoice>();
        if (group == nullptr) {
            SkyWeightedChoice empty;
            empty.Serialize(archive);
        } else {
            group->Serialize(archive);
        }
        if (archive.IsInError()) break;
    }
    // A failed read leaves no half-filled groups here, while SerializeCountedList keeps the items
    // it had reached.
    if (archive.IsReading() && archive.IsInError()) list.clear();
}

// The first group with the id wins if ids repeat. The returned pointer shares ownership, so a day
// or entry uses the same object as the list and sees the total computed there.
SkyChoiceRef FindGroup(const std::vector<SkyChoiceRef>& groups, std::uint32_t id)
{
    for (const auto& group : groups)
        if (group != nullptr && group->id == id) return group;
    return nullptr;
}

// Leaves out untouched on failure. The salts are the same for every entry, so on one day two
// groups with identical weights pick the same position in their lists.
bool DrawDID(const SkyLocalEntry& entry, std::uint32_t dayNumber, DID& out)
{
    if (entry.dayGroup == nullptr) return false;
    std::uint32_t value = InvalidDID;
    if (!entry.dayGroup->Draw(dayNumber, kSkyK1, kSkyK2, value)) return false;
    out = value;
    return true;
}

} // namespace sky_desc_detail

using namespace sky_desc_detail;

void SkyWeightedChoice::Serialize(Archive& archive)
{
    archive.SerializeUInt32(id);
    std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    archive.SerializeUInt32(count);
    if (!CountFits(archive, count, 8)) return;
    if (archive.IsReading()) entries.assign(count, Entry());
    for (Entry& entry : entries) {
        archive.SerializeUInt32(entry.value);
        SerializeFloatField(archive, entry.weight);
        if (archive.IsInError()) return;
    }
}

// The total is not stored, so it must be recomputed whenever the entries or weights change; Draw
// scales its random number by it.
void SkyWeightedChoice::ComputeTotal()
{
    totalWeight = 0.0f;
    for (const Entry& entry : entries)
        totalWeight += entry.weight;
}

// Walks the running sum of weights until it passes the scaled random number. With weights 1, 2, 1
// and a random value of 0.5, t is 2; the sums are 1, then 3, so the second entry is drawn. The
// negated test also refuses a NaN total.
bool SkyWeightedChoice::Draw(std::uint32_t seed, std::uint32_t k1, std::uint32_t k2, std::uint32_t& out) const
{
    if (!(totalWeight > 0.0f) || entries.empty()) return false;
    const float t = SeededRandom(seed, k1, k2) * totalWeight;
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        sum += entries[i].weight;
        if (sum > t) {
            out = entries[i].value;
            return true;
        }
    }
    // The loop leaves out the last entry, which takes whatever remains, so rounding in the sum
    // cannot end the draw without a result.
    out = entries.back().value;
    return true;
}

void SkyLocalEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(localNameId);
    SerializeGroupRef(archive, isReference, dayGroupId, dayGroup);
}

void SkyDay::Serialize(Archive& archive)
{
    archive.SerializeUInt32(id);
    SerializeFloatField(archive, weight);
    SerializeGroupRef(archive, isReference, followGroupId, followGroup);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, entries, 5);
}

void SkyDesc::Serialize(Archive& archive)
{
    // Starts from 0 on reading, and the member is assigned only after the version check, so a
    // refused version does not overwrite it.
    std::uint32_t stored = archive.IsReading() ? 0 : version;
    if (archive.SerializeUInt32(stored) == nullptr) return;
    // "Attempting to serialize version %d which is not supported ..." goes to a print that
    // shows nothing; the descriptor keeps what it held and the archive no error.
    if (stored != kVersion) return;
    version = stored;
    SerializeHeader(archive);
    SerializeDoubleField(archive, firstRangeAt1);
    SerializeDoubleField(archive, firstRangeAt0);
    SerializeDoubleField(archive, secondRangeAt1);
    SerializeDoubleField(archive, secondRangeAt0);
    archive.SerializeUInt32(dataId);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, days, 13);
    if (archive.IsInError()) return;
    SerializeGroupList(archive, followGroups);
    if (archive.IsInError()) return;
    SerializeGroupList(archive, dayGroups);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, localDefault, 5);
    // Has to wait for all the lists, because days come before the groups they name in the stream.
    if (archive.IsReading() && !archive.IsInError()) ResolveReferences();
}

void SkyDesc::ResolveReferences()
{
    // A group that cannot be found is reported by the original to a print that shows
    // nothing; the reference stays empty and the descriptor stays loaded.
    for (SkyDay& day : days) {
        if (day.isReference) day.followGroup = FindGroup(followGroups, day.followGroupId);
        for (SkyLocalEntry& entry : day.entries)
            if (entry.isReference) entry.dayGroup = FindGroup(dayGroups, entry.dayGroupId);
    }
    for (SkyLocalEntry& entry : localDefault)
        if (entry.isReference) entry.dayGroup = FindGroup(dayGroups, entry.dayGroupId);

    // Totals come after linking. Inline groups are reached through their owners and shared ones
    // through the two lists, so a shared group is summed once however many entries name it.
    totalDayWeight = 0.0f;
    for (SkyDay& day : days) {
        totalDayWeight += day.weight;
        if (!day.isReference && day.followGroup != nullptr) day.followGroup->ComputeTotal();
        for (SkyLocalEntry& entry : day.entries)
            if (!entry.isReference && entry.dayGroup != nullptr) entry.dayGroup->ComputeTotal();
    }
    for (SkyLocalEntry& entry : localDefault)
        if (!entry.isReference && entry.dayGroup != nullptr) entry.dayGroup->ComputeTotal();
    for (auto& group : followGroups)
        if (group != nullptr) group->ComputeTotal();
    for (auto& group : dayGroups)
        if (group != nullptr) group->ComputeTotal();
}

// Referenced entries are skipped because their groups are covered by the dayGroups loop. Follow
// groups are left out since their values are day ids, not data ids.
void SkyDesc::CollectDependencies(DataIDSet& set)
{
    for (const SkyDay& day : days)
        for (const SkyLocalEntry& entry : day.entries)
            if (!entry.isReference && entry.dayGroup != nullptr)
                for (const auto& e : entry.dayGroup->entries)
                    set.Add(e.value);
    for (const auto& group : dayGroups)
        if (group != nullptr)
            for (const auto& e : group->entries)
                set.Add(e.value);
    for (const SkyLocalEntry& entry : localDefault)
        if (!entry.isReference && entry.dayGroup != nullptr)
            for (const auto& e : entry.dayGroup->entries)
                set.Add(e.value);
    set.Add(dataId);
}

void SkyDesc::Clear()
{
    version = kVersion;
    totalDayWeight = 0.0f;
    firstRangeAt1 = firstRangeAt0 = secondRangeAt1 = secondRangeAt0 = 5.0;
    dataId = InvalidDID;
    days.clear();
    localDefault.clear();
    followGroups.clear();
    dayGroups.clear();
}

// The current day's follow group decides first. Without a usable one, the draw runs over all days
// by their own weights: for weights 1 and 3 and a random value of 0.2, t is 0.8 and the first day
// is taken. Returns 0 when there is nothing to draw from.
std::uint32_t SkyDesc::PickNextDayOn(std::uint32_t dayNumber, std::uint32_t currentDay) const
{
    for (const SkyDay& day : days) {
        if (day.id != currentDay || day.followGroup == nullptr || !(day.followGroup->totalWeight > 0.0f)) continue;
        std::uint32_t next = 0;
        if (day.followGroup->Draw(dayNumber, kFollowK1, kFollowK2, next)) return next;
    }
    if (!(totalDayWeight > 0.0f) || days.empty()) return 0;
    const float t = SeededRandom(dayNumber, kDayK1, kDayK2) * totalDayWeight;
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < days.size(); ++i) {
        sum += days[i].weight;
        if (sum > t) return days[i].id;
    }
    return days.back().id;
}

// An entry of the day itself goes before localDefault, which answers when the day has no such
// name, its group cannot draw or the drawn id is InvalidDID.
DID SkyDesc::ResolveSkyOn(std::uint32_t dayNumber, std::uint32_t dayKind, std::uint32_t localNameId) const
{
    for (const SkyDay& day : days) {
        if (day.id != dayKind) continue;
        for (const SkyLocalEntry& entry : day.entries) {
            if (entry.localNameId != localNameId) continue;
            DID did = InvalidDID;
            if (DrawDID(entry, dayNumber, did) && did != InvalidDID) return did;
            // Leaves only the entry loop: later entries of this day with the same name are
            // ignored, but another day with the same id may still answer.
            break;
        }
    }
    for (const SkyLocalEntry& entry : localDefault) {
        if (entry.localNameId != localNameId) continue;
        DID did = InvalidDID;
        // The first default with this name is final, even if its draw fails.
        return DrawDID(entry, dayNumber, did) ? did : InvalidDID;
    }
    return InvalidDID;
}

std::uint32_t SkyDesc::PickNextDay(std::uint32_t currentDay) const
{
    return PickNextDayOn(CurrentDayNumber(), currentDay);
}

DID SkyDesc::ResolveSky(std::uint32_t dayKind, std::uint32_t localNameId) const
{
    return ResolveSkyOn(CurrentDayNumber(), dayKind, localNameId);
}

namespace sky_desc_detail {
// Clamped to the range's ends: a value outside [0, 1] gives the nearer end.
double RangeAt(double at1, double at0, float x)
{
    // With at1 = 10, at0 = 30 and x = 0.25 the result is 30 - 20 * 0.25 = 25.
    const double t = x < 0.0f ? 0.0 : (x > 1.0f ? 1.0 : static_cast<double>(x));
    return at0 - (at0 - at1) * t;
}
} // namespace sky_desc_detail

double SkyDesc::FirstRangeAt(float x) const
{
    return RangeAt(firstRangeAt1, firstRangeAt0, x);
}

double SkyDesc::SecondRangeAt(float x) const
{
    return RangeAt(secondRangeAt1, secondRangeAt0, x);
}
