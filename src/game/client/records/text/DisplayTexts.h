// The display texts the game builds from localised parts for its UI and scripts: numbers and
// the units of a duration (string table 0x10000065), the text naming a world object by its
// ids, and the chat-link texts that carry an item or a linked-object record through chat as
// the record's archived bytes (string table 0x1000000F). They only fill StringInfos (token,
// table and variables); rendering happens where the text is shown.
#pragma once

#include <cstdint>
#include <string>

#include "core/string/RefWString.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;
class BufferSlice;
class LinkedObjectRecord;
class PropertyValue;

namespace display_texts {

inline constexpr std::uint32_t kDurationTable = 0x10000065;
inline constexpr std::uint32_t kLinkTable = 0x1000000F;
inline constexpr std::uint32_t kDurationFormFirst = 0x08896F94;
inline constexpr std::uint32_t kDurationFormSecond = 0x0E38E034;
inline constexpr std::uint32_t kObjectLinkToken = 0x08014CC5;
inline constexpr std::uint32_t kItemLinkToken = 0x0C56B6D5;
inline constexpr std::uint32_t kRecordLinkToken = 0x0E2C9045;
inline constexpr std::uint32_t kLinkLabelVariable = 0x00058AD4;
// The unit variables of the duration formats, largest unit first.
inline constexpr std::uint32_t kMonthsVariable = 0x052438D3;
inline constexpr std::uint32_t kDaysVariable = 0x000486E3;
inline constexpr std::uint32_t kHoursVariable = 0x004D4A73;
inline constexpr std::uint32_t kMinutesVariable = 0x01E3A8F3;
inline constexpr std::uint32_t kSecondsVariable = 0x079842C3;

// The joiners: out = the format of string table 0x1000004A with the two texts as its
// variables; only one text when the other does not resolve; out untouched when neither does.
inline constexpr std::uint32_t kJoinTable = 0x1000004A;
void CombineTexts(StringInfo& format, const StringInfo& first, const StringInfo& second, StringInfo& out);
void JoinTwoTexts(const StringInfo& first, const StringInfo& second, StringInfo& out);
void JoinTextsA(const StringInfo& first, const StringInfo& second, StringInfo& out);
void JoinTextsB(const StringInfo& first, const StringInfo& second, StringInfo& out);
void JoinTextsC(const StringInfo& first, const StringInfo& second, StringInfo& out);
void JoinTextsD(const StringInfo& first, const StringInfo& second, StringInfo& out);
void JoinTextsE(const StringInfo& first, const StringInfo& second, StringInfo& out);
// A number tagged for the string table's number formatting (radix 10, no text).
void TaggedNumberText(std::uint32_t value, StringInfo& out);

// A number: the padded form for a number below 10 when asked, else the plain form.
void NumberText(StringInfo& out, std::int32_t number, bool padded);
// Sets the unit's variable of text to its number or to the empty text; true when shown.
bool SetDurationUnit(StringInfo& text, std::uint32_t unitVariable, std::int32_t count, std::int32_t unitsShown,
                     bool showAllUnits, bool allowSecondUnit, bool padded, bool showZeroAfterFirst);
// The seconds unit with a tenths digit.
bool SetDurationSeconds(StringInfo& text, std::uint32_t unitVariable, std::int32_t seconds, std::int32_t unitsShown,
                        bool showAllUnits, bool allowSecondUnit, bool padded, std::int32_t tenths);

struct DurationTextRequest {
    float seconds = 0.0f;
    StringInfo format;
    bool showTenths = false;
    bool showAllUnits = false;
    bool allowSecondUnit = false;
    bool padMinutesAndSeconds = false;
    bool showZeroAfterFirst = false;
};
// out = the format with every unit variable set, to its number or to the empty text.
void FormatDuration(const DurationTextRequest& request, StringInfo& out);
// One unit (two with allowSecondUnit), zero units skipped, in the first or second format.
void FormatDurationShort(float seconds, bool showTenths, bool firstForm, bool allowSecondUnit, StringInfo& out);
// Every unit from the first that is not zero on, zeros shown after it.
void FormatDurationAllUnits(float seconds, bool showTenths, bool firstForm, StringInfo& out);

// The object's instance id as "0x%016I64X", its data id as "0x%08X" and its name. Always true.
bool BuildObjectLinkText(std::uint64_t instanceId, std::uint32_t dataId, const StringInfo& name, StringInfo& out);

// One character 0x0100 + byte per byte the archive wrote; nothing when the archive is in error.
void EncodeArchiveText(const Archive& archive, RefWString& out);

// The reverse: the bytes of a link text of that form. False (bytes untouched) when a character
// lies outside 0x0100..0x01FF: such a text was not written by this encoding.
bool DecodeArchiveText(const RefWString& text, std::string& bytes);

struct ItemLinkData {
    std::uint64_t item = 0;
    std::uint32_t itemData = 0;
    PropertyCollection properties;
    // The id (low half first), the data id, then the collection.
    void Serialize(Archive& archive);
};
// The record's archived bytes as link data (EncodeArchiveText); false when it cannot be
// archived.
bool ItemLinkDataText(ItemLinkData& item, RefWString& out);
bool RecordLinkDataText(LinkedObjectRecord& record, RefWString& out);

// The largest unpacked size a compressed link text may declare. The text comes from other
// players, and the size decides what is allocated: no link the client writes comes near it.
inline constexpr std::uint32_t kMaxLinkTextUnpackedSize = 64u * 1024;
// The low byte of each character, in order, as a compressed block (8-byte header, then zlib
// data), unpacked into out. False for a block that does not unpack or declares more than
// kMaxLinkTextUnpackedSize. The link texts above (0x0100 + byte, not compressed) are not of
// this form: a view that reads links says which form it reads.
bool DecodeCompressedArchiveText(const RefWString& text, BufferSlice& out);

// The link texts: false (out untouched) when the record cannot be archived.
bool MakeItemLinkText(ItemLinkData& item, const StringInfo& label, StringInfo& out);
// The same for an item named by its ids, with the members of a property object value (value
// type 11) as its properties; any other value adds none.
bool MakeItemLinkText(std::uint64_t item, std::uint32_t itemData, const PropertyValue& properties,
                      const StringInfo& label, StringInfo& out);
bool MakeRecordLinkText(LinkedObjectRecord& record, const StringInfo& label, StringInfo& out);

} // namespace display_texts
