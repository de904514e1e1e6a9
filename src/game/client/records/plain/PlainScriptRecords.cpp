/*
 * Saves and loads small script records through one Serialize per type, which makes the same calls
 * for reading and writing, so the order of the calls is the saved layout. The list records hand
 * their entries to SerializeBuffer. The remaining functions turn a record into something else: a
 * choice list into slot values of a VisualDesc, a dated property entry into a line of text, and a
 * chat participant or group member into a PlayerPropertyRecord.
 */
#include "game/client/records/plain/PlainScriptRecords.h"

#include <string>

#include "core/util/DateTexts.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "platform/crt/CodePage.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/records/social/SocialGroupRecord.h"

// Takes 31 bytes: seven words and three flags of one byte. flag1 sits between word4 and word5, so
// moving it next to the other flags would shift every field after it in existing saves.
void ScriptRecord379::Serialize(Archive& archive)
{
    archive.SerializeUInt32(recordID);
    archive.SerializeUInt32(word1);
    archive.SerializeUInt32(word2);
    archive.SerializeUInt32(word3);
    archive.SerializeUInt32(word4);
    archive.SerializeBool(flag1);
    archive.SerializeUInt32(word5);
    archive.SerializeUInt32(word6);
    archive.SerializeBool(flag2);
    archive.SerializeBool(flag3);
}

void ScriptRecord1935::Serialize(Archive& archive)
{
    archive.SerializeUInt32(recordID);
    name.Serialize(archive);
    text2.Serialize(archive);
    text3.Serialize(archive);
    archive.SerializeUInt32(word1);
    archive.SerializeUInt32(word2);
    archive.SerializeUInt32(word3);
    archive.SerializeUInt32(word4);
}

bool ScriptRecord1942::operator==(const ScriptRecord1942& other) const noexcept
{
    // An object equals itself, so the fields need no comparing.
    if (this == &other) return true;
    for (int i = 0; i < 4; ++i)
        if (!(pairs[i] == other.pairs[i])) return false;
    return idA == other.idA && idB == other.idB && word == other.word && flag == other.flag && word2 == other.word2;
}

void ScriptRecord1942::Serialize(Archive& archive)
{
    archive.SerializeUInt32(idA);
    archive.SerializeUInt32(idB);
    archive.SerializeUInt32(word);
    archive.SerializeBool(flag);
    // No count is saved because the array has a fixed length of four. The pairs take 32 bytes,
    // which makes 49 with the three ids and words, the flag and word2; another array length would
    // change the saved form.
    for (Pair& pair : pairs) {
        archive.SerializeUInt32(pair.id);
        archive.SerializeUInt32(pair.value);
    }
    archive.SerializeUInt32(word2);
}

// Each entry takes 24 bytes: 8 for the id, 4 for each float and 8 for the time.
void TimedIdEntry::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, id);
    SerializeFloatField(archive, value1);
    SerializeFloatField(archive, value2);
    SerializeDoubleField(archive, time);
}

void ScriptRecord3911::Serialize(Archive& archive)
{
    SerializeBuffer(archive, entries);
}

void WordTriple::Serialize(Archive& archive)
{
    archive.SerializeUInt32(word1);
    archive.SerializeUInt32(word2);
    archive.SerializeUInt32(word3);
}

void GameRecord3710::Serialize(Archive& archive)
{
    SerializeBuffer(archive, entries);
}

void DescriptionChoice::Serialize(Archive& archive)
{
    archive.SerializeUInt32(recordID);
    choice.Serialize(archive);
}

void DescriptionChoiceList::ApplyTo(VisualDesc& visual) const
{
    // A choice without a table is no choice: the description refuses it and the rest still apply.
    for (std::uint32_t i = 0; i < entries.Count(); ++i) {
        const DescriptionChoice& entry = entries[i];
        visual.SetSlotValue(VisualPart::kRootPartID, entry.recordID, entry.choice.did, entry.choice.GetCompanionFloat());
    }
}

void DescriptionChoiceList::Serialize(Archive& archive)
{
    SerializeBuffer(archive, entries);
}

void GameRecord3346::Serialize(Archive& archive)
{
    // The version exists only in this local. A record loaded with another version word is
    // therefore saved again with 1, and the fields below are read the same way whatever the word
    // was. The whole form takes 28 bytes.
    std::uint32_t version = 1;
    archive.SerializeUInt32(version);
    archive.SerializeUInt32(word1);
    archive.SerializeUInt32(word2);
    SerializeDoubleField(archive, time1);
    SerializeDoubleField(archive, time2);
}

void PropertyDataEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(kind);
    archive.SerializeUInt32(time);
    value.Serialize(archive);
}

// Builds the date as wide text and the rest as narrow text, then widens the rest and joins the
// two. Without a date the line starts at the separator: a kind named Size with the value 5 gives "
// : Size Data 5".
RefWString PropertyDataEntry::Describe() const
{
    // The kinds the dated entries name their values by.
    constexpr DID kKindNames = 0x100000E5;
    RefWString date;
    StringInfo localDate;
    StringInfoTargetAdapter adapter(localDate);
    if (FormatLocalDate(static_cast<std::int32_t>(time), adapter)) {
        // A nonzero result from Render counts as not rendered, and FormatLocalTime then writes the
        // plain date instead. If that fails too, date is emptied so that no partial text gets into
        // the line.
        if (localDate.Render(date, 0, false) != 0 && !FormatLocalTime(static_cast<std::int32_t>(time), date))
            date = RefWString();
    }
    RefString kindName;
    // The name is reset after a failed lookup, so the line never shows anything the lookup may
    // have left in it.
    if (!EnumMapper::LookupNameByDID(kKindNames, kind, kindName)) kindName = RefString();
    RefString valueText;
    value.GetValueText(valueText, false);
    std::string tail = " : ";
    tail.append(kindName.CStr(), kindName.Length());
    tail += " Data ";
    tail.append(valueText.CStr(), valueText.Length());
    std::u16string wide;
    // The narrow text is read as Windows code page 1252, one byte per character. It has to be
    // widened before it can follow the date, which is already wide.
    platform::MultiByteToWide(1252, tail, wide);
    std::u16string all(date.GetView());
    all += wide;
    return RefWString(all.c_str());
}

StringInfo PlayerPropertyRecord::GetName() const
{
    StringInfo name;
    // Returns a fresh StringInfo on failure instead of the local, so a caller gets an empty name
    // whatever the lookup did to it.
    if (!GetStringInfo(kName, name)) return StringInfo();
    return name;
}

bool PlayerPropertyRecord::FillFromChatSource(const ChatParticipantSource& source)
{
    SetId(source.id);
    MergeFrom(source.properties);
    SetEnum(kChatEnum, source.enumValue);
    StringInfo name;
    // The name arrives as a plain string, while kName holds a StringInfo, so it is wrapped as a
    // literal first.
    name.SetLiteral(source.name, false);
    SetName(name);
    // The results of the setters and of the merge are not looked at, so true does not tell that
    // every property was stored.
    return true;
}

PlayerPropertyRecord PlayerPropertyRecord::FromGroupMember(const SocialGroupMember& member)
{
    PlayerPropertyRecord record;
    record.SetInstanceID(kId, member.memberId);
    record.SetStringInfo(kName, member.name);
    // Only words 0, 1, 3 and 5 of the member are carried over; the record has no property for the
    // others.
    record.SetEnum(0x100000FC, member.words[0]);
    record.SetEnum(0x10001089, member.words[1]);
    record.SetUInt(0x92, member.words[3]);
    record.SetUInt(0x10001481, member.words[5]);
    // The cast keeps the bits, so a group word of 0xFFFFFFFF is stored as -1.
    record.SetInt(0x100000F0, static_cast<std::int32_t>(member.groupWord));
    return record;
}
