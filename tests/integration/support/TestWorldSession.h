// The test world of whole-client runs: its data set (the client's start-up archives, a region
// of two flat landblocks with terrain, the entity description every object is built from) and
// the server messages of its session, made by our own writers. TestWorldRun and the
// "qorin_test_world" command share them.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/GlobalEventMessages.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// The account's first character; the others count up from it. Player characters carry kind 2
// in the top byte of their ids (no flags: free peoples characters).
inline constexpr std::uint64_t kFirstCharacter = 0x0200000000000001ull;
// The world's number of tries of an entity's move request (a world property the server sends at
// entry; the client's own default is 30).
inline constexpr PropertyID kMoveRequestCountProperty = 2744;
inline constexpr std::int32_t kTestWorldMoveRequestCount = 12;
// The character's name and level, which its entity carries once it is in the world.
inline constexpr PropertyID kPlayerNameProperty = 852;
// The entities the radar marks with a dot carry it (the walker, the camp fire).
inline constexpr PropertyID kRadarMarkedProperty = 0x10000B1A;
// The player runs tasks while this bool of its is on, which the server gives on the gallery's
// entity panel's page; the entity package lists them.
inline constexpr PropertyID kPlayerRunsTasksProperty = 0x100060B5;
// The character's class (an enumeration of the Class numbers; 194 a warden).
inline constexpr PropertyID kPlayerClassEnumProperty = 0x10001089;
inline constexpr PropertyID kPlayerLevelProperty = 0x100054BD;
// A player state that the record slots with an action button hear, as they hear the level below.
inline constexpr PropertyID kPlayerActionStateProperty = 0x1000392E;
// What a plug-in reads of the local player and hears change: its level, whether it is in
// combat, whether its voice chat is on, and its mount's kind, its riding state and its mount's name.
inline constexpr PropertyID kPluginActorLevelProperty = 0x10001011, kPluginInCombatProperty = 0x10000C6E,
                             kPluginVoiceEnabledProperty = 1354, kPluginMountKindProperty = 0x10002A90,
                             kPluginRidingStateProperty = 0x10002A3A, kPluginMountNameProperty = 0x10002ABA;
inline constexpr const char16_t* kPlayerName = u"Tester";
inline constexpr std::int32_t kPlayerLevel = 7;
// The character's overhead options: nameplates on, over objects (0x40), creatures (0x200),
// players (0x400), the player itself (0x20), the selected target (0x2000) and the marker over
// the target (0x200000).
inline constexpr PropertyID kPlayerOverheadOptionsProperty = 0x1000087A;
inline constexpr std::uint32_t kPlayerOverheadOptions = 0x1000 | 0x40 | 0x200 | 0x400 | 0x20 | 0x2000 | 0x200000;
// The options with the target plate's vitals (0x8) as well, for a run that changes them once the
// player is in the world.
inline constexpr std::uint32_t kPlayerOverheadOptionsWithVitals = kPlayerOverheadOptions | 0x8;
// The entity a plate's name and title stand for (the overhead display sets it).
inline constexpr PropertyID kPlateEntityProperty = 0x100008AA;
inline constexpr PropertyID kHidesNameplateProperty = 0x10000517;
// A rating of the character (a float), which the panel's character stat display shows.
inline constexpr PropertyID kPlayerRatingProperty = 0x10007C01;
// The player's flag word for its targeted action, and its value: the action may show (0x40).
inline constexpr PropertyID kPlayerActionFlags = 0x10004873;
inline constexpr std::uint32_t kPlayerActionFlagsValue = 0x40;
// The walking character's reach: its windows close once the player is farther from it. The
// player starts about 15 metres from its lane.
inline constexpr PropertyID kWalkerReachProperty = 0x10000659;
inline constexpr float kWalkerReach = 20.0f;
// The walker's description, which its target menu shows above the rows (the records package
// hands it back as it is).
inline constexpr PropertyID kWalkerDescriptionProperty = 0x10000450;
inline constexpr char16_t kWalkerDescriptionText[] = u"A walker on its lane";
inline constexpr float kPlayerRating = 12.0f;
// The item the server gives the player once it is in the world: the item object, filed by its
// slot code (property 846) at backpack position 1, and the inventory's size (nine slots, the
// others empty: the scripts' stored lists keep four in the backpack and one in each other bag).
inline constexpr PropertyID kItemSlotProperty = 846;
inline constexpr PropertyID kBackpackSizeProperty = 0x1000114B;
inline constexpr std::uint32_t kGivenItemSlot = 0x40000001;
inline constexpr std::int32_t kGivenBackpackSize = 9;
// The items come kGivenItemDelay after entry, or that long after the cue of a session that holds
// them (HoldGivenItemsForPlugins); kGivenItemsPart is their part of the entry timeline.
inline constexpr std::chrono::milliseconds kGivenItemDelay{1500};
inline constexpr std::uint32_t kGivenItemsPart = 1;
// A second apart: a frame on a loaded machine (the sanitizer runs) can take well over the
// step's worth of messages at once, and the size handled in the frame before the item is made
// leaves the backpack looking at an empty slot.
inline constexpr std::chrono::milliseconds kGivenItemStep{1000};
// The backpack's size, last of the given items: its own part, so that a session with the stack
// item can hold it until the client made that item (the client makes one object a frame, and the
// messages of an object not yet made wait for it while the size goes to the player at once).
inline constexpr std::uint32_t kBackpackSizePart = 2;
// The item's name (the entity name property).
inline constexpr const char16_t* kGivenItemName = u"Brass Lantern";
// The timed messages that give the player its items: for the given item its object, its place,
// its slot code, its name, its two icon layers and its placement mask, and the backpack's size;
// then the messages of the items of bags 2 to 6 (TestWorldBagWindow.h), which come with it.
inline constexpr std::uint32_t kGivenItemMessages = 8 + 5 * 6;
// Of them, the position events that put the six items into the player's inventory.
inline constexpr std::uint32_t kGivenItemPlaces = 6;

namespace world {
inline constexpr DID kDescription = 0x47000001;
inline constexpr DID kDefaultsMap = 0x28000011;
inline constexpr DID kDefaults6 = 0x79000F06;
inline constexpr DID kDefaults1 = 0x79000F01;
inline constexpr DID kCamera = 0x08000001;
inline constexpr DID kMasterTable = 0x34000001;
// A description naming the stored script table kScriptTable, whose start-up script runs on
// the object built from it.
inline constexpr DID kScriptedDescription = 0x47000002;
inline constexpr DID kScriptTable = 0x07000001;
// The player's description: the default one's, naming the stored script table
// kPlayerScriptTable, whose start-up script runs the player's player physics script.
inline constexpr DID kPlayerDescription = 0x47000003;
inline constexpr DID kPlayerScriptTable = 0x07000002;
// The scriptlet the start-up script runs in place: it holds the start-up timer.
inline constexpr DID kStartupScriptlet = 0x0C000001;
// The sound the start-up script's sound node asks for; the data set holds no such sound.
inline constexpr DID kScriptSound = 0x20000001;
// The animation the start-up script's deformer poses the object with; the data set holds no
// such animation, so the override is held and the pose leaves it out.
inline constexpr DID kDeformerPose = 0x030000F1;
inline constexpr std::uint64_t kObjects[] = {0x5000000000000010ull, 0x5000000000000020ull};
inline constexpr std::uint64_t kScriptedObject = kObjects[1];
// A script of the player's that only the server starts: one colour change on the player,
// which follows the intensity the server gives the run.
inline constexpr std::uint32_t kServerEffectScriptKey = 0x42;
inline constexpr std::uint64_t kNowhere = 0x5000000000000030ull;
// A second character the server walks to and fro ahead of the player.
inline constexpr std::uint64_t kWalker = 0x5000000000000040ull;
// The item given to the player after entry.
inline constexpr std::uint64_t kGivenItem = 0x5000000000000090ull;
// Its description: the default one's, as a mobile object.
inline constexpr DID kWalkerDescription = 0x47000005;
// The built-in key map (key 2 of the key-map DID map) and the action table (key 1 of the
// action-table map): Print Screen takes a screenshot while the player is in the world.
inline constexpr DID kKeyMap = 0x1D000002;
inline constexpr DID kKeyMapsMap = 0x28000012;
inline constexpr DID kActionTable = 0x51000001;
inline constexpr DID kActionTablesMap = 0x28000013;
// The scene the in-game interface plays in portal space after entry (key 0x10000021 of the map
// under selector 10); the game scripts describe it, so the data set holds no object for it.
inline constexpr DID kScenesMap = 0x28000014;
inline constexpr DID kInitialScene = 0x6C000001;
} // namespace world

// The input action that saves a screenshot, and the key bound to it (Print Screen's code).
inline constexpr std::uint32_t kScreenshotAction = 116;
inline constexpr std::uint32_t kScreenshotKeyCode = 0xB7;
// The command that opens and closes the options window, and the key bound to it (O's code).
inline constexpr std::uint32_t kOptionsAction = 0x10000038;
inline constexpr std::uint32_t kOptionsKeyCode = 0x18;
// The command that flips the player's option locking the shortcut bars (bool 0x10000BEB), and
// the key bound to it (5's code).
inline constexpr std::uint32_t kLockBarsAction = 0x10000006;
inline constexpr std::uint32_t kLockBarsKeyCode = 0x06;
inline constexpr PropertyID kLockBarsOption = 0x10000BEB;
// The world view's target commands and their keys: Tab selects the first of the target list (the
// nearby-target cycler's nearest valid target), F1 the player itself (and, when the player is its
// own target already, the object the scripts name nearest).
inline constexpr std::uint32_t kTargetNearestAction = 0x10000097;
inline constexpr std::uint32_t kTargetNearestKeyCode = 0x0F;
inline constexpr std::uint32_t kTargetSelfAction = 0x10000034;
inline constexpr std::uint32_t kTargetSelfKeyCode = 0x3B;
// The target list's next valid target from the player's present one (nearer ones first), on ']'.
inline constexpr std::uint32_t kTargetNextAction = 0x100000A6;
inline constexpr std::uint32_t kTargetNextKeyCode = 0x1B;
// Assist: the player takes its target's own target, on ';'.
inline constexpr std::uint32_t kAssistAction = 0x10000086;
inline constexpr std::uint32_t kAssistKeyCode = 0x27;

// The front end's character request record (a run's QORIN_CHARACTER_REQUEST makes it): the
// alternate play mode's switch and the character asked for.
inline constexpr std::uint32_t kCharacterRequestRecord = 0x100005F7, kCharacterRequestAlternate = 0x1000490D,
                               kCharacterRequestSource = 0x100005F6;

// The landblock the player stands in, and where.
CellLocation PlayerBlock();

// A day so long that its first moments' light holds for any run: the client enters at midnight,
// and an hour later the time of day has moved by less than a ten-thousandth. Scenarios that tell a
// window or a mark by its colours against a picture taken seconds before hold the day with it:
// under load, a row of a shared client lands anywhere in a four-minute day, and at dusk or noon
// the light changes between the two pictures more than a window's worth of pixels. ("noon" moves
// the clock by half of the four-minute day: in a still day the light stays at midnight.)
inline constexpr float kStillDayLength = 1.0e8f;

// The test world's data set, its game clock's day dayLength seconds long.
clcachetest::ClientSetLayout TestWorldLayout(float dayLength = clcachetest::kClientDayLength);

// The account's characters, with ids counted up from kFirstCharacter in the order given.
Evt_CharSet* MakeCharacterSet(std::initializer_list<const char16_t*> names);
Evt_CharSet* MakeCharacterSet(const char16_t* name);
// The character screen's rename request (the character, its new name and its record's rename
// word); the session's server answers it with the renamed character's record, or refuses a
// request that does not carry the word it gave the character (code kRenameRefusal).
inline constexpr std::uint32_t kRenameWord = 0x52454E31, kRenameRefusal = 40;
bool ReadRenameRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed, std::uint64_t& character,
                       RefWString& name, std::uint32_t& word);
void AnswerTestWorldRenames(testsupport::TestWorldServer& server, bool accountChoosesCharacters = false);
Evt_WorldName* MakeWorldName(const char16_t* name);
Evt_PlayerSessionStart_ServerToClient* MakeSessionStart(std::uint64_t player);
Msg_0098* MakeCreateObject(DID description);
// The server sends the player its overhead options now, or once the client says it made the
// walker (the last of what the entry makes, its script run: the player's and the objects' scripts
// have run before it, and the overhead display's scan then finds each plate it wants). The
// options' part of the entry timeline waits for that word.
void SendOverheadOptions(testsupport::TestWorldServer& server, std::uint32_t options);
inline constexpr std::uint32_t kOverheadOptionsPart = 4;
void SendOverheadOptionsOnceTheWalkerIsMade(testsupport::TestWorldServer& server, std::uint32_t options);
EntityPositionEvent* MakePositionEvent(const CellLocation& block, float x, float y, float z);
// The "noon" command's request, and the server's answer to it: the world's clock moved on by half a
// day (the time offset, world property 495, as the world's properties carry it).
bool IsTestWorldNoonRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void SendTestWorldNoon(testsupport::TestWorldServer& server);

// The second character's walk: where it stands after entry, and a position update every
// kWalkStep along a path to and fro across the view ahead of the player, for kWalkTime.
inline constexpr std::chrono::milliseconds kWalkStep{200};
inline constexpr std::chrono::milliseconds kWalkTime{60000};
// The walk's part of the entry timeline: it waits for the client's word that it made the walker,
// and its times count from that word. Updates that come while the walker is not yet made wait for
// it, and of those the client keeps only the newest: a loaded client, slow to make the walker,
// walked it through fewer of them.
inline constexpr std::uint32_t kWalkerPart = 3;
void QueueWalkingCharacter(testsupport::TestWorldServer& server);
// The server walks the second character no further: it stands where the last update sent put it
// (a scenario that clicks it on a loaded machine, where the client takes the click late).
void StopWalkingCharacter(testsupport::TestWorldServer& server);
// The item given to the player kGivenItemDelay after entry (kGivenItem in backpack slot 1).
void QueueGivenItem(testsupport::TestWorldServer& server);
// The client loads plug-ins: the given items (the stack item too) wait for its plug-in manager's
// report that they are loaded, and their times count from it as they would from the entry.
// Call before Start, with or without a client message handler of the scenario's.
void HoldGivenItemsForPlugins(testsupport::TestWorldServer& server);
// A stack of scripts::kStackItemCount given to the player `after` entry, in backpack slot 2 (the
// backpack finds it when it gets its size: queue it with the given item's delay).
inline constexpr std::uint64_t kStackItem = 0x50000000000000A0ull;
inline constexpr std::uint32_t kStackItemSlot = 0x40000002;
void QueueStackItem(testsupport::TestWorldServer& server, std::chrono::milliseconds after);
// The stack item of QueueStackItem (with the given item's delay), held by the player as the given
// item is, and drawn with the icon picture.
void QueueHeldStackItem(testsupport::TestWorldServer& server, std::uint32_t icon);
// What the client logs once the held stack item has come and is filed in its slot: the player's
// inventory watcher holds it then.
std::string StackItemFiledLine();
// The server files an item of the player's in another slot now: its slot code (kind and number).
void SendItemSlotCode(testsupport::TestWorldServer& server, std::uint64_t item, std::uint32_t code);

// The whole session: the character "Tester", the world's name, and on entry the player and the
// two objects in PlayerBlock(), the second built from kScriptedDescription, and the walking
// second character.
// With `accountChoosesCharacters` the account must choose the characters it keeps (account
// property 0x10003876), and its characters are of the kind chosen (0x62F = 2): the character
// screen's selection page then offers its character choice dialog.
// Its characters are saved in PlayerBlock() (property 1443).
inline constexpr PropertyID kAccountChoosesProperty = 0x10003876, kCharacterChoiceKindProperty = 0x62F,
                            kSavedPositionProperty = 1443;
inline constexpr std::uint32_t kChosenCharacterKind = 2;
void QueueTestWorldSession(testsupport::TestWorldServer& server, bool accountChoosesCharacters = false);

} // namespace testworld
