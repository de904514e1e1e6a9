#include "game/client/records/battle/MedalRecords.h"

#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/text/DebugTexts.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

namespace medal_records_detail {

// "Name [0x%08x]", "<Unknown value> [0x%08x]" for a medal the enumeration does not name.
std::string MedalText(std::uint32_t medal)
{
    const RefString text = debug_texts::EnumValueText(medal, MedalAwardRecord::kMedalNames);
    return std::string(text.CStr(), text.Length());
}

// The text of a data id: "<INVALID_DID>" for the invalid one, nothing for the others.
std::string QuestText(std::uint32_t quest)
{
    const RefString text = debug_texts::DataIDText(quest);
    return std::string(text.CStr(), text.Length());
}

RefWString WidenMedalText(const std::string& text)
{
    std::u16string wide;
    platform::MultiByteToWide(1252, text, wide);
    return RefWString(wide.c_str());
}

} // namespace medal_records_detail

using namespace medal_records_detail;

WordHashTable* BigBattleMedalRecord::GetMedalCounts(std::uint32_t quest)
{
    return medalsByQuest.FindOrInsert(quest);
}

void BigBattleMedalRecord::AddMedalCounts(std::uint32_t quest, const WordHashTable& counts)
{
    WordHashTable* mine = GetMedalCounts(quest);
    if (mine == nullptr) return;
    for (auto it = counts.Begin(); it != counts.End(); ++it) {
        std::uint32_t count = 0;
        mine->Get(it->key, count);
        mine->Set(it->key, count + it->value);
    }
}

bool BigBattleMedalRecord::UpdateQuest(std::uint32_t quest, const WordHashTable& counts)
{
    WordHashTable* stored = GetMedalCounts(quest);
    if (stored == nullptr) return false;
    bool all = true;
    for (auto it = counts.Begin(); it != counts.End(); ++it) all = stored->Set(it->key, it->value) && all;
    return all;
}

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
    WordHashTable* counts = GetMedalCounts(quest);
    if (counts == nullptr) {
        error = "out of memory";
        return false;
    }
    if (counts->Contains(medal)) {
        error = "duplicate quest and medal";
        return false;
    }
    return counts->Insert(medal, static_cast<std::uint32_t>(count));
}

RefWString BigBattleMedalRecord::Dump() const
{
    std::string text;
    for (auto quest = medalsByQuest.Begin(); quest != medalsByQuest.End(); ++quest) {
        if (quest->value.Count() == 0) {
            text += platform::MsFormatToString("No encounter found for quest %s\n", QuestText(quest->key).c_str());
            continue;
        }
        text += platform::MsFormatToString("Quest %s\n", QuestText(quest->key).c_str());
        for (auto medal = quest->value.Begin(); medal != quest->value.End(); ++medal)
            text += platform::MsFormatToString("  Medal %s : %d\n", MedalText(medal->key).c_str(),
                                               static_cast<std::int32_t>(medal->value));
    }
    return WidenMedalText(text);
}

std::uint32_t BigBattleMedalRecord::GetHighestMedal(std::uint32_t quest) const
{
    const WordHashTable* counts = medalsByQuest.FindValue(quest);
    std::uint32_t highest = 0;
    if (counts == nullptr) return 0;
    for (auto it = counts->Begin(); it != counts->End(); ++it)
        if (static_cast<std::int32_t>(it->value) > 0 && it->key > highest) highest = it->key;
    return highest;
}

void BigBattleMedalRecord::Serialize(Archive& archive)
{
    if (archive.IsReading()) medalsByQuest.Clear();
    // An empty nested table takes its index byte and its count byte.
    SerializeHashMapPrimeIndexed(
        archive, medalsByQuest,
        [](Archive& a, QuestMedalTable::NodeType& node) {
            SerializeWordHashTable(a, node.value);
            return !a.IsInError();
        },
        2);
}

void MedalAward::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(medal) != nullptr) archive.SerializeBool(cashedOut);
}

RefWString MedalAwardRecord::Describe() const
{
    std::string text = "\n    Medals Earned for Quests: \n";
    for (auto it = medalByQuest.Begin(); it != medalByQuest.End(); ++it)
        text += platform::MsFormatToString("      Quest %s : Medal %s\n", QuestText(it->key).c_str(),
                                           MedalText(it->value).c_str());
    text += "\n    Medal Awards Granted: \n";
    for (const MedalAward& award : awards)
        text += platform::MsFormatToString("      Medal %s : Cashed out? - %s\n", MedalText(award.medal).c_str(),
                                           award.cashedOut ? "True" : "False");
    return WidenMedalText(text);
}

void MedalAwardRecord::Serialize(Archive& archive)
{
    SerializeWordHashTable(archive, medalByQuest);
    if (!archive.IsInError()) SerializeBuffer(archive, awards);
}
