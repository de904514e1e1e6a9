// MailMessage (value type 437): one in-game mail — flags, an optional plug-in sender, and the
// mail's data as game properties (subject, text, sender, money, attachments, sending time).
// Saved form: the flags word (4 bytes), then the properties in their own form; the plug-in
// sender is not saved (reading keeps it).
//
// Mail comes from other players: every read takes a property only when it is present with the
// expected type and otherwise answers the default (the invalid id, an empty text, 0, -1 for
// times). The first attachment lives in the mail's own properties, further ones in an array of
// nested collections; removing the first does not move an array element up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/container/Buffer.h"
#include "core/serialize/Archive.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

// Told about script answers to a mail a plug-in sent.
class MailPluginSender {
public:
    virtual ~MailPluginSender() = default;
    virtual void OnMailValue(std::uint32_t cookie, std::int32_t value) = 0;
};

class MailMessage {
public:
    static constexpr std::uint32_t kFlagRead = 0x01;
    static constexpr std::uint32_t kFlag02 = 0x02;
    static constexpr std::uint32_t kFlagFaux = 0x04;
    static constexpr std::uint32_t kFlagKinship = 0x08;
    static constexpr std::uint32_t kFlagCashOnDelivery = 0x10;
    static constexpr std::uint32_t kFlagSpam = 0x20;
    static constexpr std::uint32_t kFlagNeverAdmin = 0x40;

    static constexpr PropertyID kMailId = 0x100026F7;
    static constexpr PropertyID kSubject = 0x10000926;
    static constexpr PropertyID kBody = 0x10000E8A;
    static constexpr PropertyID kSenderName = 0x10000F90;
    static constexpr PropertyID kRecipientName = 0x1000115A;
    static constexpr PropertyID kSenderId = 0x10001233;
    static constexpr PropertyID kOtherPartyId = 0x10000925;
    static constexpr PropertyID kAlternateId = 0x100003A6;
    static constexpr PropertyID kMoney = 0x1000057A;
    static constexpr PropertyID kCashOnDelivery = 0x10000673;
    static constexpr PropertyID kSentTime = 0x10001532;
    static constexpr PropertyID kAttachmentId = 0x10000AD7;
    static constexpr PropertyID kAttachmentData = 0x100010EF;
    static constexpr PropertyID kAttachments = 0x10005E77;
    static constexpr PropertyID kAttachmentEntry = 0x10005E76;
    static constexpr PropertyID kAttachmentWord = 0x10000421;

    static constexpr std::uint32_t kSettingExpiry = 251;
    static constexpr std::uint32_t kSettingReadExpiry = 252;

    // An integer game setting by number (0 when missing).
    using SettingIntReader = std::function<std::int32_t(std::uint32_t number)>;

    // A new mail takes the game layer's default flags word (set at start-up with the other defaults).
    MailMessage() : flags(s_newFlags) {}
    static void SetNewFlags(std::uint32_t word) noexcept { s_newFlags = word; }

    bool HasFlag(std::uint32_t flag) const noexcept { return (flags & flag) == flag; }
    void SetFlag(std::uint32_t flag, bool on) noexcept { flags = on ? (flags | flag) : (flags & ~flag); }
    bool IsRead() const noexcept { return HasFlag(kFlagRead); }
    void SetRead(bool on) noexcept { SetFlag(kFlagRead, on); }

    // A text that does not resolve removes the property, so an empty text never stays stored.
    void SetText(PropertyID id, const StringInfo& text);
    StringInfo GetText(PropertyID id) const;
    // The invalid id removes the property (the mail id keeps it: SetMailID).
    void SetId(PropertyID id, InstanceID value);
    InstanceID GetId(PropertyID id) const;
    void SetMailID(InstanceID id) { properties.SetInstanceID(kMailId, id); }
    // Only an amount above 0 is kept; a stored negative amount reads as 0.
    void SetMoney(std::int32_t amount);
    std::int32_t GetMoney() const;
    // Any amount but 0 is kept.
    void SetCODAmount(std::int32_t amount);
    std::int32_t GetCODAmount() const;
    // -1 (no time) removes the property.
    void SetSentTime(double time);
    double GetSentTime() const;
    // The sent time plus game setting 252 (read mail) or 251; -1 without a sent time or when
    // either setting is negative.
    double GetExpiryTime(const SettingIntReader& setting) const;
    // The 64-bit alternative id when present, else the mail id.
    InstanceID GetAlternateID() const;
    // Never with the never-admin flag; otherwise the sender id's kind-2 flag 1.
    bool IsFromAdmin() const;

    bool HasAttachments() const;
    // The first slot's id when valid, then the valid ids of the array elements in order.
    Buffer<InstanceID> GetAttachmentIDs() const;
    bool HasMultipleAttachments() const { return GetAttachmentIDs().Count() > 1; }
    // The attachment's data; an empty value when no attachment has the id.
    PropertyValue GetAttachment(InstanceID id) const;
    // Sub-property 0x10000421 of a nested attachment's data; the fallback otherwise (scripts
    // pass the game's default id word).
    std::uint32_t GetAttachmentUInt(InstanceID id, std::uint32_t fallback = 0) const;
    // Into the first slot when it is free, else appended to the array (data is a value of 0x100010EF).
    void AddAttachment(InstanceID id, const PropertyValue& data);
    // The first match goes; an empty array is removed. An unknown id changes nothing.
    void RemoveAttachment(InstanceID id);

    bool IsEmpty() const noexcept { return properties.IsEmpty(); }
    // What scripts ask under member 0x26.
    bool HasNoFlags() const noexcept { return flags == 0; }
    // Flags and sender stay.
    void ClearProperties() { properties.Clear(); }
    bool HasCallback() const noexcept { return sender != nullptr; }
    void InvokeCallback(std::int32_t result) const
    {
        if (sender != nullptr) sender->OnMailValue(senderCookie, result);
    }

    RefWString GetFlagsText() const;
    RefWString GetDebugText() const;

    void Serialize(Archive& archive)
    {
        if (archive.SerializeUInt32(flags) == nullptr) return;
        properties.Serialize(archive);
    }

    std::uint32_t flags;
    std::shared_ptr<MailPluginSender> sender;
    std::uint32_t senderCookie = 0;
    PropertyCollection properties;

private:
    static inline std::uint32_t s_newFlags = 0;
};
