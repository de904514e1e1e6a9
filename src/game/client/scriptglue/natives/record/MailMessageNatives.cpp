// Class 437: one in-game mail, built and inspected by the mail panels' scripts. The first
// attachment lives in the mail's own properties; further ones in an array of nested collections.
#include <cstdio>
#include <string>

#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/natives/record/GameRecordNativeSupport.h"
#include "game/client/scriptglue/natives/record/GameRecordNatives.h"

namespace mail_natives {

using namespace game_record_natives;

constexpr PropertyID kMailId = 0x100026F7;
constexpr PropertyID kSubject = 0x10000926;
constexpr PropertyID kText = 0x10000E8A;
constexpr PropertyID kSenderName = 0x10000F90;
constexpr PropertyID kFourthText = 0x1000115A;
constexpr PropertyID kSenderId = 0x10001233;
// Scripts reach this id through the SetId and GetId rows alone; nothing else here reads it,
// neither the attachment code nor the debug text.
constexpr PropertyID kSecondId = 0x10000925;
// This key and kAttachmentValue serve at two levels: in the mail's own collection for the first
// attachment, and inside each nested collection for a further one. Which attachment is meant
// depends on the collection that is asked.
constexpr PropertyID kAttachmentId = 0x10000AD7;
constexpr PropertyID kAttachmentValue = 0x100010EF;
constexpr PropertyID kAttachments = 0x10005E77;
// Gives an array element its kind: AddAttachment initialises every new entry for this property
// before it fills the nested collection.
constexpr PropertyID kAttachmentEntry = 0x10005E76;
constexpr PropertyID kMoney = 0x1000057A;
constexpr PropertyID kCashOnDelivery = 0x10000673;
constexpr PropertyID kSent = 0x10001532;
constexpr PropertyID kAlternateId = 0x100003A6;
// Read from the collection inside an attachment's value, never from the mail's own properties.
constexpr PropertyID kIdWord = 0x10000421;
constexpr std::uint32_t kIdListType = 104;
constexpr std::uint32_t kSettingLongExpiry = 252;
constexpr std::uint32_t kSettingExpiry = 251;

// The slots argument counts every argument slot a native reads, the mail's own handle in slot 1
// included. An InstanceID or a time fills two slots, so a native taking a mail and an id asks for
// 3, and AddAttachment, whose value follows the id, asks for 4 and reads the value from slot 4.
// The natives turn a null result into NativeStatus::Error.
MailMessage* Mail(InterpCallContext* c, std::uint32_t slots = 1) { return Self<MailMessage, 437>(c, slots); }

InstanceID None() { return GameDefaults::InvalidInstanceID(); }

// An absent property and a stored invalid id both come back as None(), so callers treat the first
// place as free in either case.
InstanceID FirstAttachmentId(const MailMessage& m) { return IdOr(m.properties, kAttachmentId, None()); }

// The nested collections of the further attachments, in array order.
template <class F> void ForEachFurtherAttachment(const MailMessage& m, F f)
{
    // A mail without the array, or with a value there that is no array, ends the walk before the
    // callback has run.
    PropertyValue array;
    std::uint32_t count = 0;
    if (!m.properties.Get(kAttachments, array) || !array.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!array.GetArrayElement(i, element)) continue;
        const PropertyCollection* nested = element.GetSubCollection();
        // The callback returns true to go on and false to stop. Elements that can't be read or
        // hold no collection are passed over, so the callback may run fewer times than the array
        // has elements.
        if (nested != nullptr && !f(*nested, element)) return;
    }
}

bool HasAttachments(const MailMessage& m)
{
    // The first place can be empty while further attachments remain, because RemoveAttachment
    // doesn't move them up. That is why the array is looked at as well; an array of size 0 counts
    // as no attachments.
    if (FirstAttachmentId(m) != None()) return true;
    PropertyValue array;
    std::uint32_t count = 0;
    return m.properties.Get(kAttachments, array) && array.GetArraySize(count) && count > 0;
}

// The value of the attachment with the id; false when there is none.
bool AttachmentValue(const MailMessage& m, InstanceID id, PropertyValue& out)
{
    // The mail's own place is compared before the array, so it wins when an id occurs twice. An
    // invalid id matches here too when the mail has no first id, and the result then depends on
    // whether a value is stored.
    if (id == FirstAttachmentId(m)) return m.properties.Get(kAttachmentValue, out);
    bool found = false;
    ForEachFurtherAttachment(m, [&](const PropertyCollection& nested, const PropertyValue&) {
        if (IdOr(nested, kAttachmentId, None()) != id) return true;
        // The first entry with the id ends the search, even if it has no value; found then stays
        // false.
        found = nested.Get(kAttachmentValue, out);
        return false;
    });
    return found;
}

bool FromAdministrator(const MailMessage& m)
{
    // This flag overrules the sender's id, so a mail that carries it is never reported as coming
    // from an administrator.
    if (m.HasFlag(MailMessage::kFlagNeverAdmin)) return false;
    const InstanceID sender = IdOr(m.properties, kSenderId, None());
    return InstanceIDHasFlag1(sender);
}

template <PropertyID kId> NativeStatus SetText(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    const StringInfo* text = m != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    // Resolve only serves as a test here: what gets stored is the StringInfo itself, not the text
    // it yields. Text that doesn't resolve removes the property instead of leaving the old value
    // in place.
    if (text->Resolve(false, false))
        m->properties.SetStringInfo(kId, *text);
    else
        m->properties.Remove(kId);
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus GetText(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnNewStringInfo(c, TextOf(m->properties, kId)) : NativeStatus::Error;
}

// kKeepInvalid: the invalid InstanceID is stored rather than removing the property.
template <PropertyID kId, bool kKeepInvalid = false> NativeStatus SetId(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    const InstanceID id = ArgId(c, 2);
    // Removing the property for an invalid id loses nothing for scripts, since GetId answers
    // None() for an absent property as well.
    if (!kKeepInvalid && id == None())
        m->properties.Remove(kId);
    else
        m->properties.SetInstanceID(kId, id);
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus GetId(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnId(c, IdOr(m->properties, kId, None())) : NativeStatus::Error;
}

NativeStatus SetMoney(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    const std::int32_t v = InterpArgInt(c, 2);
    // Only positive amounts are stored: 250 is kept, while 0 and -5 both remove the property.
    if (v > 0)
        m->properties.SetInt(kMoney, v);
    else
        m->properties.Remove(kMoney);
    return ReturnFromNative(c);
}

NativeStatus GetMoney(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    const std::int32_t v = IntOr(m->properties, kMoney, 0);
    // Guards against a negative amount that is already in the collection, which SetMoney would not
    // have put there: -5 is returned as 0.
    return ReturnInt(c, v > 0 ? v : 0);
}

NativeStatus SetCashOnDelivery(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    const std::int32_t v = InterpArgInt(c, 2);
    // Unlike SetMoney this keeps negative amounts and removes the property only for 0. It doesn't
    // touch kFlagCashOnDelivery, which scripts set through a row of its own.
    if (v != 0)
        m->properties.SetInt(kCashOnDelivery, v);
    else
        m->properties.Remove(kCashOnDelivery);
    return ReturnFromNative(c);
}

NativeStatus GetCashOnDelivery(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnInt(c, IntOr(m->properties, kCashOnDelivery, 0)) : NativeStatus::Error;
}

template <std::uint32_t kFlag> NativeStatus SetFlag(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    // Any nonzero word sets the flag, and 0 clears it.
    m->SetFlag(kFlag, InterpArgWord(c, 2) != 0);
    return ReturnFromNative(c);
}

template <std::uint32_t kFlag> NativeStatus GetFlag(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnBool(c, m->HasFlag(kFlag)) : NativeStatus::Error;
}

NativeStatus NoFlags(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    // Tests the whole flag word, so a flag without a getter in kRows also makes the answer false.
    return m != nullptr ? ReturnBool(c, m->flags == 0) : NativeStatus::Error;
}

// A mail a plug-in sent carries its sender.
NativeStatus HasSender(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    // Asks for the sender object, not for the kSenderId property; a mail can have either one
    // without the other.
    return m != nullptr ? ReturnBool(c, m->sender != nullptr) : NativeStatus::Error;
}

NativeStatus HasAttachmentsNative(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnBool(c, HasAttachments(*m)) : NativeStatus::Error;
}

NativeStatus FromAdministratorNative(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnBool(c, FromAdministrator(*m)) : NativeStatus::Error;
}

NativeStatus AttachmentValueNative(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    PropertyValue value;
    // An unknown id is no error for the script: it gets a new, default-made value. The reset also
    // drops anything a failed lookup may have left behind.
    if (!AttachmentValue(*m, ArgId(c, 2), value)) value = PropertyValue();
    return interp_natives::ReturnNewValue(c, kPropertyValueType, &value);
}

NativeStatus ClearProperties(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    // Empties the property collection only. The flags, the sender and its cookie are separate
    // members and keep their values, so NoFlags and HasSender answer as before.
    m->properties.Clear();
    return ReturnFromNative(c);
}

NativeStatus SetSent(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    const double sent = ArgTime(c, 2);
    // -1.0 stands for no time. It is never stored, and GetSent returns it for an absent property,
    // so setting -1.0 and reading it back agree.
    if (sent == -1.0)
        m->properties.Remove(kSent);
    else
        m->properties.SetDouble(kSent, sent);
    return ReturnFromNative(c);
}

NativeStatus GetSent(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    return m != nullptr ? ReturnTime(c, TimeOr(m->properties, kSent, -1.0)) : NativeStatus::Error;
}

NativeStatus Expiry(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    double sent = 0.0;
    // Reads the property directly instead of through TimeOr, so that a mail without a sent time
    // gives -1.0 and not a sum based on a default.
    if (!m->properties.GetDouble(kSent, sent)) return ReturnTime(c, -1.0);
    const std::int32_t longExpiry = GetGameSettingInt(kSettingLongExpiry);
    const std::int32_t expiry = GetGameSettingInt(kSettingExpiry);
    // Either setting being negative switches expiry off for every mail, even when the negative one
    // is not the one this mail would use.
    if (longExpiry < 0 || expiry < 0) return ReturnTime(c, -1.0);
    // Flag 0x01 picks the long period. With sent 1000, expiry 500 and long expiry 2000, a mail
    // without the flag gives 1500 and one with it gives 3000.
    return ReturnTime(c, sent + (m->HasFlag(0x01) ? longExpiry : expiry));
}

NativeStatus AlternateId(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    std::int64_t alternate = 0;
    // The alternate id wins when it is present; otherwise the mail's own id answers, and None() if
    // that is missing too.
    if (m->properties.GetType19Value(kAlternateId, alternate)) return ReturnId(c, static_cast<InstanceID>(alternate));
    return ReturnId(c, IdOr(m->properties, kMailId, None()));
}

NativeStatus AttachmentIdWord(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    // The default data id stays the answer when any step fails: no such attachment, a value that
    // holds no collection, or a collection without the word.
    std::uint32_t word = GameDefaults::DefaultDataID();
    PropertyValue value;
    if (AttachmentValue(*m, ArgId(c, 2), value)) {
        if (const PropertyCollection* nested = value.GetSubCollection()) word = UIntOr(*nested, kIdWord, word);
    }
    return ReturnInt(c, static_cast<std::int32_t>(word));
}

NativeStatus TellSender(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 2);
    if (m == nullptr) return NativeStatus::Error;
    // The cookie goes back to the sender together with the value, so it can tell which mail is
    // meant. Without a sender the call does nothing and still succeeds.
    if (m->sender != nullptr) m->sender->OnMailValue(m->senderCookie, InterpArgInt(c, 2));
    return ReturnFromNative(c);
}

NativeStatus AddAttachment(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 4);
    const PropertyValue* value = m != nullptr ? PropertyValueArg(c, 4) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    const InstanceID id = ArgId(c, 2);
    // A free first place is filled before the array is used, even if the array already has
    // entries.
    if (FirstAttachmentId(*m) == None()) {
        if (id == None())
            m->properties.Remove(kAttachmentId);
        else
            m->properties.SetInstanceID(kAttachmentId, id);
        // No property id is given, so the value is filed under the property it carries itself.
        // AttachmentValue finds it only if that is kAttachmentValue. The nested branch below names
        // the key explicitly.
        m->properties.Set(*value);
        return ReturnFromNative(c);
    }
    PropertyValue entry;
    // A new value shares its property's default payload: make it its own before filling it.
    PropertyCollection* nested =
        entry.InitForProperty(kAttachmentEntry) && entry.MakePayloadUnique() != nullptr ? entry.GetSubCollection() : nullptr;
    // If the entry can't be built the mail is left as it was, and the script still gets a normal
    // return.
    if (nested == nullptr) return ReturnFromNative(c);
    nested->SetInstanceID(kAttachmentId, id);
    nested->Set(kAttachmentValue, *value);
    PropertyValue array;
    // Continues the stored array, or starts an empty one for the first further attachment.
    if (!m->properties.Get(kAttachments, array) && !array.InitForProperty(kAttachments)) return ReturnFromNative(c);
    // The entry is appended to the local value, so the array has to be set again for the mail to
    // hold the new entry. A failed append leaves the stored array alone.
    if (array.Append(entry)) m->properties.Set(array);
    return ReturnFromNative(c);
}

NativeStatus RemoveAttachment(InterpCallContext* c)
{
    MailMessage* m = Mail(c, 3);
    if (m == nullptr) return NativeStatus::Error;
    const InstanceID id = ArgId(c, 2);
    // Further attachments are not moved up. With 5 in the first place and 6 and 7 in the array,
    // removing 5 leaves 6 and 7; adding 8 then fills the first place and AttachmentIds gives 8, 6,
    // 7.
    if (id == FirstAttachmentId(*m)) {
        m->properties.Remove(kAttachmentId);
        m->properties.Remove(kAttachmentValue);
        return ReturnFromNative(c);
    }
    // The array is rebuilt without the entry rather than edited, since the walk over it only
    // reads. Elements the walk passes over don't reach the new array.
    PropertyValue kept;
    if (!kept.InitForProperty(kAttachments)) return ReturnFromNative(c);
    bool removed = false;
    std::uint32_t left = 0;
    ForEachFurtherAttachment(*m, [&](const PropertyCollection& nested, const PropertyValue& element) {
        // The removed test limits this to one entry: a second one with the same id is kept.
        if (!removed && IdOr(nested, kAttachmentId, None()) == id) {
            removed = true;
        } else if (kept.Append(element)) {
            ++left;
        }
        return true;
    });
    // Without a match the rebuilt array is dropped and the stored one stays untouched.
    if (!removed) return ReturnFromNative(c);
    // Removing the last entry removes the property as well, so no empty array is left on the mail.
    if (left > 0)
        m->properties.Set(kept);
    else
        m->properties.Remove(kAttachments);
    return ReturnFromNative(c);
}

Buffer<std::uint64_t> AttachmentIds(const MailMessage& m)
{
    Buffer<std::uint64_t> ids;
    // An empty first place adds nothing, so the list may begin with an array entry. Array entries
    // are added whatever their id is, None() included.
    if (FirstAttachmentId(m) != None()) ids.Add(FirstAttachmentId(m));
    ForEachFurtherAttachment(m, [&](const PropertyCollection& nested, const PropertyValue&) {
        ids.Add(IdOr(nested, kAttachmentId, None()));
        return true;
    });
    return ids;
}

NativeStatus AttachmentIdsNative(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    LongWordBuffer list;
    list.values = AttachmentIds(*m);
    return interp_natives::ReturnNewValue(c, kIdListType, &list);
}

std::string Hex64(InstanceID id)
{
    // The text needs 19 bytes: the prefix, 16 digits and the terminator. Padding keeps every id
    // equally long, so 0x1F prints as 0x000000000000001F.
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(id));
    return text;
}

std::string DebugTextOf(const PropertyCollection& p, PropertyID id)
{
    RefString text;
    TextOf(p, id).GetDebugText(text);
    return std::string(text.GetView());
}

NativeStatus DebugFlags(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    char text[32];
    std::snprintf(text, sizeof text, "\n Flags = 0x%x", m->flags);
    return interp_natives::ReturnNewString(c, RefWString::FromAnsi(text));
}

NativeStatus DebugDescription(InterpCallContext* c)
{
    MailMessage* m = Mail(c);
    if (m == nullptr) return NativeStatus::Error;
    const PropertyCollection& p = m->properties;
    // These parts are printed for every mail, with None() in place of a missing id. The parts
    // after them appear only when they apply.
    std::string text = "[MAILID:" + Hex64(IdOr(p, kMailId, None())) + "][SUBJECT:" + DebugTextOf(p, kSubject) +
                       "][FROM:" + DebugTextOf(p, kSenderName) + "(" + Hex64(IdOr(p, kSenderId, None())) +
                       ")][MESSAGE:" + DebugTextOf(p, kText) + "]";
    if (HasAttachments(*m)) {
        for (const std::uint64_t id : AttachmentIds(*m)) text += "[ATTACHMENT:" + Hex64(id) + "]";
    }
    const std::int32_t money = IntOr(p, kMoney, 0);
    if (money > 0) text += "[CURRENCY:" + std::to_string(money) + "]";
    // The flag decides here, not the amount, so a flagged mail without a stored amount prints
    // [COD:0]. Money above goes by its amount instead.
    if (m->HasFlag(MailMessage::kFlagCashOnDelivery)) text += "[COD:" + std::to_string(IntOr(p, kCashOnDelivery, 0)) + "]";
    if (m->HasFlag(MailMessage::kFlagKinship)) text += "[IS KINSHIP MAIL]";
    if (m->HasFlag(MailMessage::kFlagSpam)) text += "[IS SPAM MAIL]";
    if (m->sender != nullptr) text += "[IS FROM SENDMAIL PLUGIN]";
    if (FromAdministrator(*m)) text += "[IS FROM ADMIN]";
    if (m->HasFlag(MailMessage::kFlagFaux)) text += "[IS FAUX]";
    return interp_natives::ReturnNewString(c, RefWString::FromAnsi(text.c_str()));
}

// Ties each native id to its handler. The templates give every property and flag a function of its
// own, so a new one needs only a row. The mail's own id is the one property set with kKeepInvalid.
// The ids have gaps, so a row's position says nothing about its id.
constexpr NativeRow kRows[] = {
    {0x01B50001, &SetText<kText>},
    {0x01B50002, &SetText<kFourthText>},
    {0x01B50003, &SetText<kSenderName>},
    {0x01B50004, &SetText<kSubject>},
    {0x01B50005, &GetText<kText>},
    {0x01B50006, &GetText<kFourthText>},
    {0x01B50007, &GetText<kSenderName>},
    {0x01B50008, &GetText<kSubject>},
    {0x01B50009, &SetId<kAttachmentId>},
    {0x01B5000A, &SetId<kSecondId>},
    {0x01B5000B, &SetId<kSenderId>},
    {0x01B5000C, &GetId<kAttachmentId>},
    {0x01B5000D, &GetId<kSecondId>},
    {0x01B5000E, &GetId<kSenderId>},
    {0x01B5000F, &SetMoney},
    {0x01B50010, &SetCashOnDelivery},
    {0x01B50011, &GetMoney},
    {0x01B50012, &GetCashOnDelivery},
    {0x01B50015, &SetId<kMailId, true>},
    {0x01B50016, &GetId<kMailId>},
    {0x01B50019, &SetFlag<0x01>},
    {0x01B5001A, &SetFlag<0x02>},
    {0x01B5001B, &HasAttachmentsNative},
    {0x01B5001C, &GetFlag<0x01>},
    {0x01B5001D, &GetFlag<0x02>},
    {0x01B5001F, &FromAdministratorNative},
    {0x01B50020, &SetFlag<MailMessage::kFlagFaux>},
    {0x01B50021, &GetFlag<MailMessage::kFlagFaux>},
    {0x01B50023, &AttachmentValueNative},
    {0x01B50024, &GetFlag<MailMessage::kFlagKinship>},
    {0x01B50025, &SetFlag<MailMessage::kFlagKinship>},
    {0x01B50026, &NoFlags},
    {0x01B50027, &ClearProperties},
    {0x01B5002F, &SetSent},
    {0x01B50030, &GetSent},
    {0x01B50031, &Expiry},
    {0x01B50032, &GetFlag<MailMessage::kFlagCashOnDelivery>},
    {0x01B50033, &SetFlag<MailMessage::kFlagCashOnDelivery>},
    {0x01B50034, &GetFlag<MailMessage::kFlagSpam>},
    {0x01B50035, &SetFlag<MailMessage::kFlagSpam>},
    {0x01B50037, &SetFlag<MailMessage::kFlagNeverAdmin>},
    {0x01B5003A, &GetFlag<MailMessage::kFlagNeverAdmin>},
    {0x01B5003C, &AlternateId},
    {0x01B5003D, &AttachmentIdWord},
    {0x01B50042, &HasSender},
    {0x01B50045, &TellSender},
    {0x01B50047, &AddAttachment},
    {0x01B50048, &AttachmentIdsNative},
    {0x01B50049, &RemoveAttachment},
    {0x01B5004A, &DebugFlags},
    {0x01B5004B, &DebugDescription},
};

} // namespace mail_natives

std::span<const interp_natives::NativeRow> MailMessageNativeRows()
{
    // The span points into a constant array that lives as long as the program, so callers may keep
    // it.
    return mail_natives::kRows;
}
