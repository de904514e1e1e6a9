// MailScripts: what the mailbox window and its composer ask of the rest of the client: the
// player's mail scripts (package 0x0173) and the money, wallet and message scripts, the dialog
// queue, the element maker, the clock and game settings, the spam report and the known names.
// The default reaches the real services; tests install their own. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/container/Buffer.h"
#include "core/string/RefWString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class CounterTable;
class PropertyCollection;
class UIElement;
class WorldEntity;
using UIElementID = std::uint32_t;

class MailScripts {
public:
    virtual ~MailScripts() = default;

    // An element from the mapped layout, no parent; null when it cannot be made.
    virtual UIElement* MakeElement(std::uint32_t layoutKey, UIElementID id);
    virtual double Now();
    virtual std::int32_t GameSetting(std::uint32_t number);

    // 0x01260001: 63 when the window shows, 116 for new mail.
    virtual void Signal(std::int32_t value);
    // The player's mail requests (0x01730003, 0x01730007, 0x017300C8, 0x01730005, 0x0173007E,
    // 0x017300A6); a deletion (0x01730004) answers false when the script failed.
    virtual void CloseMailbox(WorldEntity* player);
    virtual void ReadLetter(WorldEntity* player, InstanceID mail, InstanceID mailbox);
    virtual void TakeAttachments(WorldEntity* player, InstanceID mail, InstanceID mailbox);
    virtual void TakeMoney(WorldEntity* player, InstanceID mail, InstanceID mailbox);
    virtual void RequestReturn(WorldEntity* player, InstanceID mail, InstanceID mailbox);
    virtual bool DeleteLetter(WorldEntity* player, InstanceID mail, InstanceID mailbox);
    virtual void MarkSpam(WorldEntity* player, InstanceID mail, InstanceID mailbox);
    // 0x07B90026: a game message id when mail may not be used now, else 0.
    virtual std::uint32_t Availability(WorldEntity* player);
    // 0x010C0001.
    virtual void ShowGameMessage(std::uint32_t message);
    // 0x01940005: the money text of an amount.
    virtual StringInfo MoneyText(std::int32_t amount);
    // 0x084A0079: whether the item id names an item the client holds.
    virtual bool IsKnownItem(InstanceID item);

    // The spam report: whether the report service exists and 0x01020058 allows reports, and the
    // report itself (category 7: the sender, the subject followed by the body).
    virtual bool ReportsAllowed();
    virtual bool SubmitSpamReport(const std::u16string& sender, const std::u16string& text);

    // The composer's scripts: the wallet handle (0x0C0C000D with 22; -1 without one), guild mail
    // (0x016C0019 with 0x4000), attachability (0x017300CF: a message id and the marker), postage
    // (0x017300D1), permission (0x017300D3), affordability (0x01940006), the send (0x01730009),
    // the total of a denomination table (0x01940003) and a wallet's balance (0x092E0007).
    virtual std::int32_t WalletHandle();
    virtual bool MaySendGuildMail(WorldEntity* player);
    virtual std::uint32_t CheckAttachable(WorldEntity* player, InstanceID item, bool known, bool& marker);
    virtual bool Postage(WorldEntity* player, const Buffer<InstanceID>& items, bool known, DID& record,
                         std::uint32_t& amount);
    virtual bool MayPost(WorldEntity* player, const Buffer<InstanceID>& items, std::uint32_t money, bool known);
    virtual bool CanAfford(WorldEntity* player, std::uint32_t money);
    virtual bool Send(WorldEntity* player, InstanceID mailbox, const StringInfo& recipient, const StringInfo& subject,
                      const StringInfo& body, std::uint32_t money, std::uint32_t cod, const Buffer<InstanceID>& items,
                      bool guild, bool known);
    virtual std::uint32_t TotalMoney(const CounterTable& amounts);
    virtual std::uint32_t Balance(std::int32_t wallet);
    // The player's guild name (its text 0x1000058E).
    virtual StringInfo GuildName(WorldEntity* player);

    // The account's other characters of the player's class, lower-cased; the names the recipient
    // box suggests.
    virtual void KnownRecipients(std::vector<std::u16string>& out);
    virtual void SuggestedNames(std::vector<RefWString>& out);
    virtual void PlaySound(std::uint64_t key);

    // The dialog queue: a request number (0 when refused), closing one, and the properties of
    // one that was answered.
    virtual std::uint32_t ShowDialog(const PropertyCollection& description);
    virtual void CloseDialog(std::uint32_t request);
    virtual bool DialogAnswer(std::uint32_t request, PropertyCollection& out);

    static MailScripts& Get();
    // Null restores the default.
    static void Set(MailScripts* scripts);
};
