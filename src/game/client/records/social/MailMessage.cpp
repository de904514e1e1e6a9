/*
 * Keeps one mail's data in its property collection and reads it back with a fixed answer for
 * whatever is absent. Setters drop a property instead of storing the value that means nothing, so
 * presence and value agree for data set through them. The first attachment is an id and data pair
 * in the mail itself; listing, look-up and removal reach the others through one shared walk over
 * the array. The debug text is put together from the same readers.
 */
#include "game/client/records/social/MailMessage.h"

#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/text/DebugTexts.h"
#include "platform/crt/Format.h"

namespace {

constexpr InstanceID kNone = kInvalidEntityInstanceID;

InstanceID IdIn(const PropertyCollection& p, PropertyID id)
{
    // The answer of the read decides, not what the call may have left in value.
    std::uint64_t value = kNone;
    return p.GetInstanceID(id, value) ? value : kNone;
}

std::int32_t IntIn(const PropertyCollection& p, PropertyID id)
{
    std::int32_t value = 0;
    return p.GetInt(id, value) ? value : 0;
}

// The nested collections of the further attachments, in array order, with their element;
// f answers false to stop.
template <class F> void ForEachFurtherAttachment(const PropertyCollection& p, F f)
{
    PropertyValue array;
    std::uint32_t count = 0;
    // The type is checked before the size is asked, so a property of another type ends the walk
    // with no calls to f.
    if (!p.Get(MailMessage::kAttachments, array) || array.GetType() != PropertyType::Array ||
        !array.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An unreadable element, or one without a collection, is passed over, so the elements
        // behind it are still reached.
        if (!array.GetArrayElement(i, element)) continue;
        const PropertyCollection* nested = element.GetSubCollection();
        if (nested != nullptr && !f(*nested, element)) return;
    }
}

RefWString TextForDebug(const StringInfo& text)
{
    return text.GetText();
}

} // namespace

void MailMessage::SetText(PropertyID id, const StringInfo& text)
{
    if (text.Resolve(false, false))
        properties.SetStringInfo(id, text);
    else
        properties.Remove(id);
}

StringInfo MailMessage::GetText(PropertyID id) const
{
    StringInfo text;
    if (!properties.GetStringInfo(id, text)) return StringInfo();
    return text;
}

void MailMessage::SetId(PropertyID id, InstanceID value)
{
    // Storing the invalid id would make Contains answer true for an id that reads as absent.
    if (value == kNone)
        properties.Remove(id);
    else
        properties.SetInstanceID(id, value);
}

InstanceID MailMessage::GetId(PropertyID id) const
{
    return IdIn(properties, id);
}

void MailMessage::SetMoney(std::int32_t amount)
{
    if (amount > 0)
        properties.SetInt(kMoney, amount);
    else
        properties.Remove(kMoney);
}

std::int32_t MailMessage::GetMoney() const
{
    const std::int32_t amount = IntIn(properties, kMoney);
    // Serialize fills the properties without going through SetMoney, so the sign is checked again
    // here: a loaded -5 reads as 0.
    return amount > 0 ? amount : 0;
}

void MailMessage::SetCODAmount(std::int32_t amount)
{
    // Unlike money, a negative amount is stored, and GetCODAmount hands it back unchanged.
    if (amount != 0)
        properties.SetInt(kCashOnDelivery, amount);
    else
        properties.Remove(kCashOnDelivery);
}

std::int32_t MailMessage::GetCODAmount() const
{
    return IntIn(properties, kCashOnDelivery);
}

void MailMessage::SetSentTime(double time)
{
    // Only exactly -1.0 means no time; another negative time, such as -2.0, is stored.
    if (time == -1.0)
        properties.Remove(kSentTime);
    else
        properties.SetDouble(kSentTime, time);
}

double MailMessage::GetSentTime() const
{
    double time = -1.0;
    return properties.GetDouble(kSentTime, time) ? time : -1.0;
}

double MailMessage::GetExpiryTime(const SettingIntReader& setting) const
{
    const double sent = GetSentTime();
    if (sent == -1.0) return -1.0;
    // With an empty reader both settings count as 0, and the mail expires at its sent time.
    const std::int32_t readExpiry = setting ? setting(kSettingReadExpiry) : 0;
    const std::int32_t expiry = setting ? setting(kSettingExpiry) : 0;
    // Both settings are checked though only one is used, so a negative read setting also leaves
    // unread mail without an expiry. Sent at 1000 with settings 251 = 500 and 252 = 100, the
    // answer is 1500 unread and 1100 read.
    if (readExpiry < 0 || expiry < 0) return -1.0;
    return sent + static_cast<double>(IsRead() ? readExpiry : expiry);
}

InstanceID MailMessage::GetAlternateID() const
{
    std::int64_t alternate = 0;
    if (properties.GetType19Value(kAlternateId, alternate)) return static_cast<InstanceID>(alternate);
    return IdIn(properties, kMailId);
}

bool MailMessage::IsFromAdmin() const
{
    // The flag is tested first and wins over whatever the sender id says.
    if (HasFlag(kFlagNeverAdmin)) return false;
    return InstanceIDHasFlag1(IdIn(properties, kSenderId));
}

bool MailMessage::HasAttachments() const
{
    // Presence of the array property is enough here; its elements are not looked into, so true
    // does not promise that GetAttachmentIDs lists an id.
    return IdIn(properties, kAttachmentId) != kNone || properties.Contains(kAttachments);
}

Buffer<InstanceID> MailMessage::GetAttachmentIDs() const
{
    Buffer<InstanceID> ids;
    const InstanceID first = IdIn(properties, kAttachmentId);
    if (first != kNone) ids.Add(first);
    ForEachFurtherAttachment(properties, [&](const PropertyCollection& nested, const PropertyValue&) {
        const InstanceID id = IdIn(nested, kAttachmentId);
        if (id != kNone) ids.Add(id);
        return true;
    });
    return ids;
}

PropertyValue MailMessage::GetAttachment(InstanceID id) const
{
    PropertyValue data;
    // An id that matches the first slot is answered from there alone, even when its data is
    // missing. The invalid id matches an empty first slot.
    if (id == IdIn(properties, kAttachmentId)) {
        if (!properties.Get(kAttachmentData, data)) return PropertyValue();
        return data;
    }
    bool found = false;
    ForEachFurtherAttachment(properties, [&](const PropertyCollection& nested, const PropertyValue&) {
        if (IdIn(nested, kAttachmentId) != id) return true;
        // The first element with the id ends the search, and without data it counts as not found.
        found = nested.Get(kAttachmentData, data);
        return false;
    });
    return found ? data : PropertyValue();
}

std::uint32_t MailMessage::GetAttachmentUInt(InstanceID id, std::uint32_t fallback) const
{
    const PropertyValue data = GetAttachment(id);
    const PropertyCollection* nested = data.GetSubCollection();
    std::uint32_t word = fallback;
    if (nested == nullptr || !nested->GetUInt(kAttachmentWord, word)) return fallback;
    return word;
}

void MailMessage::AddAttachment(InstanceID id, const PropertyValue& data)
{
    // The id alone tells whether the slot is free. After A, B and C, removing A and adding D puts
    // D in the slot, so the ids then list as D, B, C.
    if (IdIn(properties, kAttachmentId) == kNone) {
        SetId(kAttachmentId, id);
        // No property id is passed, so the value must itself belong to kAttachmentData for
        // GetAttachment to find it.
        properties.Set(data);
        return;
    }
    PropertyValue entry;
    // A new value shares its property's default payload: make it its own before filling it.
    PropertyCollection* nested = entry.InitForProperty(kAttachmentEntry) ? entry.GetWritableSubCollection() : nullptr;
    if (nested == nullptr) return;
    nested->SetInstanceID(kAttachmentId, id);
    nested->Set(kAttachmentData, data);
    PropertyValue array;
    // A mail without an array starts from a new one; the grown array is stored only when the
    // append succeeded.
    if (!properties.Get(kAttachments, array) && !array.InitForProperty(kAttachments)) return;
    if (array.Append(entry)) properties.Set(array);
}

void MailMessage::RemoveAttachment(InstanceID id)
{
    if (id == IdIn(properties, kAttachmentId)) {
        properties.Remove(kAttachmentId);
        properties.Remove(kAttachmentData);
        return;
    }
    // Removal builds a second array from the elements to keep. With ids 7, 9, 7 and id 7, the
    // result is 9, 7. Elements the walk passes over are not carried across.
    PropertyValue kept;
    if (!kept.InitForProperty(kAttachments)) return;
    bool removed = false;
    std::uint32_t left = 0;
    ForEachFurtherAttachment(properties, [&](const PropertyCollection& nested, const PropertyValue& element) {
        if (!removed && IdIn(nested, kAttachmentId) == id) {
            removed = true;
        } else if (kept.Append(element)) {
            ++left;
        }
        return true;
    });
    // Without a match the rebuilt array is dropped and the stored one is not written.
    if (!removed) return;
    if (left > 0)
        properties.Set(kept);
    else
        properties.Remove(kAttachments);
}

RefWString MailMessage::GetFlagsText() const
{
    return RefWString::FromAnsi(platform::MsFormatToString("\n Flags = 0x%x", flags).c_str());
}

RefWString MailMessage::GetDebugText() const
{
    // The texts are held in locals so that the CStr pointers stay valid during the formatting
    // below.
    const RefWString subject = TextForDebug(GetText(kSubject));
    const RefWString senderName = TextForDebug(GetText(kSenderName));
    const RefWString body = TextForDebug(GetText(kBody));
    RefWString text = RefWString::FromFormat(u"[MAILID:0x%016I64X][SUBJECT:%s][FROM:%s(0x%016I64X)][MESSAGE:%s]",
                                             static_cast<unsigned long long>(IdIn(properties, kMailId)), subject.CStr(),
                                             senderName.CStr(),
                                             static_cast<unsigned long long>(IdIn(properties, kSenderId)), body.CStr());
    if (HasAttachments()) {
        const Buffer<InstanceID> ids = GetAttachmentIDs();
        for (std::uint32_t i = 0; i < ids.Count(); ++i) {
            const RefString idText = debug_texts::InstanceIDDebugText(ids[i]);
            text.Append(u"[ATTACHMENT:");
            text.Append(RefWString::FromAnsi(idText.CStr()).CStr());
            text.Append(u"]");
        }
    }
    const std::int32_t money = IntIn(properties, kMoney);
    // Money shows only above 0, while the cash-on-delivery part follows its flag and can read
    // [COD:0].
    if (money > 0) text.Append(RefWString::FromFormat(u"[CURRENCY:%d]", money).CStr());
    if (HasFlag(kFlagCashOnDelivery)) text.Append(RefWString::FromFormat(u"[COD:%d]", GetCODAmount()).CStr());
    if (HasFlag(kFlagKinship)) text.Append(u"[IS KINSHIP MAIL]");
    if (HasFlag(kFlagSpam)) text.Append(u"[IS SPAM MAIL]");
    if (HasCallback()) text.Append(u"[IS FROM SENDMAIL PLUGIN]");
    if (IsFromAdmin()) text.Append(u"[IS FROM ADMIN]");
    if (HasFlag(kFlagFaux)) text.Append(u"[IS FAUX]");
    return text;
}
