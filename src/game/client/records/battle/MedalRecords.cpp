/*
 * Keeps medal counts per quest and the awards earned, describes both as text and saves them. Game
 * data rows enter through AddRecord, which checks them and refuses duplicates, while
 * AddMedalCounts sums whole tables; both reach medalsByQuest through GetMedalCounts. Descriptions
 * are built as narrow strings and widened once at the end. Medal names come from the enumeration
 * behind kMedalNames.
 */
#include "game/client/records/battle/MedalRecords.h"

#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/EnumValueIterator.h"
#include "game/client/records/text/DebugTexts.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

namespace medal_records_detail {

// The enumeration mapper of the medal property; 0 when the property or its mapper is unknown.
DID MedalMapper()
{
    DID mapper = 0;
    PropertyValue medalProperty;
    if (!medalProperty.InitForProperty(MedalAwardRecord::kMedalNames) || !medalProperty.GetEnumMapperID(mapper))
        return 0;
    return mapper;
}

// "Name [0x%08x]", "<Unknown value> [0x%08x]" for a medal the enumeration does not name.
std::string MedalText(std::uint32_t medal)
{
    const RefString text = debug_texts::EnumValueText(medal, MedalMapper());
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
    // The code page is passed explicitly, so bytes above 0x7F are read as Windows-1252: 0x80
    // becomes the euro sign, U+20AC.
    platform::MultiByteToWide(1252, text, wide);
    return RefWString(wide.c_str());
}

} // namespace medal_records_detail

using namespace medal_records_detail;

WordHashTable* BigBattleMedalRecord::GetMedalCounts(std::uint32_t quest)
{
    // Asking is enough to create an entry: an unknown quest gains an empty table, which is then
    // saved and described too. Const code here uses FindValue instead.
    return medalsByQuest.FindOrInsert(quest);
}

void BigBattleMedalRecord::AddMedalCounts(std::uint32_t quest, const WordHashTable& counts)
{
    WordHashTable* mine = GetMedalCounts(quest);
    if (mine == nullptr) return;
    for (auto it = counts.Begin(); it != counts.End(); ++it) {
        // A medal not yet held starts from 0. The sum is unsigned, yet negative counts still work
        // as 32-bit patterns: 5 + 0xFFFFFFFF wraps to 4.
        std::uint32_t count = 0;
        mine->Get(it->key, count);
        mine->Set(it->key, count + it->value);
    }
}

bool BigBattleMedalRecord::AddRecord(std::uint64_t rowId, const PropertyCollection& row, const std::string& where,
                                     const DataErrorReport& report)
{
    const std::string rowText = platform::MsFormatToString("0x%016I64X", static_cast<unsigned long long>(rowId));
    // Returns false on every path so that a check can report and leave in one statement. Without a
    // report function no text is built.
    const auto fault = [&](int line, const char* message) {
        if (!report) return false;
        // The message is itself the format here and must hold exactly two %s: the row id, then an
        // empty string. Row 0x1F gives "row[0x000000000000001F]! ". The result then goes into the
        // second format as an argument.
        const std::string text = platform::MsFormatToString(message, rowText.c_str(), "");
        report(2, platform::MsFormatToString("%s:%d> %s\n%s", "BigBattleMedalRecord::AddRecord", line, text.c_str(),
                                             where.c_str()));
        return false;
    };
    std::uint32_t quest = 0;
    std::uint32_t medal = 0;
    std::int32_t count = 0;
    // These checks come before GetMedalCounts, so a row refused here does not leave an empty quest
    // behind. Only a count of 0 is refused; a negative one is stored as its 32-bit pattern.
    if (!row.GetUInt(kQuestProperty, quest) || quest == 0) return fault(33, "Invalid Quest passed in from row[%s]! %s");
    if (!row.GetEnum(kMedalProperty, medal) || medal == 0) return fault(40, "Invalid Medal passed in from row[%s]! %s");
    if (!row.GetInt(kCountProperty, count) || count == 0) return fault(47, "Invalid Count passed in from row[%s]! %s");
    WordHashTable* counts = GetMedalCounts(quest);
    if (counts == nullptr) return false;
    // The first row for a quest and medal wins; a later one is reported, not summed.
    if (counts->Contains(medal)) return fault(54, "Duplicate data from row[%s]! %s");
    return counts->Insert(medal, static_cast<std::uint32_t>(count));
}

RefWString BigBattleMedalRecord::DescribeByEncounter(const EncounterOfQuest& encounterOf) const
{
    std::string text;
    // The medal table knows only quests, so the first pass turns it round into encounter -> quests
    // and the second prints the groups.
    HashTable<HashMapNode<std::uint32_t, Buffer<std::uint32_t>>> questsByEncounter;
    for (auto quest = medalsByQuest.Begin(); quest != medalsByQuest.End(); ++quest) {
        const std::uint32_t encounter = encounterOf ? encounterOf(quest->key) : 0;
        // No lookup function, encounter 0 and a failed insert all end in the else branch. That
        // branch writes to the text at once, which is why those quests come before the groups.
        Buffer<std::uint32_t>* quests = encounter != 0 ? questsByEncounter.FindOrInsert(encounter) : nullptr;
        if (quests != nullptr) {
            quests->Add(quest->key);
        } else {
            text += platform::MsFormatToString("No encounter found for quest %s\n", QuestText(quest->key).c_str());
        }
    }
    // The medals in their enumeration's order.
    Buffer<std::uint32_t> medals;
    // With no mapper the list stays empty and the quests are printed without medal lines. Value 0
    // is left out, matching AddRecord, which refuses medal 0.
    if (const DID mapper = MedalMapper(); mapper != 0) {
        EnumValueIterator it;
        for (it.Init(mapper); it.HasMore(); it.Next())
            if (it.Value() != 0) medals.Add(it.Value());
    }
    for (auto encounter = questsByEncounter.Begin(); encounter != questsByEncounter.End(); ++encounter) {
        text += QuestText(encounter->key) + "\n";
        const Buffer<std::uint32_t>& quests = encounter->value;
        for (std::uint32_t i = 0; i < quests.Count(); ++i) {
            text += "--" + QuestText(quests[i]) + "\n";
            const WordHashTable* counts = medalsByQuest.FindValue(quests[i]);
            for (std::uint32_t m = 0; m < medals.Count(); ++m) {
                // A medal the quest does not grant is printed as 0, so each grouped quest shows
                // the same medals in the same order.
                std::uint32_t count = 0;
                if (counts != nullptr) counts->Get(medals[m], count);
                RefString name;
                MasterProperty::GetEnumValueName(MedalAwardRecord::kMedalNames, medals[m], name);
                text += "----" + std::string(name.CStr(), name.Length()) + ": ";
                // The cast brings back the sign: a stored 0xFFFFFFFF prints as -1.
                text += platform::MsFormatToString("%ld", static_cast<std::int32_t>(count));
                text += "\n";
            }
        }
    }
    return WidenMedalText(text);
}

// Ranks by the medal's enumeration value, not by how many are granted: counts {1: 9, 3: 1, 4: 0}
// give 3. The signed cast keeps a negative count from passing as a large positive one.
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
            // This call's outcome is read from the archive's error state, which the lambda turns
            // into the result the map walk expects.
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
    // Quests appear in the table's order, awards below in the order they were added. AddAward does
    // not look for repeats, so a medal may be listed more than once.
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
    // The awards follow the map directly; after a failed map the read position could not be relied
    // on.
    if (!archive.IsInError()) SerializeBuffer(archive, awards);
}
