// MailMessage (value type 437): one in-game mail — flags, an optional plug-in sender, and the
// mail's data as game properties (subject, text, sender, money, attachments, sending time).
// Saved form: the flags word (4 bytes), then the properties in their own form; the plug-in
// sender is not saved (reading keeps it).
#pragma once

#include <cstdint>
#include <memory>

#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyCollection.h"

// Told about script answers to a mail a plug-in sent.
class MailPluginSender {
public:
    virtual ~MailPluginSender() = default;
    virtual void OnMailValue(std::uint32_t cookie, std::int32_t value) = 0;
};

class MailMessage {
public:
    static constexpr std::uint32_t kFlagFaux = 0x04;
    static constexpr std::uint32_t kFlagKinship = 0x08;
    static constexpr std::uint32_t kFlagCashOnDelivery = 0x10;
    static constexpr std::uint32_t kFlagSpam = 0x20;
    static constexpr std::uint32_t kFlagNeverAdmin = 0x40;

    // A new mail takes the game layer's default flags word (set at start-up with the other defaults).
    MailMessage() : flags(s_newFlags) {}
    static void SetNewFlags(std::uint32_t word) noexcept { s_newFlags = word; }

    bool HasFlag(std::uint32_t flag) const noexcept { return (flags & flag) == flag; }
    void SetFlag(std::uint32_t flag, bool on) noexcept { flags = on ? (flags | flag) : (flags & ~flag); }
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
