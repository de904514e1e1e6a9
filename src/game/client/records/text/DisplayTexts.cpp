/*
 * Builds display texts as string-table tokens with variables: joined pairs, numbers, durations and
 * chat links. A duration is split into units from the largest down, and the count of units already
 * shown decides whether the next one is filled or blanked. Links carry either plain hex ids or a
 * serialized record, whose archive bytes are turned into characters one by one. Most builders go
 * through a few shared helpers, so a change to the unit rules or the byte encoding reaches several
 * of them.
 */
#include "game/client/records/text/DisplayTexts.h"

#include <cmath>
#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/Compression.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "platform/crt/Format.h"

namespace display_texts {

namespace {

constexpr std::uint32_t kFirstVariable = 0x5425;
constexpr std::uint32_t kSecondVariable = 0x59BF;
constexpr std::uint32_t kTaggedNumberToken = 0x07480C44;
constexpr std::uint32_t kTaggedNumberVariable = 0x005242A9;
constexpr std::uint32_t kNumberPaddedToken = 0x0871F54F;
constexpr std::uint32_t kNumberPlainToken = 0x093DD17F;
constexpr std::uint32_t kNumberVariable = 0x005A6195;
constexpr std::uint32_t kSecondsWithTenthsToken = 0x0FF725B3;
constexpr std::uint32_t kTenthsVariable = 0x058A38D3;
constexpr std::uint32_t kObjectIdVariable = 0x4DD4;
constexpr std::uint32_t kObjectDataVariable = 0x48D4;
constexpr std::uint32_t kItemDataVariable = 0x0AC201CF;
constexpr std::uint32_t kRecordDataVariable = 0x04D604CF;

void HideUnit(StringInfo& text, std::uint32_t unitVariable)
{
    // A hidden unit gets an empty text so that its variable in the format still has a value.
    text.SetNarrowStringVariable(unitVariable, RefString(""));
}

void JoinWith(std::uint32_t token, const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    StringInfo format;
    format.SetTokenAndTable(token, kJoinTable);
    CombineTexts(format, first, second, out);
}

void DurationFormat(bool firstForm, StringInfo& format)
{
    format.SetTokenAndTable(firstForm ? kDurationFormFirst : kDurationFormSecond, kDurationTable);
}

bool LinkText(const Archive& archive, std::uint32_t token, std::uint32_t dataVariable, const StringInfo& label,
              StringInfo& out)
{
    // A failed serialization is caught here for the link builders, before out is touched.
    if (archive.IsInError()) return false;
    RefWString data;
    EncodeArchiveText(archive, data);
    StringInfo text;
    text.SetTokenAndTable(token, kLinkTable);
    text.SetStringVariable(dataVariable, data);
    text.SetVariableStringInfo(kLinkLabelVariable, label);
    // The text is built in a local, so label has been read before out changes.
    out = text;
    return true;
}

} // namespace

// When only one text resolves it is copied alone, without the join format; when neither does, out
// keeps its old content. The format's variables are set only when both resolve.
void CombineTexts(StringInfo& format, const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    const bool haveFirst = first.Resolve(true, false), haveSecond = second.Resolve(true, false);
    if (!haveFirst && !haveSecond) return;
    if (!haveSecond) {
        out = first;
        return;
    }
    if (!haveFirst) {
        out = second;
        return;
    }
    format.SetVariableStringInfo(kFirstVariable, first);
    format.SetVariableStringInfo(kSecondVariable, second);
    out = format;
}

// This join and the five below differ only in their token; the rules for unresolved texts come
// from CombineTexts.
void JoinTwoTexts(const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    JoinWith(0x000083A2, first, second, out);
}
void JoinTextsA(const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    JoinWith(0x06756762, first, second, out);
}
void JoinTextsB(const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    JoinWith(0x04416482, first, second, out);
}
void JoinTextsC(const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    JoinWith(0x08FC8382, first, second, out);
}
void JoinTextsD(const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    JoinWith(0x040CF382, first, second, out);
}
void JoinTextsE(const StringInfo& first, const StringInfo& second, StringInfo& out)
{
    JoinWith(0x08465F32, first, second, out);
}

void TaggedNumberText(std::uint32_t value, StringInfo& out)
{
    out.SetTokenAndTable(kTaggedNumberToken, kDurationTable);
    out.SetTaggedNumberVariable(kTaggedNumberVariable, value, 10, 0);
}

void NumberText(StringInfo& out, std::int32_t number, bool padded)
{
    // Padding applies below 10 only: with padded set, 7 takes the padded token and 12 the plain
    // one. A negative number is below 10 too and takes the padded token.
    out.SetTokenAndTable(padded && number < 10 ? kNumberPaddedToken : kNumberPlainToken, kDurationTable);
    out.SetIntVariable(kNumberVariable, number);
}

// Fills one unit of a duration or blanks it, and answers whether it was shown, which the caller
// needs for its count. Units must come in from largest to smallest, because unitsShown stands for
// the larger ones already visible.
bool SetDurationUnit(StringInfo& text, std::uint32_t unitVariable, std::int32_t count, std::int32_t unitsShown,
                     bool showAllUnits, bool allowSecondUnit, bool padded, bool showZeroAfterFirst)
{
    // The first unit has room in any case, the second needs allowSecondUnit or showAllUnits, and a
    // third or later one needs showAllUnits.
    const bool room = (unitsShown < 1 || allowSecondUnit || showAllUnits) && (unitsShown < 2 || showAllUnits);
    // A zero is worth showing only behind a larger unit. For 3605 seconds with two units allowed,
    // zero minutes are blanked and 5 seconds take the second place; with showZeroAfterFirst the
    // zero minutes take it and the seconds are blanked.
    const bool worth = count > 0 || (unitsShown != 0 && showZeroAfterFirst);
    if (!room || !worth) {
        HideUnit(text, unitVariable);
        return false;
    }
    StringInfo number;
    NumberText(number, count, padded);
    text.SetVariableStringInfo(unitVariable, number);
    return true;
}

// Follows the same room rule but has no test for zero, because the caller comes here only with
// tenths above 0: 0.4 seconds shows as 0 with 4 tenths.
bool SetDurationSeconds(StringInfo& text, std::uint32_t unitVariable, std::int32_t seconds, std::int32_t unitsShown,
                        bool showAllUnits, bool allowSecondUnit, bool padded, std::int32_t tenths)
{
    if ((unitsShown >= 1 && !allowSecondUnit && !showAllUnits) || (unitsShown >= 2 && !showAllUnits)) {
        HideUnit(text, unitVariable);
        return false;
    }
    StringInfo number;
    NumberText(number, seconds, padded);
    StringInfo withTenths;
    withTenths.SetTokenAndTable(kSecondsWithTenthsToken, kDurationTable);
    // The inner text uses the same variable id for the bare number that the outer text uses for
    // the whole seconds part.
    withTenths.SetVariableStringInfo(unitVariable, number);
    // The cast is unsigned, so tenths must not be negative; FormatDuration passes 1 to 9.
    withTenths.SetUIntVariable(kTenthsVariable, static_cast<std::uint64_t>(tenths));
    text.SetVariableStringInfo(unitVariable, withTenths);
    return true;
}

void FormatDuration(const DurationTextRequest& request, StringInfo& out)
{
    // Whole seconds; a duration no int can hold, or not a number, counts as none.
    const float whole = std::trunc(request.seconds);
    // Floats just below 2^31 are 128 apart, so the largest value let through is 2147483392 and
    // neither the cast nor the carry can overflow an int.
    const bool representable = std::isfinite(whole) && whole > -2147483648.0f && whole < 2147483520.0f;
    std::int32_t tenths = 0, carry = 0;
    if (request.showTenths && representable) {
        // Rounds to the nearest tenth: 5.25 gives 3. 59.96 rounds to 10 tenths, which becomes a
        // carry of one second, so the total is 60 and shows as a minute instead of 59 seconds and
        // 10 tenths.
        tenths = static_cast<std::int32_t>(std::floor((request.seconds - whole) * 10.0f + 0.5f));
        if (tenths >= 10) {
            tenths = 0;
            carry = 1;
        }
    }
    const std::int64_t total = representable ? static_cast<std::int64_t>(whole) + carry : 0;
    std::int64_t rest = total;
    // Takes the whole units out of rest and leaves the remainder for the next smaller unit.
    const auto take = [&rest](std::int64_t unit) {
        const std::int64_t n = rest / unit;
        rest -= n * unit;
        return static_cast<std::int32_t>(n);
    };
    // The declarations run left to right, and the result depends on it. A month counts as 30 days:
    // 2700000 seconds give 1 month, 1 day and 6 hours. Negative totals give counts of 0 or below,
    // so no unit is shown for them.
    const std::int32_t months = take(2592000), days = take(86400), hours = take(3600), minutes = take(60);
    const auto seconds = static_cast<std::int32_t>(rest);

    // Work goes on in a copy, and the request's format stays reusable. Each of the five unit
    // variables is then set, to a number or to an empty text.
    out = request.format;
    std::int32_t shown = 0;
    // Largest first, since shown has to count the bigger units before a smaller one is judged.
    // These three are not padded.
    const std::pair<std::uint32_t, std::int32_t> larger[] = {
        {kMonthsVariable, months}, {kDaysVariable, days}, {kHoursVariable, hours}};
    for (const auto& [variable, count] : larger)
        if (SetDurationUnit(out, variable, count, shown, request.showAllUnits, request.allowSecondUnit, false,
                            request.showZeroAfterFirst))
            ++shown;
    if (SetDurationUnit(out, kMinutesVariable, minutes, shown, request.showAllUnits, request.allowSecondUnit,
                        request.padMinutesAndSeconds, request.showZeroAfterFirst))
        ++shown;
    // With no tenths left, the seconds follow the ordinary unit rule, so 0 seconds can be blanked.
    // A total of zero therefore blanks all five units.
    if (request.showTenths && tenths > 0)
        SetDurationSeconds(out, kSecondsVariable, seconds, shown, request.showAllUnits, request.allowSecondUnit,
                           request.padMinutesAndSeconds, tenths);
    else
        SetDurationUnit(out, kSecondsVariable, seconds, shown, request.showAllUnits, request.allowSecondUnit,
                        request.padMinutesAndSeconds, request.showZeroAfterFirst);
}

// Flags not set here keep the request's defaults.
void FormatDurationShort(float seconds, bool showTenths, bool firstForm, bool allowSecondUnit, StringInfo& out)
{
    DurationTextRequest request;
    request.seconds = seconds;
    DurationFormat(firstForm, request.format);
    request.showTenths = showTenths;
    request.allowSecondUnit = allowSecondUnit;
    FormatDuration(request, out);
}

void FormatDurationAllUnits(float seconds, bool showTenths, bool firstForm, StringInfo& out)
{
    DurationTextRequest request;
    request.seconds = seconds;
    DurationFormat(firstForm, request.format);
    request.showTenths = showTenths;
    request.showAllUnits = true;
    // Zeros inside the duration stay visible while leading ones are blanked: 3605 seconds show 1
    // hour, 0 minutes and 5 seconds, without months or days.
    request.showZeroAfterFirst = true;
    FormatDuration(request, out);
}

bool BuildObjectLinkText(std::uint64_t instanceId, std::uint32_t dataId, const StringInfo& name, StringInfo& out)
{
    // out is written before name is read, so the two must be different objects.
    out.SetTokenAndTable(kObjectLinkToken, kLinkTable);
    out.SetStringVariable(kObjectIdVariable,
                          RefWString::FromAnsi(platform::MsFormatToString("0x%016I64X", instanceId).c_str()));
    out.SetStringVariable(kObjectDataVariable, RefWString::FromAnsi(platform::MsFormatToString("0x%08X", dataId).c_str()));
    out.SetVariableStringInfo(kLinkLabelVariable, name);
    return true;
}

// Adds 0x0100 to each byte, so 0x00 becomes 0x0100 and 0x41 becomes 0x0141. No character is then
// zero, which matters because the result is built from a zero-terminated pointer. An archive in
// error leaves out as it was.
void EncodeArchiveText(const Archive& archive, RefWString& out)
{
    if (archive.IsInError()) return;
    const BufferSlice written = archive.GetWrittenSlice();
    std::u16string text;
    text.reserve(written.GetLength());
    for (std::uint32_t i = 0; i < written.GetLength(); ++i)
        text += static_cast<char16_t>(0x0100 + written.GetData()[i]);
    out = RefWString(text.c_str());
}

bool DecodeArchiveText(const RefWString& text, std::string& bytes)
{
    const std::u16string_view chars = text.GetView();
    std::string decoded(chars.size(), '\0');
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // One character outside the encoded range rejects the whole text, and bytes keeps its old
        // content because decoding goes into a local. An empty text succeeds with no bytes.
        if (chars[i] < 0x0100 || chars[i] > 0x01FF) return false;
        decoded[i] = static_cast<char>(chars[i] - 0x0100);
    }
    bytes = std::move(decoded);
    return true;
}

void ItemLinkData::Serialize(Archive& archive)
{
    // One path serves reading and writing: the halves start from the current id, and reading
    // replaces them. The low half goes first, so 0x1122334455667788 is stored as 0x55667788, then
    // 0x11223344.
    std::uint32_t low = static_cast<std::uint32_t>(item), high = static_cast<std::uint32_t>(item >> 32);
    if (archive.SerializeUInt32(low) == nullptr || archive.SerializeUInt32(high) == nullptr) return;
    // Reached only when both halves went through, so a failed read does not leave a half-changed
    // id.
    item = (std::uint64_t{high} << 32) | low;
    if (archive.SerializeUInt32(itemData) == nullptr) return;
    properties.Serialize(archive);
}

// Gives only the encoded bytes, without link token or label; on an archive error it answers false
// and leaves out alone.
bool ItemLinkDataText(ItemLinkData& item, RefWString& out)
{
    MemoryArchive archive;
    archive.InitForWrite();
    item.Serialize(archive);
    if (archive.IsInError()) return false;
    EncodeArchiveText(archive, out);
    return true;
}

// The same encoding for a linked record, with the same answer on an error.
bool RecordLinkDataText(LinkedObjectRecord& record, RefWString& out)
{
    MemoryArchive archive;
    archive.InitForWrite();
    record.Serialize(archive);
    if (archive.IsInError()) return false;
    EncodeArchiveText(archive, out);
    return true;
}

bool DecodeCompressedArchiveText(const RefWString& text, BufferSlice& out)
{
    const std::u16string_view chars = text.GetView();
    std::string bytes(chars.size(), '\0');
    // Only the low byte counts, so 0x0141 and 0x0041 both give 0x41, where DecodeArchiveText would
    // refuse the second.
    for (std::size_t i = 0; i < chars.size(); ++i)
        bytes[i] = static_cast<char>(chars[i] & 0xFF);
    // The little-endian word at byte 4 is held against the unpacked limit before decompression
    // starts. A block under 8 bytes has no such word and goes straight to DecompressBlock.
    if (bytes.size() >= 8 &&
        serialize_detail::LoadLE32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4) > kMaxLinkTextUnpackedSize)
        return false;
    const BufferSlice block(bytes.empty() ? nullptr : bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    BufferSlice unpacked;
    if (!DecompressBlock(block, unpacked, nullptr)) return false;
    out = unpacked;
    return true;
}

// The archive's state is not tested here because LinkText does it and answers false.
bool MakeItemLinkText(ItemLinkData& item, const StringInfo& label, StringInfo& out)
{
    MemoryArchive archive;
    archive.InitForWrite();
    item.Serialize(archive);
    return LinkText(archive, kItemLinkToken, kItemDataVariable, label, out);
}

bool MakeItemLinkText(std::uint64_t item, std::uint32_t itemData, const PropertyValue& properties,
                      const StringInfo& label, StringInfo& out)
{
    ItemLinkData data;
    data.item = item;
    data.itemData = itemData;
    // A value without a collection still gives a link, with the id and data word but no
    // properties. A key already present keeps its first value.
    if (const PropertyCollection* members = properties.GetSubCollection())
        for (const auto& node : members->GetMap())
            if (!data.properties.Contains(node.key)) data.properties.Insert(node.key, node.value);
    return MakeItemLinkText(data, label, out);
}

// Works like the item link, with the record's own token and data variable.
bool MakeRecordLinkText(LinkedObjectRecord& record, const StringInfo& label, StringInfo& out)
{
    MemoryArchive archive;
    archive.InitForWrite();
    record.Serialize(archive);
    return LinkText(archive, kRecordLinkToken, kRecordDataVariable, label, out);
}

} // namespace display_texts
