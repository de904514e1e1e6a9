/*
 * Answers lookups and comparisons on encounter data, matches encounters against filters, and keeps
 * and prints medal tallies. A filter holds three independent tables: whole encounters, attribute
 * keys per encounter, and accepted values per key per encounter; Matches succeeds on the first hit
 * in one of them. The nested tables are created on the way in and pruned on the way out, so a
 * remove call that empties an inner set also erases its parent entry. The text dumps are built as
 * narrow strings and widened at the end.
 */
#include "game/client/records/PrivateEncounter.h"

#include <string>

#include "core/string/RefWString.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

std::uint32_t PrivateEncounterData::Attribute(std::uint32_t key) const
{
    const std::uint32_t* value = attributes.FindValue(key);
    return value != nullptr ? *value : 0;
}

std::uint32_t PrivateEncounterData::PlayerEffect(InstanceID player) const
{
    const std::uint32_t* value = playerEffects.FindValue(player);
    return value != nullptr ? *value : 0;
}

// isPublic, team, position, playerEffects and lastWord take no part, so two records that differ
// only there compare equal. When the keys are all 0, the three attribute tests read the same
// entry.
bool PrivateEncounterData::Equals(const PrivateEncounterData& other, const EncounterAttributeKeys& keys) const
{
    return encounter == other.encounter && Attribute(keys.level) == other.Attribute(keys.level) &&
           Attribute(keys.tier) == other.Attribute(keys.tier) && Attribute(keys.size) == other.Attribute(keys.size) &&
           fellowship == other.fellowship;
}

void PrivateEncounterData::Reset()
{
    isPublic = false;
    encounter = 0;
    lastWord = 0;
    team = 0;
    attributes.Clear();
    position = Position();
    playerEffects.Clear();
    fellowship = kInvalidEntityInstanceID;
}

// Creates the missing levels on the way down. The Contains test makes a value that is already in
// the set count as success, so false means that the value is not in the filter.
bool EncounterFilter::AddValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value)
{
    KeySets* byKey = values.FindOrInsert(encounter);
    WordSet* set = byKey != nullptr ? byKey->FindOrInsert(key) : nullptr;
    return set != nullptr && (set->InsertKey(value) || set->Contains(value));
}

bool EncounterFilter::AddKey(std::uint32_t encounter, std::uint32_t key)
{
    WordSet* set = keys.FindOrInsert(encounter);
    return set != nullptr && (set->InsertKey(key) || set->Contains(key));
}

void EncounterFilter::RemoveValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value)
{
    KeySets* byKey = values.FindValue(encounter);
    WordSet* set = byKey != nullptr ? byKey->FindValue(key) : nullptr;
    if (set == nullptr) return;
    set->RemoveAndDelete(value);
    // The set goes away with its key here, so it must not be touched afterwards; the next test
    // needs only byKey. With 7 -> 3 -> {20}, removing 20 drops key 3, and then encounter 7 because
    // it has no key left.
    if (set->Count() == 0) byKey->RemoveAndDelete(key);
    if (byKey->Count() == 0) values.RemoveAndDelete(encounter);
}

void EncounterFilter::RemoveKey(std::uint32_t encounter, std::uint32_t key)
{
    WordSet* set = keys.FindValue(encounter);
    if (set == nullptr) return;
    set->RemoveAndDelete(key);
    if (set->Count() == 0) keys.RemoveAndDelete(encounter);
}

// Keys and values are looked up under the encounter's own id, so those listed for one encounter do
// not affect another. An encounter without attributes can match by id only. With values 7 -> 3 ->
// {20, 21}, encounter 7 with attribute 3 = 21 matches, while 3 = 22 moves on to the next
// attribute.
bool EncounterFilter::Matches(const PrivateEncounterData& encounter) const
{
    if (ids.Contains(encounter.encounter)) return true;
    const WordSet* keySet = keys.FindValue(encounter.encounter);
    const KeySets* valueSets = values.FindValue(encounter.encounter);
    for (const auto& attribute : encounter.attributes) {
        if (keySet != nullptr && keySet->Contains(attribute.key)) return true;
        const WordSet* accepted = valueSets != nullptr ? valueSets->FindValue(attribute.key) : nullptr;
        if (accepted != nullptr && accepted->Contains(attribute.value)) return true;
    }
    return false;
}

RefWString EncounterFilter::Describe() const
{
    std::string text;
    for (auto it = ids.Begin(); it != ids.End(); ++it) text += "\n";
    text += "\n";
    for (const auto& entry : keys) {
        text += "\n";
        for (auto it = entry.value.Begin(); it != entry.value.End(); ++it) text += "  \n";
    }
    text += "\n";
    for (const auto& entry : values) {
        text += "\n";
        for (const auto& key : entry.value) {
            text += "  \n";
            for (auto it = key.value.Begin(); it != key.value.End(); ++it)
                text += platform::MsFormatToString("    %lu\n", it.GetNode()->key);
        }
    }
    std::u16string wide(text.begin(), text.end()); // digits, blanks and line ends only
    return RefWString(wide.c_str());
}

namespace {

// "Name [0x%08x]", "<Unknown value> [0x%08x]" for a medal the enumeration does not name.
std::string MedalText(std::uint32_t medal)
{
    RefString name;
    std::string text = EnumMapper::LookupNameByDID(MedalSummary::kMedalNames, medal, name)
                           ? std::string(name.CStr(), name.Length())
                           : std::string("<Unknown value>");
    return text + platform::MsFormatToString(" [0x%08x]", medal);
}

// The text of a data id: "<INVALID_DID>" for the invalid one, nothing for the others.
const char* QuestText(std::uint32_t quest)
{
    return quest == 0 ? "<INVALID_DID>" : "";
}

} // namespace

RefWString MedalSummary::Describe() const
{
    std::string text = "\n    Medals Earned for Quests: \n";
    // The temporary string from MedalText lives until the end of the full expression, so its
    // c_str() stays valid during the format call.
    for (const auto& node : medals)
        text += platform::MsFormatToString("      Quest %s : Medal %s\n", QuestText(node.key), MedalText(node.value).c_str());
    text += "\n    Medal Awards Granted: \n";
    for (const Award& award : awards)
        text += platform::MsFormatToString("      Medal %s : Cashed out? - %s\n", MedalText(award.medal).c_str(),
                                           award.cashedOut ? "True" : "False");
    std::u16string wide;
    // Medal names may hold bytes above 0x7F, so the text goes through code page 1252 instead of
    // being widened byte by byte as in EncounterFilter::Describe.
    platform::MultiByteToWide(1252, text, wide);
    return RefWString(wide.c_str());
}

// All three properties are read and checked before the quest is entered, so a row that lacks one
// leaves no empty quest behind. Quest 0 is refused, while a medal of 0 and a zero or negative
// count are accepted.
bool BigBattleMedalRecord::AddRecord(const PropertyCollection& row, const char*& error)
{
    std::uint32_t quest = 0, medal = 0;
    std::int32_t count = 0;
    if (!row.GetUInt(kQuestProperty, quest) || quest == 0) {
        error = "missing or invalid quest";
        return false;
    }
    if (!row.GetEnum(kMedalProperty, medal)) {
        error = "missing medal";
        return false;
    }
    if (!row.GetInt(kCountProperty, count)) {
        error = "missing count";
        return false;
    }
    MedalCounts* counts = quests.FindOrInsert(quest);
    if (counts == nullptr) {
        error = "out of memory";
        return false;
    }
    // A stored count is not overwritten here; UpdateQuest is the call that replaces counts.
    if (counts->Contains(medal)) {
        error = "duplicate quest and medal";
        return false;
    }
    return counts->Insert(medal, count);
}

std::uint32_t BigBattleMedalRecord::BestMedal(std::uint32_t quest) const
{
    const MedalCounts* counts = quests.FindValue(quest);
    std::uint32_t best = 0;
    if (counts == nullptr) return 0;
    // Medal numbers are compared as ranks, whatever order the table yields them in. With counts
    // {1: 4, 2: 1, 3: 0} the answer is 2, because medal 3 has a count of 0.
    for (const auto& node : *counts)
        if (node.value > 0 && node.key > best) best = node.key;
    return best;
}

// Merges into the stored counts: medals that the map does not name keep theirs. An empty map still
// enters an absent quest, which Dump then reports as having no encounter.
bool BigBattleMedalRecord::UpdateQuest(std::uint32_t quest, const MedalCounts& counts)
{
    MedalCounts* stored = quests.FindOrInsert(quest);
    if (stored == nullptr) return false;
    bool all = true;
    // Set stands on the left of the && so that it runs for each medal even after an earlier one
    // failed; the other order would stop storing at the first failure.
    for (const auto& node : counts) all = stored->Set(node.key, node.value) && all;
    return all;
}

RefWString BigBattleMedalRecord::Dump() const
{
    std::string text;
    for (const auto& quest : quests) {
        if (quest.value.Count() == 0) {
            text += platform::MsFormatToString("No encounter found for quest %s\n", QuestText(quest.key));
            continue;
        }
        text += platform::MsFormatToString("Quest %s\n", QuestText(quest.key));
        for (const auto& medal : quest.value)
            text += platform::MsFormatToString("  Medal %s : %d\n", MedalText(medal.key).c_str(), medal.value);
    }
    std::u16string wide;
    platform::MultiByteToWide(1252, text, wide);
    return RefWString(wide.c_str());
}
