// The test world's compiled scripts: a small program of our own, in the stored image form,
// that the client's interpreter loads at start-up (key 2 of data-id map 14). Its classes:
//   223, the base of every script object that belongs to a world object;
//   224, the player's: made from the player's script data object when the player enters the
//        world, its initialiser registers the chat commands "say", whose execute member sends
//        the command's text to the chat server's channel kSayChannel, and "places" and
//        "segments", which send the listings of the world's named places (the places table) and
//        segments (the segment table) there, and it announces the instance the player is in (the
//        region notice with the map window's kInstanceMapId and kInstanceRecord);
//   225, the walking character's;
//   470, the targeting package: its members "select" (0x01D60001), which makes an object the
//        player's target (the current target again lets it go, unless the pointer rests on it,
//        as the hover package notes in kHoveredProperty), and "nearest" (0x01D60003), which names the object nearest
//        the player; the world view's target keys run them on the player; its 0x01D60006 takes the player's answer to
//        the game's confirm question;
//   and the overhead display's packages: every object with a script takes a plate (0x115),
//   named by its own class's member 4 with no title (0x199: the player's name, "Walker"), and
//   plates fade out kOverheadFadeDiameter away (0x1C4).
//   the alert tray's: every alert may be shown (0x0BEA0001);
//   the shortcut set's (0x01790003): every set holds kShortcutSetSize records, the first a skill
//        shortcut (type kShortcutSetFirstType) of the test world's action, the others empty;
//   the entity windows': the player's entity of kind 1 is the walking character (0x084A0024),
//        the player's entity slots are known (0x084A0085), and an entity's record slot
//        kHeldRecordSlotIndex holds kSlotHeldRecord (0x084A0021);
//   the records package's (0x011F0006): the player's records are the tracked record;
//   the places package's (0x00F80001): every place lies in kTestWorldArea, named
//        kTestWorldAreaName (0x00F80025);
//   and the character-creation package (0x018A): the races creation offers (kCreationRaces,
//   function 1, appended to the caller's word list), a race's variants (function 2: none, so
//   each race has one look), a race's name (function 14, into the caller's text), the classes a
//   race allows (function 3: every one of kCreationClasses) and a class's name (function 4),
//   the presets (function 9: kCreationPreset), a preset's name (function 10) and its icon
//   (function 12, kCreationPresetIcon), the appearance options (function 13: a list of one
//   option record, kCreationOptionLabel's stepper row) and a listed character's race (function
//   7: its race's name); a class's name for the selection page (0x01850002);
//   and the chat package's (0x0102): the chat client hands every line heard on a channel to
//   its function 0x13 on the player, which answers with the organisation the player belongs to
//   (kOrganisationName, the members of kOrganisationMembers, all online), raised on the player
//   as the roster's arrival (0x10000064), and then with the player's two balances of
//   kWalletBalances (the balance notice 0x100003C2 each: currency, amount, cap).
// The chat strings of table key 2 give the command prefix "/" and render a line typed on the
// chat window's default channel as "say <text>", so a line typed into the chat input reaches
// the chat server through the scripts; "/say <text>" does the same.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

namespace scripts {
inline constexpr DID kProgram = 0x56000001;
inline constexpr DID kProgramMap = 0x28000020;
inline constexpr std::uint32_t kProgramMapSelector = 14;
inline constexpr std::uint32_t kProgramKey = 2;
inline constexpr std::int16_t kRuntimeBaseClass = 223;
inline constexpr std::int16_t kPlayerClass = 224;
inline constexpr std::int16_t kTargetingPackage = 0x01D6;
// The shortcut sets: one bar page each.
inline constexpr std::int32_t kShortcutSetSize = 12;
inline constexpr std::uint32_t kShortcutSetFirstType = 6;
// The player's target, an instance id property.
inline constexpr std::uint32_t kTargetProperty = 847;
// The object under the pointer, as the player's script notes it (the test world's own property).
inline constexpr std::uint32_t kHoveredProperty = 0x7E000847;
// The execute member of "say": function 1 of the player's class.
inline constexpr std::uint32_t kSayFunction = (std::uint32_t{224} << 16) | 1;
inline constexpr char16_t kSayCommand[] = u"say";
inline constexpr std::uint32_t kSayChannel = 1;
inline constexpr std::uint32_t kPlacesFunction = (std::uint32_t{224} << 16) | 2;
inline constexpr char16_t kPlacesCommand[] = u"places";
inline constexpr std::uint32_t kSegmentsFunction = (std::uint32_t{224} << 16) | 3;
inline constexpr char16_t kSegmentsCommand[] = u"segments";
// "alert" raises the test world's alert (kAlertTrayPlace's) with the parameters of a property
// object; the game's answer to the tray's dismissal request (0x01D60035) withdraws the alert.
inline constexpr std::uint32_t kAlertFunction = (std::uint32_t{224} << 16) | 4;
inline constexpr char16_t kAlertCommand[] = u"alert";
// "entity" fires the game notice that the player's entity of a kind changed (0x10000286); the
// entity package (0x084A) names the walking character as the player's entity of kind 1
// (function 0x24) and none of any other kind.
inline constexpr std::uint32_t kEntityFunction = (std::uint32_t{224} << 16) | 5;
inline constexpr char16_t kEntityCommand[] = u"entity";
inline constexpr std::int32_t kEntityKind = 1;
// "wallet" opens the social window's currency wallet page (notice 0x10000065 with its root).
inline constexpr std::uint32_t kWalletFunction = (std::uint32_t{224} << 16) | 6;
inline constexpr char16_t kWalletCommand[] = u"wallet";
// "offer" has the walking character open its offers (notice 0x10000146: the NPC offer panel) and
// offer the player a record (notice 0x1000024D: the offer window).
inline constexpr std::uint32_t kOfferFunction = (std::uint32_t{224} << 16) | 12;
inline constexpr char16_t kOfferCommand[] = u"offer";
inline constexpr std::uint32_t kOfferedRecord = 0x78000001;
// The offered record as the game scripts describe it (package 0x0786, function 2): its name and
// description are texts of the slot strings' table (key 0x10000065), then its count and cost.
inline constexpr std::uint32_t kOfferRecordTable = 0x10000065;
inline constexpr std::uint32_t kOfferRecordNameToken = 0x0A0FE001, kOfferRecordTextToken = 0x0A0FE002;
inline constexpr std::int32_t kOfferRecordCount = 3, kOfferRecordCost = 25;
// "watch" puts the walking character, by name, on the player's entity watch list (notice
// 0x100002F6 on the player); the watch list package (0x019D) gives the list's capacity (function
// 0x69) and the player's watch switch (0x100024A4) is on.
inline constexpr std::uint32_t kWatchFunction = (std::uint32_t{224} << 16) | 14;
inline constexpr char16_t kWatchCommand[] = u"watch";
inline constexpr std::uint32_t kWatchShownProperty = 0x100024A4;
// The player's focused record (the record tracker's row) and the tracker's show switch. A line
// heard on a channel also says the player's data is ready (0x100001B5), so the tracker follows it.
inline constexpr std::uint32_t kTrackedRecordProperty = 0x10000B92, kTrackerShownProperty = 0x10001396;
// "store" has the walking character start trading with the player (notice 0x1000000E). The store package (0x01CE) lists the walker's two goods (function 1)
// and describes each (function 4, asked of the player): category 1, one to a stack, its price.
inline constexpr std::uint32_t kStoreFunction = (std::uint32_t{224} << 16) | 19;
inline constexpr char16_t kStoreCommand[] = u"store";
inline constexpr std::uint32_t kStorePackage = 0x01CE;
// "auction" has the walking character open market 1 of the auction house to the player (notice
// 0x100000C6) and brings a results page (notice 0x100000A9: page 1 of 1) holding two listings.
inline constexpr std::uint32_t kAuctionFunction = (std::uint32_t{224} << 16) | 21;
inline constexpr char16_t kAuctionCommand[] = u"auction";
inline constexpr std::uint32_t kAuctionMarket = 1;
// "mount" asks for the mount windows' panel by its element (notice 0x10000065 with 0x10003064).
inline constexpr std::uint32_t kMountFunction = (std::uint32_t{224} << 16) | 20;
inline constexpr char16_t kMountCommand[] = u"mount";
inline constexpr std::uint32_t kMountPanelElement = 0x10003064;
// "bank" opens the player's account storage (notice 0x100003C5 with a target record of kind 2):
// the target window shows it and its bank panel asks the storage package (0x0A02, function 0x20,
// asked of the player) for the contents, which raises them (notice 0x100003C6): two named items.
inline constexpr std::uint32_t kBankFunction = (std::uint32_t{224} << 16) | 18;
inline constexpr char16_t kBankCommand[] = u"bank";
inline constexpr std::uint32_t kBankPackage = 0x0A02, kBankContentsFunction = 0x20;
inline constexpr const char16_t* kBankItemNames[2] = {u"Iron ore", u"Lantern"};
// The purse package (0x0194): function 4, asked of an entity, answers its money in the smallest
// coin; every entity of the test world holds kPlayerPurse (89, 567 and 1234 of the three coins).
inline constexpr std::uint32_t kPursePackage = 0x0194, kPurseFunction = 4;
inline constexpr std::int32_t kPlayerPurse = 123456789;
// The gambit package (0x08E0): function 1 answers a warden's gambit limit, kMaxGambitCount (the
// count a counter panel shows); function 8 lets the counter show (and the NPC offer window's
// second tab); function 0x0C says through its out flag whether the game adjusts an action: only
// the first screen's shortcut action (kShortcutAction) is adjusted.
inline constexpr std::uint32_t kGambitPackage = 0x08E0, kMaxGambitFunction = 1, kCounterShownFunction = 8,
                               kAdjustsActionFunction = 0x0C;
inline constexpr std::int32_t kMaxGambitCount = 5;
// The class-resource package (0x011B): function 1 names the property that holds a resource
// kind. The test world knows kind 6 only, a combat mount's fury, held in kFuryProperty, which the
// master table types as an integer that starts at kFuryDefault.
inline constexpr std::uint32_t kClassResourcePackage = 0x011B, kClassResourceFunction = 1;
inline constexpr std::int32_t kFuryResourceKind = 6, kFuryDefault = 40;
inline constexpr std::uint32_t kFuryProperty = 0x1000A6F1;
// The record-definition package (0x0691): function 1 names the data object of a record key. The
// test world knows one key, kRecordProgressKey, whose record (kRecordProgressRecord, written with
// the gallery's watchers) names the player's integer kRecordProgressValue as its progress, out of
// kRecordProgressMaximum; any other key names no record (0).
inline constexpr std::uint32_t kRecordDefinitionPackage = 0x0691, kRecordDefinitionFunction = 1;
inline constexpr std::int32_t kRecordProgressKey = 2, kRecordProgressMaximum = 4;
inline constexpr std::uint32_t kRecordProgressRecord = 0x79007EC9, kRecordProgressValue = 0x7E0C1EA1;
// The request package (0x0C3D) as the request panels ask it: function 0x1C sends a single request
// (the mask and the flags) and answers true; function 0x17 answers whether a player's record the
// scripts tell (by its id word) ends the request sent: true for kRequestRecordWord alone, the word
// the contact records "contactnotice" tells go as (they carry no id word: the invalid data id).
// Its function 0x15 is the catalogue window's gate.
inline constexpr std::uint32_t kRequestScriptsPackage = 0x0C3D, kSingleRequestFunction = 0x1C,
                               kRequestRecordFunction = 0x17;
inline constexpr std::int32_t kRequestRecordWord = 0;
// The action package (0x017A) as the plug-ins' skill lists ask it: the player has trained the
// three kTrainedSkills (function 0x12F for the character's skills, list kind 1), each
// an active skill (function 8 answers kind 1). Function 0x152 finds the first and third usable
// (and the player's record kShortcutUsableRecord), and function 0x130 answers the first two's cooldowns in seconds; the
// third has none, so its cooldown stays unknown (-1). Any other id is not usable and has neither kind nor cooldown.
inline constexpr std::uint32_t kActionSkillKindFunction = 0x008, kTrainedSkillsFunction = 0x12F;
inline constexpr std::uint32_t kSkillCooldownFunction = 0x130, kSkillUsableFunction = 0x152;
inline constexpr std::int32_t kTrainedSkillListKind = 1, kTrainedSkillKind = 1;
inline constexpr std::uint32_t kTrainedSkills[3] = {0x70007A01, 0x70007A02, 0x70007A03};
// The gambits list (list kind 4 of function 0x12F) holds the two kTrainedGambits, each of gambit
// kind (function 8 answers kind 4).
inline constexpr std::int32_t kTrainedGambitListKind = 4, kTrainedGambitKind = 4;
inline constexpr std::uint32_t kTrainedGambits[2] = {0x70007B01, 0x70007B02};
inline constexpr bool kTrainedSkillUsable[3] = {true, false, true};
inline constexpr float kTrainedSkillCooldowns[2] = {1.5f, 30.0f};
// The effect the game puts on the player when the chat line arrives: the effect-added notice
// (0x10000180) from the player with its record (value type 4063): id, present, name. The effects
// package (0x010B) lists an entity's effects (function 0x20, asked of the entity) from its own
// bookkeeping, which holds nothing until "ward": the notice alone adds the effect.
inline constexpr std::uint32_t kEffectsPackage = 0x010B, kEntityEffectsFunction = 0x20;
inline constexpr std::uint32_t kPlayerEffectId = 0x4E21;
inline constexpr char16_t kPlayerEffectName[] = u"Steadfast";
// "message" puts the test world's message on the in-game root's text line (notice 0x10000149),
// which shows the message lines panel.
inline constexpr std::uint32_t kMessageFunction = (std::uint32_t{224} << 16) | 16;
inline constexpr char16_t kMessageCommand[] = u"message";
inline constexpr char16_t kMessageText[] = u"The gates open at dusk";
// "mail" has the walking character's mailbox open to the player (notice 0x100000BA) and lists
// the test world's three letters (notice 0x10000192, letters of value type 437).
inline constexpr std::uint32_t kMailFunction = (std::uint32_t{224} << 16) | 15;
inline constexpr char16_t kMailCommand[] = u"mail";
// "toggles" opens the scripts' two-choice window on the player's own record kToggleRecord (notice
// 0x10000276 with the player: no range watch keeps it).
inline constexpr std::uint32_t kTogglesFunction = (std::uint32_t{224} << 16) | 17;
inline constexpr char16_t kTogglesCommand[] = u"toggles";
inline constexpr std::int32_t kToggleRecord = 0x7A000001;
// "trade": the walking character asks the player to trade (notice 0x10000170 on the player: the
// walker, the player, the walker's name), which the trade window answers with its request dialog.
// The trade package's function 1 (0x017F0001, the player's yes) opens the trade: the same notice
// with the player as the asking side.
inline constexpr std::uint32_t kTradeFunction = (std::uint32_t{224} << 16) | 23;
inline constexpr char16_t kTradeCommand[] = u"trade";
// "barter": asks for the root's barter panel by its element (as the store bar's button does).
inline constexpr std::uint32_t kBarterPanelFunction = (std::uint32_t{224} << 16) | 26;
inline constexpr char16_t kBarterPanelCommand[] = u"barter";
// "vendor" opens the vendor window on the test world's scripted vendor, the player's own character
// (the vendor target notice 0x100002CA through its native 0x0866000B), the trader window on it
// (0x10000292) and the reward list with one item (0x100003E2).
inline constexpr std::uint32_t kVendorFunction = (std::uint32_t{224} << 16) | 25;
inline constexpr char16_t kVendorCommand[] = u"vendor";
// "records" sends the record list (notice 0x10000388, records of value type 2745): the test
// world's two records, of which the first panel's record list panel lists the one of its kind.
inline constexpr std::uint32_t kRecordsFunction = (std::uint32_t{224} << 16) | 13;
inline constexpr char16_t kRecordsCommand[] = u"records";
// "records" also raises the player's own records on the player (notice 0x10000172 of kind 1,
// records of value type 455: the record, its name as both texts, group 0): the record list
// window's rows.
struct PlayerRecord {
    std::uint32_t record;
    const char16_t* name;
};
// The interface panel's item slot's data object (an item of the data set) and the name the
// scripts' item names give it; a chat link to it shows the name.
inline constexpr std::uint32_t kPanelItemData = 0x79000F81;
inline constexpr char16_t kPanelItemName[] = u"Amber Token";
// The first is a data object of the data set's (the gallery gives it its properties).
inline constexpr PlayerRecord kPlayerRecords[] = {
    {0x79007EC1, u"Ember Rite"}, {0x0A000102, u"Frost Ward"}, {0x0A000103, u"Tide Call"}};
// Of those, the record the action package's check (function 0x152) also finds usable.
inline constexpr std::uint32_t kShortcutUsableRecord = kPlayerRecords[0].record;
// "quest": the walking character offers the player a quest with a text page (notice 0x1000001D on
// the player: the object, kQuestRecord, the page data); the records package's page text
// (0x011F0018) is kQuestPageText.
inline constexpr std::uint32_t kQuestFunction = (std::uint32_t{224} << 16) | 24;
inline constexpr char16_t kQuestCommand[] = u"quest";
// "summary" raises the record summary notice (0x100004C2 through its native 0x0F230003) for the
// first panel's listed record with a fresh counter table as its object: the summary panel
// hears it and, as no script object reads as a summary, changes nothing.
inline constexpr std::uint32_t kSummaryFunction = (std::uint32_t{224} << 16) | 29;
inline constexpr char16_t kSummaryCommand[] = u"summary";
// "roll" asks the server for a game roll: client message 0x30000038 with kRollRequestWord and the
// command's name as its text; the test server answers with the roll notice.
inline constexpr std::uint32_t kRollFunction = (std::uint32_t{224} << 16) | 28;
// "help" asks the chat commands' registry for its list of commands (or a command's help) and
// speaks it on kSayChannel, as the other listings, so the chat server's echo shows it in the pane.
inline constexpr std::uint32_t kHelpFunction = (std::uint32_t{224} << 16) | 30;
inline constexpr char16_t kHelpCommand[] = u"help";
// "stamps" turns on the player's option that puts the time of day before each chat line
// (the bool property kChatStampsProperty).
inline constexpr std::uint32_t kStampsFunction = (std::uint32_t{224} << 16) | 31;
inline constexpr char16_t kStampsCommand[] = u"stamps";
inline constexpr std::uint32_t kChatStampsProperty = 0x10004772;
// "shortcut" has the shortcut set tell its bars that an entry changed (notice 0x10000167 through
// its native 0x015B0001, not from the user): the bar page's entry kShortcutReplacedEntry, empty
// until then, becomes a skill shortcut of the test world's action, so the bar draws the action's
// green picture a second time.
inline constexpr std::uint32_t kShortcutFunction = (std::uint32_t{224} << 16) | 32;
inline constexpr char16_t kShortcutCommand[] = u"shortcut";
inline constexpr std::int32_t kShortcutReplacedEntry = 2;
// "trial" has the player's record notice (0x10000116 through its native 0x01590004) name the
// record the panel's record details view shows, which lists it again: its title and rewards.
inline constexpr std::uint32_t kRecordFunction = (std::uint32_t{224} << 16) | 33;
inline constexpr char16_t kRecordCommand[] = u"trial";
// "area" has the player's area notice (0x10000210 through its native 0x01570001) name
// kTestWorldArea: the radar takes it as the player's current area.
inline constexpr std::uint32_t kAreaFunction = (std::uint32_t{224} << 16) | 34;
inline constexpr char16_t kAreaCommand[] = u"area";
inline constexpr std::uint32_t kTestWorldArea = 0x78000E1A;
// "queue" raises kAlertTrayPlace's counted alert: the alerts script (0x0EC50005) counts it, so
// it waits in the social windows' alert tray, and the gameplay tray's count button (alert 64)
// shows how many wait there.
inline constexpr std::uint32_t kQueueAlertFunction = (std::uint32_t{224} << 16) | 40;
inline constexpr char16_t kQueueAlertCommand[] = u"queue";
// "ground" has the scripts ask for a spot on the ground (notice 0x10000444 through its native
// 0x0E5A0001): the world view's ground targeting begins with the marker the data map names
// (the object map's key kGroundMarkerKey: the launcher's aim marker), which follows the pointer
// over the ground within kGroundTargetReach of the player until a click confirms it.
inline constexpr std::uint32_t kGroundFunction = (std::uint32_t{224} << 16) | 39;
inline constexpr char16_t kGroundCommand[] = u"ground";
inline constexpr std::uint32_t kGroundMarkerKey = 0x10000042;
inline constexpr float kGroundTargetReach = 40.0f;
// "tryon": the walking character offers the player a choice of outfits (notice 0x100000FB through
// its native 0x013E0007): the try-on dialog's offer, whose model names a property object and
// whose object holds the choices.
inline constexpr std::uint32_t kTryOnFunction = (std::uint32_t{224} << 16) | 41;
inline constexpr char16_t kTryOnCommand[] = u"tryon";
// "confirm" has the game ask the player a question (notice 0x100001CF through its native
// 0x01670003), which the in-game root opens as its confirm dialog; the player's answer reaches
// the player's answer script (0x01D60006), which tells the server the answer (1 yes, 0 no) with
// kConfirmAnsweredText (client message 0x30000038).
inline constexpr std::uint32_t kConfirmFunction = (std::uint32_t{224} << 16) | 42;
inline constexpr char16_t kConfirmCommand[] = u"confirm";
inline constexpr char16_t kConfirmQuestionText[] = u"Ring the bell";
inline constexpr char16_t kConfirmAnsweredText[] = u"bell answered";
// "handover" opens the target item panel on the player's own character (notice 0x100004E6 through
// its native 0x08660020); the entity package (0x084A) gives the panel its candidates (function
// 0xAD: kTargetItemCandidates) and takes the hand-over of one (0xAE answers yes).
inline constexpr std::uint32_t kHandOverFunction = (std::uint32_t{224} << 16) | 43;
inline constexpr char16_t kHandOverCommand[] = u"handover";
// "info" asks the server for the entity info panel (client message 0x30000038 with kInfoRequestWord
// and the command's name); the server answers with the panel's opening notice.
inline constexpr std::uint32_t kInfoFunction = (std::uint32_t{224} << 16) | 44;
inline constexpr char16_t kInfoCommand[] = u"info";
inline constexpr std::uint32_t kInfoRequestWord = 0x7E5103F5;
// "countdown" has the countdown bar's start notice (0x100001DC through its native 0x01580001)
// name the game panel's bar: it shows, its label reads kCountdownLabel and its meter drains over
// CountdownBarPlace::kSeconds.
inline constexpr std::uint32_t kCountdownFunction = (std::uint32_t{224} << 16) | 45;
inline constexpr char16_t kCountdownCommand[] = u"countdown";
// "tally" names the walking character as the player's tally partner (the player's 0x10000B18,
// written by the scripts): the item tally window opens for it, titled with its name, and the
// scripts add the entries of kTallyEntries (notice 0x1000004C through its native 0x01640006).
inline constexpr std::uint32_t kTallyFunction = (std::uint32_t{224} << 16) | 46;
inline constexpr char16_t kTallyCommand[] = u"tally";
// "slots" has the scripts report the open slots (notice 0x10000286 through its native 0x08660001)
// and open the slot marker window on SlotMarkerFrame::kOpenedSlot (notice 0x100002DE through its
// native 0x0866000E): its tab strip shows that slot's tab chosen, a marker over each open slot.
inline constexpr std::uint32_t kSlotsFunction = (std::uint32_t{224} << 16) | 47;
inline constexpr char16_t kSlotsCommand[] = u"slots";
// "chest" opens the walking character's contents (notice 0x1000014D through its native
// 0x014B0001): the container window shows over it, named for it, its take-all button reading
// "Close", as it holds nothing.
inline constexpr std::uint32_t kChestFunction = (std::uint32_t{224} << 16) | 48;
inline constexpr char16_t kChestCommand[] = u"chest";
// "worldevents" sends the world event list (notice 0x10000232) that the developer window's world
// event panel (F12) lists: WorldEventPanelPlace's events.
inline constexpr std::uint32_t kWorldEventsFunction = (std::uint32_t{224} << 16) | 49;
inline constexpr char16_t kWorldEventsCommand[] = u"worldevents";
// "choose" opens the entity choice window for the walking character (notice 0x10000396 through
// its native 0x0A460001): its two choice buttons and its close button show.
inline constexpr std::uint32_t kChooseFunction = (std::uint32_t{224} << 16) | 50;
inline constexpr char16_t kChooseCommand[] = u"choose";
// "prompt" has the walking character open its prompt window for kPromptData (notice 0x1000011A
// through its native 0x013A0006): the window is titled with the walker's name.
inline constexpr std::uint32_t kPromptFunction = (std::uint32_t{224} << 16) | 51;
inline constexpr char16_t kPromptCommand[] = u"prompt";
inline constexpr std::uint32_t kPromptData = 0x7000E210;
// The text the scripts write for the prompt's data id (function 6 of the crafting package), shown
// as the prompt's body.
inline constexpr char16_t kPromptBodyText[] = u"Row me across?";
// "request" has the walking character ask the player (notice 0x1000029C through its native
// 0x08720004, with kRequestValue): the request dialog opens titled with the walker's name.
inline constexpr std::uint32_t kRequestFunction = (std::uint32_t{224} << 16) | 52;
inline constexpr char16_t kRequestCommand[] = u"request";
inline constexpr std::uint32_t kRequestValue = 0x7000E211;
// The text the scripts give the request's value (package 0x084E, function 0x14), its body.
inline constexpr char16_t kRequestBodyText[] = u"Lend me a hand?";
// "offerlist" makes the game offer the player the entries of kOfferListEntries (notice 0x10000289
// on the player through its native 0x013F0015, a list of player list entries): the offer list
// dialog opens with its title, its text, its extra text and a row for each entry.
inline constexpr std::uint32_t kOfferListFunction = (std::uint32_t{224} << 16) | 53;
inline constexpr char16_t kOfferListCommand[] = u"offerlist";
inline constexpr char16_t kOfferListTitle[] = u"A ferry gift";
inline constexpr char16_t kOfferListText[] = u"Take these along";
inline constexpr char16_t kOfferListExtra[] = u"Yours to keep";
struct OfferListEntry {
    std::uint64_t offer; // the offer's id, the same in every entry
    const char16_t* name;
    std::uint32_t quantity;
};
// "characters" has the game ask the player to pick one of kCharacterChoices (notice 0x10000145
// through its native 0x013C0001: the title, a list of named id records): the character choice
// window opens with its title and a row for each.
inline constexpr std::uint32_t kCharactersFunction = (std::uint32_t{224} << 16) | 54;
inline constexpr char16_t kCharactersCommand[] = u"characters";
inline constexpr char16_t kCharactersTitle[] = u"Who rows across?";
struct CharacterChoice {
    std::uint64_t id;
    const char16_t* name;
    float value;
};
inline constexpr CharacterChoice kCharacterChoices[] = {
    {0x5000000000000040ull, u"Walker", 2.0f}, {0x5000000000000051ull, u"Brindle", 1.0f}};
// "recordoffer" has the walking character offer the player a record (notice 0x100001FF on the
// player through its native 0x0157000B: the walker, an encounter record naming kRecordOfferRecord):
// the record offer dialog opens titled with the record's name.
inline constexpr std::uint32_t kRecordOfferFunction = (std::uint32_t{224} << 16) | 55;
inline constexpr char16_t kRecordOfferCommand[] = u"recordoffer";
// "offers" has the walking character present its offers (notice 0x10000165 through its native
// 0x01650001): the NPC offers window opens titled with its name and lists the offers the scripts'
// package 0x01CC gives (its offers, each available and learnable, each record's name and category).
inline constexpr std::uint32_t kOffersFunction = (std::uint32_t{224} << 16) | 56;
inline constexpr char16_t kOffersCommand[] = u"offers";
struct NpcOffer {
    std::uint32_t offer;
    const char16_t* name;
};
inline constexpr NpcOffer kNpcOffers[] = {{0x7000E220, u"Oar"}, {0x7000E221, u"Lamp oil"}};
inline constexpr char16_t kNpcOfferCategory[] = u"Ferry goods";
// "write" has the game open the walking character's note for writing (notice 0x100001F3 through its
// native 0x01600002, a one-page document) and "read" its log book for reading (notice 0x10000171
// through its native 0x01600003, a book): the one-page editor and the book reader open, showing
// their loading texts while they ask for the document.
inline constexpr std::uint32_t kWriteFunction = (std::uint32_t{224} << 16) | 57;
inline constexpr char16_t kWriteCommand[] = u"write";
inline constexpr std::uint32_t kReadFunction = (std::uint32_t{224} << 16) | 58;
inline constexpr char16_t kReadCommand[] = u"read";
inline constexpr std::uint64_t kWalkersNote = 0x7000E23000000001ull, kWalkersLogBook = 0x7000E23000000002ull;
inline constexpr std::int32_t kOnePageDocument = 0x700081, kBookDocument = 0x900081;
inline constexpr OfferListEntry kOfferListEntries[] = {
    {0x7000E21200000001ull, u"Lantern", 3}, {0x7000E21200000001ull, u"Rope", 12}};
// "pick" asks the server for the item picker (client message 0x30000038 with kPickRequestWord and
// the command's name); the server answers with the picker's request notice naming the walking
// character. The picker package's hand-over script tells the server with kPickHandOverWord.
inline constexpr std::uint32_t kPickFunction = (std::uint32_t{224} << 16) | 59;
inline constexpr char16_t kPickCommand[] = u"pick";
inline constexpr std::uint32_t kPickRequestWord = 0x7E5103F6, kPickHandOverWord = 0x7E5103F7;
// "topic" asks the server for the mount windows' panel's topic notice (client message 0x30000038
// with kTopicRequestWord and the command's name).
inline constexpr std::uint32_t kTopicFunction = (std::uint32_t{224} << 16) | 60;
inline constexpr char16_t kTopicCommand[] = u"topic";
inline constexpr std::uint32_t kTopicRequestWord = 0x7E5103F8;
// The mount appearance panel's save reaches the server as client message 0x30000038 with
// kAppearanceSaveWord and the mount command's name.
inline constexpr std::uint32_t kAppearanceSaveWord = 0x7E5105C0;
// "favour" asks the server for the entity request panel (client message 0x30000038 with
// kFavourRequestWord and the command's name); the panel's package (0x08CC) gives its texts and
// tells the server of an accepted request with kFavourAcceptedWord.
inline constexpr std::uint32_t kFavourFunction = (std::uint32_t{224} << 16) | 61;
inline constexpr char16_t kFavourCommand[] = u"favour";
inline constexpr std::uint32_t kFavourRequestWord = 0x7E5103F9, kFavourAcceptedWord = 0x7E5103FA;
// "vault" opens the walking character's storage for the player: the target window shows it, with
// the account storage's contents, and closes once the player walks out of the walker's reach.
inline constexpr std::uint32_t kVaultFunction = (std::uint32_t{224} << 16) | 62;
inline constexpr char16_t kVaultCommand[] = u"vault";
// "slotlist" opens the entity view window on the player's own slots (notice 0x1000026F through
// its native 0x0143001F): its container slot list shows the player's slots 1 to 9, the items the
// server gave in theirs.
inline constexpr std::uint32_t kSlotListFunction = (std::uint32_t{224} << 16) | 63;
inline constexpr char16_t kSlotListCommand[] = u"slotlist";
// "targets" tells that the player's group changed (notice 0x10000072 from the player): the target
// action panel asks the group query again (package 0x019D, function 0x55), which names the walking
// character as the group's target and the walker and the player as its members. The target
// actions package (0x0103) offers the test world's action for the first action slot.
inline constexpr std::uint32_t kTargetsFunction = (std::uint32_t{224} << 16) | 64;
inline constexpr char16_t kTargetsCommand[] = u"targets";
// "standing" names the player's record anew (notice 0x100000F7 from the player): the player's
// record view (PlayerRecordViewPlace) shows the second record's values.
inline constexpr std::uint32_t kStandingFunction = (std::uint32_t{224} << 16) | 65;
inline constexpr char16_t kStandingCommand[] = u"standing";
// "options" opens the entity option panel for the walking character (notice 0x100002F3 through its
// native 0x08660016, with OptionPanelFrame::kScriptObject); the player's package (0x0127) gives its
// options (function 0x4E: kOptionPanelItems) and takes a confirmed one (0x4F), telling the server
// with kOptionChosenWord and the command's name.
inline constexpr std::uint32_t kOptionsFunction = (std::uint32_t{224} << 16) | 75;
inline constexpr char16_t kOptionsCommand[] = u"options";
inline constexpr std::uint32_t kOptionChosenWord = 0x7E510A40;
inline constexpr std::uint32_t kEntityOptionsFunction = 0x4E, kEntityOptionChosenFunction = 0x4F;
// "goods" asks the server for the entity item list (client message 0x30000038 with
// kGoodsRequestWord and the command's name); the item package's use of a listed item (0x0F600002)
// tells the server with kGoodsUsedWord.
inline constexpr std::uint32_t kGoodsFunction = (std::uint32_t{224} << 16) | 76;
inline constexpr char16_t kGoodsCommand[] = u"goods";
inline constexpr std::uint32_t kGoodsRequestWord = 0x7E510A43, kGoodsUsedWord = 0x7E510A44;
// "select" opens the entity choice panel for the walking character (notice 0x100003DB through its
// native 0x01650004); the player's package hears each close of an entity panel (0x01270031: the
// object) and tells the server with kChoiceClosedWord and the command's name.
inline constexpr std::uint32_t kSelectFunction = (std::uint32_t{224} << 16) | 77;
inline constexpr char16_t kSelectCommand[] = u"select";
inline constexpr std::uint32_t kChoiceClosedWord = 0x7E510A45, kEntityPanelClosedFunction = 0x31;
// "notice" has the game raise its notice message (notice 0x100004CB through its native
// 0x0F410001) with kNoticeMessageText, which the notice message panel shows.
inline constexpr std::uint32_t kNoticeFunction = (std::uint32_t{224} << 16) | 84;
inline constexpr char16_t kNoticeCommand[] = u"notice";
inline constexpr char16_t kNoticeMessageText[] = u"The gates open at dusk";
// "value" asks the server (client message 0x30000038 with kValueRequestWord and the command's
// name) to step the player's mirrored properties: the value, its maximum and the badge value.
inline constexpr std::uint32_t kValueFunction = (std::uint32_t{224} << 16) | 96;
inline constexpr char16_t kValueCommand[] = u"value";
inline constexpr std::uint32_t kValueRequestWord = 0x7E510A46;
// "ranks" asks the server (client message 0x30000038 with kRanksRequestWord and the command's
// name) to raise the player's used ranks, which the first panel's rank tree counts.
inline constexpr std::uint32_t kRanksFunction = (std::uint32_t{224} << 16) | 112;
inline constexpr char16_t kRanksCommand[] = u"ranks";
inline constexpr std::uint32_t kRanksRequestWord = 0x7E51F211;
// The game's property change request (0x003C0001: the player, the property value) hands the
// value to the chat server's property store, addressed by the store's name; the store keeps it
// for the player's next session (KeptPlayerProperties).
inline constexpr std::uint32_t kPropertyChangeScript = 0x003C0001;
// Its reset (0x003C0002: the player, the property id) has the server hear the id as the word of a
// text message (client message 0x30000038) whose text is the store's name; the store forgets the
// value.
inline constexpr std::uint32_t kPropertyResetScript = 0x003C0002;
inline constexpr char16_t kPropertyStoreName[] = u"property store";
// "stat" raises the stat notice (0x10000164 through its native 0x01350025) for kStatNoticeId with
// the base, bonus, value and extra of kStatNoticeValues, as the game's scripts do when a stat
// changes.
inline constexpr std::uint32_t kStatFunction = (std::uint32_t{224} << 16) | 97;
inline constexpr char16_t kStatCommand[] = u"stat";
inline constexpr std::int32_t kStatNoticeId = 4;
// "outside" has the region notice (0x01490003) name no instance, as when the player leaves one:
// the world map then shows the map of the player's area, which the places package (0x00F80001)
// names kTestWorldArea for every place.
inline constexpr std::uint32_t kOutsideFunction = (std::uint32_t{224} << 16) | 140;
inline constexpr char16_t kOutsideCommand[] = u"outside";
inline constexpr float kStatNoticeValues[4] = {10000.0f, 2000.0f, 12345.0f, 0.0f};
// "assist" has the walking character join the player's party and become its assist target: the
// player's group test (package 0x019D, function 0x0E) answers yes from then on, and its group
// query (0x0F) answers the party kTestParty with the player alone, whom the leader test (0x0D)
// names; the group changes (notice 0x10000072), the walker joins (0x100002F6, its group entry)
// and its entry changes (0x10000212), and the assist test (package 0x0123, function 5) calls the
// walker an assist target.
inline constexpr std::uint32_t kAssistFunction = (std::uint32_t{224} << 16) | 128;
inline constexpr char16_t kAssistCommand[] = u"assist";
inline constexpr std::uint64_t kTestParty = 0x0E00000000001C01ull;
// "progress" asks the server (client message 0x30000038 with kProgressRequestWord and the
// command's name) to step the player's progress amounts.
inline constexpr std::uint32_t kProgressFunction = (std::uint32_t{224} << 16) | 136;
inline constexpr char16_t kProgressCommand[] = u"progress";
inline constexpr std::uint32_t kProgressRequestWord = 0x7E511E01;
// "pet" has the scripts raise the player's pet notice (0x100000BF through its native 0x01550002)
// for the walking character, "nopet" the pet-gone notice (0x10000086, 0x01550003); the pet's first
// mode command tells the server with kPetModeWord and the pet command's name.
inline constexpr std::uint32_t kPetFunction = (std::uint32_t{224} << 16) | 137;
inline constexpr std::uint32_t kNoPetFunction = (std::uint32_t{224} << 16) | 138;
inline constexpr char16_t kPetCommand[] = u"pet";
inline constexpr char16_t kNoPetCommand[] = u"nopet";
inline constexpr std::uint32_t kPetModeWord = 0x7E511E02, kPetDismissWord = 0x7E511E03;
// "badges" has the scripts raise an item's request to show its entry in the badge group
// (0x100001AF through its native 0x0167001A).
inline constexpr std::uint32_t kBadgesFunction = (std::uint32_t{224} << 16) | 139;
inline constexpr char16_t kBadgesCommand[] = u"badges";
// The words the badge package (0x010E, function 0x0A: an entity's id, its badge value) gives the
// player's twin badge for its tooltip.
inline constexpr std::uint32_t kIdBadgeTextPackage = 0x010E, kIdBadgeTextFunction = 0x0A;
inline constexpr char16_t kIdBadgeText[] = u"Badge of the guide's pupil";
// The player's chat options: the tells tab (off: a tab's menu offers it) and a conversation made
// for each new tell partner (on).
inline constexpr std::uint32_t kTellsTabOption = 0x100006BF, kAutoCreateTellOption = 0x1000096D;
inline constexpr char16_t kRollCommand[] = u"roll";
inline constexpr std::uint32_t kRollRequestWord = 0x7E5103F2;
// The prices of the results page's two listings; a buyout of 0 is none.
struct AuctionPrice {
    std::int32_t startBid, buyout;
};
inline constexpr AuctionPrice kAuctionPrices[] = {{120, 300}, {80, 0}};
// The crafting package (0x0107), asked of the player: the professions (function 3: the one
// profession kCraftingProfession, its name in the window's title), the profession's data (function
// 1: its title, its two measures, proficiency and mastery, each current against its target, and
// its one recipe) and the recipe by itself (function 2): kCraftingRecipe, made under tier
// kCraftingTier from one ingredient the player holds enough of, with one optional ingredient
// (kCraftingOptionalIngredient). Any line heard on a channel also
// tells the game UI that the player is ready (0x10000169), so the crafting window reads them.
inline constexpr std::uint32_t kCraftingPackage = 0x0107;
inline constexpr std::uint32_t kCraftingProfession = 3;
inline constexpr char16_t kCraftingProfessionName[] = u"Smithing";
struct CraftingMeasure {
    std::uint32_t current, target;
};
inline constexpr CraftingMeasure kCraftingMeasures[2] = {{30, 100}, {10, 50}};
inline constexpr std::uint32_t kCraftingRecipe = 0x79000001, kCraftingTier = 1;
inline constexpr char16_t kCraftingRecipeName[] = u"Iron Nail";
inline constexpr char16_t kCraftingTierName[] = u"Apprentice";
struct CraftingIngredient {
    const char16_t* name;
    std::uint32_t item, required, held;
};
inline constexpr CraftingIngredient kCraftingIngredient = {u"Iron Bar", 0x70000201, 1, 4};
// The record collection's counter package (0x0C0F): counter key kRecordCounterKey lives in the
// player's int property kRecordCounterProperty, counts to kRecordCounterMaximum, capped at
// kRecordCounterCap; other keys have no counter.
inline constexpr std::uint32_t kRecordCounterPackage = 0x0C0F;
inline constexpr std::int32_t kRecordCounterKey = 1, kRecordCounterMaximum = 10, kRecordCounterCap = 20;
inline constexpr std::uint32_t kRecordCounterProperty = 0x10004F71;
// The world's named places (in the player's block, metres east and north) and its one segment,
// the walking character's lane.
struct NamedPlace {
    const char16_t* name;
    float x, y;
};
inline constexpr NamedPlace kNamedPlaces[] = {{u"Camp", 100.0f, 100.0f}, {u"Pond", 88.0f, 100.0f}};
inline constexpr char16_t kWalkerLane[] = u"Lane";
inline constexpr DID kPlaces = 0x0E000004;
inline constexpr DID kSegments = 0x0E000002;
// The player's script data object, and the property object that names the player's description.
inline constexpr DID kPlayerScriptObject = 0x70000010;
// The walking character's: its class names it over its plate, and its properties name the
// walker's description. A stored script object's type word names either a script class or a
// registered value type, and a registered type wins: class 225 would read back as the script
// string type (225), so the walker's saved object failed to load and the walker had no script
// component. Class ids of the world's objects stay clear of the value types' ids.
inline constexpr std::int16_t kWalkerClass = 226;
inline constexpr DID kWalkerScriptObject = 0x70000011;
// The walker's initialiser tells the server the client made it, as the stack item's does: client
// message 0x30000038 with this word and an empty text.
inline constexpr std::uint32_t kWalkerMadeWord = 0x0C160226;
// The stack item a split test has the server give the player: made from its script data object
// (class 227), a stack of kStackItemCount by the item counts package (0x0170, functions 9 and
// 0xB). The item package (0x092E) takes every object for an item (function 0x15), and its move
// into the backpack (function 0xF: the player, the item, the container, the slot, the quantity)
// tells the server the quantity: client message 0x30000038 with the quantity and kStackMoveText.
inline constexpr std::int16_t kStackItemClass = 227;
inline constexpr DID kStackItemScriptObject = 0x70000012;
inline constexpr std::uint32_t kStackItemCount = 5;
inline constexpr char16_t kStackItemName[] = u"Iron Nails";
// The stack item's initialiser tells the server the client made it: client message 0x30000038
// with this word and an empty text.
inline constexpr std::uint32_t kStackItemMadeWord = 0x0C160227;
// The crafting recipe's one optional ingredient: the stack item, none held, which adds
// kCraftingOptionalBonus hundredths to the recipe's critical chance.
inline constexpr CraftingIngredient kCraftingOptionalIngredient = {kStackItemName, kStackItemScriptObject, 1, 0};
inline constexpr std::uint32_t kCraftingOptionalBonus = 25;
inline constexpr char16_t kStackMoveText[] = u"split";
// The viewer fade diameters the overhead display's script gives, indoors and out.
inline constexpr float kOverheadFadeDiameter = 200.0f;
// The races the creation package offers: their values and names.
struct CreationRace {
    std::uint32_t value;
    const char16_t* name;
};
inline constexpr CreationRace kCreationRaces[] = {{1, u"STONEKIN"}, {2, u"RIVERFOLK"}};
// The classes every race may take, and the one preset creation offers.
using CreationClass = CreationRace;
inline constexpr CreationClass kCreationClasses[] = {{3, u"WARDEN"}, {5, u"TINKER"}};
inline constexpr CreationClass kCreationPreset = {1, u"PLAIN"};
// The preset's icon (function 12): the picture of the naming page's preset rows.
inline constexpr DID kCreationPresetIcon = 0x41000201;
// The appearance options of every character being made (function 13, over the creation request):
// one stepper row, labelled kCreationOptionLabel, that edits kCreationOptionProperty. The list
// and its record are values of kCreationOptionList and kCreationOptionRecord; the record's
// members are the stepper kind's key (true), the edited property and the label.
inline constexpr std::uint32_t kCreationOptionList = 0x7D40, kCreationOptionRecord = 0x7D41,
                               kCreationOptionProperty = 0x7D42;
inline constexpr std::uint32_t kCreationOptionStepperKey = 0x100000F4, kCreationOptionEditedKey = 0x100004B2,
                               kCreationOptionLabelKey = 0x100004B3;
inline constexpr char16_t kCreationOptionLabel[] = u"HEIGHT";
// The player's organisation and its members.
inline constexpr char16_t kOrganisationName[] = u"Wayfarers";
struct OrganisationMember {
    std::uint64_t id;
    const char16_t* name;
    std::uint32_t classId, level;
};
inline constexpr OrganisationMember kOrganisationMembers[] = {{0x0200000000000001ull, u"Tester", 3, 7},
                                                              {0x5000000000000101ull, u"Brindle", 5, 12},
                                                              {0x5000000000000102ull, u"Corran", 2, 9}};
inline constexpr std::uint32_t kChatPackage = 0x0102, kChannelLineFunction = 0x13;
struct WalletBalance {
    std::uint32_t currency, amount, cap;
};
inline constexpr WalletBalance kWalletBalances[] = {{0x27000101, 120, 1000}, {0x27000102, 40, 40}};
// The chat strings of table key 2: the default channel's name and the line template.
inline constexpr DID kChatStrings = 0x25000002;
inline constexpr std::uint32_t kChatStringsKey = 2;
// The chat windows' own texts (string table 0x1000004D): the channel label ("(Say)", a tell's
// "(Say to NAME)") and the time stamp of a line ("(time) line"). The chat package's channel
// name (0x01180026) names every channel kChannelLabelName but those of kNamedChannels.
inline constexpr std::uint32_t kChatTabStringsKey = 0x1000004D;
inline constexpr DID kChatTabStrings = 0x25000003;
inline constexpr char16_t kChannelLabelName[] = u"Say";
// The channels the player may send on (the chat package's 0x01020002): the default one, two of
// the channel menu's fixed ones and one more, which the menu lists in its further channels. The
// channel name names those three by their own names.
inline constexpr std::uint64_t kSendChannels = 0x10 | 0x400 | 0x800 | 0x4000;
inline constexpr std::uint32_t kNamedChannels[] = {0x400, 0x800, 0x4000};
inline constexpr const char16_t* kNamedChannelNames[] = {u"Fellowship", u"Region", u"Trade"};
// The plug-in manager's calls to the game: its load notice (0x0C160001: the player, the plug-in's
// name, its description) and its report whether plug-ins are loaded (0x0127003E: the player, the
// flag). The test world's scripts tell the server both as client message 0x30000038: the notice
// with the word kPluginLoadNoticeWord and the plug-in's name, the report with the flag as the word
// and an empty text.
inline constexpr std::uint32_t kPluginLoadNoticePackage = 0x0C16, kPluginLoadNoticeFunction = 1;
inline constexpr std::uint32_t kPluginsLoadedPackage = 0x0127, kPluginsLoadedFunction = 0x3E;
// The same package tells an item slot whether the item asks before it is used (0x01270052: the
// item): every item of the test world does, so a Ctrl-click on a slot raises its question.
inline constexpr std::uint32_t kItemAsksFirstFunction = 0x52;
inline constexpr std::uint32_t kPluginLoadNoticeWord = 0x0C160001;
// "countdowns" hands the player its countdown entries (the notice 0x1000045B, through its native
// 0x0144000B, with the array of the test data's countdown object), as the game's scripts do when
// the player's timed items change: the countdown item list window lists them.
inline constexpr std::uint32_t kCountdownsFunction = (std::uint32_t{224} << 16) | 132;
inline constexpr char16_t kCountdownsCommand[] = u"countdowns";
// "thank" sends the test world's chat speaker a tell (kThankText) through the chat connection's
// "send a text to a name" (native 0x00010001): the chat windows show it as a tell the player sent.
inline constexpr std::uint32_t kThankFunction = (std::uint32_t{224} << 16) | 133;
inline constexpr char16_t kThankCommand[] = u"thank";
inline constexpr char16_t kThankText[] = u"Thanks";
// "where" sends the player's position to kSayChannel in the form of the position commands: the
// entity geometry native 0x00990004 reads it from the player's physics and 0x00A40007 writes it.
inline constexpr std::uint32_t kWhereFunction = (std::uint32_t{224} << 16) | 141;
inline constexpr char16_t kWhereCommand[] = u"where";
// "fallback" sends the player's used ranks (RankTreePlace::kUsedRanks) to kSayChannel as the
// integer lookup with a fallback object (0x0C680008) finds them: asked of an empty collection,
// with the player as the fallback object; -1, its default, when the player is not asked.
inline constexpr std::uint32_t kFallbackFunction = (std::uint32_t{224} << 16) | 142;
inline constexpr char16_t kFallbackCommand[] = u"fallback";
// "report" files a player report of kReportedName (kind kReportKind) on the player (notice
// 0x100003D2, native 0x01370022): the chat windows hand it to the support-ticket service.
inline constexpr std::uint32_t kReportFunction = (std::uint32_t{224} << 16) | 143;
inline constexpr char16_t kReportCommand[] = u"report";
inline constexpr char16_t kReportedName[] = u"Walker";
inline constexpr std::int32_t kReportKind = 3;
// "recraft" has the player forget the crafting recipe (notice 0x100001FD through its native
// 0x013A0002: the profession, the recipe) and then the profession change (0x100001DB, 0x013A0001):
// the crafting scripts still list the recipe, and from then on the profession's proficiency
// experience is kRecraftedExperience.
inline constexpr std::uint32_t kRecraftFunction = (std::uint32_t{224} << 16) | 144;
inline constexpr char16_t kRecraftCommand[] = u"recraft";
inline constexpr std::uint32_t kRecraftedExperience = 40;
// "buy" asks for a purchase of currency type kBuyCurrencyType at the walking character (notice
// 0x100004D4 through its native 0x0F440003: the type, a copy of kBuyParameters' collection, whose
// purchase target is the walker): the currency confirmation watches the walker's reach.
inline constexpr std::uint32_t kBuyFunction = (std::uint32_t{224} << 16) | 145;
inline constexpr char16_t kBuyCommand[] = u"buy";
inline constexpr std::int32_t kBuyCurrencyType = 7;
inline constexpr std::uint32_t kBuyParameters = 0x79000E61;
// "grouping" asks the social window to open at the who list of its grouping page (notice
// 0x10000065 through its native 0x014A0001: the window, the element).
inline constexpr std::uint32_t kGroupingFunction = (std::uint32_t{224} << 16) | 146;
inline constexpr char16_t kGroupingCommand[] = u"grouping";
inline constexpr std::uint32_t kGroupingWindow = 0x10000ABE, kGroupingWhoPanel = 0x100009BA;
// "block" blocks the player and releases it (notice 0x10000213 from the player through its native
// 0x0135000A: the player, kind 3, then kind 4): the root suspends its windows in between.
inline constexpr std::uint32_t kBlockFunction = (std::uint32_t{224} << 16) | 147;
inline constexpr char16_t kBlockCommand[] = u"block";
// "gallery" asks the server for the gallery's next page (client message 0x30000038 with
// kGalleryRequestWord): the server shows that page and hides the one before; after the last page
// every page hides.
inline constexpr std::uint32_t kGalleryFunction = (std::uint32_t{224} << 16) | 148;
inline constexpr char16_t kGalleryCommand[] = u"gallery";
inline constexpr std::uint32_t kGalleryRequestWord = 0x7E51A273;
// "notices" raises the game notices that feed the first screen's notice-fed elements, as the
// game's scripts raise them: key kNoticesKey held (0x10000198) and its tiers changed (0x100002C5),
// the player's queue head leaving (0x100000B8), record kNoticesRecord added to the entry list
// (0x1000028E), the player's records changed (0x100000E0), and record kNoticesRecord handed to the
// player as pending id kNoticesPendingId (0x100000B5, entity the walker) and that id finished
// (0x1000005C), then record kNoticesRecord of kind kNoticeListKind added to the player and removed
// (0x1000009D, 0x1000019C), the player's choice (0x10000142), two of the player's record notices
// (0x1000005A, 0x100001B3), and the player's queue: an entry joining (0x1000020A), the queue reset
// (0x10000168), the entry joining again and leaving (0x1000011E). The record is the record list's
// listed record, "Hollow Keep".
inline constexpr std::uint32_t kNoticesFunction = (std::uint32_t{224} << 16) | 149;
inline constexpr char16_t kNoticesCommand[] = u"notices";
inline constexpr std::int32_t kNoticesKey = 7, kNoticesRecord = 0x790003B0, kNoticesPendingId = 9;
// "slotdata" withholds the entity slots' data (the entity package's readiness answer, function
// 0x85, says not ready while the player's kSlotsWithheldProperty names an entity), tells the slot
// elements that slot kSlotDataSlot changed (0x100002C7 through its native 0x08660009), so they
// find the data not ready and wait; then the data comes back and the game says it is ready
// (0x10000286 through its native 0x08660001).
inline constexpr std::uint32_t kSlotDataFunction = (std::uint32_t{224} << 16) | 150;
inline constexpr char16_t kSlotDataCommand[] = u"slotdata";
inline constexpr std::uint32_t kSlotsWithheldProperty = 0x7E00084A;
inline constexpr std::int32_t kSlotDataSlot = 1;
// "offerreply" names instance kOfferReplyInstance as the try-on offer's (its text notice
// 0x100001FE through its native 0x013E0005), which the dialog hands its notice-gated panel, then
// raises the game's reply for that instance (0x10000201 through 0x013E0004) with a copy of the
// offer object's collection: one row a value.
inline constexpr std::uint32_t kOfferReplyFunction = (std::uint32_t{224} << 16) | 151;
inline constexpr char16_t kOfferReplyCommand[] = u"offerreply";
inline constexpr std::int64_t kOfferReplyInstance = 0x7A000F30;
// After the id finished, a countdown for the dual slot panel (0x100000D3): kNoticesCountdownSeconds
// long, ending at kNoticesCountdownEnd seconds of the game's clock (which starts with the client).
inline constexpr float kNoticesCountdownSeconds = 600.0f;
inline constexpr double kNoticesCountdownEnd = 600.0;
// Commands the game-UI classes' windows answer
// "placement" has the scripts begin a placement in the offer window (notice 0x10000263 through its
// native 0x0143001B: placement kPlacementMark anchored on the player, nothing placed yet, slot kind
// kPlacementSlotKind, no name or information text, an item value whose bag (kPlacementItemBag)
// names the first panel's item data object): the window opens with its placement view, and the
// view's item slot holds the item.
inline constexpr std::uint32_t kPlacementFunction = (std::uint32_t{224} << 16) | 160;
inline constexpr char16_t kPlacementCommand[] = u"placement";
inline constexpr std::int64_t kPlacementMark = 0x0000000700000031;
inline constexpr std::uint32_t kPlacementSlotKind = 5;
inline constexpr std::uint32_t kPlacementItemBag = 0x100010EF, kPlacementItemBagData = 0x10000421;
inline constexpr std::uint32_t kPlacementItemData = 0x79000F81;
// "pointer" activates the link the first panel's screen anchor waits for (notice 0x10000195
// through its native 0x01660001, value kPointerLink): the anchor shows and its popup points at it.
// "unpoint" activates kOtherPointerLink, which the anchor does not wait for: it hides.
inline constexpr std::uint32_t kPointerFunction = (std::uint32_t{224} << 16) | 161;
inline constexpr std::uint32_t kUnpointFunction = (std::uint32_t{224} << 16) | 162;
inline constexpr char16_t kPointerCommand[] = u"pointer";
inline constexpr char16_t kUnpointCommand[] = u"unpoint";
// "catalogue": the walker's record is counted once more in category kCatalogueCategory, so the
// record catalogue tells its lists the record's group arrived.
inline constexpr std::uint32_t kCatalogueFunction = (std::uint32_t{224} << 16) | 163;
inline constexpr char16_t kCatalogueCommand[] = u"catalogue";
inline constexpr std::int32_t kCatalogueCategory = 5;
inline constexpr std::int32_t kPointerLink = 0x7E001C5A, kOtherPointerLink = 0x7E001C5B;
} // namespace scripts
// Commands that raise the gallery classes' notices
// "statchange" tells the player's stat elements that the player's property kStatChangeProperty
// changed (notice 0x100002C9 from the player through its native 0x07EC0002); no stat element the
// test world lays out shows that property, so each only hears it.
inline constexpr std::uint32_t kStatChangeFunction = (std::uint32_t{224} << 16) | 164;
inline constexpr char16_t kStatChangeCommand[] = u"statchange";
inline constexpr std::int32_t kStatChangeProperty = 0x7E002C90;
// "balance" tells the game that your first currency of kWalletBalances holds what it holds (the
// balance notice 0x100003C2 through its native 0x0C150001: currency, amount, cap), without opening
// the wallet.
inline constexpr std::uint32_t kBalanceFunction = (std::uint32_t{224} << 16) | 165;
inline constexpr char16_t kBalanceCommand[] = u"balance";
// "ready" has the game say again that the player is ready (notice 0x10000169 through its native
// 0x01350001), as it says once the player's data has come.
inline constexpr std::uint32_t kReadyFunction = (std::uint32_t{224} << 16) | 166;
inline constexpr char16_t kReadyCommand[] = u"ready";
// Commands the game-UI classes' windows answer
// "infoview" has the scripts show an offer in the info view (notice 0x1000025E through its native
// 0x01430016: kInfoViewValue, kInfoViewObject) and then raise that offer's notice (0x10000261
// through 0x0143001A), which carries no record. The account-text test (0x07B90012) passes only
// kInfoViewSupportAddress (TestWorldInfoView.h).
inline constexpr std::uint32_t kInfoViewFunction = (std::uint32_t{224} << 16) | 167;
inline constexpr char16_t kInfoViewCommand[] = u"infoview";
// Commands the game-UI classes' windows answer
// "aim" tells the game UI twice that the player's target changed (a source notice of the player's:
// 0x10000234 through its native 0x07460001 naming the walker, then 0x10000233 through 0x07460002
// naming the player; each with the walker's name as the target's text and flags kAimFlags, whose
// low four bits let a panel act on the target).
inline constexpr std::uint32_t kAimFunction = (std::uint32_t{224} << 16) | 168;
inline constexpr char16_t kAimCommand[] = u"aim";
inline constexpr std::int32_t kAimFlags = 0xF;
// "ward" puts effect kWardEffectId on the walker in the scripts' own bookkeeping (the effects
// package's list of an entity's effects holds it from then on: the scripts keep one list, whoever
// asks) and tells the game that the walker's effects changed (notice 0x1000011B through its native
// 0x01670010): a list bound to the walker reads them again.
inline constexpr std::uint32_t kWardFunction = (std::uint32_t{224} << 16) | 169;
inline constexpr char16_t kWardCommand[] = u"ward";
inline constexpr std::uint32_t kWardEffectId = 0x4E22;
// "recordstate" has the game tell the player's record lists about the record list's listed
// record (kNoticesRecord) in turn: added as a record of kNoticeListKind (0x1000009D through its
// native 0x01640001), so the notice record list lists it; its block noticed (0x1000020B through
// 0x01640005), so its entry reads it again; started and then ended as a record of no list's kind
// (0x1000009D, then 0x1000019C through 0x01640002), so the lists keep it and its entry's mark takes
// each state; and last removed as a record of kNoticeListKind, so the list lets it go.
inline constexpr std::uint32_t kRecordStateFunction = (std::uint32_t{224} << 16) | 170;
inline constexpr char16_t kRecordStateCommand[] = u"recordstate";
// Commands that raise the gallery classes' notices
// "eventend" tells the game that the player's event ended (notice 0x10000125 from the player
// through its native 0x01570002): the event's status, member frames and clocks put it away.
inline constexpr std::uint32_t kEventEndFunction = (std::uint32_t{224} << 16) | 171;
inline constexpr char16_t kEventEndCommand[] = u"eventend";
// "statcount" tells the player's stat count texts that the count of stat kStatCountStat changed
// (notice 0x10000055 from the player through its native 0x01350015); a count text laid out without
// a stat id shows that stat's count.
inline constexpr std::uint32_t kStatCountFunction = (std::uint32_t{224} << 16) | 172;
inline constexpr char16_t kStatCountCommand[] = u"statcount";
inline constexpr std::int32_t kStatCountStat = 0;
// "closewindow" asks the game UI to close window kUnshownWindow (notice 0x1000004D through its
// native 0x014A0002: the window's element, a second word 0): every window that closes on request
// hears it, and none of the test world's windows has that element, so none closes.
inline constexpr std::uint32_t kCloseWindowFunction = (std::uint32_t{224} << 16) | 173;
inline constexpr char16_t kCloseWindowCommand[] = u"closewindow";
inline constexpr std::int32_t kUnshownWindow = 0x7E00C105;
// "kindgone" tells the game UI that the player's kind kGoneKind is no longer there (notice
// 0x1000018C through its native 0x01530003: the player, the kind); the mode buttons have no button
// for that kind, so only the texts showing it would change.
inline constexpr std::uint32_t kKindGoneFunction = (std::uint32_t{224} << 16) | 174;
inline constexpr char16_t kKindGoneCommand[] = u"kindgone";
inline constexpr std::int32_t kGoneKind = 6;
// "layouttext" sets the player's layout text to the walker's name (notice 0x10000229 from the
// player through its native 0x0137000F): a text list shows it in its text area.
inline constexpr std::uint32_t kLayoutTextFunction = (std::uint32_t{224} << 16) | 175;
inline constexpr char16_t kLayoutTextCommand[] = u"layouttext";
// "gamecount" tells the game UI the game's count is kGameCount (notice 0x1000024E through its native
// 0x07880002): the player's record progress counters show it; as no gain, the overhead shows none.
inline constexpr std::uint32_t kGameCountFunction = (std::uint32_t{224} << 16) | 176;
inline constexpr char16_t kGameCountCommand[] = u"gamecount";
inline constexpr std::int32_t kGameCount = 0;
// "trackedstate" has the game hide and then show the tracked entity's state (notices 0x10000162
// and 0x100000AC through their natives 0x01450001 and 0x01450002): the state elements end shown.
inline constexpr std::uint32_t kTrackedStateFunction = (std::uint32_t{224} << 16) | 177;
inline constexpr char16_t kTrackedStateCommand[] = u"trackedstate";
// "progressrecord" has the game add record kProgressRecord to its records, remove it and add it
// again (notices 0x10000252 and 0x100002C1 through their natives 0x07980001 and 0x07980005): a
// progress list lists it, lets it go and lists it once more.
inline constexpr std::uint32_t kProgressRecordFunction = (std::uint32_t{224} << 16) | 178;
inline constexpr char16_t kProgressRecordCommand[] = u"progressrecord";
inline constexpr std::int32_t kProgressRecord = 0x7E00C2A0;
// Commands the game-UI classes' windows answer
// "theater" has the game play scene kTheaterScene (notice 0x10000079 through its native 0x01610001):
// the theater package (0x017D) describes that scene, and no other, as one keyframe of act
// kTheaterSceneAct with nothing to show for kTheaterSceneSeconds, so the theater plays it on its
// stage, its progress window showing meanwhile. Told the scenes are
// done (function 2), the package cancels the scene (notice 0x100001E7 through its native
// 0x01610002): the game UI lets the finished theater go, which tells the overlay listeners the
// scene is over (0x10000108).
inline constexpr std::uint32_t kTheaterFunction = (std::uint32_t{224} << 16) | 179;
inline constexpr char16_t kTheaterCommand[] = u"theater";
inline constexpr std::uint32_t kTheaterScene = 0x6C000002;
inline constexpr std::int32_t kTheaterSceneAct = 0x7E00C2B0;
inline constexpr float kTheaterSceneSeconds = 6.0f;
// Commands the game-UI classes' windows answer
// "placed" begins a placement as "placement" does, but of slot kind kPlacedSlotKind, anchored on
// the walker (whose half size kPlacedHalfSize bounds the offsets) and with kPlacedObject placed:
// an object the client does not hold until the server makes it. The scripts' package 0x07A6
// answers the placement's questions: that object is the one placed for the item in that kind, it
// turns in rotation mode 1 over kPlacedRotationRange either way, its offsets may move, and the
// close of a placement and a placement's item dropped on a container are taken.
inline constexpr std::uint32_t kPlacedFunction = (std::uint32_t{224} << 16) | 180;
inline constexpr char16_t kPlacedCommand[] = u"placed";
inline constexpr std::int64_t kPlacedMark = 0x0000000700000032;
inline constexpr std::uint32_t kPlacedSlotKind = 6;
inline constexpr std::uint64_t kPlacedObject = 0x50000000000000B0ull;
inline constexpr float kPlacedHalfSize = 1.0f, kPlacedRotationRange = 90.0f;
// "partypet" has the game say the walking character owns kPartyPet as its pet (notice 0x100000CC
// through its native 0x013F000E on the player: the walker's group entry, the pet, flags 1): the
// game state's table of owned objects keeps it, and a party member made for the walker starts
// with it as its pet.
inline constexpr std::uint32_t kPartyPetFunction = (std::uint32_t{224} << 16) | 181;
inline constexpr char16_t kPartyPetCommand[] = u"partypet";
inline constexpr std::uint64_t kPartyPet = 0x5000000000000E01ull;
// Functions the game-UI classes' scripts call
// "trackedentry" asks the server for a tracked entry (client message 0x30000038 with
// kTrackedEntryRequestWord): the server announces it on the player (notice 0x10000434), and the
// gallery's tracked entry list makes a state entry for it; the server withdraws it (0x10000438)
// and announces it once more.
inline constexpr std::uint32_t kTrackedEntryFunction = (std::uint32_t{224} << 16) | 182;
inline constexpr char16_t kTrackedEntryCommand[] = u"trackedentry";
inline constexpr std::uint32_t kTrackedEntryRequestWord = 0x7E510434;
// "choices" hands the player two records of kChoiceRecordKind (the player's record notice, kind 1,
// through its native 0x015E0007) and opens the entity choice panel for the walking character. The
// panel's list shows records of that kind only, so it holds the two, and the offer package's
// preferred choice (function 0x21) names the second.
inline constexpr std::uint32_t kChoicesFunction = (std::uint32_t{224} << 16) | 183;
inline constexpr char16_t kChoicesCommand[] = u"choices";
inline constexpr std::uint32_t kChoiceRecords[] = {0x0A000201, 0x0A000202};
inline constexpr std::uint32_t kPreferredChoice = kChoiceRecords[1], kPreferredChoiceFunction = 0x21;
// Commands the game-UI classes' windows answer
// "market" has the walking character open market 2 of the auction house (the market of the game's
// own currency, which the feature package's gate lets open: feature kAuctionMarketFeature) to the
// player, and then says that the player holds kMarketCurrencyAmount of the market's currency (the
// currency notice, 0x100003C2, through its native 0x0C150001; the test world names no currency,
// so the market's is 0). The market's window takes no room; its currency view shows the amount.
inline constexpr std::uint32_t kMarketFunction = (std::uint32_t{224} << 16) | 186;
inline constexpr char16_t kMarketCommand[] = u"market";
inline constexpr std::uint32_t kSecondAuctionMarket = 2, kAuctionMarketFeature = 145;
inline constexpr std::int32_t kMarketCurrencyAmount = 75;
// The first screen's binding slot's key: key type kBindingSlotKeyType, its index A's layout value
// kBindingSlotIndex (the slot's index one less). The reward package's slot block (0x01250002)
// has every slot there for the player, and gives this key type's slot record kBindingSlotRecord.
inline constexpr std::uint32_t kBindingSlotKeyType = 9;
inline constexpr std::int32_t kBindingSlotIndex = 3;
inline constexpr std::int32_t kBindingSlotRecord = 0x7E00C2C0;
// The gallery's binding slots are keyed by key type kGalleryBindingKeyType, for which the slot
// block gives the record kGalleryBindingRecord with its icon, the gallery's keyed icon.
inline constexpr std::uint32_t kGalleryBindingKeyType = 0x7E0C0092;
inline constexpr std::int32_t kGalleryBindingRecord = 0x7E00C2C1;
// The record package (0x0786) takes a record an item view announces (function 0xF) and the game
// tells its count: kOfferRecordHeld (notice 0x1000024F), which the offer window's item view shows.
inline constexpr std::int32_t kOfferRecordHeld = 7;
// The selection entry package (0x0126): function 3 (a key, the value's, the text's and the two
// flags' references) names every key kSelectionEntryText, not selected as it is added.
inline constexpr std::uint32_t kSelectionEntryPackage = 0x0126, kSelectionEntryFunction = 3;
inline constexpr char16_t kSelectionEntryText[] = u"Linked place";
// The storage groups' package (0x0C23, function 2: the container, the group, the name): the
// server hears a group's new name (kBankGroupRenamedWord, the name).
inline constexpr std::uint32_t kBankGroupPackage = 0x0C23, kBankGroupRenameFunction = 2;
inline constexpr std::uint32_t kBankGroupRenamedWord = 0x7E5A2470;
// Functions the game-UI classes' scripts call
// The progress package (0x0769): function 0x1E (the record, the step, the name's reference) names
// every step of every record kProgressStepName.
inline constexpr std::uint32_t kProgressPackage = 0x0769, kProgressStepNameFunction = 0x1E;
inline constexpr char16_t kProgressStepName[] = u"First leg";
// The target actions package's (0x0103) function 5 (a record, the icon's, the name's and the
// description's references) describes every record alike: the gallery's listener face as its
// icon, the name kRecordDescriptionName and the description kRecordDescriptionText; true.
inline constexpr std::uint32_t kRecordDescriptionFunction = 5;
inline constexpr char16_t kRecordDescriptionName[] = u"Lantern";
inline constexpr char16_t kRecordDescriptionText[] = u"Lights the way";
// The data entries' package (0x0F9F): function 1 (a group) lists one entry for every group,
// kDataEntry, a data object whose entry name is kDataEntryName.
inline constexpr std::uint32_t kDataEntriesPackage = 0x0F9F, kDataEntriesGroupFunction = 1;
inline constexpr DID kDataEntry = 0x79007E85;
inline constexpr char16_t kDataEntryName[] = u"Charm";
// The shortcut lists' package (0x0959): function 5 (an entry, the shortcut's reference) makes every
// entry a skill shortcut (kShortcutSetFirstType) of that entry; true.
inline constexpr std::uint32_t kEntryShortcutPackage = 0x0959, kEntryShortcutFunction = 5;
// "contactnotice" has the game tell a contact's record (0x10000102 through its native 0x013D0001),
// then the record under a name (0x10000082 through 0x013D0002), each a new record of the player's
// (value type kContactRecordType) and the name kContactName: every physics watch list (0x1000008E)
// hears both, and the chat window tells the named one (the record alone has the state it told last).
inline constexpr std::uint32_t kContactNoticeFunction = (std::uint32_t{224} << 16) | 218;
inline constexpr char16_t kContactNoticeCommand[] = u"contactnotice";
inline constexpr std::uint32_t kContactRecordType = 414;
inline constexpr char16_t kContactName[] = u"Old Friend";
// "vitalpoint" has the game tell, on the player, a vital point of the player's (value type
// kVitalPointType, through 0x100000FA's native 0x01350002): kVitalPointCurrent out of
// kVitalPointMaximum, of kind kVitalPointKind. Every entity vitals element (0x10000078) hears it
// and takes it only while it shows the player; a vital regeneration text (0x1000005F) of that
// mode shows it.
inline constexpr std::uint32_t kVitalPointFunction = (std::uint32_t{224} << 16) | 219;
inline constexpr char16_t kVitalPointCommand[] = u"vitalpoint";
inline constexpr std::uint32_t kVitalPointType = 386;
inline constexpr std::uint32_t kVitalPointKind = 1;
// The player's bool that it takes part, which the scripts' check of the player (0x01870003)
// answers: off until the server gives it (the gallery, on the conditional shortcut bar's page).
inline constexpr PropertyID kTakesPartProperty = 0x7E0C0E90;
inline constexpr float kVitalPointCurrent = 30.0f, kVitalPointMaximum = 60.0f;
// "identity" has the scripts read the data-file cache's identity stamp text (native 0x00D40004) into
// a new string and say it on the say channel: the test world's files carry no identity record, so
// it is the zero GUID's text; without a cache the native answers false and the string stays empty.
inline constexpr std::uint32_t kIdentityTextFunction = (std::uint32_t{224} << 16) | 220;
inline constexpr char16_t kIdentityTextCommand[] = u"identity";
// "listrecord" has the game tell that the player's record kNoticesRecord of kind kNoticeListKind
// was added (0x1000009D through its native 0x01640001) and says no more: the record lists of that
// kind and key list it and keep it until a later notice takes it out ("notices" adds it again and
// removes it).
inline constexpr std::uint32_t kListRecordFunction = (std::uint32_t{224} << 16) | 221;
inline constexpr char16_t kListRecordCommand[] = u"listrecord";
// "servermessage" asks the server for a message to display (client message 0x30000038 with
// kServerMessageRequestWord): the server displays kGalleryServerMessage, which every message list
// (0x100000E2) shows as a timed row.
inline constexpr std::uint32_t kServerMessageFunction = (std::uint32_t{224} << 16) | 222;
inline constexpr char16_t kServerMessageCommand[] = u"servermessage";
inline constexpr std::uint32_t kServerMessageRequestWord = 0x7E5100E2;
inline constexpr char16_t kGalleryServerMessage[] = u"Gates open";
// "recordarray" has the game tell the player's records of kind 2, the list of them: the one record
// kNoticesRecord (0x100004C5 through its native 0x015E0018, on the player): every record array
// list (0x1000000A) holds that record from then on, a row of the layout map's key 0x1000005C.
inline constexpr std::uint32_t kRecordArrayFunction = (std::uint32_t{224} << 16) | 223;
inline constexpr char16_t kRecordArrayCommand[] = u"recordarray";
inline constexpr std::int32_t kRecordArrayKind = 2;
// "kinds" has the game tell the player's kinds kAvailableKinds available, a map of each to no
// object and no texts (0x1000018D through its native 0x01530002: the player, the map, the texts),
// then kind kAvailableKind available, the walker's name its text (0x10000078 through 0x01530001:
// the player, the kind, no object, the text): the mode buttons enable the buttons of all three.
inline constexpr std::uint32_t kKindsFunction = (std::uint32_t{224} << 16) | 224;
inline constexpr char16_t kKindsCommand[] = u"kinds";
inline constexpr std::int32_t kAvailableKinds[] = {4, 5};
inline constexpr std::int32_t kAvailableKind = 7;
// "countdownnotice" has the game announce a moment kNoticeCountdownSeconds ahead (0x1000044C
// through its native 0x0135004A): every notice countdown (0x100001CF) shows, counting down to it.
inline constexpr std::uint32_t kCountdownNoticeFunction = (std::uint32_t{224} << 16) | 225;
inline constexpr char16_t kCountdownNoticeCommand[] = u"countdownnotice";
inline constexpr double kNoticeCountdownSeconds = 900.0;
// "eventmember" asks the server for the member the player's event announces (client message
// 0x30000038 with kEventMemberRequestWord): the server names the player itself (notice
// 0x10000451, its id with the flag on), and the scripts' member record (0x011C001B) of any
// member holds the player's name.
inline constexpr std::uint32_t kEventMemberFunction = (std::uint32_t{224} << 16) | 226;
inline constexpr char16_t kEventMemberCommand[] = u"eventmember";
inline constexpr std::uint32_t kEventMemberRequestWord = 0x7E510451;
// "groupflag" has the game tell that the player's flag set of key kGroupFlagKey changed to
// kGroupFlags (0x1000022B through its native 0x0157000D): a group flags panel lists it as the
// player's own.
inline constexpr std::uint32_t kGroupFlagFunction = (std::uint32_t{224} << 16) | 227;
inline constexpr char16_t kGroupFlagCommand[] = u"groupflag";
inline constexpr std::uint32_t kGroupFlagKey = 0x7E0C0E91, kGroupFlags = 0x4;
// "finderrecords" asks the server for the player's record list (client message 0x30000038 with
// kFinderRecordsRequestWord): the server sends it on the player (notice 0x10000440), and a record
// finder panel lists its one record under the record's category and sub-category headers.
inline constexpr std::uint32_t kFinderRecordsFunction = (std::uint32_t{224} << 16) | 228;
inline constexpr char16_t kFinderRecordsCommand[] = u"finderrecords";
inline constexpr std::uint32_t kFinderRecordsRequestWord = 0x7E5101C8;
// "infopopup" has the game give the player's information popup a copy of the test data's record
// kInfoPopupRecord (0x10000269 through its native 0x07EC0001, on the player): the popup opens
// and its record info sheet shows the record's fields.
inline constexpr std::uint32_t kInfoPopupFunction = (std::uint32_t{224} << 16) | 229;
inline constexpr char16_t kInfoPopupCommand[] = u"infopopup";
inline constexpr std::uint32_t kInfoPopupRecord = 0x79001442;
// Functions the game-UI classes' scripts call
// The reward package's record use (0x01250005: self, the record): the server hears that the
// player used a record (kRecordUsedWord).
inline constexpr std::uint32_t kRecordUsedWord = 0x7E5A2471;
// Commands the game-UI classes' windows answer
// "opencatalogue" has the scripts open the record catalogue for the walker (notice 0x10000259
// through its native 0x01430012: the walker, kRecordCatalogueId) and give it its groups
// (0x1000025A through 0x01430013: kRecordCatalogueId, a copy of kRecordCatalogueData's collection,
// TestWorldRecordCatalogue.h).
inline constexpr std::uint32_t kRecordCatalogueFunction = (std::uint32_t{224} << 16) | 184;
inline constexpr char16_t kRecordCatalogueCommand[] = u"opencatalogue";
// Functions the game-UI classes' scripts call
// The entity choice panel's script slot: its activation hands the reward package's activation
// object (0x01250073), kScriptSlotObject, to the activation script (0x09E8000E: the object), which
// tells the server with the object as the word.
inline constexpr std::uint32_t kScriptSlotObject = 0x7E5A2472;
// "rescale" has the game say the player's properties changed (notice 0x100003A4 on the player,
// through its native 0x01350043): the options' scale slider sends its value to its scale target
// again, and the entity choice panel's scaled panel takes it.
inline constexpr std::uint32_t kRescaleFunction = (std::uint32_t{224} << 16) | 185;
inline constexpr char16_t kRescaleCommand[] = u"rescale";
// Functions the game-UI classes' scripts call
// "tallyrecord" hands the player record kTallyListRecord of kind kTallyRecordKind (the player's
// record notice 0x1000009D through its native 0x01640001): the item tally window's record list,
// whose key is that kind, lists it. The selection entry package's function 1 (0x01260001: the
// integer a record list hands over for an entry dropped on it) has the server hear
// kTallyRecordDroppedWord for kTallyListRecord and answers true; any other integer it refuses.
inline constexpr std::uint32_t kTallyRecordFunction = (std::uint32_t{224} << 16) | 187;
inline constexpr char16_t kTallyRecordCommand[] = u"tallyrecord";
inline constexpr std::uint32_t kListEntryDroppedFunction = 1, kTallyRecordDroppedWord = 0x7E5A2473;
// Commands the game-UI classes' windows answer
// "statetexts" raises the record package's state notice (0x10000453, through its native
// 0x01590046). A countdown tooltip button hearing it asks the record package's state texts
// (function 0xBE: the state's, the tooltip's, the text's and the shown flag's references),
// which give kStateTextsState, the tooltip kStateTextsTooltip, the text kStateTextsText, and shown.
inline constexpr std::uint32_t kStateTextsFunction = (std::uint32_t{224} << 16) | 188;
inline constexpr char16_t kStateTextsCommand[] = u"statetexts";
inline constexpr std::uint32_t kStateTextsPackageFunction = 0xBE;
inline constexpr std::int32_t kStateTextsState = 3;
inline constexpr char16_t kStateTextsTooltip[] = u"Ends at dusk";
inline constexpr char16_t kStateTextsText[] = u"Open now";
// Commands the game-UI classes' windows answer
// "bindingkey" has the game tell the player that the record kBindingSlotRecord was bound under the
// first screen's binding slot's key (notice 0x1000009D through its native 0x01640001: the player,
// the record's block, the key: kBindingSlotKeyType, index kBindingSlotIndex - 1, 0), then that
// the key was cleared (0x1000019C through 0x01640002, the same block and key): the slot commits
// its bound entry, then clears it.
inline constexpr std::uint32_t kBindingKeyFunction = (std::uint32_t{224} << 16) | 189;
inline constexpr char16_t kBindingKeyCommand[] = u"bindingkey";
// Functions the game-UI classes' scripts call
// The reward package's binding functions: no record is taken elsewhere (0x0125003E answers false);
// a record bound under a slot's key (0x01250003: the player, the record, the key) and a record
// unbound (0x01250004: the player, the record, the key type) each tell the server, the word
// kBindingAssignedWord or kBindingUnassignedWord. The slot block gives the first screen's record
// the slot's key type as its number, so its entry drags as an entry of that key type.
inline constexpr std::uint32_t kBindingAssignedWord = 0x7E5A2475, kBindingUnassignedWord = 0x7E5A2476;
// "untally" has the game take the record kTallyListRecord back from the player (notice 0x1000019C
// through its native 0x01640002: the player, the record's block, the key of kind kTallyRecordKind):
// the item tally window's record list removes its entry.
inline constexpr std::uint32_t kUntallyRecordFunction = (std::uint32_t{224} << 16) | 190;
inline constexpr char16_t kUntallyRecordCommand[] = u"untally";
// Functions the game-UI classes' scripts call
// A placement's slot emptied (0x07A6002D with the kind and slot 0): the server hears the word
// kPlacementClearedWord, and the scripts tell the placements their items changed (notice 0x10000268
// through its native 0x0143001C) with a map that names no item for any kind. The same function with
// another slot (a container's drop) only answers yes.
inline constexpr std::uint32_t kPlacementClearedWord = 0x7E5A2477;
// Commands the game-UI classes' windows answer
// "bindinglock" arms the game's hold on the binding slots: the next record unbound (0x01250004)
// also locks them (0x100002E5 through its native 0x01640012), as a game that waits for the
// server's word on the unbinding does; the arming is the player's bool kBindingLockArmedProperty,
// cleared as the lock is raised. "bindingunlock" releases them (0x100002E6 through its native
// 0x01640013).
inline constexpr std::uint32_t kBindingLockFunction = (std::uint32_t{224} << 16) | 191;
inline constexpr std::uint32_t kBindingUnlockFunction = (std::uint32_t{224} << 16) | 192;
inline constexpr char16_t kBindingLockCommand[] = u"bindinglock";
inline constexpr char16_t kBindingUnlockCommand[] = u"bindingunlock";
inline constexpr std::uint32_t kBindingLockArmedProperty = 0x7E0002E5;
// Commands the game-UI classes' windows answer
// "bindingtrait" applies the trait kBindingTrait (0x10000464 through its native 0x0E1F0001). The
// mount scripts' applied trait (0x0D8E0022) names, for that trait, the record kBindingSlotRecord
// under key 0, the filter of the mount window's stat-tree binding slot, which the appearance
// panel then binds with the trait as its override.
inline constexpr std::uint32_t kBindingTraitFunction = (std::uint32_t{224} << 16) | 193;
inline constexpr char16_t kBindingTraitCommand[] = u"bindingtrait";
inline constexpr std::int32_t kBindingTrait = 0x7E0C0464;
// Commands that raise the gallery classes' notices
// The game UI's query package (0x010D, function 1: the target, the kind, the request, the reply's
// and the request id's references) answers a query about kGalleryQueryObject later (0x10000258):
// it keeps the target and a value bound to the kind (kLateAnswerNumber where the kind holds a
// whole number; for a gallery query list's or state-coloured text's kind the answer
// GalleryQueryListAnswers or GalleryQueryTextAnswers gives it) in
// two lists of the player's script object,
// and gives the request id kLateAnswerFirstId plus the request's place in them. Every other
// query is answered at once: one of the headed list's kind with GalleryQueryListAnswerAtOnce's
// value, any other with nothing. "lateanswer" then raises the scripts' late answer
// (notice 0x100001B4 through its native 0x013E0003: the target, the value, the request id) for
// each kept request, and forgets them.
inline constexpr std::uint32_t kLateAnswerFunction = (std::uint32_t{224} << 16) | 194;
inline constexpr char16_t kLateAnswerCommand[] = u"lateanswer";
inline constexpr std::uint64_t kGalleryQueryObject = 0x7E0B0000000A273EULL;
inline constexpr std::int32_t kLateAnswerFirstId = 0x7E0B0001;
// So the element has a number to draw once the answer comes; a kind of another type keeps its
// empty value.
inline constexpr std::int32_t kLateAnswerNumber = 3;
// A kind that holds a text takes kLateAnswerText, and one that holds a structure takes these
// members: the answer's texts, the switches that pick a text class's own text or its choice, and
// the counts its text shows (kind 't' the text, 'b' a bool, 'i' a
// whole number, 'e' an enumeration's value, 'f' a number of seconds, 'p' present with its type's
// empty value). A store into a
// kind of another type changes nothing.
struct LateAnswerMember {
    std::uint32_t id;
    char kind;
    std::int32_t value;
};
inline constexpr char16_t kLateAnswerText[] = u"LATE";
// The item display name 0x10003AE2 is not among them: the data set defines it as a text for the
// storage rows and the item slots, and a plain-string definition here would take its place.
inline constexpr LateAnswerMember kLateAnswerMembers[] = {
    {0x10000BCB, 't', 0}, {0x100016FF, 't', 0}, {0x10000857, 'b', 1}, {0x10001364, 'b', 1}, {0x100015E5, 'b', 1},
    {0x10002787, 'b', 1}, {0x100016EB, 'b', 1}, {0x10004227, 'b', 1}, {0x10004226, 'b', 1}, {0x10002875, 'b', 0},
    {0x10005030, 'i', 3}, {0x10001744, 'i', 3}, {0x1000374C, 'i', 3}, {0x100018CE, 'i', 3}, {0x100027B9, 'p', 0},
    {0x1000228F, 'f', 30}, {0x10001174, 'b', 1}, {0x10000A27, 'b', 1},
    // The query panels' numbers: the two numbers' panel's pair, the strips' packed states and count.
    {0x100027A4, 'i', 3}, {0x100027A5, 'i', 3}, {0x10002390, 'i', 3}, {0x1000239B, 'i', 3},
    // The kind state panel's kind; the pip panel's total and filled pips.
    {0x10001367, 'e', 1}, {0x100049F8, 'i', 3}, {0x10004996, 'i', 2},
    // The pair text's two counts and the signed count text's count.
    {0x10000768, 'i', 2}, {0x100001E7, 'i', 5}, {0x10002330, 'i', 4},
    // The record a record panel's answer names (the record the gallery's record views show).
    {0x100002CA, 'i', 1},
};
// The gallery's script answers. The progress package (0x0128) gives the progress count text its
// count and value, in its plain mode (function 2) and its set mode (0x20) alike; true.
inline constexpr std::uint32_t kProgressCountPackage = 0x0128, kProgressCountFunction = 2,
                               kProgressSetCountFunction = 0x20;
inline constexpr std::int32_t kProgressCount = 7, kProgressValue = 40;
// The badge package's function 4 gives the script progress panel's two numbers, the current one
// and its maximum: its bar stands three quarters full; true.
inline constexpr std::uint32_t kScriptProgressFunction = 4;
inline constexpr std::int32_t kScriptProgressCurrent = 3, kScriptProgressMaximum = 4;
// The answer text package (0x0ADD, function 6: the answer, the text's reference) gives an
// answer that names no player its own text kAnswerOwnText; true.
inline constexpr std::uint32_t kAnswerTextPackage = 0x0ADD, kAnswerTextFunction = 6;
inline constexpr char16_t kAnswerOwnText[] = u"ANSWERED";
// The pet command package's (0x00FE) pet question of an entity (function 0x31: the entity, the
// pet, the flags' reference) answers every pet the entity's own: bit 9 of the flags it gives; true.
inline constexpr std::uint32_t kPetQuestionPackage = 0x00FE, kPetQuestionFunction = 0x31;
inline constexpr std::int32_t kPetQuestionFlags = 1 << 9;
// The same package's cooldown window of a tracked kind (function 0x13: the kind, the start's and
// the end's references, the four flags' references) gives every kind no window (its start and end
// stay as the caller set them) and the fourth flag alone: a timer indicator shows its status
// child; true.
inline constexpr std::uint32_t kCooldownWindowFunction = 0x13;
// Commands that raise the gallery classes' notices
// "rosterflags" has the scripts tell the game UI the flags of object kRosterFlagsObject
// (roster notice 0x1000027B through its native 0x01430026: the object, the flags): an owned
// object action panel asks its permission again. The flags keep an open offer and entity view
// (bits 8 and 2), and no window shows that object, so nothing closes.
inline constexpr std::uint32_t kRosterFlagsFunction = (std::uint32_t{224} << 16) | 195;
inline constexpr char16_t kRosterFlagsCommand[] = u"rosterflags";
inline constexpr std::uint64_t kRosterFlagsObject = 0x7E0B0000000A27B0ULL;
inline constexpr std::int32_t kRosterFlags = 0xA;
// "counters" has the scripts tell the game UI the counter's packed states are kCounterStates
// (0x100002B7 through its native 0x08DF0002) and that its count changed (0x100002B6 through
// 0x08DF0001, its word 0): a counter panel hands the states to its strip and asks the gambit
// package for the count again.
inline constexpr std::uint32_t kCountersFunction = (std::uint32_t{224} << 16) | 196;
inline constexpr char16_t kCountersCommand[] = u"counters";
inline constexpr std::int32_t kCounterStates = 0x321;
// "entries" raises the player's own records on the player as "records" does, but as kind
// kEntriesKind (0x10000172 through its native 0x015E0007): the entry lists take the
// kPlayerRecords as their entries.
inline constexpr std::uint32_t kEntriesFunction = (std::uint32_t{224} << 16) | 197;
inline constexpr char16_t kEntriesCommand[] = u"entries";
inline constexpr std::int32_t kEntriesKind = 4;
// "requests" has the walking character send the player a timed request of kind kRequestKind
// (0x1000004B through its native 0x01670011: the walker, the kind, an empty value, starting now,
// for kRequestSeconds, of type kRequestType) and a choice request of the same kind (0x100001C2
// through 0x01670012: the walker, the kind, an empty value): a request list makes an entry for
// each from the layouts the test world maps for them.
inline constexpr std::uint32_t kRequestsFunction = (std::uint32_t{224} << 16) | 198;
inline constexpr char16_t kRequestsCommand[] = u"requests";
inline constexpr std::int32_t kRequestKind = 0x7E00C2D0, kRequestType = 1;
inline constexpr float kRequestSeconds = 600.0f;
// "rosternotices" has the scripts tell the game UI of roster kRosterNoticeId of owner
// kRosterNoticeOwner: its permissions arrive, empty (0x1000025C through its native 0x01430015:
// the id, the owner, a new permissions object), its edits are stored (0x1000025F through
// 0x01430018: the id, the owner, true), and the walker is added to it under its name (0x1000025D
// through 0x01430017). A permissions panel takes them only while it is open for that roster.
inline constexpr std::uint32_t kRosterNoticesFunction = (std::uint32_t{224} << 16) | 199;
inline constexpr char16_t kRosterNoticesCommand[] = u"rosternotices";
inline constexpr std::int32_t kRosterNoticeId = 0x7E00C2E0, kRosterNoticeOwner = 0x7E00C2E1;
// "choosertexts" has the game send the player its chooser's two texts: the walker's name as the
// first (0x10000277 on the player through its native 0x01370016) and kTestWorldAreaName as the
// second (0x10000278 through 0x01370017). A three-level chooser shows them in its text areas.
inline constexpr std::uint32_t kChooserTextsFunction = (std::uint32_t{224} << 16) | 200;
inline constexpr char16_t kChooserTextsCommand[] = u"choosertexts";
// Commands that raise the gallery classes' notices
// "portalspace" has the game take the player through portal space and out again: the entry
// (0x10000123 through its native 0x01670005, with world::kInitialScene and the stamp the player
// already holds, so no teleport is awaited) blocks the announcement lines, and the game's ready
// notice (0x100000F3 through 0x01670006) ends the trip, whose end (0x100000B0) allows them again.
inline constexpr std::uint32_t kPortalSpaceFunction = (std::uint32_t{224} << 16) | 201;
inline constexpr char16_t kPortalSpaceCommand[] = u"portalspace";
// "countdowncell" names the gallery's countdown bar cell (gmCountdownBar, its element as
// GalleryPages() places it) in the countdown notices: a start filling for kCellCountdownSeconds
// under kCountdownLabel (0x100001DC through its native 0x01580001), a new start and length of
// kCellCountdownAdjusted seconds (0x10000104 through 0x01580003), then the stop that every bar
// hears (0x1000009C through 0x01580002, visual state 0 and the same label).
inline constexpr std::uint32_t kCountdownCellFunction = (std::uint32_t{224} << 16) | 202;
inline constexpr char16_t kCountdownCellCommand[] = u"countdowncell";
inline constexpr float kCellCountdownSeconds = 30.0f, kCellCountdownAdjusted = 45.0f;
// "unwatch" has the game tell of the walker, on the player: its target is reset (0x10000235 through
// its native 0x07460003, the walker as the source), it leaves the player's watch list (0x100002F7
// through 0x013F0021), and the player's watch list is checked again (0x100000E0 through
// 0x013F0002), which the watch package's answer decides.
inline constexpr std::uint32_t kUnwatchFunction = (std::uint32_t{224} << 16) | 203;
inline constexpr char16_t kUnwatchCommand[] = u"unwatch";
// "cooldowncell" has the game start a cooldown of kGalleryCooldownItem's, kGalleryCooldownSeconds
// long from the game's clock now, on the player (0x10000131 through its native 0x01390002): the
// gallery's item slot cell, which shows that item, hears it.
inline constexpr std::uint32_t kCooldownCellFunction = (std::uint32_t{224} << 16) | 204;
inline constexpr char16_t kCooldownCellCommand[] = u"cooldowncell";
// "noon" asks the server for noon (client message 0x30000038 with kNoonRequestWord and the
// command's name as its text); the server moves the world's clock on by half a day (the time
// offset, world property 495), from the midnight keyframe the test world starts in into the
// span of the keyframe that names the sky's noon light.
inline constexpr std::uint32_t kNoonFunction = (std::uint32_t{224} << 16) | 205;
inline constexpr char16_t kNoonCommand[] = u"noon";
inline constexpr std::uint32_t kNoonRequestWord = 0x7E510272;
// "actionrecords" has the game tell the player's records of key kShortcutAction, an empty word
// list (0x100004C5 through its native 0x015E0018, on the player): the gallery's shortcut slot
// cell, whose action that is, hears it.
inline constexpr std::uint32_t kActionRecordsFunction = (std::uint32_t{224} << 16) | 206;
inline constexpr char16_t kActionRecordsCommand[] = u"actionrecords";
// "countdownrun" starts the gallery's countdown bar cell as "countdowncell" does, but for
// kCellCountdownRunSeconds, and leaves it running (0x100001DC through its native 0x01580001): the
// cell shows its label and its meter while its page stays open.
inline constexpr std::uint32_t kCountdownRunFunction = (std::uint32_t{224} << 16) | 207;
inline constexpr char16_t kCountdownRunCommand[] = u"countdownrun";
inline constexpr float kCellCountdownRunSeconds = 90.0f;
// "modenotice" has the game raise its mode notice with kModeNoticeValue (0x100000E9 through its
// native 0x015E0010): every mode text (0x1000001E) hears it.
inline constexpr std::uint32_t kModeNoticeFunction = (std::uint32_t{224} << 16) | 208;
inline constexpr char16_t kModeNoticeCommand[] = u"modenotice";
inline constexpr std::int32_t kModeNoticeValue = 5;
// "entryprogress" has the game tell the progress of data entry kProgressEntry (0x100004E5 through
// its native 0x0FA20002), then that every entry's progress changed (0x100004E4 through
// 0x0FA20001): every data entry view (0x1000022C, 0x1000022D) hears both.
inline constexpr std::uint32_t kEntryProgressFunction = (std::uint32_t{224} << 16) | 209;
inline constexpr char16_t kEntryProgressCommand[] = u"entryprogress";
inline constexpr std::uint32_t kProgressEntry = 0x79007E84;
// "recordslot" has the game put record kSlottedRecord in slot kRecordSlotIndex of the walker's
// (0x100002AC through its native 0x08660007) and empty that slot again (0x100002AB through
// 0x08660008): every entity record slot (0x1000011B) hears both.
inline constexpr std::uint32_t kRecordSlotFunction = (std::uint32_t{224} << 16) | 210;
inline constexpr char16_t kRecordSlotCommand[] = u"recordslot";
inline constexpr std::uint32_t kSlottedRecord = 0x7800E281;
inline constexpr std::int32_t kRecordSlotIndex = 2;
// The entity package's slot record (0x084A0021) names kSlotHeldRecord as the record slot
// kHeldRecordSlotIndex of an entity holds, and no record for any other slot ("recordslot" fills
// and empties another). Its data object gives its icon (kSlotHeldRecordIcon, in
// kSlotHeldRecordColour).
inline constexpr std::int32_t kHeldRecordSlotIndex = 1;
inline constexpr std::uint32_t kSlotHeldRecord = 0x70000E28, kSlotHeldRecordData = 0x79000E28;
inline constexpr std::uint32_t kSlotHeldRecordIcon = 0x4100034D, kSlotHeldRecordColour = 0xFFE0C040;
// The world-property row presentation (0x0AF20004: a descriptor, then references to its row's
// layout, element and category): the gallery's world-property editor's row for each descriptor
// of its list; false for any other id (the record panels ask it of their records).
inline constexpr std::uint32_t kWorldPropertyRowPackage = 0x0AF2, kWorldPropertyRowFunction = 4;
// "scriptsetting" has the game tell, on the player, that its setting kScriptSettingMask of group
// kScriptSettingGroup turns on (0x10000299 through its native 0x08220002): every script setting
// button (0x10000116) hears it.
inline constexpr std::uint32_t kScriptSettingFunction = (std::uint32_t{224} << 16) | 211;
inline constexpr char16_t kScriptSettingCommand[] = u"scriptsetting";
inline constexpr std::int32_t kScriptSettingGroup = 3, kScriptSettingMask = 0x10;
// "recordcount" has the game tell that the player's record kCountedRecord now counts
// kCountedRecordCount (0x100002F1 through its native 0x08660015), then that it goes (0x100002A7
// through 0x08660006): every shown player record list (0x10000119) hears both.
inline constexpr std::uint32_t kRecordCountFunction = (std::uint32_t{224} << 16) | 212;
inline constexpr char16_t kRecordCountCommand[] = u"recordcount";
inline constexpr std::uint32_t kCountedRecord = 0x7800E282;
inline constexpr std::int32_t kCountedRecordCount = 4;
// "recordstates" has the game tell that the records' states changed (0x100002DA through its native
// 0x08E80002): every record list box (0x1000002B) hears it.
inline constexpr std::uint32_t kRecordStatesFunction = (std::uint32_t{224} << 16) | 213;
inline constexpr char16_t kRecordStatesCommand[] = u"recordstates";
// "memberanswers" has the game propose, on the player, a group of the player with its mask
// kProposerMask and one open place of kAnsweredMask (0x1000043A through its native 0x0CD6001F),
// then tell that the walker, the other member of the player's group, answered the player's request
// (0x10000433 through 0x0CD6001D) and chose kAnsweredMask (0x1000043B through 0x0CD60020): every
// request status panel (0x100001AF) hears all three.
inline constexpr std::uint32_t kMemberAnswersFunction = (std::uint32_t{224} << 16) | 214;
inline constexpr char16_t kMemberAnswersCommand[] = u"memberanswers";
inline constexpr std::int32_t kAnsweredMask = 0x4, kProposerMask = 0x10;
// "inspect" has the game answer an inspection of the walker with eight empty property sets
// (0x100000C5 through its native 0x012F0001), then a singleton's with an empty text and two empty
// sets (0x10000141 through 0x012F0002): every entity inspector (0x1000007C) hears both.
inline constexpr std::uint32_t kInspectFunction = (std::uint32_t{224} << 16) | 215;
inline constexpr char16_t kInspectCommand[] = u"inspect";
// "game21" has the game raise the notice of its family 21 with a new text (0x10000239 through its
// native 0x074A0001): every game 21 watch (0x100000D5) hears it.
inline constexpr std::uint32_t kGame21Function = (std::uint32_t{224} << 16) | 216;
inline constexpr char16_t kGame21Command[] = u"game21";
// "gallerytooltip" pins the tooltip of kGalleryQueryObject that data object kGalleryTooltipData
// names (notice 0x10000201 through its native 0x013E0004: the instance, the data, no options).
// The tooltip's root is a query element (kGalleryTooltipElement of layout kGalleryTooltipLayout),
// which asks about the object once the tooltip binds it, as its own load root.
inline constexpr std::uint32_t kGalleryTooltipFunction = (std::uint32_t{224} << 16) | 217;
inline constexpr char16_t kGalleryTooltipCommand[] = u"gallerytooltip";
inline constexpr std::uint32_t kGalleryTooltipData = 0x79007EA3, kGalleryTooltipLayout = 0x22007EA3,
                               kGalleryTooltipElement = 0x7E0C05A3;
// The request kind of that root's class (0x100000B7), the only class that asks for it: the
// scripts keep its question about the tooltip's data too, which the tooltip asks last.
inline constexpr std::uint32_t kGalleryTooltipKind = 0x10001599;
// Functions the game-UI classes' scripts call
// The reward package's action target of a record (0x01250046) is kBindingLinkObject, whatever the
// record: a linked data id whose data object (kBindingLinkData) names the store id
// kBindingLinkStoreId (0x10002C24). The activation package's link opening (0x09E8000D) has the
// server hear the data id it is given as the word, as its hand-on (0x09E8000E) does. The first
// screen's binding slot opens links (bool 0x100039D7): a left click on its bound entry opens its
// record's.
inline constexpr std::uint32_t kBindingLinkObject = 0x70000269, kBindingLinkData = 0x79000269;
inline constexpr std::uint32_t kBindingLinkStoreId = 0x269;
// The mount package's stat tree binding (0x0D8E0012: the player, the record, the record it
// replaces, the key) has the server hear the record bound as the word (0 for an unbinding). The
// reward package's player-state binding (0x01250066: the record, the key) has the server hear
// the record as the word too; its unbinding (0x01250067: the record) tells nothing.
// Functions of the character screen's place names
// The places package's area name (0x00F80025: a position) is kTestWorldAreaName for every place:
// the character screen's selection page shows it as a listed character's location.
inline constexpr std::uint32_t kAreaNameFunction = 0x25;
inline constexpr char16_t kTestWorldAreaName[] = u"Hollow Reach";

// The program, its map entry, the player's script data object with its properties, and the
// chat strings.
void AddTestWorldScripts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The program's image as the program object stores it after its id, for tests that run its
// functions in-process.
std::vector<std::uint8_t> TestWorldProgramImage();

// The word and text of the client message the scripts' text native (0x0FE00002) sends (message
// 0x30000038); false for another message or one that does not unpack.
bool ReadScriptTextMessage(std::uint32_t typeId, const std::vector<std::uint8_t>& packed, std::uint32_t& word,
                           RefWString& text);

} // namespace testworld
