// Class 437: one in-game mail, built and inspected by the mail panels' scripts. The first
// attachment lives in the mail's own properties; further ones in an array of nested collections.
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace mail_natives {

using namespace game_record_natives;

// Lets scripts fill in, query and act on a mail: its texts, ids, money, flags, times, attachments
// and callback. A call enters through a row of kRows, Mail() resolves the receiver, and the native
// forwards the decoded arguments to the MailMessage method that does the work. Natives that differ
// only in a property, a flag or a yes/no test share one template, with the choice fixed in the
// row. An unresolved receiver or object argument ends the call with NativeStatus::Error and leaves
// the mail unchanged.
constexpr std::uint32_t kIdListType = 104;

// slots is the native's whole argument count, receiver included. An id or a time takes two, so
// SetId passes 1 + 2 = 3 and AddAttachment 1 + 2 + 1 = 4. These rows have no Checked wrapper, so
// the count must be kept right in the native itself.
MailMessage* Mail(InterpCallContext* c, std::uint32_t slots = 1) { return Self<MailMessage, 437>(c, slots); }

// The property is a template argument, so a script can reach only the texts that have a row and
// cannot name a property itself.
template <PropertyID kId> NativeStatus SetText(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    // Looked up only when the mail resolved, so a non-null text also means m is usable below.
    const StringInfo* text = m != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    m->SetText(kId, *text);
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus GetText(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnNewStringInfo(c, m->GetText(kId)) : NativeStatus::Error;
}

// Serves the attachment, other party and sender ids. The mail's own id has no row here; it is
// written through SetMailID.
template <PropertyID kId> NativeStatus SetId(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    m->SetId(kId, ArgId(c, 2));
    return ReturnFromNative(c);
}

// Writing the mail id goes through a dedicated MailMessage method, while reading it uses the
// generic GetId<MailMessage::kMailId>.
NativeStatus SetMailID(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    m->SetMailID(ArgId(c, 2));
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus GetId(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnId(c, m->GetId(kId)) : NativeStatus::Error;
}

// The amount is read as a signed integer and passed on as given; this native applies no limits to
// it.
NativeStatus SetMoney(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    m->SetMoney(InterpArgInt(c, 2));
    return ReturnFromNative(c);
}

NativeStatus GetMoney(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnInt(c, m->GetMoney()) : NativeStatus::Error;
}

NativeStatus SetCODAmount(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    m->SetCODAmount(InterpArgInt(c, 2));
    return ReturnFromNative(c);
}

NativeStatus GetCODAmount(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnInt(c, m->GetCODAmount()) : NativeStatus::Error;
}

template <std::uint32_t kFlag> NativeStatus SetFlag(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    // Any non-zero word sets the flag and zero clears it, so a script passing 2 has the same
    // effect as one passing 1.
    m->SetFlag(kFlag, InterpArgWord(c, 2) != 0);
    return ReturnFromNative(c);
}

template <std::uint32_t kFlag> NativeStatus GetFlag(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnBool(c, m->HasFlag(kFlag)) : NativeStatus::Error;
}

// The test is a const member function chosen at compile time, so a new yes/no query of that
// signature needs only a row, as HasAttachments and IsFromAdmin show.
template <bool (MailMessage::*kTest)() const> NativeStatus Test(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnBool(c, (m->*kTest)()) : NativeStatus::Error;
}

NativeStatus HasNoFlags(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnBool(c, m->HasNoFlags()) : NativeStatus::Error;
}

NativeStatus HasCallback(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnBool(c, m->HasCallback()) : NativeStatus::Error;
}

NativeStatus GetAttachment(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    // Whatever GetAttachment yields goes back to the script as a new value. The status reports
    // only whether the mail resolved, not whether the id matched an attachment.
    PropertyValue value = m->GetAttachment(ArgId(c, 2));
    return interp_natives::ReturnNewValue(c, kPropertyValueType, &value);
}

NativeStatus ClearProperties(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    m->ClearProperties();
    return ReturnFromNative(c);
}

NativeStatus SetSentTime(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    // A time spans slots 2 and 3 just as an id does, hence the count of 3 above.
    m->SetSentTime(ArgTime(c, 2));
    return ReturnFromNative(c);
}

NativeStatus GetSentTime(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnTime(c, m->GetSentTime()) : NativeStatus::Error;
}

// The expiry is worked out by the mail at the time of the call. It gets GetGameSettingInt as a
// function pointer, so it can look up the game settings it needs through that.
NativeStatus GetExpiryTime(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnTime(c, m->GetExpiryTime(&GetGameSettingInt)) : NativeStatus::Error;
}

NativeStatus GetAlternateID(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnId(c, m->GetAlternateID()) : NativeStatus::Error;
}

NativeStatus GetAttachmentUInt(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    // The default data id is fetched anew on each call and handed to the mail with the attachment
    // id. The cast keeps the bits, so an unsigned 0xFFFFFFFF reaches the script as -1.
    return ReturnInt(c, static_cast<std::int32_t>(m->GetAttachmentUInt(ArgId(c, 2), GameDefaults::DefaultDataID())));
}

// Passes the script's integer to the mail's callback. The returned status does not tell whether a
// callback was present; HasCallback answers that.
NativeStatus InvokeCallback(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    m->InvokeCallback(InterpArgInt(c, 2));
    return ReturnFromNative(c);
}

NativeStatus AddAttachment(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 4);
    // The id fills slots 2 and 3, so the value sits in slot 4. It is resolved only after the mail,
    // which lets one null test cover both.
    const PropertyValue* value = m != nullptr ? PropertyValueArg(c, 4) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    m->AddAttachment(ArgId(c, 2), *value);
    return ReturnFromNative(c);
}

NativeStatus RemoveAttachment(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    m->RemoveAttachment(ArgId(c, 2));
    return ReturnFromNative(c);
}

// The ids are put into a LongWordBuffer, the payload that goes with type code 104. The constant of
// the same name in HousePermissionNatives.cpp is 111 and goes with InterpLongWordList, so the two
// must not be swapped.
NativeStatus GetAttachmentIDs(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    LongWordBuffer list;
    list.values = m->GetAttachmentIDs();
    return interp_natives::ReturnNewValue(c, kIdListType, &list);
}

NativeStatus GetFlagsText(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? interp_natives::ReturnNewString(c, m->GetFlagsText()) : NativeStatus::Error;
}

NativeStatus GetDebugText(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? interp_natives::ReturnNewString(c, m->GetDebugText()) : NativeStatus::Error;
}

// The upper half of each id is the class number, 0x01B5 being 437. The lower half is written out
// and not taken from the row's position: the table goes from 0x01B50012 straight to 0x01B50015.
// Inserting or moving a row therefore must not renumber the others.
constexpr NativeRow kRows[] = {
    {0x01B50001, &SetText<MailMessage::kBody>},
    {0x01B50002, &SetText<MailMessage::kRecipientName>},
    {0x01B50003, &SetText<MailMessage::kSenderName>},
    {0x01B50004, &SetText<MailMessage::kSubject>},
    {0x01B50005, &GetText<MailMessage::kBody>},
    {0x01B50006, &GetText<MailMessage::kRecipientName>},
    {0x01B50007, &GetText<MailMessage::kSenderName>},
    {0x01B50008, &GetText<MailMessage::kSubject>},
    {0x01B50009, &SetId<MailMessage::kAttachmentId>},
    {0x01B5000A, &SetId<MailMessage::kOtherPartyId>},
    {0x01B5000B, &SetId<MailMessage::kSenderId>},
    {0x01B5000C, &GetId<MailMessage::kAttachmentId>},
    {0x01B5000D, &GetId<MailMessage::kOtherPartyId>},
    {0x01B5000E, &GetId<MailMessage::kSenderId>},
    {0x01B5000F, &SetMoney},
    {0x01B50010, &SetCODAmount},
    {0x01B50011, &GetMoney},
    {0x01B50012, &GetCODAmount},
    {0x01B50015, &SetMailID},
    {0x01B50016, &GetId<MailMessage::kMailId>},
    {0x01B50019, &SetFlag<MailMessage::kFlagRead>},
    {0x01B5001A, &SetFlag<MailMessage::kFlag02>},
    {0x01B5001B, &Test<&MailMessage::HasAttachments>},
    {0x01B5001C, &GetFlag<MailMessage::kFlagRead>},
    {0x01B5001D, &GetFlag<MailMessage::kFlag02>},
    {0x01B5001F, &Test<&MailMessage::IsFromAdmin>},
    {0x01B50020, &SetFlag<MailMessage::kFlagFaux>},
    {0x01B50021, &GetFlag<MailMessage::kFlagFaux>},
    {0x01B50023, &GetAttachment},
    {0x01B50024, &GetFlag<MailMessage::kFlagKinship>},
    {0x01B50025, &SetFlag<MailMessage::kFlagKinship>},
    {0x01B50026, &HasNoFlags},
    {0x01B50027, &ClearProperties},
    {0x01B5002F, &SetSentTime},
    {0x01B50030, &GetSentTime},
    {0x01B50031, &GetExpiryTime},
    {0x01B50032, &GetFlag<MailMessage::kFlagCashOnDelivery>},
    {0x01B50033, &SetFlag<MailMessage::kFlagCashOnDelivery>},
    {0x01B50034, &GetFlag<MailMessage::kFlagSpam>},
    {0x01B50035, &SetFlag<MailMessage::kFlagSpam>},
    {0x01B50037, &SetFlag<MailMessage::kFlagNeverAdmin>},
    {0x01B5003A, &GetFlag<MailMessage::kFlagNeverAdmin>},
    {0x01B5003C, &GetAlternateID},
    {0x01B5003D, &GetAttachmentUInt},
    {0x01B50042, &HasCallback},
    {0x01B50045, &InvokeCallback},
    {0x01B50047, &AddAttachment},
    {0x01B50048, &GetAttachmentIDs},
    {0x01B50049, &RemoveAttachment},
    {0x01B5004A, &GetFlagsText},
    {0x01B5004B, &GetDebugText},
};

} // namespace mail_natives

// Hands out a view of the static table, so callers may keep the span without copying the rows.
std::span<const interp_natives::NativeRow> MailMessageNativeRows()
{
    return mail_natives::kRows;
}
