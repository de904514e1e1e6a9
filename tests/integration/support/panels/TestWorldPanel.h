// The test world's game panel: a layout under the layout map's panel key whose one element
// names an opening script (property 0x10004FC3), which the client's first screen opens. It
// carries a countdown text at the bottom right (the developer panel's frame rate shows above it
// while that panel is open), a record view under that, the player's name, a
// page selector, a shortcut bar, a shortcut slot, the name of the player's target, a character
// stat display, an appearance slider, a record slot display, a rank tree and a places panel.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/PropertyType.h"

class ElementDesc;
class StringTableObject;
namespace testsupport {
class TestWorldServer;
}

namespace testworld {

inline constexpr std::uint32_t kPanelElement = 0x10000101;
inline constexpr std::uint32_t kPanelOpeningScript = 7;
// The action the panel's shortcut slot shows once the player is in (a data object of the game
// logic files).
inline constexpr std::uint32_t kShortcutAction = 0x79000F82;
// Where the frame rate's label shows on the screen: inside the interface panel, right of its
// menu button.
// The game panel covers the client's window (1024 by 768): its elements stand where a player looks
// for them, each in its own place (the player's column at the left under the interface panel, the
// target at the top middle, the radar and the clock at the top right, the trackers at the right,
// the shortcut bar at the bottom middle, the frame rate and counters at the bottom right). The
// panel draws nothing itself and takes no clicks, so the world shows and plays through it.
struct GamePanelPlace {
    static constexpr int kX = 0, kY = 0, kWidth = 1024, kHeight = 768;
};

// The frame rate is a developer panel: it shows there while its window is open (F12), and is off
// until then.
// The player's effect icons (class 0x1000021D, showing the local player's own effects): the
// effect the game puts on the player shows as an entry of the effect layout, in the entry
// picture's colour (TestPluginEffectDisplayPlace::kColour). In the upper half, between the left
// column and the tree.
// The effect's data marks it pinned (bool 0x10001679 of kPinnedData), so its icon, a strip of
// kIconColour kIconHeight high at the entry's foot, pulses: its opacity swings between 0.4 and 0.8
// two and a half times a second.
struct EffectIconsPlace {
    static constexpr std::uint32_t kElement = 0x7F100440;
    static constexpr int kX = 180, kY = 120, kWidth = 60, kHeight = 20;
    static constexpr int kIconHeight = 4;
    static constexpr std::uint32_t kIconColour = 0xFFFF2020; // an opaque red
    static constexpr std::uint32_t kIconPicture = 0x41000361, kPinnedData = 0x70000361, kPinnedProperty = 0x10001679;
};
struct FrameRatePlace {
    static constexpr int kX = 868, kY = 660, kWidth = 150, kHeight = 18;
};
// The panel's countdown text, begun at open with 5400 seconds to run: it shows "1 H 30 MIN"
// under the frame rate, through the duration texts of the slot's string table. Its layout lists
// two thresholds (the last minute and the last two hours, each with a state of its own): the
// time left at open is inside the second only, so the countdown begins in kHoursState.
struct CountdownPlace {
    static constexpr int kX = 868, kY = 678, kWidth = 150, kHeight = 18;
    static constexpr float kLength = 5400.0f;
    static constexpr std::int32_t kMinuteThreshold = 60, kHoursThreshold = 7200;
    static constexpr std::uint32_t kMinuteState = 0x7F100105, kHoursState = 0x7F100106;
};
// The panel's shortcut slot, right of the countdown: once the player is in, it shows the test
// world's action, whose icon is a green picture of its own. Its record asks it to check the action
// with the game, whose scripts adjust that action.
struct ShortcutSlotPlace {
    static constexpr int kX = 400, kY = 734, kSize = 28;
    static constexpr std::uint32_t kColour = 0xFF30C050;
};
// The panel's shortcut bar, right of the query text: the scripts' shortcut set holds the test
// world's action as a skill shortcut first, so once the player is in, the bar's first entry shows
// the action's green picture through the skill shortcut's view.
// Each skill entry holds a key label over its icon.
struct ShortcutBarPlace {
    static constexpr int kX = 437, kY = 740, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kKeyLabel = 0x1000078C;
};
// The panel's record view, under the countdown: three items side by side, each a number in the
// record number text of the same string table.
struct RecordViewPlace {
    static constexpr int kX = 868, kY = 696, kWidth = 150, kHeight = 18, kItemWidth = 40;
};
// The player's own record view above it (class 0x10000051): it shows the record the scripts name
// as the player's (package 0x0194, function 4, which answers the player's purse) with the values
// the scripts give for it (function 2), and follows the player's record notice (0x100000F7),
// which "/standing" raises. Values of zero are not shown.
struct PlayerRecordViewPlace {
    static constexpr int kX = 868, kY = 612, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kElement = 0x7E001220;
    static constexpr std::uint32_t kClass = 0x10000051;
    // The record at entry and its values (the second is zero), and the record "/standing" names.
    static constexpr std::uint32_t kFirstRecord = 123456789, kSecondRecord = 13;
    static constexpr std::uint32_t kFirstValues[3] = {5, 0, 7}, kSecondValues[3] = {2, 4, 6};
    // The counters' keys the view reads its three values under (keys 0x1000002C, 0x1000007A and
    // 0x1000001D of the DID map under selector 10).
    static constexpr std::uint32_t kValueKeys[3] = {0x7E0C0501, 0x7E0C0502, 0x7E0C0503};
};
// The panel's query text, under the record view: bound to the test world's player, it asks the
// game scripts for the player's name and shows its answer in its template "PLAYER " NAME. The
// data set carries no game scripts, so the answer comes at once and is the empty one: the
// template shows with an empty name.
struct QueryTextPlace {
    static constexpr int kX = 16, kY = 130, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x100000E4;
};
// The panel's scripted text, under the query text: a text whose content a game script computes
// for its layout's text id. It names none, so it keeps its layout's text, "SCRIPTED TEXT", which
// its width holds on one line, up to the second column.
struct ScriptedTextPlace {
    static constexpr int kX = 16, kY = 148, kWidth = 160, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000231;
};
// The panel's entity property text, under the scripted text: once the player is in the world it
// shows the player's name, in the value text of the same string table.
struct PlayerNamePlace {
    static constexpr int kX = 16, kY = 112, kWidth = 150, kHeight = 18;
};
// A second entity property text, right of the chat window: it follows the entity the player's
// target property names and shows that entity's name, so it is empty until a target is chosen
// (Tab: the walking character, "Walker").
struct TargetNamePlace {
    static constexpr int kX = 437, kY = 16, kWidth = 150, kHeight = 18;
};
inline constexpr char16_t kWalkerName[] = u"Walker";
// A character stat display under the target's name: once the player is in the world it shows
// the player's rating (12) in the stat value text, and its tooltip names the player's level.
struct StatDisplayPlace {
    static constexpr int kX = 16, kY = 220, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x1000016D;
};
// Right of the stat display, a record slot display: the scripts name no record for it, so its
// name line shows the "no record" text.
struct RecordSlotPlace {
    static constexpr int kX = 16, kY = 292, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x100001BB;
};
// In the first column, under the player's name, the list of the server's messages: each message
// the server has displayed is a timed row of its own (the row layout under the list's row key),
// and the server displays kServerMessage when the player enters.
struct MessageListPlace {
    static constexpr int kX = 16, kY = 256, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x100000E2;
    static constexpr std::uint32_t kElement = 0x10000F40;
    static constexpr std::uint32_t kRowLayoutKey = 0x10000082;
    static constexpr std::uint32_t kRowLayout = 0x220002B0;
    // Long enough to outlast every run: the row never leaves during a test.
    static constexpr float kRowLifetime = 3600.0f;
};
inline constexpr char16_t kServerMessage[] = u"WELCOME";
// In the fourth column, at the panel's top, the clock: the local time ("HH:MM") and, on its second
// line once the player is in, the name of the game's time of day. The data set carries no game
// scripts, so the time-of-day index is 0, whose name in the time-of-day names is kTimeOfDayName.
struct ClockPlace {
    static constexpr int kX = 858, kY = 180, kWidth = 150, kHeight = 36, kLineHeight = 18;
    static constexpr std::uint32_t kClass = 0x100000D6;
    static constexpr std::uint32_t kElement = 0x10000F00;
};
inline constexpr char16_t kTimeOfDayName[] = u"DAWN";
// An appearance slider under the stat display, configured from its option record once the player
// is in the world: its label ("HEIGHT") and its slider set to the player's rating (12 of 0 to 20).
struct AppearanceOptionPlace {
    static constexpr int kX = 16, kY = 238, kWidth = 150, kHeight = 18, kLabelWidth = 100;
    static constexpr std::uint32_t kClass = 0x1000004D;
    static constexpr float kMinimum = 0.0f, kMaximum = 20.0f;
};
// A rank tree panel under the record slot display: it counts the ranks used in the player's level
// (7) and its total label shows them in the total text of table key 0x10000012, "RANKS USED 7".
// It has no node slots, so it holds no nodes (the option allocation panel's tree does: RankNodesPlace).
struct RankTreePlace {
    static constexpr int kX = 16, kY = 310, kWidth = 150, kHeight = 18;
    // The player's property that holds the ranks used, which the server gives on entry and
    // raises by two on each "/ranks" (7, 9, 11, ...).
    static constexpr PropertyID kUsedRanks = 0x7E00F210;
    static constexpr std::int32_t kFirstUsedRanks = 7, kRanksStep = 2;
};
// The server's answer to "/ranks": the player's used ranks, raised by a step each time.
bool IsTestWorldRanksRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void StepTestWorldUsedRanks(testsupport::TestWorldServer& server);
// A places panel right of the scripted text: it lists the test world's named places ("camp",
// "pond"), each a row of its row layout, in its list.
struct PlacesPanelPlace {
    static constexpr int kX = 16, kY = 346, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000046;
};
// The radar (minimap) above the places panel: its canvas shows in its own colour; it attaches to
// the player when the panel opens, requests the landblock tiles around the player's landblock and
// holds one marker for each tracked object of the world.
struct RadarPlace {
    static constexpr int kX = 858, kY = 124, kWidth = 150, kHeight = 50;
    static constexpr std::uint32_t kClass = 0x10000061, kColour = 0xFF2CA0B4, kMarkerColour = 0xFFF0E020;
    // The landblocks of its tile window each have an info object naming a map record (a tile
    // image of kTileColour, kTileScale pixels per metre), so the radar reads kTileRecords records.
    static constexpr std::uint32_t kTileColour = 0xFF50A050, kTileRecords = 9;
    static constexpr float kTileScale = 0.5f;
    static constexpr int kTileGridSide = 3 * 96; // three landblocks of 192 units at kTileScale
    // The marker types the radar shows: the dots of the entities it tracks (both kinds of them).
    static constexpr PropertyID kAllowedTypes = 0x10000240;
    static constexpr std::uint64_t kDotTypes = (std::uint64_t{8} << 32) | 2;
    // The markers' element and its tooltip child, and the dot's picture.
    static constexpr std::uint32_t kMarker = 0x10000842, kMarkerTip = 0x10000843, kMarkerPicture = 0x41000EE1;
    static constexpr int kMarkerSide = 6;
    // The destination marker in the radar's top right corner, a square of its own colour: the
    // player's tracked record (RecordTrackerPlace::kTrackedRecord, also on the player's tracked
    // list) has one point, at the camp fire, with a negative radius, so the marker shows while
    // the player stands within 80 units of the fire although the layout gives the radar no range.
    static constexpr std::uint32_t kDestinationMarker = 0x10001E10, kDestinationPicture = 0x41000EE2;
    // A light green, apart from the tunic's magenta, the boxes' red and the markers' blue that the
    // scenarios look for on the whole screen.
    static constexpr std::uint32_t kDestinationColour = 0xFF80FF80;
    static constexpr int kDestinationSide = 10, kDestinationInset = 4;
    static constexpr float kDestinationRadius = -1.0f;
};
// A tracked-id indicator right of the radar: its kind (kKind, from the layout) makes it ask the
// scripts for the player's tracked id and tracking flag. The data set has no such script, so the
// flag is off and the status child, hidden in the layout, shows as a square of kStatusColour.
struct TrackedIdPlace {
    static constexpr int kX = 858, kY = 388, kWidth = 150, kHeight = 18, kStatusSize = 18;
    static constexpr std::uint32_t kClass = 0x10000024, kKind = 3, kStatusColour = 0xFFA0A020;
};
// The entity watch list left of the appearance slider: it pools as many frames as the scripts'
// capacity (kCapacity) from its frame layout and shows while the player's watch switch is on and
// it holds an entry. The scripts' "watch" command puts the walking character on the player's
// watch list: its frame, a strip of kFrameColour (its own picture) with the entity's name, shows.
struct EntityWatchPlace {
    static constexpr int kX = 16, kY = 184, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x100000D2, kFrameClass = 0x100000D4, kCapacity = 3;
    static constexpr std::uint32_t kFrameColour = 0xFFC05020;
};
// The record tracker list under the targeted action element: the player's focused record
// (kTrackedRecord) is tracked once the scripts say the player's data is ready, and its row, made
// from the rows' layout (key kRowsLayoutKey), fills the place with kRowColour (its own picture);
// a right press on the row opens its menu (one entry for the focused row).
struct RecordTrackerPlace {
    static constexpr int kX = 858, kY = 406, kWidth = 150, kHeight = 38;
    static constexpr std::uint32_t kClass = 0x10000084;
    // The record (its data object is kTrackedRecordData: "Lost Lantern", level 3, category 1).
    static constexpr std::uint32_t kTrackedRecord = 0x700002D4, kTrackedRecordData = 0x790002D4;
    static constexpr std::uint32_t kRowsLayoutKey = 0x1000005B;
    // The DataID each row keeps of its record, which its menu finds it by.
    static constexpr std::uint32_t kRowRecord = 0x100010E5;
    static constexpr std::uint32_t kRowColour = 0xFF9040D0;
};
// A pip counter in the middle column, under the record rewards list: the test world's pool script
// names pool kPool with kPips pips, kFilled of them filled and the first kFirstKind of those of the
// first kind; each pip is a kPipSize square of its state's colour (empty pips kEmptyColour).
// (Under the record log list at the right, the restored chat window, whose saved place is a share
// of the screen's size, ran over it at 1280 by 800.)
struct PipCounterPlace {
    static constexpr int kX = 437, kY = 112, kWidth = 90, kHeight = 18, kPipSize = 18;
    static constexpr std::uint32_t kClass = 0x100001F0;
    static constexpr std::int32_t kPool = 3, kFirstKind = 2, kFilled = 3, kPips = 5;
    static constexpr std::uint32_t kFirstColour = 0xFF30D0D0, kSecondColour = 0xFFD07030, kEmptyColour = 0xFF404040;
};
// The record log list under the record tracker list: the scripts name the tracked record as the
// player's one record (0x011F0006), so once the player's data is ready it lists that record's row
// (kRowColour) under its category's header (kHeaderColour), each half the place high, from the
// list's two template bags. The row's title is a line of text as wide as the row: the row's own
// title (kTitleToken) names the record.
struct RecordLogListPlace {
    static constexpr int kX = 858, kY = 444, kWidth = 150, kHeight = 36, kRowHeight = 18;
    static constexpr std::uint32_t kClass = 0x1000000F;
    static constexpr std::uint32_t kHeaderColour = 0xFFD0D040, kRowColour = 0xFF40A0F0;
    static constexpr std::uint32_t kTitleToken = 0x0A1A2F02;
    static constexpr char16_t kRowText[] = u"Lost Lantern";
};
// A targeted action element under the tracked-id indicator, for the test world's action: the
// player's flag word lets it show and the scripts call every action ready; no script says the
// action is usable, so it shows its information state, a square of kColour (its own picture;
// it starts hidden).
struct TargetedActionPlace {
    static constexpr int kX = 437, kY = 52, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000174, kColour = 0xFF3070F0;
};
// The gameplay alert tray, above the record slot display: the scripts' "alert" command raises
// alert 1 with the parameters of kAlertParameters, and its button shows there as a square of its
// icon's colour. A click on the button (off its icon) asks the scripts to dismiss the alert, and
// they withdraw it, so the square goes again.
struct AlertTrayPlace {
    static constexpr int kX = 16, kY = 364, kWidth = 60, kHeight = 18;
    static constexpr int kButtonSize = 18, kIconInset = 4, kIconSize = 10;
    static constexpr std::uint32_t kColour = 0xFFE040C0;
    static constexpr std::uint32_t kAlert = 1;
    // The alert the social windows' tray counts, and the gameplay tray's button of their count
    // (alert 64): a dark square with the count in light text over it, first in the tray.
    static constexpr std::uint32_t kCountedAlert = 6, kCountAlert = 64;
    static constexpr std::uint32_t kCountColour = 0xFF202050;
    // The social windows' tray, below the gameplay tray, while its request has it open.
    static constexpr int kSocialTrayY = kY + kHeight + 10;
};
inline constexpr std::uint32_t kAlertParameters = 0x79000E60;
// The binding slot's bound entry, right of the alert tray: a square the player can right-click to
// use the record the slot binds.
struct BoundEntryPlace {
    static constexpr int kX = 90, kY = 364, kSize = 18;
};
// The panel's model preview, right of the scripted text: it previews the entity the player names
// (the player) in its scene, whose camera stands behind and above the place the preview entity
// stands at; the player's figure shows small in the middle of the view.
struct ModelPreviewPlace {
    static constexpr int kX = 16, kY = 202, kWidth = 150, kHeight = 18;
    static constexpr float kCameraDistance = 2.4f, kCameraHeight = 1.0f;
};
inline constexpr DID kPreviewScene = 0x21000E60;
// An entity panel of kind 1 left of the record view's row: until the scripts' "entity" command
// fires the kind's notice it shows its no-entity frame (a square of kNoEntityColour above its
// entity frame); then the scripts name the walking character as the player's entity of the kind
// and the panel shows its entity frame (kEntityColour).
struct EntityPanelPlace {
    static constexpr int kX = 16, kY = 166, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000112;
    static constexpr std::int32_t kKind = 1;
    static constexpr std::uint32_t kEntityColour = 0xFF20C040, kNoEntityColour = 0xFFC08040;
};
// A character bank repository panel under the rank tree: the test world opens only the account
// storage (the storage window, TestWorldBank.h), so no storage notice of its kind reaches it; it
// builds no group sections (the data set has no groups enumeration), holds no items and stays not
// ready, showing its busy element: a bar of kBusyColour (its own picture), with the count of its
// used places on it ("No room known": none is known).
struct BankPanelPlace {
    static constexpr int kX = 16, kY = 328, kWidth = 160, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000161, kKind = 1;
    static constexpr std::uint32_t kBusyColour = 0xFFD0A0E0; // a pale lilac
};
// Right of the countdown's row, at the panel's top, the network status graph: it follows the live
// connection's statistics reports and shows the good state's picture (kGoodColour) while the test
// server answers at once; the player's option (kShownProperty, on in the test world) shows it.
struct NetworkStatusPlace {
    static constexpr int kX = 868, kY = 714, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000097, kShownProperty = 0x10000DDE;
    static constexpr std::uint32_t kGoodColour = 0xFF40C060, kWarningColour = 0xFFE0B030, kBadColour = 0xFFD03030;
};
// Right of it, an action key label for the options window's action: it shows the key the default
// key map binds to it (O), in the label text of its table (key 0x10000088, served by the panel's
// strings): "O", the name the data set's key names table gives the key.
struct ActionKeyPlace {
    static constexpr int kX = 868, kY = 732, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000175;
    // The label of the device action (unbound) stands kDeviceLabelOffset right of it.
    static constexpr std::uint32_t kDeviceLabel = 0x7E001F10, kDeviceAction = 0x100001BC;
    static constexpr int kDeviceLabelOffset = 40;
};
inline constexpr char kActionKeyText[] = "O";
// Under the network status graph, a record list panel for records of kind 1, one row high: its
// list stays empty until "/records" has the scripts send the record list (notice 0x10000388);
// the test world's one record of that kind then shows as an entry, a strip of kEntryColour with
// the record's name.
struct RecordListPlace {
    static constexpr int kX = 16, kY = 274, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kClass = 0x10000169, kKind = 1;
    static constexpr std::uint32_t kElement = 0x10001AA0;
    static constexpr std::uint32_t kEntryLayoutKey = 0x100000C1, kEntryLayout = 0x220003B0, kEntryPicture = 0x410003B0;
    static constexpr std::uint32_t kEntryColour = 0xFF30B0B0; // a teal
    // The listed record (its data object) and one of another kind, which the panel leaves out.
    static constexpr std::uint32_t kRecord = 0x790003B0, kOtherRecord = 0x790003B1;
    // The ids the record list names them by: property-object ids (data type 69), which map to the
    // data objects above. An entry reads its record's name by the one-off inquiry, which answers
    // only for such ids.
    static constexpr std::uint32_t kListedRecord = 0x700003B0, kOtherListedRecord = 0x700003B1;
};
inline constexpr char16_t kListedRecordName[] = u"Hollow Keep";
// The windows of the record summary (the in-game root's, layout key 0x10000103) and of the
// scoreboard (the alternate root's, layout key 0x100000DF, written by TestWorldRecordWindows).
// The summary stays hidden: nothing in the test world raises a record summary.
struct RecordWindowsPlace {
    static constexpr std::uint32_t kSummaryLayoutKey = 0x10000103, kSummaryLayout = 0x220003B1;
    static constexpr std::uint32_t kScoreboardLayoutKey = 0x100000DF, kScoreboardLayout = 0x220003B2;
};
// The duration form and the number texts the countdown's default format reads (key 0x10000065),
// the query text's template and the scripted text's layout text.
void AddCountdownStrings(StringTableObject& table);

// Adds the layout and its map entry; call while the layout's master property table is installed.
void AddTestWorldPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// Gives a record log list's element the bags of its header and row templates: by default the
// strips of RecordLogListPlace's colours that the panel's layout of rows holds, or the header,
// the row and the row's title child of another layout.
struct RecordLogTemplates {
    DID layout;
    std::uint32_t header, row, title;
};
void SetRecordLogTemplates(clcachetest::ClientSetLayout& layout, ElementDesc& list);
void SetRecordLogTemplates(clcachetest::ClientSetLayout& layout, ElementDesc& list, const RecordLogTemplates& rows);
// The layout map's entries (a layout key and the layout it names); the panel writes them as the
// set's layout map, and refuses (with a test failure, writing no map) a key given twice, which
// would otherwise hide the first layout behind the second.
std::vector<std::pair<std::uint32_t, DID>> TestWorldLayoutMapEntries();
// The keys that stand more than once in entries, each once, in the order of their first repeat.
std::vector<std::uint32_t> RepeatedLayoutKeys(const std::vector<std::pair<std::uint32_t, DID>>& entries);
// The frame rate text with its label, at FrameRatePlace within a parent standing at (parentX,
// parentY).
ElementDesc FrameRateElement(int parentX, int parentY);

} // namespace testworld
