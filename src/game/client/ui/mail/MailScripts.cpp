/*
 * Puts one replaceable object between the mail windows and the scripts, dialogs, sounds and ticket
 * service. Callers reach it through Get, and most methods pass their arguments straight to a
 * single script or service call. What remains is converting between signed and unsigned values,
 * turning script failures into false or -1, and assembling the spam ticket. The object has no
 * fields; the only state here is the pointer that Set changes.
 */
#include "game/client/ui/mail/MailScripts.h"

#include "core/time/Clock.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/entity/PlayerNameLists.h"
#include "game/client/ui/chat/windows/PlayerReport.h"
#include "platform/crt/CodePage.h"
#include "shell/web/SupportTicketService.h"

namespace {

MailScripts g_defaultMailScripts;
// Null means the default object above answers.
MailScripts* g_mailScripts = nullptr;

constexpr std::int32_t kWalletKind = 22, kGuildMailRight = 0x4000, kSpamCategory = 7;
constexpr std::uint32_t kUtf8 = 65001;

// Script integers are signed, so this keeps the 32 bits and changes only how they are read: 5
// stays 5, 0xFFFFFFFF becomes -1. Money amounts therefore keep their value up to 2147483647.
std::int32_t Word(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

} // namespace

UIElement* MailScripts::MakeElement(std::uint32_t layoutKey, UIElementID id)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, id);
}

double MailScripts::Now()
{
    return GetCurrentTimeSeconds();
}

std::int32_t MailScripts::GameSetting(std::uint32_t number)
{
    return game_record_natives::GetGameSettingInt(number);
}

void MailScripts::Signal(std::int32_t value)
{
    InvokeScript_0126_0001(value);
}

void MailScripts::CloseMailbox(WorldEntity* player)
{
    InvokeEntityScript_0173_0003(player);
}

void MailScripts::ReadLetter(WorldEntity* player, InstanceID mail, InstanceID mailbox)
{
    InvokeEntityScript_0173_0007(player, mail, mailbox);
}

void MailScripts::TakeAttachments(WorldEntity* player, InstanceID mail, InstanceID mailbox)
{
    InvokeEntityScript_0173_00C8(player, mail, mailbox);
}

void MailScripts::TakeMoney(WorldEntity* player, InstanceID mail, InstanceID mailbox)
{
    InvokeEntityScript_0173_0005(player, mail, mailbox);
}

void MailScripts::RequestReturn(WorldEntity* player, InstanceID mail, InstanceID mailbox)
{
    InvokeEntityScript_0173_007E(player, mail, mailbox);
}

bool MailScripts::DeleteLetter(WorldEntity* player, InstanceID mail, InstanceID mailbox)
{
    // Any status other than Failed counts as success, so true does not by itself say that the
    // letter is gone.
    return InvokeEntityScript_0173_0004(player, mail, mailbox) != RunStatus::Failed;
}

void MailScripts::MarkSpam(WorldEntity* player, InstanceID mail, InstanceID mailbox)
{
    InvokeEntityScript_0173_00A6(player, mail, mailbox);
}

std::uint32_t MailScripts::Availability(WorldEntity* player)
{
    return InvokeScript_07B9_0026(player);
}

void MailScripts::ShowGameMessage(std::uint32_t message)
{
    InvokeScript_010C_0001(Word(message));
}

StringInfo MailScripts::MoneyText(std::int32_t amount)
{
    return InvokeScript_0194_0005(amount);
}

bool MailScripts::IsKnownItem(InstanceID item)
{
    return InvokeScript_084A_0079(item);
}

bool MailScripts::ReportsAllowed()
{
    // The script is asked only when a ticket service is registered.
    return SupportTicketService::GetRegistered() != nullptr && InvokeScript_0102_0058();
}

// Builds a ticket from the reporting character, the sender as the reported player and the given
// text, then hands it to the ticket service. False means nothing was filed because the service or
// the character was not available; true means the ticket was handed over, as FileTicket's outcome
// is not looked at here.
bool MailScripts::SubmitSpamReport(const std::u16string& sender, const std::u16string& text)
{
    GamePlayerReportPorts ports;
    SupportTicketService* service = ports.GetTicketService();
    ReportingCharacter character;
    // The service is tested first, so the character is queried only when there is somewhere to
    // send the ticket. Past this line both are usable.
    if (service == nullptr || !ports.GetReportingCharacter(character)) return false;
    NewTicketRequest request;
    request.requestType = kSpamCategory;
    request.characterRace = RefString(character.race.c_str());
    request.characterClass = RefString(character.characterClass.c_str());
    request.characterLevel = character.level;
    request.characterLocation = RefString(character.location.c_str());
    std::string utf8;
    // The reported name is a narrow string in the ticket while the sender arrives as UTF-16, so it
    // is converted; the description stays wide and is passed with its length.
    platform::WideToMultiByte(kUtf8, sender, utf8);
    request.reportee = RefString(utf8.c_str());
    request.description = RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
    ports.FileTicket(*service, request);
    return true;
}

std::int32_t MailScripts::WalletHandle()
{
    std::int32_t handle = -1;
    // The script's answer decides, not the handle: when it answers false, -1 is returned whatever
    // the handle then holds.
    return InvokeScript_0C0C_000D(kWalletKind, handle) ? handle : -1;
}

bool MailScripts::MaySendGuildMail(WorldEntity* player)
{
    return InvokeEntityScript_016C_0019(player, kGuildMailRight);
}

std::uint32_t MailScripts::CheckAttachable(WorldEntity* player, InstanceID item, bool known, bool& marker)
{
    return InvokeEntityScript_0173_00CF(player, item, known, marker);
}

bool MailScripts::Postage(WorldEntity* player, const Buffer<InstanceID>& items, bool known, DID& record,
                          std::uint32_t& amount)
{
    // The script fills signed integers, so locals receive its results and are converted
    // afterwards. When it fails, the caller's record and amount keep their earlier values.
    std::int32_t id = Word(InvalidDID), cost = 0;
    if (!InvokeEntityScript_0173_00D1(player, items, known, id, cost)) return false;
    record = static_cast<DID>(id);
    amount = static_cast<std::uint32_t>(cost);
    return true;
}

bool MailScripts::MayPost(WorldEntity* player, const Buffer<InstanceID>& items, std::uint32_t money, bool known)
{
    return InvokeEntityScript_0173_00D3(player, items, Word(money), known);
}

bool MailScripts::CanAfford(WorldEntity* player, std::uint32_t money)
{
    return InvokeScript_0194_0006(player, Word(money));
}

bool MailScripts::Send(WorldEntity* player, InstanceID mailbox, const StringInfo& recipient, const StringInfo& subject,
                       const StringInfo& body, std::uint32_t money, std::uint32_t cod, const Buffer<InstanceID>& items,
                       bool guild, bool known)
{
    // Both money and cod go through Word, so the range given there applies to each of them.
    return InvokeEntityScript_0173_0009(player, mailbox, recipient, subject, body, Word(money), Word(cod), items, guild,
                                        known);
}

std::uint32_t MailScripts::TotalMoney(const CounterTable& amounts)
{
    return InvokeScript_0194_0003(amounts);
}

std::uint32_t MailScripts::Balance(std::int32_t wallet)
{
    return InvokeScript_092E_0007(wallet);
}

StringInfo MailScripts::GuildName(WorldEntity* player)
{
    constexpr PropertyID kGuildName = 0x1000058E;
    PropertyValue value;
    StringInfo name;
    // Without a player, or when the player lacks the property, the name stays as default
    // constructed.
    if (player != nullptr && EntityProperties::Inq(player, kGuildName, value)) value.GetStringInfo(name);
    return name;
}

void MailScripts::KnownRecipients(std::vector<std::u16string>& out)
{
    // Earlier contents are dropped here, whereas SuggestedNames hands the caller's vector on
    // without clearing it.
    out.clear();
    NameKeySet keys;
    CollectOtherCharacterNameKeys(keys);
    // The key's length is passed along, so the copy does not depend on a terminator.
    for (const auto& node : keys) out.emplace_back(node.key.CStr(), node.key.Length());
}

void MailScripts::SuggestedNames(std::vector<RefWString>& out)
{
    BuildKnownPlayerNames(out);
}

void MailScripts::PlaySound(std::uint64_t key)
{
    PlayKeyedUISound(key);
}

std::uint32_t MailScripts::ShowDialog(const PropertyCollection& description)
{
    return ShowUIDialog(nullptr, description);
}

void MailScripts::CloseDialog(std::uint32_t request)
{
    // Zero is what ShowDialog gives for a refused request, so callers can pass a stored number
    // without testing it first.
    if (request != 0) CloseUIDialog(request);
}

bool MailScripts::DialogAnswer(std::uint32_t request, PropertyCollection& out)
{
    return GetClosedUIDialogAnswer(request, out);
}

MailScripts& MailScripts::Get()
{
    // The choice is made on every call, so a reference kept from before a Set still points at the
    // earlier object.
    return g_mailScripts != nullptr ? *g_mailScripts : g_defaultMailScripts;
}

// Only the pointer is stored and ownership stays with the caller: an installed object must live
// until another one, or null, takes its place.
void MailScripts::Set(MailScripts* scripts)
{
    g_mailScripts = scripts;
}
