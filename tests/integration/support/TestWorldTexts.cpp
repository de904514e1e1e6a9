#include "integration/support/TestWorldTexts.h"

#include <algorithm>

#include "core/string/NameHash.h"
#include "core/string/RefString.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "game/client/ui/blocks/controls/listeners/VitalRegenText.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/blocks/progress/LoadProgressBar.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"
#include "game/client/ui/blocks/records/panels/TargetInfoText.h"
#include "game/client/ui/character/sheet/allocation/OptionAllocationPanel.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"
#include "game/client/ui/requests/store/WebViewLabel.h"
#include "game/client/ui/roots/pvp/CountdownItemListWindow.h"
#include "game/client/ui/roots/pvp/NpcEntryPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/frontend/TestWorldCredits.h"
#include "integration/support/frontend/TestWorldFrontEnd.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/items/TestWorldContainer.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/options/TestWorldOptionTexts.h"
#include "integration/support/prompts/TestWorldNpcEntries.h"
#include "integration/support/world/TestWorldEntityInfo.h"

namespace testworld {

namespace {

// The first of the tables written here; each key of the list takes the next.
constexpr DID kFirstTextTable = 0x25000200;
// The keys whose tables other writers make: the interface's slot strings (which serve the rank
// tree's key 0x10000012 too), the scripts' chat strings and chat window texts, and the front end's
// strings (the logon screen's and the character screen's).
constexpr std::uint32_t kSlotStringsKey = 0x10000065, kRankStringsKey = 0x10000012;
constexpr std::uint32_t kOtherWritersKeys[] = {kSlotStringsKey, kRankStringsKey, scripts::kChatStringsKey,
                                               scripts::kChatTabStringsKey, kLogonStringsKey};

std::uint32_t V(const char* name)
{
    return NameHash(name);
}

std::vector<TestWorldText> MakeTexts()
{
    // Channel words of the chat window (table 0x10000007): the test world binds none, its lines
    // go through the scripts' own commands, so each list is empty.
    std::vector<TestWorldText> texts;
    for (std::uint32_t token :
         {0x4DA4989u, 0xDA4AC6Cu, 0x48CE78Cu, 0xA48C3E9u, 0x38453D4u, 0x7B53A04u, 0x6F047CEu, 0xAE9AEE7u, 0xAE9AE73u,
          0xAE98903u, 0x40E21ECu, 0x3ACBD91u, 0x3ACBD92u, 0x8B3A4E1u, 0x8B3A4E2u, 0x8B3A4E3u, 0x8B3A4E4u, 0x8B3A4E5u,
          0x8B3A4E6u, 0x8B3A4E7u, 0x8B3A4E8u, 0x98423C4u, 0x2A035D0u, 0x356ACA0u, 0x53DBC60u, 0xCF2A034u, 0x38356A4u,
          0x8CD13D9u})
        texts.push_back({0x10000007, token, {u""}, {}});

    const TestWorldText fixed[] = {
        // The option panel's name of an option its script object's texts do not name.
        {0x100000AC,
         OptionAllocationPanel::kNumberedToken,
         {u"Option ", u""},
         {OptionAllocationPanel::kNumberVariable}},
        // A currency amount in full (up to 9999) and in thousands, of the amount texts' table.
        {0x100000A4, 0x07BEC1B4, {u"", u""}, {0x484A34}},
        {0x100000A4, 0x0E5F8CC4, {u"", u"k"}, {0x484A34}},
        // The caption the option panel gives each row's reward list: the row's key name and what
        // the list tells is still missing of an open reward.
        {OptionAllocationPanel::kCaptionTable,
         OptionAllocationPanel::kCaptionToken,
         {u"", u": ", u" to go"},
         {OptionAllocationPanel::kCaptionVariable, collections::ThresholdRewardList::kMissingVariable}},
        // A reward list's locked reward and what an open one still misses, and the join of the two
        // a locked open reward shows (the game UI's first join: the first text, then the second).
        {collections::ThresholdRewardList::kTextTable, collections::ThresholdRewardList::kLockedToken, {u"Locked"}, {}},
        {collections::ThresholdRewardList::kTextTable,
         collections::ThresholdRewardList::kMissingToken,
         {u"", u" of ", u""},
         {collections::ThresholdRewardList::kCurrentVariable, collections::ThresholdRewardList::kThresholdVariable}},
        {0x10000039, 0x007D0325, {u"", u", ", u""}, {0x0896E2F1, 0x0896E2F2}},
        // The separator of a key combination's names ("Shift+W"), of the key names' default table.
        {0x0000000A, 0x05AF6CF2, {u"+"}, {}},
        // The chat commands' second prefix: the first one again.
        {scripts::kChatStringsKey, 0x02409858, {u"/"}, {}},
        // The store's and the item collection's sort and filter choices.
        // An object's link in chat: its id and data in the link's tag (names of enumeration 36, as
        // ChatLinkNames gives them), its name as the link's text.
        {0x1000000F, 0x08014CC5, {u"<Data:InstData:", u":", u">", u"<\\Data>"}, {0x4DD4, 0x48D4, 0x58AD4}},
        {0x1000000E, 0x0C730E0C, {u"All"}, {}},
        {0x1000000E, 0x0D5A0E55, {u"Ascending"}, {}},
        {0x1000000E, 0x0D6C2CE5, {u"Descending"}, {}},
        {0x1000000E, 0x05E32945, {u"By name"}, {}},
        {0x1000000E, 0x06FE5D65, {u"By price"}, {}},
        // The store's action button: buy one, to the limit, ask how many (T held), a whole stack.
        {0x1000000E, 0x0638F094, {u"Buy"}, {}},
        {0x1000000E, 0x06AB72A4, {u"Buy to the limit"}, {}},
        {0x1000000E, 0x06F13C84, {u"Buy some"}, {}},
        {0x1000000E, 0x08DCCA14, {u"Buy a stack"}, {}},
        // A listed character's race and class on the selection page's row.
        {0x1000002D, 0x0BB533CE, {u"", u" ", u""}, {0x00056575, 0x00480683}},
        // The character choice dialog's header (the characters of the chosen kind and how many may
        // stay) and its second line (a restricted account, with or without the scripts' offer).
        {0x1000002D, 0x0E0A79F2, {u"", u" to choose, keep ", u""}, {0x00546771, 0x00546772}},
        {0x1000002D, 0x0E3569F2, {u"Restricted ", u", offered ", u"/", u""}, {0x00546771, 0x00546772, 0x00546773}},
        // The credit lines, one after the other in the credits' text (its narrow column wraps them).
        {kCreditsTextKey, NameHash("ID_Credits1"), {u"QORIN "}, {}},
        {kCreditsTextKey, NameHash("ID_Credits2"), {u"A TEST WORLD "}, {}},
        {kCreditsTextKey, NameHash("ID_Credits3"), {u"THANKS FOR PLAYING"}, {}},
        // The auction house.
        {0x10000018, 0x0F628DD4, {u"Unknown item"}, {}},
        {0x10000018, 0x0A57F504, {u"Listings"}, {}},
        {0x10000018, 0x0346D518, {u"Slots: ", u" of ", u" (at most ", u")"}, {0x08881D74, 0x0059485C, V("MAX")}},
        {0x10000018, 0x0CF69344, {u"Slots full: ", u" of ", u""}, {0x08881D74, 0x0059485C}},
        // The collection panel's orders.
        {0x10000022, 0x0613DD0C, {u"By name"}, {}},
        {0x10000022, 0x0A7460C4, {u"By time"}, {}},
        // The chat window's default category.
        {0x10000023, 0x0CAD15BE, {u"General"}, {}},
        // An item slot's fallback tooltip.
        {0x1000002C, 0x00A04CA9, {u"Item"}, {}},
        // The mailbox's letter rows.
        {0x1000002E, 0x0F196AE2, {u"From: ", u""}, {0x057A28A2}},
        {0x1000002E, 0x028B0954, {u"", u""}, {0x0896E9D4}},
        // An opened letter's subject and sender.
        {0x1000002E, 0x0A40C212, {u"", u""}, {0x057A28A2}},
        {0x1000002E, 0x0488DA0F, {u"From: ", u""}, {0x07E490A4}},
        // An opened letter's state button: its items free to take, or cash owed on them first.
        {0x1000002E, 0x04189963, {u"Take"}, {}},
        {0x1000002E, 0x03DD5850, {u"Take the letter's items"}, {}},
        {0x1000002E, 0x0241898D, {u"Pay"}, {}},
        {0x1000002E, 0x0CEDAC00, {u"Pay what is owed to take the items"}, {}},
        // The record collection's counters and buttons.
        {0x1000003C, 0x0E18AE34, {u"", u" / ", u""}, {0x08A76A74, 0x00005168}},
        {0x1000003C, 0x03C94A64, {u"Collected"}, {}},
        {0x1000003C, 0x0DC00534, {u"Not collected"}, {}},
        // A record's further reward value, in the record details.
        {0x1000003C, 0x0C61A133, {u"Renown ", u""}, {0x0000539D}},
        // A record's second alternative reward value, in the record details.
        {0x1000003C, 0x0C5DD904, {u"Standing ", u""}, {0x00000590}},
        // A record's first alternative reward value, in the record details.
        {0x1000003C, 0x00910003, {u"Favour ", u""}, {0x00000513}},
        // A reward list's standing labels: the faction gained or lost with, the amount in the tooltip.
        {0x1000003C, 0x04528D0E, {u"Gain: ", u""}, {0x0A588E7E}},
        {0x1000003C, 0x0C6FF55E, {u"Loss: ", u""}, {0x0A588E7E}},
        {0x1000003C, 0x09E92310, {u"+", u" standing with ", u""}, {0x000056A0, 0x0A588E7E}},
        {0x1000003C, 0x06B14B20, {u"-", u" standing with ", u""}, {0x000056A0, 0x0A588E7E}},
        // The world map's legend.
        {0x1000003E, 0x09F086CC, {u"All"}, {}},
        {0x1000003E, 0x0EBA8F2C, {u"None"}, {}},
        // The radar's tooltips (the destination, a marker's distance, a group's entry) and its
        // menu's entries (the map notice, the note filter).
        {0x1000003E, 0x0E15FD74, {u"Towards ", u""}, {0x08A74DB5}},
        {0x1000003E, 0x0B8B58E0, {u"", u", ", u" away"}, {0x0DA44875, 0x00E7E725}},
        {0x1000003E, 0x0E0C4B60, {u"One of several here"}, {}},
        {0x1000003E, 0x06382CB0, {u"Mark this place"}, {}},
        {0x1000003E, 0x06293B12, {u"Show on the radar"}, {}},
        // The record tracker's row menu (and the radar's tracking entry).
        {0x10000001, 0x02D768CC, {u"Open record"}, {}},
        // The pet portrait's menu: its title and its two entries, each with the pet's name.
        {0x10000038, 0x07783535, {u"Pet"}, {}},
        {0x10000001, 0x065E4F9C, {u"Dismiss ", u""}, {0x04A92645}},
        {0x10000001, 0x04EF1FFC, {u"Rename ", u""}, {0x04A92645}},
        {0x10000001, 0x0D4EDD34, {u"Open flagged record"}, {}},
        {0x10000001, 0x04552A65, {u"Hide objectives"}, {}},
        {0x10000001, 0x0F8A6EF0, {u"Show your objectives"}, {}},
        {0x10000001, 0x0FEDF8A5, {u"Show objectives"}, {}},
        {0x10000001, 0x04F67FCC, {u"Move to the top"}, {}},
        {0x10000001, 0x03D71BEC, {u"Move to the list"}, {}},
        {0x10000001, 0x01BD012C, {u"Share the title"}, {}},
        {0x10000001, 0x0A2D422C, {u"Give up"}, {}},
        {0x10000001, 0x006610CC, {u"Stop highlighting"}, {}},
        {0x10000001, 0x07ADCC1C, {u"Highlight"}, {}},
        {0x10000001, 0x0ADC8C8C, {u"Mark"}, {}},
        {0x10000001, 0x0F81D16C, {u"Clear the marks"}, {}},
        {0x10000001, 0x0E16800C, {u"Track the nearest"}, {}},
        {0x10000001, 0x0CF6645C, {u"Open its view"}, {}},
        // The record log's category without a name.
        {0x10000041, 0x0F59FEF6, {u"Other"}, {}},
        {0x10000041, 0x0B355705, {u"Records"}, {}},
        // The record collection's row title: the record's level and name.
        {0x10000041, 0x0A1A2F01, {u"Level ", u" ", u""}, {0x0050AA9C, 0x0058E905}},
        // The heads-up display's record log row title: the record's name alone.
        {0x10000041, 0x0A1A2F02, {u"", u""}, {0x0058E905}},
        // The crafting window: its title, its recipe rows, tier headers and measures.
        {0x10000044, 0x0B2989AE, {u"Crafting: ", u""}, {0x0376898E}},
        {0x10000044, 0x04718A25, {u"Crafting"}, {}},
        {0x10000044, 0x076C10C4, {u"", u""}, {V("RECIPE")}},
        {0x10000044, 0x09B25265, {u"", u" (", u")"}, {V("RECIPE"), V("COUNT")}},
        {0x10000044, 0x06D688A4, {u"", u" more"}, {V("COUNT")}},
        {0x10000044, 0x0C453864, {u"", u" / ", u""}, {V("CURRENT"), V("MAX")}},
        {0x10000044, 0x058F0DF0, {u"Proficiency"}, {}},
        {0x10000044, 0x0BE0BED0, {u"Mastery"}, {}},
        {0x10000044, 0x026D4464, {u"Name"}, {}},
        {0x10000044, 0x0274D145, {u"", u""}, {0x5343}},
        // Text the taboo filter puts in place of a word it hides.
        {0x1000004D, 0x03BBDD94, {u"***"}, {}},
        // The tells tab's name and its general conversation's.
        {0x1000004D, 0x0E3E83D5, {u"Tells"}, {}},
        {0x1000004D, 0x0D93B0C5, {u"All"}, {}},
        // A chat tab's menu and its log submenu, the tells tab's menu, and what a refused tab
        // name shows.
        {0x1000004D, 0x00770405, {u"Rename"}, {}},
        {0x1000004D, 0x0755FC95, {u"New tab"}, {}},
        {0x1000004D, 0x07576895, {u"Close tab"}, {}},
        {0x1000004D, 0x0337EFE3, {u"Channels"}, {}},
        {0x1000004D, 0x077972A3, {u"Chat options"}, {}},
        {0x1000004D, 0x093D1E8D, {u"Show tells"}, {}},
        {0x1000004D, 0x0E899DC7, {u"Log"}, {}},
        {0x1000004D, 0x07CDC307, {u"Start log"}, {}},
        {0x1000004D, 0x05821257, {u"Stop log"}, {}},
        {0x1000004D, 0x0653FFF5, {u"Save log"}, {}},
        {0x1000004D, 0x0780711E, {u"New tell"}, {}},
        {0x1000004D, 0x0D2C5C6E, {u"Conversations"}, {}},
        {0x1000004D, 0x0389E923, {u"Tell names"}, {}},
        {0x1000004D, 0x0E6C6E0D, {u"Close tells"}, {}},
        {0x1000004D, 0x0AEF6D17, {u"Start log: ", u""}, {0x07A87E6E}},
        {0x1000004D, 0x04B040B7, {u"Stop log: ", u""}, {0x07A87E6E}},
        {0x1000004D, 217108281, {u"A tab needs a name."}, {}},
        // A contact the game tells, by its name alone (the test world's player is not of every
        // entity type, which the line with the contact's state asks).
        {0x1000004D, 0x04181A44, {u"", u" is in contact"}, {122142884}},
        // A tab log's file name (the tab's name and a sequence number) and what saving it says.
        {0x1000004D, 0x03C4EF75, {u"", u"-", u".txt"}, {0x08572645, 0x000057A1}},
        {0x1000004D, 0x0659F645, {u"Saved ", u" to ", u""}, {0x08572645, 0x0E0A22B5}},
        {0x1000004D, 109909285, {u"That name cannot be a tab's name."}, {}},
        // The roster's column headers, buttons and labels.
        {0x10000066, 0x099C02D0, {u"Class"}, {}},
        {0x10000066, 0x03782820, {u"Level"}, {}},
        {0x10000066, 0x0E9D0640, {u"Rank"}, {}},
        {0x10000066, 0x005D7450, {u"Name"}, {}},
        {0x10000066, 0x0F940040, {u"Note"}, {}},
        {0x10000066, 0x08D888E0, {u"Joined"}, {}},
        {0x10000066, 0x01C1AA90, {u"Last seen"}, {}},
        {0x10000066, 0x0BF5AF60, {u"Invite"}, {}},
        {0x10000066, 0x08026700, {u"Remove"}, {}},
        {0x10000066, 0x04E97110, {u"Promote"}, {}},
        {0x10000066, 0x06F78AE0, {u"Demote"}, {}},
        {0x10000066, 0x0044ADA0, {u"Leader"}, {}},
        {0x10000066, 0x016FD440, {u"Ranks"}, {}},
        {0x10000066, 0x0F0EA8D0, {u"Edit note"}, {}},
        {0x10000066, 0x05DA1770, {u"Info"}, {}},
        {0x10000066, 0x08573C20, {u"Members"}, {}},
        {0x10000066, 0x0CC5C580, {u"Online"}, {}},
        {0x10000066, 0x0ED64F10, {u"Show offline"}, {}},
        {0x10000066, 0x0FAC44C0, {u"Roster"}, {}},
        {0x10000066, 0x0C3A2640, {u"Close"}, {}},
        {0x10000066, 0x042A31FE, {u"Online"}, {}},
        {0x10000066, 0x0F7878BB, {u"Away"}, {}},
        {0x10000066, 0x04408CC4, {u"Leave"}, {}},
        {0x10000066, 0x008C5B9E, {u"Leave and pass the lead"}, {}},
        {0x10000066, 0x088FD3CC, {u"", u""}, {V("LEVEL")}},
        // An entity slot frame's label: the slot's number from one.
        {0x10000074, 0x0DBF22E4, {u"Slot ", u""}, {0x053A16A2}},
        // The storage window's item menu and its question before destroying an item.
        {0x1000006E, 0x0CE25705, {u"Stored item"}, {}},
        {0x1000006E, 0x0A3A0BB7, {u"Withdraw"}, {}},
        {0x1000006E, 0x02642944, {u"Move to ", u""}, {0x0047CA84}},
        {0x1000006E, 0x0452B815, {u"Destroy"}, {}},
        {0x1000006E, 0x003BF017, {u"Destroy ", u"?"}, {0x00052615}},
        // The record catalogue's counts.
        {0x10000071, 0x07DFF723, {u"", u" of ", u""}, {0x0050AA9C, 0x0005662B}},
        // The vendor: the reward list's title, the entity panel's points and the sell page.
        {0x10000074, 0x0463BC2E, {u"Rewards"}, {}},
        {0x10000074, 0x06E8527E, {u"Goods"}, {}},
        {0x10000074, 0x0C4816C5, {u"Offers"}, {}},
        {0x10000074, 0x0A81B6F3, {u"Services"}, {}},
        {0x10000074, 0x0487B415, {u"", u""}, {0x005A6195}},
        {0x10000074, 0x0C0BF25E, {u"Nothing selected"}, {}},
        {0x10000074, 0x0B74E554, {u"Worn"}, {}},
        {0x10000074, 0x02ABE704, {u"Cannot afford"}, {}},
        // A character name the naming section refuses.
        {0x10000082, 0x02A6F390, {u"That name is not allowed"}, {}},
        // A targeted action the target cannot take.
        {0x10000083, 0x07C060E0, {u"Not usable"}, {}},
        {0x10000083, 0x06161EF0, {u"Info"}, {}},
        // The item collection's count against its capacity.
        {0x10000085, 0x0BA76089, {u"", u" / ", u""}, {0x08A76A74, 0x0059485C}},
        {0x10000085, 0x03BA72A1, {u"", u""}, {0x08A76A74}},
        // The command collection's count of owned entries.
        {0x100000B5, 0x090F6C5C, {u"", u" of ", u""}, {0x48A2, 0x59485C}},
        {0x100000B5, 0x0CAC3204, {u"Commands"}, {}},
        // The located entry list's count, its status texts and its caption before a choice.
        {0x100000B5, 0x06CB322C, {u"", u" of ", u" found"}, {0x48A2, 0x59485C}},
        {0x100000B5, 0x0B92AF0C, {u"No place chosen"}, {}},
        {0x100000B5, 0x0AEE636C, {u"Not found yet"}, {}},
        {0x100000B5, 0x0E6C1DAC, {u"Found"}, {}},
        {0x1000003E, 0x06FA0F9C, {u"Choose a place"}, {}},
        // The mount appearance panel's table (key 0x100000A1): its save question, the save
        // button's tip and the reasons it is off.
        {0x100000A1, 0x0EE19517, {u"Save this look?"}, {}},
        {0x100000A1, 0x04D2E9B4, {u"Save the look"}, {}},
        {0x100000A1, 0x0BABD834, {u"Nothing changed"}, {}},
        {0x100000A1, 0x0E367DF4, {u"Take off what you try on first"}, {}},
        // The slot strings' table (key 0x10000065): the offer window's count line, the trade
        // request, the barter cost and the compact duration.
        {kSlotStringsKey, 0x01249765, {u"Count: ", u""}, {0x0050AA9C}},
        // What a chat tab whose name is wider than the tab shows after the part that fits.
        {kSlotStringsKey, 58579907, {u"..."}, {}},
        // An appearance value's name where the value is none, and a grouped value's name.
        {kSlotStringsKey, EnumValueIconText::kZeroToken, {u"None"}, {}},
        {kSlotStringsKey, EnumValueIconText::kWrapToken, {u"[", u"]"}, {EnumValueIconText::kWrapVariable}},
        // What Print Screen tells the player in the chat, that the picture was saved or was not
        // (without the file's name, one word wider than the narrow chat window's pane).
        {kSlotStringsKey, 0x0DBC2CC3, {u"Screenshot saved"}, {}},
        {kSlotStringsKey, 0x01B7B9B4, {u"The screenshot could not be saved"}, {}},
        // The application's title, which the client's window takes.
        {kSlotStringsKey, 0x03D83EB5, {u"Qorin test world"}, {}},
        {kSlotStringsKey, 0x0C8DB139, {u"Offer"}, {}},
        // The request panels' reason (table key 0x10000090, the slot strings' table here) while a
        // request is sent.
        {kSlotStringsKey, 0x08130302, {u"Request sent"}, {}},
        {kSlotStringsKey, 0x02D42E6E, {u"Not now"}, {}},
        // The offered record's name and description, as the test world's scripts give them.
        {kSlotStringsKey, scripts::kOfferRecordNameToken, {u"Lantern"}, {}},
        {kSlotStringsKey, scripts::kOfferRecordTextToken, {u"A lantern for the road"}, {}},
        // A cost display's plain amount.
        {kSlotStringsKey, 0x0DA0A705, {u"Cost: ", u""}, {V("AMOUNT")}},
        // The player's stat share, with one decimal (the stat texts' key 0x10000005 is served by
        // this table).
        {kSlotStringsKey, 0x009C2964, {u"Stat ", u"%"}, {0x005A6195}},
        // A vital's current value out of its maximum, as the vital regeneration text shows it.
        {kSlotStringsKey,
         VitalRegenText::kTextToken,
         {u"", u" / ", u""},
         {VitalRegenText::kCurrentVariable, VitalRegenText::kMaximumVariable}},
        // A stat's count, as the scripts give it for the stat.
        {kSlotStringsKey, 0x02C173B4, {u"Count ", u""}, {0x005A6195}},
        {kSlotStringsKey, 0x0173BBE1, {u"Locked"}, {}},
        // A record's progress counter: the count its rewards require.
        {kSlotStringsKey, 0x07CE1E34, {u"Gather ", u" embers"}, {0x08A88E79}},
        // The player's value over its maximum, under the value's meter.
        {kSlotStringsKey, 0x0D3218F5, {u"", u" of ", u""}, {0x0A7A6515, 0x06DA6485}},
        {kSlotStringsKey, 0x07D4E2D4, {u"", u" asks to trade with you."}, {0x007C83B5}},
        // (A barter entry's cost count: owned, then needed, in the three characters its
        // column holds.)
        {kSlotStringsKey, 0x08028469, {u"", u"/", u""}, {0x08A76A74, 0x05299894}},
        // A page selector's label: the current page of the last.
        {kSlotStringsKey,
         PageSelector::kLabelToken,
         {u"", u"/", u""},
         {PageSelector::kCurrentPageVariable, PageSelector::kLastPageVariable}},
        // A load progress bar's text as a load starts.
        {kSlotStringsKey, LoadProgressBar::kTextToken, {u"Loading"}, {}},
        // The storage window's count of its stored items: used of capacity, or none known yet.
        {kSlotStringsKey, 0x0B957119, {u"", u" / ", u""}, {0x08A76A74, 0x0059485C}},
        {kSlotStringsKey, 0x0539AB8C, {u"No room known"}, {}},
        // An item slot's question before the item is used.
        {kSlotStringsKey, 0x06D2B005, {u"Use this item?"}, {}},
        {kSlotStringsKey,
         0x043E6324,
         {u"", u"", u"", u":", u":", u""},
         {0x052438D3, 0x000486E3, 0x004D4A73, 0x01E3A8F3, 0x079842C3}},
        // The time-span text of an auction row's time left, every unit from years down: in the
        // date texts' table (key 8), which is the slot strings' table here.
        {kSlotStringsKey,
         0x0E139E74,
         {u"", u"", u"", u"", u"", u":", u":", u""},
         {0x005D9673, 0x052438D3, 0x005B9A03, 0x000486E3, 0x004D4A73, 0x01E3A8F3, 0x079842C3}},
        // The social listings' table (key 0x1000002F): a who list row's level and a fellowship's
        // level range.
        {0x1000002F, 0x09CCA6AC, {u"", u""}, {V("LEVEL")}},
        {0x1000002F, 0x082BF615, {u"", u"-", u""}, {V("MINLEVEL"), V("MAXLEVEL")}},
        // A listed player's menu: its title names the player; tell, join and invite.
        {0x1000002F, V("ID_Social_CSM_Title"), {u"", u""}, {V("NAME")}},
        {0x1000002F, V("ID_Social_CSM_Tell"), {u"Tell"}, {}},
        {0x1000002F, V("ID_Social_CSM_Join"), {u"Join"}, {}},
        {0x1000002F, 0x0DAC2BB5, {u"Invite"}, {}},
        // The trade window's title over the partner's side (table key 0x10000031): the partner's
        // name alone, which is what the test world's narrow side has room for.
        {0x10000031, 0x0CFA21C2, {u"", u""}, {0x00052615}},
        // The alert tray's count button (table key 0x100000A8): the number of alerts waiting.
        {0x100000A8, 0x00DE4133, {u"", u""}, {0x539D}},
        // The item tally window (table key 0x10000012, the slot strings' table here): its title
        // names the NPC, and the confirm button's hint while no slot is chosen.
        {kRankStringsKey, 0x00F29C05, {u"Tally: ", u""}, {0x74835}},
        {kRankStringsKey, 0x0917B4C3, {u"Choose the items to hand over"}, {}},
        // A number alone (table key 0x10000093), as an item tally row shows its value.
        {0x10000093, 0x0A4C8765, {u"", u""}, {0x005A6195}},
        // The request dialog's title (table key 0x10000078) names the requester; an offer list
        // row's quantity (the slot strings' table).
        {0x10000078, 0x09056435, {u"From ", u""}, {0x00005343}},
        {kSlotStringsKey, 0x038B9CDC, {u"x", u""}, {0x0050AA9C}},
        // The character choice (table key 0x1000000B): a marked character's name and its hint.
        {0x1000000B, 0x0EECF134, {u"", u" (taken)"}, {0x00052615}},
        {0x1000000B, 0x02E99C84, {u"Already taken"}, {}},
        // The currency confirmation panel (table key 0x100000A9): the price, the amount, and the
        // shortfall button naming the currency.
        {0x100000A9, 0x047730AC, {u"Price: ", u""}, {V("COUNT")}},
        {0x100000A9, 0x0DEF5CAC, {u"Amount: ", u""}, {0x08A222F5}},
        {0x100000A9, 0x0A10078C, {u"Not enough ", u""}, {0x08A222F5}},
        // The document windows' loading texts: the one-page editor's (table key 0x10000057) and
        // the book windows' (0x1000003F).
        {0x10000057, 0x0D3B9BC5, {u"Fetching the note..."}, {}},
        {0x1000003F, 0x04148945, {u"Fetching the book..."}, {}},
        // The NPC offers window (table key 0x10000042): its title names the NPC; the marker a
        // marked offer's text ends with; the action buttons' label and hints; the value text.
        {0x10000042, 0x0269CC25, {u"", u""}, {0x5343}},
        {0x10000042, 0x0F4A924C, {u"(new)"}, {}},
        {0x10000042, 0x0EC8FB7F, {u"Learn"}, {}},
        {0x10000042, 0x0481FBC4, {u"Choose an offer first"}, {}},
        {0x10000042, 0x0CFF4664, {u"Choose an offer to buy"}, {}},
        {0x10000042, 0x0740F624, {u"Not ready yet"}, {}},
        {0x10000042, 0x0768ADC4, {u"Not offered now"}, {}},
        {0x10000042, 0x0245D7C4, {u"Not offered here"}, {}},
        {0x10000042, 0x01D0CE24, {u"Ready to learn"}, {}},
        {0x10000042, 0x0E2C21E4, {u"Its result is not ready"}, {}},
        {0x10000042, 0x0D7769D4, {u"Learn it"}, {}},
        {0x10000042, 0x0D18F154, {u"Learn the offer first"}, {}},
        {0x10000042, 0x0C423233, {u"Pay"}, {}},
        {0x10000042, 0x03FD96B4, {u"Pay for it"}, {}},
        {0x10000042, 0x09A3EE04, {u"Buy"}, {}},
        {0x10000042, 0x0EE01EA4, {u"Nothing to pay with"}, {}},
        {0x10000042, 0x0A6FE14C, {u"Worth ", u""}, {0x539D}},
        // The container window's take-all button (the slot strings' table): items to take, none.
        {kSlotStringsKey, 0x0A5A16DC, {kContainerTakeAllText}, {}},
        {kSlotStringsKey, 0x02E15B29, {kContainerEmptyText}, {}},
        // The entity inspector's rows: a section, a property, a list or map value, a value.
        {0x10000067, 0x01ABA679, {u"", u" with ", u""}, {0x52615, 0x53A16A2}},
        {0x10000067, 0x008B4E29, {u"", u" with ", u""}, {0x52615, 0x53A16A2}},
        {0x10000067, 0x0FB1EA49, {u"", u" ", u" with ", u""}, {0x52615, 0x59E45, 0x53A16A2}},
        {0x10000067, 0x061FC129, {u"", u" is ", u" ", u""}, {0x52615, 0x5A6195, 0x59E45}},
        // The countdown item list's count against the scripts' maximum (table key 0x100000A3).
        {CountdownItemListWindow::kCountTable,
         CountdownItemListWindow::kCountToken,
         {u"", u" of ", u""},
         {CountdownItemListWindow::kCountVariable, CountdownItemListWindow::kMaximumVariable}},
        // The entry list window: an entry's cost, and why the chosen entry cannot be acquired.
        {TargetInfoText::kCostTable, TargetInfoText::kCostToken, {u"", u" pts"}, {TargetInfoText::kCostVariable}},
        {NpcEntryPanel::kReasonTable, NpcEntryPanel::kReasonDefault, {u"Choose an entry"}, {}},
        {NpcEntryPanel::kReasonTable, NpcEntryPanel::kReasonPoints, {u"Not enough points"}, {}},
        {NpcEntryPanel::kReasonTable, NpcEntryPanel::kReasonExtra, {u"Not now"}, {}},
        {NpcEntryPanel::kReasonTable, NpcEntryPanel::kReasonRefused, {u"Refused"}, {}},
        {NpcEntryPanel::kReasonTable, NpcEntryPanel::kReasonLevel, {kNpcEntryLevelReason}, {}},
        {NpcEntryPanel::kReasonTable, NpcEntryPanel::kReasonPending, {u"Asked"}, {}},
        // The standing a query class shows when the scripts answer it (of the number texts' table):
        // ahead or behind, with or without the second count.
        {0x10000053, 0x0103159C, {u"Standing ", u""}, {0x52434}},
        {0x10000053, 0x04F5DBA4, {u"Standing ", u" of ", u""}, {0x52434, 0x496954}},
        {0x10000053, 0x0EA54E24, {u"Standing -", u" of ", u""}, {0x52434, 0x4D445}},
        {0x10000053, 0x063BB09C, {u"Standing -", u""}, {0x52434}},
        // The web view label's text while the store is open. It does not name the value's text: the
        // test world's scripts turn no number into a text (0x01940005).
        {WebViewLabel::kTextTable, WebViewLabel::kOnToken, {u"Store"}, {}},
    };
    texts.insert(texts.end(), std::begin(fixed), std::end(fixed));
    // The options window's texts, where a row above does not give one already.
    for (const TestWorldText& option : TestWorldOptionTexts())
        if (std::none_of(texts.begin(), texts.end(), [&](const TestWorldText& text) {
                return text.tableKey == option.tableKey && text.token == option.token;
            }))
            texts.push_back(option);
    // The entity info panel's alignment line.
    texts.push_back({EntityInfoFrame::kLineTable, EntityInfoFrame::kLineToken, {EntityInfoFrame::kLineText}, {}});
    // The item picker's question before a hand-over.
    texts.push_back({ItemPickerFrame::kQuestionTable, ItemPickerFrame::kQuestionToken, {ItemPickerFrame::kQuestionText}, {}});
    // The list joiner (table key 0x1000004A): an NPC offer row's name and category as one
    // searchable text. Last, so the tables above keep their data ids.
    texts.push_back({0x1000004A, 0x04416482, {u"", u" ", u""}, {0x5425, 0x59BF}});
    // The gallery's text classes' texts, after all the others for the same reason.
    for (const TestWorldText& text : GalleryTableTexts())
        texts.push_back(text);
    // A position's map coordinates (table key 12), as the radar's and the map's markers show them:
    // the number, then its direction's letter. After the others, for the same reason.
    texts.push_back({12, 148137620, {u"", u"", u""}, {V("NUM"), V("DIR")}});
    for (const auto& [token, letter] : {std::pair<std::uint32_t, const char16_t*>{5597608, u"N"}, {5926056, u"S"},
                                         {309412, u"E"}, {384164, u"W"}})
        texts.push_back({12, token, {letter}, {}});
    return texts;
}

// The keys of the tables written here, in the order of their first text.
std::vector<std::uint32_t> OwnKeys()
{
    std::vector<std::uint32_t> keys;
    for (const TestWorldText& text : TestWorldTexts())
        if (std::find(std::begin(kOtherWritersKeys), std::end(kOtherWritersKeys), text.tableKey) ==
                std::end(kOtherWritersKeys) &&
            std::find(keys.begin(), keys.end(), text.tableKey) == keys.end())
            keys.push_back(text.tableKey);
    return keys;
}

void AddText(StringTableObject& table, const TestWorldText& text)
{
    StringTableEntry& entry = table.AddEntry(text.token);
    for (const char16_t* piece : text.pieces)
        entry.pieces.PushBack(RefWString(piece));
    for (std::uint32_t variable : text.variables)
        entry.variableHashes.PushBack(variable);
}

} // namespace

const std::vector<TestWorldText>& TestWorldTexts()
{
    static const std::vector<TestWorldText> texts = MakeTexts();
    return texts;
}

std::vector<std::pair<std::uint32_t, DID>> TestWorldTextKeys()
{
    std::vector<std::pair<std::uint32_t, DID>> keys;
    DID table = kFirstTextTable;
    for (std::uint32_t key : OwnKeys())
        keys.emplace_back(key, table++);
    return keys;
}

StringInfo TestWorldTableText(std::uint32_t tableKey, std::uint32_t token)
{
    StringInfo text;
    for (const auto& [key, table] : TestWorldTextKeys())
        if (key == tableKey) {
            KnownStringTable known(table);
            text.SetTokenAndTableID(token, table);
        }
    return text;
}

void AddTestWorldTextsOfKey(StringTableObject& table, std::uint32_t tableKey)
{
    for (const TestWorldText& text : TestWorldTexts())
        if (text.tableKey == tableKey) AddText(table, text);
}

void AddTestWorldTexts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    for (const auto& [key, did] : TestWorldTextKeys()) {
        auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
        table->SetDID(did);
        AddTestWorldTextsOfKey(*table, key);
        datfiletest::BuildFile file;
        file.id = did;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*table, dataVersion);
        table->Release();
        layout.localFiles.push_back(std::move(file));
    }
}

} // namespace testworld
