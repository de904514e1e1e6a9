/*
 * Writes times, durations and the identity texts of the build and its data into an object the
 * script passes in. The natives resolve that receiver first and end with NativeStatus::Error when
 * it is missing; otherwise a text maker runs and its success flag becomes the script's answer.
 * Makers that share a signature are passed as template arguments, so one native body serves
 * several rows of the table at the end.
 */
#include "engine/shared/interp/natives/math/CalendarTextNatives.h"

#include "core/util/BuildVersion.h"
#include "core/util/DateTexts.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"

namespace calendar_text_natives {

using namespace interp_natives;

using TimeText = bool (*)(std::int32_t time, StringInfoTarget& out);

// A TimeText template argument needs a function of exactly that signature; this wrapper and the
// next supply one, while MakeDateText fits the table directly.
bool DateTimeText(std::int32_t time, StringInfoTarget& out) { return MakeDateTimeText(time, out); }
bool DurationText(std::int32_t seconds, StringInfoTarget& out) { return MakeDurationText(seconds, out); }

// Slot 1 the time (or seconds), slot 2 the StringInfo.
template <TimeText Make> NativeStatus InfoText(InterpCallContext* c)
{
    StringInfo* info = ResolveArgumentHandleAs<StringInfo>(c, 2, kStringInfoType);
    if (info == nullptr) return NativeStatus::Error;
    StringInfoTargetAdapter target(*info);
    return ReturnBool(c, Make(InterpArgInt(c, 1), target));
}

// Slots 1-2 the seconds as a double (cut to whole seconds), slot 3 an unused 16-bit word,
// slot 4 the StringInfo.
NativeStatus DoubleDurationText(InterpCallContext* c)
{
    StringInfo* info = ResolveArgumentHandleAs<StringInfo>(c, 4, kStringInfoType);
    if (info == nullptr) return NativeStatus::Error;
    StringInfoTargetAdapter target(*info);
    return ReturnBool(c, MakeDurationText(InterpArgDouble(c, 1), target));
}

// "%Y-%m-%d %H:%M:%S" of the local time replaces the string's text.
NativeStatus TimeStampText(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 2);
    if (text == nullptr) return NativeStatus::Error;
    return ReturnBool(c, FormatLocalTime(InterpArgInt(c, 1), *text));
}

NativeStatus NowStampText(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    return ReturnBool(c, FormatLocalTime(*text));
}

using NarrowSource = bool (*)(RefString& out);

// A text of the build or of the data-file cache, from the ANSI code page, into the string.
template <NarrowSource Source> NativeStatus BuildText(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    // The source fills a local string first, so a failure leaves the script's string alone and the
    // conversion runs only on a finished text.
    RefString narrow;
    if (!Source(narrow)) return ReturnBool(c, false);
    *text = RefWString::FromNarrow(narrow, 0);
    return ReturnBool(c, true);
}

NativeStatus DataStampText(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    // The GUID is read as a data stamp and formatted from that; the script's string is assigned
    // only once GetIdentityGuid has succeeded.
    GUID guid{};
    if (!GetIdentityGuid(guid)) return ReturnBool(c, false);
    *text = RefWString::FromAnsi(FormatDatStampText(DatStamp::FromGuid(guid)).c_str());
    return ReturnBool(c, true);
}

// The number given to Checked equals the highest slot the native reads. DoubleDurationText has 4
// because its double fills slots 1-2. Change both together when a native gains an argument.
constexpr NativeRow kCalendarTextRows[] = {
    {MakeNativeId(205, 4), &Checked<2, &InfoText<&MakeDateText>>},
    {MakeNativeId(205, 5), &Checked<2, &InfoText<&DateTimeText>>},
    {MakeNativeId(205, 6), &Checked<2, &InfoText<&DurationText>>},
    {MakeNativeId(205, 11), &Checked<4, &DoubleDurationText>},
    {MakeNativeId(205, 15), &Checked<2, &TimeStampText>},
    {MakeNativeId(205, 16), &Checked<1, &NowStampText>},
    {MakeNativeId(212, 1), &Checked<1, &BuildText<&GetBuildVersion>>},
    {MakeNativeId(212, 2), &Checked<1, &BuildText<&GetVersionComments>>},
    {MakeNativeId(212, 3), &Checked<1, &BuildText<&GetIdentityNameText>>},
    {MakeNativeId(212, 4), &Checked<1, &DataStampText>},
};

} // namespace calendar_text_natives

// The span views a constexpr array of static storage, so it stays valid for the whole run.
std::span<const interp_natives::NativeRow> interp_natives::CalendarTextNativeRows() { return calendar_text_natives::kCalendarTextRows; }
