#include "integration/support/TestWorldScripts.h"
#include "integration/support/records/TestWorldNoticeLists.h"

#include "integration/support/TestWorldQuickSlots.h"

#include "integration/support/character/TestWorldAppearanceWindow.h"
#include "integration/support/character/TestWorldCharacterScreen.h"
#include "integration/support/character/TestWorldPortrait.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryGameElements.h"
#include "integration/support/gallery/TestWorldGalleryListeners.h"
#include "integration/support/gallery/TestWorldGalleryOwners.h"
#include "integration/support/gallery/TestWorldGalleryQueryLists.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/items/TestWorldContainer.h"
#include "integration/support/items/TestWorldSlotMarkers.h"
#include "integration/support/items/TestWorldStore.h"
#include "integration/support/items/TestWorldTally.h"
#include "integration/support/items/TestWorldTrade.h"
#include "integration/support/items/TestWorldTryOnDialog.h"
#include "integration/support/items/TestWorldVendor.h"
#include "integration/support/panels/TestWorldDeveloperPanel.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/panels/TestWorldPinnedFrames.h"
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"
#include "integration/support/records/TestWorldCountdownBar.h"
#include "integration/support/records/TestWorldQuest.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/social/TestWorldListings.h"
#include "integration/support/social/TestWorldMail.h"
#include "integration/support/world/TestWorldTrackedEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "core/serialize/SharedBuffer.h"
#include "core/string/NameHash.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"
#include "game/client/ui/records/collections/CollectionPanel.h"
#include "game/client/ui/records/collections/ItemCollectionPanel.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/places/PlacesTableObject.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/UISaveLocations.h"
#include "engine/shared/segment/SegmentTableObject.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/prompts/TestWorldRequestPanel.h"
#include "integration/support/TestWorldLauncher.h"
#include "integration/support/world/TestWorldMapWindow.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldProgressBar.h"
#include "integration/support/character/TestWorldStatWindow.h"
#include "integration/support/records/TestWorldRecordWindows.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/items/TestWorldTargetItem.h"
#include "integration/support/prompts/TestWorldOptionPanel.h"
#include "integration/support/items/TestWorldItemList.h"
#include "integration/support/records/TestWorldCountdownList.h"
#include "integration/support/prompts/TestWorldNpcEntries.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/TestWorldContent.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/plugins/TestWorldPluginItems.h"
#include "integration/support/plugins/TestWorldPluginParty.h"
#include "integration/support/prompts/TestWorldInfoView.h"
#include "integration/support/records/TestWorldRecordCatalogue.h"
#include "support/script/ScriptAssembler.h"

namespace testworld {

namespace {

using namespace scripts;

// The natives the scripts call: the chat command registry's "add a command by its names", the
// chat connection's "send a text to a numbered channel", and the listings of the places table
// and the segment table.
constexpr std::uint32_t kAddChatCommand = 0x00080002;
constexpr std::uint32_t kSendTextToChannel = 0x00010002;
constexpr std::uint32_t kListPlaces = (156u << 16) | 3;
constexpr std::uint32_t kListSegments = (188u << 16) | 3;
// The player's target: the object property's typed write of an instance id, and the notice that
// the player's target changed (to the player as its source).
constexpr std::uint32_t kSetInstanceProperty = 0x00A90037;
constexpr std::uint32_t kTargetChangedNotice = 0x01350007;
// The player's request to open the target action menu for an object (to the player as source).
constexpr std::uint32_t kTargetMenuRequest = 0x01520003;
// The object property's typed read of an instance id (into a variable's reference), and the
// local player's script object.
constexpr std::uint32_t kGetInstanceProperty = 0x00A90028, kLocalPlayerHandle = 0x00E70001;
constexpr std::uint16_t kThreeArguments = 3 * 8;
constexpr std::uint16_t kFourArguments = 4 * 8;
// The StringInfo native that makes the text a literal (the text, then the StringInfo).
constexpr std::uint32_t kSetLiteralText = 0x00C70012;
constexpr std::uint16_t kTwoArguments = 2 * 8;
// The overhead display's packages and their functions.
constexpr std::uint32_t kOverheadShownPackage = 0x115, kOverheadNamePackage = 0x199, kOverheadRangePackage = 0x1C4;
// The target cycle's candidate test (function 11), asked of the player with the candidate's id:
// every object of the world may be cycled to. (The live check is the shown package's function 4,
// asked of the candidate's own runtime.)
constexpr std::uint32_t kCycleCandidatePackage = 0x19D;
// The same package's watch list capacity (function 0x69), and the notice native that an entity
// joined the player's watch list (the source, the entity's id, its name).
constexpr std::uint32_t kCycleCandidateFunction = 11, kWatchCapacityFunction = 0x69;
constexpr std::uint32_t kWatchAddedNotice = 0x013F0020;
// The walker's type flags (property 294) and mode (0x100005D6): a character in the mode that
// keeps targets, which the wide set of cycle commands reaches.
constexpr std::uint32_t kTypeFlagsProperty = 294, kWalkerTypeFlags = 0x1F;
constexpr std::uint32_t kModeProperty = 0x100005D6, kWalkerMode = 4;
// The walker may be selected (bool 0x100010FA), and the player's script sees every object
// (package 0x190, function 1): the target cycler's selection rules let it reach the walker.
constexpr std::uint32_t kSelectableProperty = 0x100010FA, kPlayerSeesPackage = 0x190;
// The member of the player's and the walker's classes that names them.
constexpr std::uint32_t kNameMember = 4;
// The saved UI layout the player's options profile gives (the profile package's function 1,
// asked of the player): the player's script object holds it in its member slot 0 (a handle,
// named by kLayoutMemberName in the saved state), and the function puts it in the profile with
// the profile's set-layout native.
constexpr std::uint32_t kProfilePackage = 0x176;
constexpr std::uint16_t kLayoutMemberSlot = 0;
constexpr std::uint32_t kLayoutMemberName = 0x4C61796F;
constexpr std::uint32_t kSetProfileLayout = 0x019F0012;
constexpr std::uint16_t kLayoutValueType = 210;

// The alerts: the notice natives that raise (alert id, parameters) and withdraw (alert id) one,
// the property object's load by DID and the copy of its collection (a new collection value),
// and the package of the tray's "may this alert show" (function 1).
constexpr std::uint32_t kRaiseAlert = 0x01310001, kWithdrawAlert = 0x01310002;
constexpr std::uint32_t kLoadPropertyObject = 0x00340004, kCopyObjectCollection = 0x0034000F;
constexpr std::uint32_t kAlertShowPackage = 0x0BEA;
// A text for the player to see (a plug-in's line, a game message) comes to the player's text
// function (package 0x00CB, function 2) with the channel it belongs to; the player's notice
// 0x10000111 (its native: the player, the channel as two slots, the text) puts it in the chat.
constexpr std::uint32_t kPlayerTextPackage = 0x00CB, kPlayerTextFunction = 2;
constexpr std::uint32_t kPlayerChatTextNotice = 0x01370001;
// The two-choice window's questions about a record (package 0x07A6): whether it offers two
// choices, whether its first is available and whether its second is.
constexpr std::uint32_t kChoicePackage = 0x07A6, kTwoChoicesFunction = 0x9B, kFirstChoiceFunction = 0x9D,
                        kSecondChoiceFunction = 0xA7;
// The text links' package (a click on an object link is function 5) and the notice native that
// asks for an object's pinned tooltip (0x10000201: the instance, the data, the options).
constexpr std::uint32_t kTextLinkPackage = 9, kObjectLinkClickFunction = 5, kPinnedTooltipNotice = 0x013E0004;
// The controlled entity's package (0x0EDD): the player may operate every entity (function 5) and
// closing its panel (function 6) answers yes.
constexpr std::uint32_t kControlledPackage = 0x0EDD, kMayOperateFunction = 5, kPanelClosedFunction = 6;
// The skill slots' scripts, functions of the test world's skill package (ControlledRoleList): the
// player keeps the time it last used a skill (the clock's native, a time of two slots) and which
// skill it was in two members of its script object; a further member says whether it is in a
// party ("assist").
constexpr std::uint32_t kClockNow = (204u << 16) | 1;
constexpr std::uint16_t kUsedAtMember = 1, kUsedSkillMember = 3, kInPartyMember = 4;
// Whether the player has recrafted ("recraft"): its profession's experience is then the stepped one.
constexpr std::uint16_t kRecraftedMember = 5;
// Whether "ward" put its effect on (0 until then): the player holds the scripts' bookkeeping.
constexpr std::uint16_t kWardedMember = 6;
// The queries the scripts answer later ("lateanswer"): two handle arrays, the targets and the
// values bound to their kinds, -1 while none is kept.
constexpr std::uint16_t kKeptQueryTargetsMember = 7, kKeptQueryValuesMember = 8;
// The game UI's query (package 0x010D, function 1), its "the answer follows" status, the
// target's instance (0x01B00006), the handle array's element and count, and the late answer's
// notice native.
constexpr std::uint32_t kGameUIQueryPackage = 0x010D, kGameUIQueryFunction = 1, kQueryAnswerFollows = 0x10000258;
constexpr std::uint32_t kTargetInstance = 0x01B00006, kHandleArrayAt = (176u << 16) | 3,
                        kHandleArrayCount = (176u << 16) | 0x0B, kLateAnswerNotice = 0x013E0003;
// A value's whole number, set only while the value holds one.
constexpr std::uint32_t kSetValueInt = 0x00270016;
// A value's number, set only while the value holds one.
constexpr std::uint32_t kSetValueFloat = 0x0027001A;
// The theater package: function 1 describes a scene, function 2 hears that the scenes played.
constexpr std::uint32_t kTheaterPackage = 0x017D, kSceneInfoFunction = 1, kScenesDoneFunction = 2;
// The action package's two readiness answers (functions 0x101 and 0x102, one action each) that
// the targeted action element asks: every action is ready.
constexpr std::uint32_t kActionPackage = 0x017A, kActionReadyA = 0x101, kActionReadyB = 0x102;
// The event members' record (0x011C001B).
constexpr std::uint32_t kMemberRecordPackage = 0x011C, kMemberRecordFunction = 0x1B;
// The pet package's check of the player (0x01870003).
constexpr std::uint32_t kTakesPartFunction = 3;
constexpr std::uint32_t kDismissAlertFunction = 0x35;
// The pip pool package (0x0E0A): function 4 names the pip counter's pool, its first-kind count,
// the filled pips and the pip count through its four references.
constexpr std::uint32_t kPipPoolPackage = 0x0E0A, kPipPoolFunction = 4;
// The mount sets package (0x0E16): function 0x0A saves the appearance the mount appearance panel
// shows (the kind, the set, the trait type, the chosen traits, the picker values).
constexpr std::uint32_t kMountSetsPackage = 0x0E16, kSaveAppearanceFunction = 0x0A;
// The mount package (0x0D8E): function 0x17 lets the mount windows' panel open.
constexpr std::uint32_t kMountPackage = 0x0D8E, kMountWindowAllowedFunction = 0x17;
// Function 0x18 of the mount package: the appearance values offered for a slot, as a bit set
// (value type 57) whose bit n stands for value n + 1; PushBit (0x00390004) grows it by one bit.
constexpr std::uint32_t kOfferedValuesFunction = 0x18, kBitSetType = 57, kPushBit = 0x00390004;
// Functions 0x1E and 0x20: the groups of appearance values (a map, value type 35, of group key ->
// bit set, filled through the map's insert: the map, the key, the value) and a group's information
// word (here the group's key).
constexpr std::uint32_t kValueGroupsFunction = 0x1E, kGroupInfoFunction = 0x20, kGroupMapType = 35,
                        kGroupMapInsert = 0x00230001;
constexpr std::uint16_t kOneArgument = 8;
// The inventory package (0x0AF4): function 0x23 gives the bags' slots per block.
// Functions 0x19, 0x1D and 0x1E give the number of bags the scripts keep lists for, give one
// bag's list and take one back; 0x1C says the lists are ready; 0x24 hears each change.
constexpr std::uint32_t kInventoryPackage = 0x0AF4, kBlockSizeFunction = 0x23, kStoredBagCountFunction = 0x19,
                        kStoredListsReadyFunction = 0x1C, kStoredBagSlotsFunction = 0x1D,
                        kStoreBagSlotsFunction = 0x1E, kBagsChangedFunction = 0x24;

// The organisation: the record and member value types (a new default object each), the
// StringInfo type, their field setters, the member's addition and the roster's arrival notice
// (the source, then the organisation).
constexpr std::uint32_t kOrganisationType = 361, kMemberType = 362, kStringInfoType = 199;
// A player listing (value type 435: its player, name, and class and level as a word pair of value
// type 34) and its notice's native (0x1000007E: the listing); a fellowship listing (value type
// 463: its poster, name and level range) and its notice's native (0x10000130: the listing).
constexpr std::uint32_t kPlayerListingType = 435, kSetListingName = 0x01B30001, kSetListingPlayer = 0x01B30003,
                        kSetListingClassAndLevel = 0x01B30004, kPlayerListingNotice = 0x01460001;
constexpr std::uint32_t kWordPairType = 34, kSetPairWord = 0x00220002, kSetPairCompanion = 0x00220004;
constexpr std::uint32_t kListedClass = 192;
constexpr std::uint32_t kFellowshipType = 463, kSetFellowshipName = 0x01CF0001, kSetFellowshipPlayer = 0x01CF0003,
                        kSetFellowshipMinimum = 0x01CF0007, kSetFellowshipMaximum = 0x01CF0009,
                        kFellowshipListingNotice = 0x0146000A;
constexpr std::uint32_t kSetOrganisationName = 0x01690002, kAddOrganisationMember = 0x0169000A;
constexpr std::uint32_t kSetMemberId = 0x016A0001, kSetMemberName = 0x016A0002, kSetMemberClass = 0x016A0005,
                        kSetMemberLevel = 0x016A0006, kSetMemberOnline = 0x016A0008;
constexpr std::uint32_t kRosterArrivedNotice = 0x01410001;
// The balance notice (currency, amount, cap), and the notice that asks a panel to open (its
// root's id, a child) with the wallet page's root.
constexpr std::uint32_t kBalanceNotice = 0x0C150001;
constexpr std::uint32_t kOpenPanelNotice = 0x014A0001, kWalletRoot = 0x10002A60;
// The offer notice (the offering object, the record, two words unused here), and the notice that
// an NPC opens its offers.
constexpr std::uint32_t kOfferNotice = 0x07890001, kNpcOffersNotice = 0x01300005;
// The offer window fills its record through package 0x0786's function 2.
constexpr std::uint32_t kOfferRecordPackage = 0x0786, kOfferRecordFunction = 2;
// Its function 0xF hears a record an item view watches.
constexpr std::uint32_t kRecordAnnouncedFunction = 0xF;
constexpr std::uint16_t kFiveArgumentSlots = 5 * 8;

// The shortcut set package (0x0179): function 3 fills the caller's array (value type 176) with the
// set's Shortcut records (value type 454), through the record's type and DataID setters and the
// array's append.
constexpr std::uint32_t kShortcutSetPackage = 0x0179, kShortcutSetFunction = 3;
// Its function 6 uses a quick slot (the slot, -1): the server hears the slot with the line.
constexpr std::uint32_t kQuickSlotUseFunction = 6;
constexpr std::uint32_t kShortcutValueType = 454;
constexpr std::uint32_t kSetShortcutType = 0x01C60006, kSetShortcutDataId = 0x01C60008;
constexpr std::uint32_t kHandleArrayAppend = (176u << 16) | 2;
// The shortcut set's change notice (whether the user made it, the set's index, the record).
constexpr std::uint32_t kShortcutChangedNotice = 0x015B0001;
// The player's record notice (the player, the record).
constexpr std::uint32_t kRecordChangedNotice = 0x01590004;
// The player's area notice (the player, the area).
constexpr std::uint32_t kAreaEnteredNotice = 0x01570001;
// The player's notice that one of its records moved to a kind (the player, the record, the kind):
// started is kind 0x10000000.
constexpr std::uint32_t kRecordKindNotice = 0x01590002;
constexpr std::int32_t kRecordStartedKind = 0x10000000;

// The entity windows' package, its "the player's entity of a kind" (function 0x24), and the notice
// native that the player's entity of a kind changed.
constexpr std::uint32_t kEntityPackage = 0x084A, kEntityOfKindFunction = 0x24, kEntitySlotsReadyFunction = 0x85,
                        kEntitySlotRecordFunction = 0x21, kEntityTasksFunction = 0xB6;
constexpr std::uint32_t kEntityKindNotice = 0x08660001;
// The region notice (the instance map id, then the instance's record), which the map window
// hears: the player enters the world in the test world's instance.
constexpr std::uint32_t kRegionChangedNotice = 0x01490003;
// The server's map marker (0x10000200 through its native: the marker's id, its name, where it
// stands, the map it stands on, its two values), and what makes its position: a location moved
// outside onto a block, a vector's three words and the vector added to a position's origin.
constexpr std::uint32_t kMapMarkerNotice = 0x01620001;
constexpr std::uint16_t kMapMarkerArguments = 7 * 8;
constexpr std::uint32_t kSetOutsideLocation = (std::uint32_t{161} << 16) | 16;
constexpr std::uint32_t kOffsetVectorType = 211, kSetVector = (std::uint32_t{211} << 16) | 7;
constexpr std::uint32_t kAddToPositionOrigin = (std::uint32_t{160} << 16) | 16;

// The character-creation package, and the word list's append (the list, then the value).
constexpr std::uint32_t kCreationPackage = 0x018A;
constexpr std::uint32_t kWordListAppend = 0x00190006;

// The string constants; the races' names follow them in kCreationRaces' order.
enum : std::uint32_t {
    kSayNames,
    kChannelName,
    kPlacesNames,
    kSegmentsNames,
    kAlertNames,
    kEntityNames,
    kWalletNames,
    kPlayerNameString,
    kWalkerNameString,
    kFirstRaceNameString
};
// The organisation's strings follow the races' names: its name, then its members'.
constexpr std::uint32_t kOrganisationNameString =
    kFirstRaceNameString + static_cast<std::uint32_t>(std::size(kCreationRaces));
constexpr std::uint32_t kFirstMemberNameString = kOrganisationNameString + 1;
// The creation's classes' names and its preset's name follow the members' names.
constexpr std::uint32_t kFirstClassNameString =
    kFirstMemberNameString + static_cast<std::uint32_t>(std::size(kOrganisationMembers));
constexpr std::uint32_t kPresetNameString =
    kFirstClassNameString + static_cast<std::uint32_t>(std::size(kCreationClasses));
// The offer command's name follows the preset's, then the crafting texts.
constexpr std::uint32_t kOfferNames = kPresetNameString + 1;
// The creation option's label follows the offer command's name.
constexpr std::uint32_t kCreationOptionLabelString = kOfferNames + 1;
constexpr std::uint32_t kProfessionNameString = kCreationOptionLabelString + 1,
                        kRecipeNameString = kCreationOptionLabelString + 2,
                        kIngredientNameString = kCreationOptionLabelString + 3;
// The watch command's name follows the crafting texts.
constexpr std::uint32_t kWatchNames = kIngredientNameString + 1;
// The store command's name follows the watch command's.
constexpr std::uint32_t kStoreNames = kWatchNames + 1;
// The native of the notice that an NPC starts trading with the player (0x1000000E).
constexpr std::uint32_t kStoreNotice = 0x01680001;
// The auction command's name follows the store command's. The natives of the auction house's
// opening notice (0x100000C6: the auctioneer, the market) and of its results page (0x100000A9:
// the listings' list, the page, the page count, the market); the listing record (value type 393)
// and the handle list (value type 182) with its append (the list, then the value).
constexpr std::uint32_t kAuctionNames = kStoreNames + 1;
// The mount command's name follows the auction command's.
constexpr std::uint32_t kMountNames = kAuctionNames + 1;
constexpr std::uint32_t kAuctionOpenNotice = 0x01330002, kAuctionResultsNotice = 0x01330006;
// Natives the game-UI classes call
// The native of the currency notice (0x100003C2: the currency, the amount, a word).
constexpr std::uint32_t kCurrencyAmountNotice = 0x0C150001;
constexpr std::uint32_t kListingType = 393, kHandleListType = 182, kHandleListAppend = (182u << 16) | 6;
// The bank command's name follows the mount command's, then the stored items' names. The
// natives of the storage notices: the storage opened (0x100003C5: the repository, the container's
// target record) and its contents (0x100003C6: the container, the items' list, used, capacity,
// the chests' names); the target record (value type 3740) and its setter (the record, its kind,
// the id); the stored item (value type 2567) and its item id, quantity and name setters; the
// chests' names (value type 3103).
constexpr std::uint32_t kBankNames = kMountNames + 1;
constexpr std::uint32_t kFirstBankItemNameString = kBankNames + 1;
// The player's effect's name follows the stored items' names. The effect record (value type 4063)
// with its id, present flag and name setters (the record, then the value), and the native of the
// effect-added notice (0x10000180: the source, then the record).
constexpr std::uint32_t kPlayerEffectNameString =
    kFirstBankItemNameString + static_cast<std::uint32_t>(std::size(kBankItemNames));
constexpr std::uint32_t kEffectRecordType = 4063, kSetEffectId = 0x0FDF0001, kSetEffectPresent = 0x0FDF0003,
                        kSetEffectName = 0x0FDF0006;
constexpr std::uint32_t kEffectAddedNotice = 0x01350004;
// The message command's name and its text follow the effect's name; the native of the text
// line's notice (0x10000149: the text).
constexpr std::uint32_t kMessageNames = kPlayerEffectNameString + 1;
constexpr std::uint32_t kMessageTextString = kMessageNames + 1;
constexpr std::uint32_t kMessageLineNotice = 0x01350022;
constexpr std::uint32_t kStorageOpenedNotice = 0x0A0A0007, kStorageContentsNotice = 0x0A0A0008;
constexpr std::uint32_t kTargetRecordType = 3740, kSetTargetRecord = 0x0E9C0003;
// A script's property values (a new default object each).
constexpr std::uint32_t kPropertyValueType = 39;
constexpr std::uint32_t kStoredItemType = 2567, kSetStoredItemId = 0x0A070001, kSetStoredItemQuantity = 0x0A070007,
                        kSetStoredItemName = 0x0A070014, kSetStoredItemCollection = 0x0A070009,
                        kSetStoredItemDescription = 0x0A07000D;
constexpr std::uint32_t kChestNamesType = 3103;
// The mail command's name follows the message's text, then each letter's sender and
// subject. The natives of the mailbox's opening notice (0x100000BA: the mailbox) and of its
// letters (0x10000192: the letters' list); the letter (value type 437) with its mail id, sender
// and subject setters (the letter, then the value).
constexpr std::uint32_t kMailNames = kMessageTextString + 1;
constexpr std::uint32_t kFirstLetterString = kMailNames + 1;
// The toggles command's name follows the letters' texts. The native of the two-choice window's
// notice (0x10000276: the object, the record, two values).
constexpr std::uint32_t kTogglesNames = kFirstLetterString + 2 * static_cast<std::uint32_t>(std::size(kTestWorldLetters));
constexpr std::uint32_t kToggleOptionsNotice = 0x01430024;
// The trade command's name follows the toggles command's. The native of the trade request notice
// (0x10000170 on the player: the asking side, the asked side, the asker's name).
constexpr std::uint32_t kTradeNames = kTogglesNames + 1;
// The barter panel command's name follows the trade command's; the panel's element.
constexpr std::uint32_t kBarterPanelNames = kTradeNames + 1;
constexpr std::uint32_t kBarterPanelElement = 0x10003473;
constexpr std::uint32_t kTradeRequestNotice = 0x01630001;
// The vendor command's name follows the barter panel command's. The native of the vendor target
// notice (0x100002CA: the vendor).
constexpr std::uint32_t kVendorNames = kBarterPanelNames + 1;
constexpr std::uint32_t kVendorTargetNotice = 0x0866000B;
// The natives of the trader's target notice (0x10000292: the trader) and of the reward list's
// single item notice (0x100003E2: the item).
constexpr std::uint32_t kTraderTargetNotice = 0x08660004, kRewardItemNotice = 0x0866001E;
// The records command's name follows the vendor command's. The native of the record list notice
// (0x10000388: an array of records), the record (value type 2745) and its record setter (the
// record, then the DataID).
constexpr std::uint32_t kRecordsNames = kVendorNames + 1;
constexpr std::uint32_t kRecordListNotice = 0x0A2D0001, kListedRecordType = 2745, kSetListedRecord = 0x0AB90002;
constexpr std::uint32_t kHandleArrayType = 176;
constexpr std::uint16_t kSixArgumentSlots = 6 * 8;
// The native of the trade's item notice (0x1000006D on the player: the side, the item).
constexpr std::uint32_t kTradeItemNotice = 0x01630008;
// Natives the game-UI classes call
// The native of the trade's money notice (0x100001CA on the player: the side, the amounts, the
// money record).
constexpr std::uint32_t kTradeMoneyNotice = 0x01630009;
// The trade package (0x017F): function 1 accepts the partner's request (the player, the partner).
constexpr std::uint32_t kTradePackage = 0x017F, kAcceptTradeFunction = 1;
// The quest command's name and the quest's page text follow the records command's. The native of
// the offer notice with page data (0x1000001D on the player: the object, the record, the data),
// and the records package's page text function (the record, the data, the kind's token, the
// text's reference).
constexpr std::uint32_t kQuestNames = kRecordsNames + 1;
constexpr std::uint32_t kQuestPageTextString = kQuestNames + 1;
constexpr std::uint32_t kQuestOfferNotice = 0x015A0002, kQuestPageTextFunction = 0x18;
// The stack item's name and the text of its move's server message follow the quest's page text.
// The item counts package, the item package and the native of the server's text message (the
// word, the text).
constexpr std::uint32_t kStackItemNameString = kQuestPageTextString + 1;
constexpr std::uint32_t kStackMoveString = kStackItemNameString + 1;
constexpr std::uint32_t kItemCountsPackage = 0x0170, kItemPackage = 0x092E, kIsItemFunction = 0x15,
                        kMoveToBackpackFunction = 0xF, kItemCountFunction = 7;
// The same package maps an item's place bits to the equipment slots it fills (function 0x91).
constexpr std::uint32_t kSlotsOfPlaceFunction = 0x91;
// The feature package's gate (0x0BD6, function 6: a feature key) opens the player appearance
// panel's buttons (key 34) and no other feature; the player's count of those buttons' kind
// (0x0C2D, function 0x23: a text, the player as two slots) is one, which shows the second.
constexpr std::uint32_t kFeaturePackage = 0x0BD6, kFeatureGateFunction = 6, kAppearanceButtonsFeature = 34;
constexpr std::uint32_t kPlayerCountsPackage = 0x0C2D, kAppearanceButtonCountFunction = 0x23;
constexpr std::uint32_t kSendTextMessage = 0x0FE00002;
// The summary command's name follows the stack item's move text. The native of the record
// summary notice (0x100004C2: the record, the summary object) and the object's value type (a
// counter table).
constexpr std::uint32_t kSummaryNames = kStackMoveString + 1;
constexpr std::uint32_t kRecordSummaryNotice = 0x0F230003, kSummaryObjectType = 403;
// The roll command's name follows the summary command's; it is also the text of its request.
constexpr std::uint32_t kRollNames = kSummaryNames + 1;
constexpr std::uint32_t kMailboxOpenedNotice = 0x01480006, kMailLettersNotice = 0x01480007;
constexpr std::uint32_t kLetterType = 437, kSetLetterMailId = 0x01B50015, kSetLetterSender = 0x01B50003,
                        kSetLetterSubject = 0x01B50004, kSetLetterAttachment = 0x01B50009;
// The listing's starting bid and buyout (the listing, then the amount).
constexpr std::uint32_t kSetListingStartBid = 0x01890008, kSetListingBuyout = 0x01890006;

// The crafting records' value types and the natives that fill them: the recipe's id, name, tier,
// ingredient (name, item, required, held) and optional ingredient (the same and its bonus); the profession's title, its
// two measures (current and target each) and the recipe it lists.
constexpr std::uint32_t kRecipeType = 289;
constexpr std::uint32_t kSetRecipeId = 0x01210002, kSetRecipeName = 0x01210004, kAddRecipeTier = 0x0121003C,
                        kAddRecipeIngredient = 0x0121002C, kAddRecipeOptionalIngredient = 0x0121002D;
constexpr std::uint32_t kSetProfessionTitle = 0x01200002, kAddProfessionRecipe = 0x01200017;
constexpr std::uint32_t kSetProfessionMeasure[4] = {0x0120000A, 0x0120000C, 0x0120000E, 0x01200010};
// The append of the professions' word array (value type 17; the array, then the value).
constexpr std::uint32_t kWordArrayAppend = (17u << 16) | 2;
constexpr std::uint32_t kProfessionFunction = 1, kRecipeFunction = 2, kProfessionsFunction = 3;
// The record collection's counter functions: a key's property, its maximum, its cap.
constexpr std::uint32_t kCounterPropertyFunction = 5, kCounterMaximumFunction = 6, kCounterCapFunction = 0x12;
// The notice native that the player is ready (0x10000169).
constexpr std::uint32_t kPlayerReadyNotice = 0x01350001;
// The notice native that the player's data is ready (0x100001B5), which the record tracker
// waits for before it follows the player's tracked records.
constexpr std::uint32_t kPlayerDataReadyNotice = 0x01590008;
// The records package and its "the player's records of a kind" (function 6).
constexpr std::uint32_t kRecordPackage = 0x011F, kPlayerRecordsFunction = 6;
// Its "the record has details" (function 0x10, the record), which the record collection's
// details button asks.
constexpr std::uint32_t kRecordHasDetailsFunction = 0x10;
// Its "a target's description" (function 0x1C), which the target menu's description row shows.
constexpr std::uint32_t kTargetDescriptionFunction = 0x1C;
// The records package's "a record's destination points" (function 0x7D: the record, the map of
// position objects to radii), the native that gives an object's position (its instance id, the
// position) and the insert of a map keyed by position objects (the map, the key, the value).
constexpr std::uint32_t kDestinationPointsFunction = 0x7D;
constexpr std::uint32_t kPositionOfObject = 0x00990007, kPositionMapInsert = 0x0CBD0001, kPositionType = 160;
// The player's destination switches (both read with its class's values) and its tracked list,
// whose entries name a record.
constexpr PropertyID kDestinationsAllowed = 0x10002A3B, kDestinationsOn = 0x10002B8F;
// The player's quest overlay switch, which the world map's quest list follows (with the first
// destination switch, which allows it).
constexpr PropertyID kQuestOverlayOn = 0x10002B8E;
constexpr PropertyID kTrackedList = 0x10000291, kTrackedListEntry = 0x10000292, kTrackedListRecord = 0x100001AB;
// Its "the record's rewards" (function 0xC1: the record, the reward description's reference) and
// the description's native that sets its further value (the description, the value).
constexpr std::uint32_t kRecordRewardsFunction = 0xC1, kSetRewardFurtherValue = 0x0E0F0010,
                        kSetRewardSecondAlternative = 0x0E0F000D, kSetRewardFirstAlternative = 0x0E0F000F;
// Its "the first alternative value applies to the record" (function 0xEF, the record).
constexpr std::uint32_t kFirstAlternativeAppliesFunction = 0xEF;
// Its "the record's description" (function 5, the record).
constexpr std::uint32_t kRecordDescriptionFunction = 5;

// The scoreboard's column package (function 2: the columns' map, record key -> value type
// 3617), the map's insert native (the map, the key, the value) and the column's record type.
constexpr std::uint32_t kScoreboardColumnPackage = 0x0E0C, kScoreboardColumnsFunction = 2;
constexpr std::uint32_t kColumnMapInsert = 0x00230001, kColumnRecordType = 3617;

// The collection entries' name follows the roll command's. The item collection package
// (0x0A43: function 0x14 the capacity), the collection entries' package (0x017E: function 1 an
// entry's name, function 2 the owned entries with their times) and the append of an id map
// (value type 23: the map, the key, the 64-bit value); the reward package (0x0125: function 0x71
// the selection source, 0x5B its options, 0x70 its value).
constexpr std::uint32_t kCollectionEntryNameString = kRollNames + 1;
// The text of a skill use's message to the server follows the collection entry's name.
constexpr std::uint32_t kSkillUseString = kCollectionEntryNameString + 1;
// The help command's name follows it; the chat natives' help (the topic, the answer's string) and
// the type of a string object.
constexpr std::uint32_t kHelpNames = kSkillUseString + 1;
constexpr std::uint32_t kChatHelp = 0x00080005;
constexpr std::uint32_t kStringObjectType = 225;
// The channel's name the chat package gives follows the help command's name.
constexpr std::uint32_t kChannelLabelNameString = kHelpNames + 1;
constexpr std::uint32_t kChannelNamePackage = 0x0118, kChannelNameFunction = 0x26;
// The chat colour's name in the same package; the player's chat types (function 1 of the chat
// package, entity script 0x01020001) and the types it hears: those of the options window's first
// colour rows.
constexpr std::uint32_t kColourNameFunction = 2;
constexpr std::uint32_t kChatTypesFunction = 1;
constexpr std::uint32_t kPlayerChatTypes = 0x2045;
// The stamps command's name follows the channel's name; an object's bool property write (the
// object, the property, the value).
constexpr std::uint32_t kStampsNames = kChannelLabelNameString + 1;
constexpr std::uint32_t kSetBoolProperty = 0x00A9002D;
// The player's records' names follow the item collection's items' names (below). The native of
// the player's record array notice (the player, the kind, the array) and the record's field
// setter (the record, then its thirteen fields).
constexpr std::uint32_t kPlayerRecordType = 455, kSetPlayerRecordFields = 0x01C70001;
constexpr std::uint32_t kPlayerRecordsNotice = 0x015E0007;
constexpr std::uint16_t kFourteenArgumentSlots = 14 * 8;
constexpr std::uint32_t kItemCollectionPackage = 0x0A43, kItemCollectionCapacityFunction = 0x14;
// The item collection's items' names follow the stamps command's name; the item package (0x010F)
// names an item by its data id and a quantity (function 5), or by its data id alone (function 1).
constexpr std::uint32_t kFirstCollectionItemNameString = kStampsNames + 1;
constexpr std::uint32_t kPlayerRecordFirstName =
    kFirstCollectionItemNameString + static_cast<std::uint32_t>(std::size(ItemCollectionData::kItemNames));
constexpr std::uint32_t kItemNamePackage = 0x010F, kItemNameFunction = 5, kPlainItemNameFunction = 1;
// The interface panel's item slot's data object and its name, after the player records' names.
constexpr std::uint32_t kPanelItemNameString =
    kPlayerRecordFirstName + static_cast<std::uint32_t>(std::size(kPlayerRecords));
// The shortcut command's and the record command's names follow the panel item's name.
constexpr std::uint32_t kShortcutNames = kPanelItemNameString + 1;
constexpr std::uint32_t kRecordNames = kShortcutNames + 1;
// The area command's name follows the record command's.
constexpr std::uint32_t kAreaNames = kRecordNames + 1;
// The queue command's name follows the area command's; the alerts package (0x0EC5) says which
// alerts the social windows' tray counts (function 5).
constexpr std::uint32_t kQueueAlertNames = kAreaNames + 1;
// The record details' reward item's name follows it.
constexpr std::uint32_t kRewardItemNameString = kQueueAlertNames + 1;
// The ground command's name follows the reward item's; the native that asks for a spot on the
// ground (the asker's number, the valid and invalid marker scripts, the least and the greatest
// reach, the marker's scale).
constexpr std::uint32_t kGroundNames = kRewardItemNameString + 1;
constexpr std::uint32_t kAskForGround = 0x0E5A0001;
constexpr std::uint16_t kSixArguments = 6 * 8;
// The try-on command's name and its offer's title follow it. The native of the choice offer
// notice (0x100000FB) and the native that copies a data object's value into a property value.
constexpr std::uint32_t kTryOnNames = kGroundNames + 1;
constexpr std::uint32_t kTryOnTitleString = kTryOnNames + 1;
constexpr std::uint32_t kChoiceOfferNotice = 0x013E0007, kCopyObjectValue = 0x00340003;
constexpr std::uint16_t kChoiceOfferArgumentSlots = 15 * 8;
// The line a used quick slot says follows it.
constexpr std::uint32_t kQuickSlotUsedString = kTryOnTitleString + 1;
// The confirm command's name, its question and its answer's line follow it; the native that asks
// the question, and the player's answer to it (function 6 of the targeting package: the player,
// the answer).
constexpr std::uint32_t kConfirmNames = kQuickSlotUsedString + 1;
constexpr std::uint32_t kConfirmQuestionString = kConfirmNames + 1;
constexpr std::uint32_t kConfirmAnsweredString = kConfirmQuestionString + 1;
constexpr std::uint32_t kConfirmQuestionNative = 0x01670003;
constexpr std::uint32_t kConfirmAnswerFunction = 6;
// The hand-over command's name follows the confirm command's answer; the target item panel's open notice and the 64-bit
// list's append (a native's first argument is the last one pushed: the list, then the value).
constexpr std::uint32_t kHandOverNames = kConfirmAnsweredString + 1;
constexpr std::uint32_t kInfoNames = kHandOverNames + 1;
constexpr std::uint32_t kTargetItemNotice = 0x08660020, kLongWordListAppend = (104u << 16) | 2;
constexpr std::uint32_t kCandidatesFunction = 0xAD, kHandOverItemFunction = 0xAE;
// The trader's list: the player's items the trader takes (the target item panel's candidates)
// and an item's two prices.
constexpr std::uint32_t kTraderItemsFunction = 0x0F, kTraderPriceFunction = 0x30;
constexpr std::int32_t kTraderPrimaryPrice = 25, kTraderAlternatePrice = 3;
// The vendor's exchange page: whether a group is listed, the player's holdings (a word map of
// record and count) and a group's offer; the word map's insert (the map, the key, the value).
constexpr std::uint32_t kVendorGroupListedFunction = 0xA4, kVendorHoldingsFunction = 0x1E,
                        kVendorExchangeOfferFunction = 0x2E;
constexpr std::uint32_t kWordMapInsert = (11u << 16) | 1;
// The countdown command's name and the bar's label follow the info command's name; the native of
// the countdown bar's start notice (0x100001DC: the bar, the start stamp, the seconds, whether it
// drains, the label).
constexpr std::uint32_t kCountdownNames = kInfoNames + 1;
constexpr std::uint32_t kCountdownLabelString = kCountdownNames + 1;
constexpr std::uint32_t kCountdownStartNotice = 0x01580001;
// The tally command's name follows the countdown bar's label. The player's tally partner (an
// instance id), the native of the tally's entry notice (0x1000004C on the player: the entry) and
// the tally's factor (function 0x44 of the reward package).
constexpr std::uint32_t kTallyNames = kCountdownLabelString + 1;
constexpr std::uint32_t kTallyPartnerProperty = 0x10000B18;
constexpr std::uint32_t kTallyEntryNotice = 0x01640006;
constexpr std::uint32_t kTallyFactorFunction = 0x44;
// The tally's cancel (self), of the reward package too: the game ends the tally, and the
// player's partner property goes with it (the object property's removal native).
constexpr std::uint32_t kTallyCancelFunction = 0x07, kRemoveProperty = 0x00A90003;
// the rank tree's node query and its rank rule, of the reward package too.
constexpr std::uint32_t kRankNodesFunction = 0x4A, kRankChangeAllowedFunction = 0x4D;
// the binding slots' block query, of the reward package too.
constexpr std::uint32_t kSlotBlockFunction = 0x02;
// The record use (self, the record), of the reward package too.
constexpr std::uint32_t kRecordUseFunction = 0x05;
// Functions the game-UI classes' scripts call
// The reward package's script slot activation object (0x01250073) and the activation's hand-on
// (package 0x09E8, function 0x0E).
constexpr std::uint32_t kSlotActivationObjectFunction = 0x73;
constexpr std::uint32_t kActivationPackage = 0x09E8, kActivationFunction = 0x0E;
// The binding slots' taken query, bind and unbind, of the reward package too.
constexpr std::uint32_t kRecordTakenFunction = 0x3E, kAssignRecordFunction = 0x03, kUnassignRecordFunction = 0x04;
// The binding slots' lock and release notices (0x100002E5, 0x100002E6), and an object's bool
// property read (the object, the property, the variable's reference).
constexpr std::uint32_t kBindingLockNotice = 0x01640012, kBindingUnlockNotice = 0x01640013;
constexpr std::uint32_t kGetBoolProperty = 0x00A9001E;
// The record's action target, of the reward package too; the activation package's link
// opening.
constexpr std::uint32_t kActionTargetFunction = 0x46, kOpenLinkFunction = 0x0D;
// The mount package's stat tree binding.
constexpr std::uint32_t kStatBindingFunction = 0x12;
// The reward package's player-state binding and unbinding.
constexpr std::uint32_t kStateBindingFunction = 0x66, kStateUnbindingFunction = 0x67;
// The mount package's applied trait, and the native of the trait applied notice
// (0x10000464).
constexpr std::uint32_t kAppliedTraitFunction = 0x22, kTraitAppliedNotice = 0x0E1F0001;
// The slots command's name follows the tally command's. The natives of the open slots' notice
// (0x10000286) and of the slot marker window's opening notice (0x100002DE: an id, the slot); the
// entity package's answer that the player may see the slots' content (function 0x53).
constexpr std::uint32_t kSlotsNames = kTallyNames + 1;
constexpr std::uint32_t kOpenSlotsNotice = 0x08660001, kSlotWindowNotice = 0x0866000E;
constexpr std::uint32_t kPlayerSeesSlotsFunction = 0x53;
// The chest command's name follows the slots command's; the native of the container window's
// opening notice (0x1000014D: the object, the container kind).
constexpr std::uint32_t kChestNames = kSlotsNames + 1;
constexpr std::uint32_t kContainerOpenNotice = 0x014B0001;
// The faction the trial's standing rewards name follows it; the record package's rewards
// function (0x011F00C1) fills a record's reward description.
constexpr std::uint32_t kReputationFactionString = kChestNames + 1;
// The world events command's name follows the faction; the native of the world event list notice
// (0x10000232: the listed, inactive and extra events, three word arrays).
constexpr std::uint32_t kWorldEventsNames = kReputationFactionString + 1;
constexpr std::uint32_t kWorldEventListNotice = 0x07420001;
// The commands of the NPC windows follow the world events command, then the offer list's texts
// and its entries' names. The natives of the entity choice window's opening notice (0x10000396:
// the entity), the NPC prompt's (0x1000011A: the NPC, the data id), the request dialog's
// (0x1000029C: the requester, the value), the list offer's (0x10000289 on the player: the
// title, the text, the extra text, the entries) and a player list entry's quantity (its first word).
constexpr std::uint32_t kChooseNames = kWorldEventsNames + 1, kPromptNames = kChooseNames + 1,
                        kRequestNames = kPromptNames + 1, kOfferListNames = kRequestNames + 1;
constexpr std::uint32_t kOfferListTitleString = kOfferListNames + 1, kOfferListTextString = kOfferListTitleString + 1,
                        kOfferListExtraString = kOfferListTextString + 1,
                        kFirstOfferEntryString = kOfferListExtraString + 1;
constexpr std::uint32_t kEntityChoiceNotice = 0x0A460001, kNpcPromptNotice = 0x013A0006,
                        kRequestNotice = 0x08720004, kListOfferNotice = 0x013F0015, kSetListingWord1 = 0x01B30005;
// The characters command's name, the choice's title and the characters' names follow the offer
// entries' names. The native of the character choice's notice (0x10000145: the title, the list)
// and a named id record's setters (its id, its name, its value's bits).
constexpr std::uint32_t kCharactersNames =
    kFirstOfferEntryString + static_cast<std::uint32_t>(std::size(kOfferListEntries));
constexpr std::uint32_t kCharactersTitleString = kCharactersNames + 1, kFirstCharacterString = kCharactersTitleString + 1;
constexpr std::uint32_t kCharacterChoiceNotice = 0x013C0001, kNamedIdType = 406, kSetNamedId = 0x01960001,
                        kSetNamedName = 0x01960003, kSetNamedValue = 0x01960009;
// The record offer command's name follows the characters' names. The native of the record offer's
// notice (0x100001FF on the player: the offering object, the record), the encounter record's
// value type and its record setter.
constexpr std::uint32_t kRecordOfferNames =
    kFirstCharacterString + static_cast<std::uint32_t>(std::size(kCharacterChoices));
constexpr std::uint32_t kRecordOfferNotice = 0x0157000B, kEncounterInfoType = 2628, kSetEncounterRecord = 0x0A440001;
// The offers command's name, the offers' names and their category follow. The native of the NPC
// offers window's notice (0x10000165: the NPC); the offer package (its NPC's offers, whether an
// offer is available and learnable, an offer's record) and the record's setters (its name, its
// category, whether it gets a row).
constexpr std::uint32_t kOffersNames = kRecordOfferNames + 1, kFirstNpcOfferString = kOffersNames + 1;
constexpr std::uint32_t kNpcOfferCategoryString =
    kFirstNpcOfferString + static_cast<std::uint32_t>(std::size(kNpcOffers));
constexpr std::uint32_t kOfferListWindowNotice = 0x01650001;
constexpr std::uint32_t kOfferPackage = 0x01CC, kNpcOffersFunction = 0x01, kNpcOfferRecordFunction = 0x03,
                        kOfferLearnableFunction = 0x06, kOfferAvailableFunction = 0x26;
constexpr std::uint32_t kSetOfferName = 0x0E600003, kSetOfferCategory = 0x0E600006, kSetOfferListed = 0x0E60000A;
// The write and read commands' names follow the offers' category. The natives of the document
// notices (0x100001F3 to write, 0x10000171 to read: the document, its kind).
constexpr std::uint32_t kWriteNames = kNpcOfferCategoryString + 1, kReadNames = kWriteNames + 1;
constexpr std::uint32_t kWriteDocumentNotice = 0x01600002, kReadDocumentNotice = 0x01600003;
// The prompt's and the request's bodies follow the read command's name; the crafting package's
// prompt text (function 6) and the request package's text of a request (0x084E, function 0x14);
// that package's queue test (function 0x0A) tells the queued entry elements their queue applies.
constexpr std::uint32_t kPromptBodyString = kReadNames + 1, kRequestBodyString = kPromptBodyString + 1;
constexpr std::uint32_t kPromptTextFunction = 6, kRequestPackage = 0x084E, kRequestTextFunction = 0x14,
                        kQueueAppliesFunction = 0x0A;
// A class's name as the selection page lists it.
constexpr std::uint32_t kClassTextPackage = 0x0185, kClassTextFunction = 2;
// The pick command's name follows the request's body.
constexpr std::uint32_t kPickNames = kRequestBodyString + 1;
// The topic command's name follows the pick command's.
constexpr std::uint32_t kTopicNames = kPickNames + 1;
// The favour command's name follows the topic command's, then the four texts of the entity
// request panel's package (title, text, note, the accept button's label).
constexpr std::uint32_t kFavourNames = kTopicNames + 1;
constexpr std::uint32_t kFavourTextStrings = kFavourNames + 1;
// After the entity request panel's four texts: the name the tell-name list answers (the chat
// server's speaker, who sends the player its tells).
constexpr std::uint32_t kReplyPartnerString = kFavourTextStrings + 4;
// The targeting package's first tell-name list, asked for its newest name: Reply and Shift+Up.
constexpr std::uint32_t kNewestTellPartnerFunction = 0x32;
// The vault command's name follows the tell partner's name.
constexpr std::uint32_t kVaultNames = kReplyPartnerString + 1;
// The slot list command's name follows the vault command's; the native of the entity view
// window's opening notice (0x1000026F: the object, the source whose range it watches).
constexpr std::uint32_t kSlotListNames = kVaultNames + 1;
constexpr std::uint32_t kEntityViewNotice = 0x0143001F;
constexpr std::uint32_t kFavourPackage = 0x08CC, kFavourNoteFunction = 3, kFavourTitleFunction = 4,
                        kFavourBodyFunction = 5, kFavourAcceptLabelFunction = 7, kFavourAcceptFunction = 8;
// The targets command's name follows the slot list command's. The native of the player's
// group notice (0x10000072: the source, the group's query result), the group query's owner and entry writes (the
// result, the id, then the entry, a named location), the group query and member test of the
// package 0x019D, and the target actions package's action list and slot number.
constexpr std::uint32_t kTargetsNames = kSlotListNames + 1;
constexpr std::uint32_t kGroupChangedNotice = 0x013F0001, kSetQueryOwner = 0x012D0001, kInsertQueryEntry = 0x012D0002;
constexpr std::uint32_t kNamedLocationType = 300, kGroupQueryFunction = 0x55, kGroupMemberFunction = 0x3C;
constexpr std::uint32_t kTargetActionsPackage = 0x0103, kTargetActionListFunction = 2, kTargetActionSlotFunction = 0xD;
// The standing command's name follows the targets command's; the native of the player's record
// notice (0x100000F7: the source, the record), the purse package's record values (function 2:
// the record, the counters' reference) and the counter table's add (the table, the key, the count).
constexpr std::uint32_t kStandingNames = kTargetsNames + 1;
constexpr std::uint32_t kPlayerRecordNotice = 0x014C0001, kRecordValuesFunction = 2, kCounterAdd = 0x01930001;
// The options command's name follows the standing command's; the entity option panel's opening
// native (the script object, the entity).
constexpr std::uint32_t kOptionsNames = kStandingNames + 1;
constexpr std::uint32_t kEntityOptionsNotice = 0x08660016;
// The goods command's name follows the options command's; the item package that takes the use of
// an entity's listed item (function 2).
constexpr std::uint32_t kGoodsNames = kOptionsNames + 1;
constexpr std::uint32_t kGoodsUsePackage = 0x0F60, kGoodsUseFunction = 2;
// The select command's name follows the goods command's; the entity choice panel's opening native
// (the object).
constexpr std::uint32_t kSelectNames = kGoodsNames + 1;
constexpr std::uint32_t kEntityChoiceOpenNotice = 0x01650004;
// The notice command's name and its message follow the select command's name; the native of the
// notice message (the text).
constexpr std::uint32_t kNoticeNames = kSelectNames + 1;
constexpr std::uint32_t kNoticeMessageString = kNoticeNames + 1;
constexpr std::uint32_t kNoticeMessageNative = 0x0F410001;
// The value command's name follows the notice message.
constexpr std::uint32_t kValueNames = kNoticeMessageString + 1;
// The stat command's name follows the value command's; the stat notice's native (the stat id, the
// base, bonus, value and extra, the tooltip object).
constexpr std::uint32_t kStatNames = kValueNames + 1;
constexpr std::uint32_t kStatNotice = 0x01350025;
// The outside command's name follows the stat command's.
constexpr std::uint32_t kOutsideNames = kStatNames + 1;
// The native of the notice that one of the player's properties changed (0x100002C9: the player,
// the property).
constexpr std::uint32_t kStatPropertyChangedNotice = 0x07EC0002;
// The progress command's name follows the outside command's.
constexpr std::uint32_t kProgressNames = kOutsideNames + 1;
// The pet commands' names follow it; the natives of the player's pet notices, shown and gone (the
// pet, the player).
constexpr std::uint32_t kPetNames = kProgressNames + 1, kNoPetNames = kPetNames + 1;
constexpr std::uint32_t kPetShownNotice = 0x01550002, kPetGoneNotice = 0x01550003;
// The badges command's name follows them.
constexpr std::uint32_t kBadgesNames = kNoPetNames + 1;
// The places package and its "the area of a position" (function 1: the position; the area id).
constexpr std::uint32_t kPlacesPackage = 0x00F8, kAreaOfPositionFunction = 1;
// The names of the channels the channel menu lists follow the badges command's name; the chat
// package's function that answers the channels the player may send on.
constexpr std::uint32_t kNamedChannelStrings = kBadgesNames + 1;
constexpr std::uint32_t kSendChannelsFunction = 2;
// The trial's step texts, then their tooltips, follow the named channels' names. The records
// package's "a record's steps" (function 0xF1: the record, the texts', states' and tooltips'
// references) and the reward description's native that sets the count it requires.
constexpr std::uint32_t kTrialStepStrings =
    kNamedChannelStrings + static_cast<std::uint32_t>(std::size(kNamedChannelNames));
constexpr std::uint32_t kTrialStepTooltipStrings =
    kTrialStepStrings + static_cast<std::uint32_t>(std::size(RecordDetailsPlace::kSteps));
constexpr std::uint32_t kRecordStepsFunction = 0xF1, kSetRewardRequiredCount = 0x0E0F0002;
// The ranks command's name follows the trial's step tooltips.
constexpr std::uint32_t kRanksNames =
    kTrialStepTooltipStrings + static_cast<std::uint32_t>(std::size(RecordDetailsPlace::kSteps));
// The assist command's name follows the ranks command's. The changed entry's native (0x10000212:
// the member, the entry; the member joins through the watch list's notice, 0x100002F6, which
// carries the party and the entry), the group entry's name and member writes, the assist
// package, and the party's functions of the package 0x019D. The player keeps whether it is in a
// party in a member of its script object (kInPartyMember).
constexpr std::uint32_t kAssistNames = kRanksNames + 1;
constexpr std::uint32_t kPartyEntryChangedNotice = 0x013F0003;
// A group entry names its fellowship first and its member second.
constexpr std::uint32_t kSetEntryName = 0x012C0001, kSetEntryFellowship = 0x012C0007, kSetEntryMember = 0x012C0008;
constexpr std::uint32_t kSetEntryLevelWord = 0x012C0002, kSetEntryClassWord = 0x012C0003;
constexpr std::uint32_t kAssistPackage = 0x0123, kAssistTestFunction = 5;
constexpr std::uint32_t kLeaderTestFunction = 0x0D, kGroupTestFunction = 0x0E, kPartyQueryFunction = 0x0F;
// The countdowns command's name follows the assist command's; the player's notice of its
// countdown entries (the player, the entries).
constexpr std::uint32_t kCountdownsNames = kAssistNames + 1;
constexpr std::uint32_t kCountdownEntriesNotice = 0x0144000B;
// The thank command's name, its tell's text and its addressee follow it; the chat connection's
// "send a text to a name".
constexpr std::uint32_t kThankNames = kCountdownsNames + 1;
constexpr std::uint32_t kThankTextString = kThankNames + 1;
constexpr std::uint32_t kThankPartnerString = kThankTextString + 1;
// The twin badge's words follow the thank partner's name.
constexpr std::uint32_t kIdBadgeTextString = kThankPartnerString + 1;
constexpr std::uint32_t kSendTextToName = 0x00010001;
// The property store's name follows the twin badge's words; the chat native that sends a property
// value to a name.
constexpr std::uint32_t kPropertyStoreNames = kIdBadgeTextString + 1;
constexpr std::uint32_t kSendPropertyValueToName = 0x0001001A;
// The where command's name follows the property store's; the entity's position and the
// position's command text.
constexpr std::uint32_t kWhereNames = kPropertyStoreNames + 1;
constexpr std::uint32_t kEntityPosition = 0x00990004;
constexpr std::uint32_t kPositionCommandText = 0x00A40007;
// The fallback command's name follows the where command's; the integer lookup with a fallback
// object and the string's integer append.
constexpr std::uint32_t kFallbackNames = kWhereNames + 1;
// The report command's name and the reported name follow the fallback command's; the player
// report notice's native.
constexpr std::uint32_t kReportNames = kFallbackNames + 1;
constexpr std::uint32_t kReportedNameString = kReportNames + 1;
constexpr std::uint32_t kPlayerReportNotice = 0x01370022;
// The recraft command's name follows the reported name; the natives of the crafting notices it raises: a recipe
// forgotten (the profession, the recipe) and the profession changed (the profession).
constexpr std::uint32_t kRecraftNames = kReportedNameString + 1;
// The buy and grouping commands' names follow the recraft command's; the notice native that asks for
// a currency purchase (the type, the parameters).
constexpr std::uint32_t kBuyNames = kRecraftNames + 1, kGroupingNames = kBuyNames + 1;
// The block command's name follows the grouping command's; the player's block notice's native.
constexpr std::uint32_t kBlockNames = kGroupingNames + 1, kPlayerBlockNotice = 0x0135000A;
// The gallery command's name follows the block command's.
constexpr std::uint32_t kGalleryNames = kBlockNames + 1;
// The notices command's name follows the gallery command's; the natives of the notices it raises: a
// key held (the key, held), a key's tiers changed (the key, the flag), the player's queue head
// leaving (the player), an entry list's record added (the record), the player's records changed
// (the player), a record handed to the player (the player, the record, the entity, the pending id)
// and a pending id finished (the player, the id).
constexpr std::uint32_t kNoticesNames = kGalleryNames + 1;
// The slot data command's name follows the notices command's; the native of the slot change notice
// (the slot, the entity).
constexpr std::uint32_t kSlotDataNames = kNoticesNames + 1, kSlotChangedNotice = 0x08660009;
// The offer reply command's name follows the slot data command's; the native of the offer's text
// notice (the instance, the text).
constexpr std::uint32_t kOfferReplyNames = kSlotDataNames + 1, kOfferTextNotice = 0x013E0005;
// Commands the game-UI classes' windows answer
// The natives of the info view's offer shown (the value, the object) and of an offer's notice (its two
// ids, its record, whether the owned flag is kept), and the text comparison (self, the other text,
// exact) that answers 0 for equal texts.
constexpr std::uint32_t kInfoViewNotice = 0x01430016, kOfferRecordNotice = 0x0143001A, kStringCompare = 0x00E10015;
// The account-text test of package 0x07B9 that the show-if containers ask of the application text.
constexpr std::uint32_t kApplicationTextFunction = 0x12;
// The owned-object questions of package 0x07A6: what the query panel's button asks about the
// object, and which of the tabbed view's optional pages the object has.
constexpr std::uint32_t kOwnedQueryFunction = 0x2E, kTabFlagsFunction = 0x33;
// The placement questions of the same package: a placement's close, its item dropped on a
// container (swapped with the slot's item, or into an empty slot), its rotation mode, the object
// placed for an item, the rotation's half range and whether the offsets may move.
constexpr std::uint32_t kPlacementCloseFunction = 0x70, kContainerDropSwapFunction = 0x58,
                        kContainerDropBackFunction = 0x2D, kPlacementRotationModeFunction = 0x7F,
                        kPlacedObjectFunction = 0x86, kPlacementRotationRangeFunction = 0x81,
                        kPlacementOffsetsFunction = 0xA9;
// Functions the game-UI classes' scripts call
// The placement's item asked into an empty slot (the swap for a filled one is
// kContainerDropSwapFunction), and the native that says a placement's request is done (the kind).
constexpr std::uint32_t kPlacementFillFunction = 0x29, kPlacementRequestDoneNotice = 0x01430028;
// Functions: a placed object's kept turn (the kind, the id, the angle) and kept offset
// (the kind, the id, the offset), both taken.
constexpr std::uint32_t kPlacementTurnFunction = 0x75, kPlacementOffsetFunction = 0xA3;
// Functions: the native of a placement's items changed (the map of kinds to item values).
constexpr std::uint32_t kPlacementItemsNotice = 0x0143001C;
// Commands the game-UI classes' windows answer
// The native of the placement begun in the offer window (ten slots: four ids of two, an int, the value).
constexpr std::uint32_t kPlacementBeginNotice = 0x0143001B;
constexpr std::uint16_t kTenArgumentSlots = 10 * 8;
// The native of a link activated (the link's value).
constexpr std::uint32_t kLinkActivatedNotice = 0x01660001;
// The native of a record counted (the record, the category).
constexpr std::uint32_t kRecordCountedNotice = 0x0F230002;
constexpr std::uint32_t kKeyHeldNotice = 0x01350024, kKeyTiersNotice = 0x08E80001, kQueueHeadNotice = 0x0135000E,
                        kEntryAddedNotice = 0x08720002, kRecordsChangedNotice = 0x013F0002,
                        kRecordHandedNotice = 0x015E0002, kPendingFinishedNotice = 0x01350012;
// The natives of the player's record added and removed (the player, the info block, its key), the
// two objects' value types, and the natives that give a block its record id (the block, the id)
// and a key its five fields (the key, three words, a flag, a word).
// The native of the player's countdown (the player, its end on the game's clock, its length).
constexpr std::uint32_t kCountdownShownNotice = 0x015E0005;
// The natives of the player's choice collection (the player, the collection), of two of the
// player's record notices (the player and an id; the player and a query result, value type 301)
// and of the player's queue: reset (the player, the list), an entry joined (the player, the entry,
// its record) and an entry left (the player, the entry).
constexpr std::uint32_t kChoiceCollectionNotice = 0x013F0010, kRecordIdNotice = 0x013F0004,
                        kRecordStateNotice = 0x015C0001, kQueryResultType = 301;
constexpr std::uint32_t kQueueResetNotice = 0x01380001, kQueueEntryAddedNotice = 0x01380002,
                        kQueueEntryRemovedNotice = 0x01380003;
constexpr std::uint32_t kPlayerRecordAddedNotice = 0x01640001, kPlayerRecordRemovedNotice = 0x01640002;
constexpr std::uint32_t kInfoBlockType = 458, kInfoBlockKeyType = 459;
constexpr std::uint32_t kSetRecordId = 0x01CA000F, kSetKeyFields = 0x01CB0001;
constexpr std::uint32_t kCurrencyPurchaseNotice = 0x0F440003;
constexpr std::uint32_t kRecipeForgottenNotice = 0x013A0002, kProfessionChangedNotice = 0x013A0001;
constexpr std::uint32_t kLookupIntWithFallback = 0x0C680008, kAppendInt = 0x00E10008, kLookupCollectionType = 166;
// The dialog natives: a dialog described by a property collection, every open dialog closed; the
// collection's typed setters (the collection, the property, the value); the message dialog's kind.
constexpr std::uint32_t kShowDescribedDialog = 0x00070001, kCloseAllDialogs = 0x00070003;
constexpr std::uint32_t kCollectionSetEnum = 0x00A6001F, kCollectionSetUInt = 0x00A60015,
                        kCollectionSetBool = 0x00A60023;
constexpr std::int32_t kMessageDialogKind = 1;
constexpr std::uint32_t kSetRewardGain = 0x0E0F0003, kSetRewardGainName = 0x0E0F0004, kSetRewardLoss = 0x0E0F0005,
                        kSetRewardLossName = 0x0E0F0006;
constexpr std::uint32_t kCountedAlertsPackage = 0x0EC5, kCountedAlertFunction = 5;
constexpr std::uint32_t kCollectionEntryPackage = 0x017E, kCollectionEntryNameFunction = 1,
                        kOwnedEntriesFunction = 2;
constexpr std::uint32_t kIdMapInsert = (23u << 16) | 1;
constexpr std::uint32_t kRewardPackage = 0x0125, kRewardOptionsFunction = 0x5B, kRewardValueFunction = 0x70,
                        kRewardSourceFunction = 0x71, kCollectionFunction = 0x41;
// The time each owned entry was acquired, as the bits of a 64-bit float.
constexpr double kCollectionEntryTime = 1000.0;

// The scripts' two-choice window opens on the record for the object (a native's first argument
// is the last one pushed).
void OpenToggleOptions(testsupport::ScriptAssembler& as, std::uint64_t object)
{
    as.PushInt(0).PushInt(0).PushInt(kToggleRecord).PushInt64(static_cast<std::int64_t>(object));
    as.CallNative(kToggleOptionsNotice, kFiveArgumentSlots).Op(10);
}

// The walking character opens market 1 of the auction house, then a results page of two listings
// (no market property: market 1) arrives. Uses the two local slots: the list, the listing.
void OpenAuctionHouse(testsupport::ScriptAssembler& as, std::int16_t listSlot, std::int16_t listingSlot)
{
    // (A native's first argument is the last one pushed.)
    as.PushInt(static_cast<std::int32_t>(kAuctionMarket)).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kAuctionOpenNotice, kThreeArguments).Op(10);
    as.Op(14).Word(kHandleListType).OpS(72, listSlot);
    // The first listing starts at 120 with a buyout of 300; the second starts at 80 without one.
    for (const AuctionPrice& price : kAuctionPrices) {
        as.Op(14).Word(kListingType).OpS(72, listingSlot);
        as.PushInt(price.startBid).OpS(67, listingSlot).CallNative(kSetListingStartBid, kTwoArguments);
        as.PushInt(price.buyout).OpS(67, listingSlot).CallNative(kSetListingBuyout, kTwoArguments);
        as.OpS(67, listingSlot).OpS(67, listSlot).CallNative(kHandleListAppend, kTwoArguments).Op(10);
    }
    as.PushInt(static_cast<std::int32_t>(kAuctionMarket)).PushInt(1).PushInt(1).OpS(67, listSlot);
    as.CallNative(kAuctionResultsNotice, kFourArguments).Op(10);
}

// The natives of the barter window's opening notice (0x10000251) and of the appearance window's
// (0x1000027F), each with the NPC.
constexpr std::uint32_t kBarterOpenNotice = 0x07910001, kAppearanceOpenNotice = 0x08380001;
// The store session's package and its "the session is still wanted" (the store view's keep-alive).
constexpr std::uint32_t kStoreSessionPackage = 0x07B9, kStoreSessionWantedFunction = 0x0D;
// The barter package: an NPC's categories (function 9: the NPC, the word list's reference) and a
// category's offers (function 4: the NPC, the category, the offer list's reference); the offer
// record (value type 1942).
constexpr std::uint32_t kBarterPackage = 0x0795, kBarterCategoriesFunction = 9, kBarterOffersFunction = 4;
constexpr std::uint32_t kBarterOfferType = 1942;
constexpr std::int32_t kBarterCategory = 0x7B000001;
constexpr int kBarterOfferCount = 2;

// The walking character opens its barter window to the player, and (on request) its appearance
// window, whose preview copies the player's figure.
void OpenNpcTradeWindows(testsupport::ScriptAssembler& as, bool appearance)
{
    for (std::uint32_t notice : {kBarterOpenNotice, kAppearanceOpenNotice})
        if (notice == kBarterOpenNotice || appearance)
            as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(notice, kTwoArguments).Op(10);
}

// Makes a StringInfo holding the string as its literal and leaves it in the local slot.
void LiteralTextInto(testsupport::ScriptAssembler& as, std::uint32_t string, std::int16_t slot)
{
    as.Op(14).Word(kStringInfoType).OpS(72, slot);
    as.Op(15).Word(string).OpS(67, slot).CallNative(kSetLiteralText, kTwoArguments);
}

// The mailbox (the walking character, whose reach the player stays in: the trigger object stands
// under the ground, out of anyone's reach, and its window would close at the first range check)
// opens to the player and its three letters arrive. Uses three local slots: the list, the letter, a text.
// The test world's letters arrive as the mailbox's list, without a mailbox opened: a mailbox the
// player opens later (or the mail key's window) lists them.
void ListLetters(testsupport::ScriptAssembler& as, std::int16_t listSlot, std::int16_t letterSlot, std::int16_t textSlot)
{
    as.Op(14).Word(kHandleListType).OpS(72, listSlot);
    std::uint32_t string = kFirstLetterString;
    for (const TestWorldLetter& letter : kTestWorldLetters) {
        as.Op(14).Word(kLetterType).OpS(72, letterSlot);
        as.PushInt64(static_cast<std::int64_t>(letter.id)).OpS(67, letterSlot).CallNative(kSetLetterMailId, kThreeArguments);
        LiteralTextInto(as, string++, textSlot);
        as.OpS(67, textSlot).OpS(67, letterSlot).CallNative(kSetLetterSender, kTwoArguments);
        LiteralTextInto(as, string++, textSlot);
        as.OpS(67, textSlot).OpS(67, letterSlot).CallNative(kSetLetterSubject, kTwoArguments);
        if (letter.attachment != 0)
            as.PushInt64(static_cast<std::int64_t>(letter.attachment))
                .OpS(67, letterSlot)
                .CallNative(kSetLetterAttachment, kThreeArguments);
        as.OpS(67, letterSlot).OpS(67, listSlot).CallNative(kHandleListAppend, kTwoArguments).Op(10);
    }
    as.OpS(67, listSlot).CallNative(kMailLettersNotice, kOneArgument).Op(10);
}

// The player's own records arrive on the player (self): the record list window lists them. Uses
// three local slots: the array, a record, a name.
void ListPlayerRecords(testsupport::ScriptAssembler& as, std::int16_t arraySlot, std::int16_t recordSlot,
                       std::int16_t nameSlot, std::int32_t kind = 1)
{
    as.Op(14).Word(kHandleArrayType).OpS(72, arraySlot);
    std::uint32_t recordName = kPlayerRecordFirstName;
    for (const PlayerRecord& record : kPlayerRecords) {
        as.Op(14).Word(kPlayerRecordType).OpS(72, recordSlot);
        LiteralTextInto(as, recordName++, nameSlot);
        // The fields from the last: three words, three flags, the group, three data ids.
        for (int field = 0; field < 10; ++field)
            as.PushInt(0);
        as.OpS(67, nameSlot).OpS(67, nameSlot).PushInt(static_cast<std::int32_t>(record.record)).OpS(67, recordSlot);
        as.CallNative(kSetPlayerRecordFields, kFourteenArgumentSlots);
        as.OpS(67, recordSlot).OpS(67, arraySlot).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
    }
    as.OpS(67, arraySlot).PushInt(kind).Op(69).CallNative(kPlayerRecordsNotice, kThreeArguments).Op(10);
}

void OpenMailbox(testsupport::ScriptAssembler& as, std::int16_t listSlot, std::int16_t letterSlot, std::int16_t textSlot)
{
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kMailboxOpenedNotice, kTwoArguments).Op(10);
    ListLetters(as, listSlot, letterSlot, textSlot);
}

// The account storage's target record (kind 2, the container's id) into the local slot.
void BankContainerInto(testsupport::ScriptAssembler& as, std::int16_t slot)
{
    as.Op(14).Word(kTargetRecordType).OpS(72, slot);
    as.PushInt64(static_cast<std::int64_t>(kBankContainer)).PushInt(static_cast<std::int32_t>(BankFrame::kKind));
    as.OpS(67, slot).CallNative(kSetTargetRecord, kFourArguments);
}

// The player opens their own account storage: (the player, the container's record). The storage
// is no object's to walk away from, so its window stays while the player moves. Uses the local
// slot for the record.
void OpenBank(testsupport::ScriptAssembler& as, std::int16_t slot)
{
    BankContainerInto(as, slot);
    as.OpS(67, slot).PushInt64(static_cast<std::int64_t>(kFirstCharacter));
    as.CallNative(kStorageOpenedNotice, kThreeArguments).Op(10);
}

// (the repository as two slots, the container's target record): the storage's contents arrive,
// its two items with their quantities and names, the first's record started from a copy of its
// properties in the game data, the second's described by the game data's bag of a charged item
// (the first stays a bare record, dragged by its slot). Locals: 0 the list, 1 the item, 2 a text,
// 3 the chests' names, 4 the description's object, 5 the description.
std::uint32_t BankContents(testsupport::ScriptAssembler& as)
{
    const std::uint32_t at = as.Here();
    as.Enter(6, 3);
    as.Op(14).Word(kHandleListType).OpS(72, 0);
    for (std::size_t i = 0; i < std::size(kBankItems); ++i) {
        as.Op(14).Word(kStoredItemType).OpS(72, 1);
        if (i == 0) {
            as.PushInt(static_cast<std::int32_t>(kPluginBankRecordProperties)).CallNative(kLoadPropertyObject, kOneArgument);
            as.CallNative(kCopyObjectCollection, kOneArgument).OpS(67, 1).CallNative(kSetStoredItemCollection, kTwoArguments);
        }
        if (i == 1) {
            as.PushInt(static_cast<std::int32_t>(kBankDescriptionObject)).CallNative(kLoadPropertyObject, kOneArgument);
            as.OpS(72, 4).Op(14).Word(kPropertyValueType).OpS(72, 5);
            as.OpS(67, 5).PushInt(static_cast<std::int32_t>(kBankDescription)).OpS(67, 4);
            as.CallNative(kCopyObjectValue, kThreeArguments).Op(10);
            as.OpS(67, 5).OpS(67, 1).CallNative(kSetStoredItemDescription, kTwoArguments);
        }
        as.PushInt64(static_cast<std::int64_t>(kBankItems[i])).OpS(67, 1).CallNative(kSetStoredItemId, kThreeArguments);
        as.PushInt(kBankItemQuantities[i]).OpS(67, 1).CallNative(kSetStoredItemQuantity, kTwoArguments);
        LiteralTextInto(as, kFirstBankItemNameString + static_cast<std::uint32_t>(i), 2);
        as.OpS(67, 2).OpS(67, 1).CallNative(kSetStoredItemName, kTwoArguments);
        as.OpS(67, 1).OpS(67, 0).CallNative(kHandleListAppend, kTwoArguments).Op(10);
    }
    as.Op(14).Word(kChestNamesType).OpS(72, 3);
    // (A native's first argument is the last one pushed.)
    as.OpS(67, 3).PushInt(static_cast<std::int32_t>(kBankCapacity));
    as.PushInt(static_cast<std::int32_t>(std::size(kBankItems))).OpS(67, 0).OpS(67, -3);
    as.CallNative(kStorageContentsNotice, kFiveArgumentSlots).Op(10);
    as.PushInt(1).Op(17);
    return at;
}

// (self, channel, speaker, speaker's word, text): whatever was said, the player's organisation
// arrives, then the player's balances, and the game UI hears that the player is ready and that
// the player's data is ready, with the player's records; no window opens. Locals: 0 the organisation, 1 the member being
// made, 2 a text.
std::uint32_t OrganisationArrival(testsupport::ScriptAssembler& as)
{
    const std::uint32_t at = as.Here();
    as.Enter(3, 6);
    as.Op(14).Word(kOrganisationType).OpS(72, 0);
    LiteralTextInto(as, kOrganisationNameString, 2);
    as.OpS(67, 2).OpS(67, 0).CallNative(kSetOrganisationName, kTwoArguments);
    std::uint32_t name = kFirstMemberNameString;
    for (const OrganisationMember& member : kOrganisationMembers) {
        as.Op(14).Word(kMemberType).OpS(72, 1);
        as.PushInt64(static_cast<std::int64_t>(member.id)).OpS(67, 1).CallNative(kSetMemberId, kThreeArguments);
        LiteralTextInto(as, name++, 2);
        as.OpS(67, 2).OpS(67, 1).CallNative(kSetMemberName, kTwoArguments);
        as.PushInt(static_cast<std::int32_t>(member.classId)).OpS(67, 1).CallNative(kSetMemberClass, kTwoArguments);
        as.PushInt(static_cast<std::int32_t>(member.level)).OpS(67, 1).CallNative(kSetMemberLevel, kTwoArguments);
        as.PushInt(1).OpS(67, 1).CallNative(kSetMemberOnline, kTwoArguments);
        as.OpS(67, 1).OpS(67, 0).CallNative(kAddOrganisationMember, kTwoArguments).Op(10);
    }
    as.OpS(67, 0).OpS(67, -1).CallNative(kRosterArrivedNotice, kTwoArguments).Op(10);
    // The who list's listings of the other members (local 1; local 0 their class and level), of
    // the player's side (0) and class 192, the one class that side lists; then Brindle's
    // fellowship, looking for levels 1 to 20.
    name = kFirstMemberNameString;
    for (const OrganisationMember& member : kOrganisationMembers) {
        const std::uint32_t memberName = name++;
        if (member.id == kFirstCharacter) continue;
        as.Op(14).Word(kPlayerListingType).OpS(72, 1);
        as.PushInt64(static_cast<std::int64_t>(member.id)).OpS(67, 1).CallNative(kSetListingPlayer, kThreeArguments);
        LiteralTextInto(as, memberName, 2);
        as.OpS(67, 2).OpS(67, 1).CallNative(kSetListingName, kTwoArguments);
        as.Op(14).Word(kWordPairType).OpS(72, 0);
        as.PushInt(static_cast<std::int32_t>(kListedClass)).OpS(67, 0).CallNative(kSetPairWord, kTwoArguments);
        as.PushInt(static_cast<std::int32_t>(member.level)).OpS(67, 0).CallNative(kSetPairCompanion, kTwoArguments);
        as.OpS(67, 0).OpS(67, 1).CallNative(kSetListingClassAndLevel, kTwoArguments);
        as.OpS(67, 1).CallNative(kPlayerListingNotice, kOneArgument).Op(10);
        if (member.id != kListedFellowshipPlayer) continue;
        as.Op(14).Word(kFellowshipType).OpS(72, 1);
        as.PushInt64(static_cast<std::int64_t>(member.id)).OpS(67, 1).CallNative(kSetFellowshipPlayer, kThreeArguments);
        LiteralTextInto(as, memberName, 2);
        as.OpS(67, 2).OpS(67, 1).CallNative(kSetFellowshipName, kTwoArguments);
        as.PushInt(1).OpS(67, 1).CallNative(kSetFellowshipMinimum, kTwoArguments);
        as.PushInt(20).OpS(67, 1).CallNative(kSetFellowshipMaximum, kTwoArguments);
        as.OpS(67, 1).CallNative(kFellowshipListingNotice, kOneArgument).Op(10);
    }
    for (const WalletBalance& balance : kWalletBalances) {
        as.PushInt(static_cast<std::int32_t>(balance.cap)).PushInt(static_cast<std::int32_t>(balance.amount));
        as.PushInt(static_cast<std::int32_t>(balance.currency)).CallNative(kBalanceNotice, kThreeArguments).Op(10);
    }
    // The game puts the player's effect on: its record, then the notice from the player.
    as.Op(14).Word(kEffectRecordType).OpS(72, 1);
    as.PushInt(static_cast<std::int32_t>(kPlayerEffectId)).OpS(67, 1).CallNative(kSetEffectId, kTwoArguments);
    as.PushInt(1).OpS(67, 1).CallNative(kSetEffectPresent, kTwoArguments);
    as.Op(15).Word(kPlayerEffectNameString).OpS(67, 1).CallNative(kSetEffectName, kTwoArguments);
    // Its data (pinned, so its icon pulses) and its icon's picture.
    {
        constexpr std::uint32_t kSetEffectData = 0x0FDF0002, kSetEffectIcon = 0x0FDF0008;
        as.PushInt(static_cast<std::int32_t>(EffectIconsPlace::kPinnedData)).OpS(67, 1).CallNative(kSetEffectData, kTwoArguments);
        as.PushInt(static_cast<std::int32_t>(EffectIconsPlace::kIconPicture)).OpS(67, 1).CallNative(kSetEffectIcon, kTwoArguments);
    }
    as.OpS(67, 1).OpS(67, -1).CallNative(kEffectAddedNotice, kTwoArguments).Op(10);
    as.CallNative(kPlayerReadyNotice, 0).Op(10);
    as.CallNative(kPlayerDataReadyNotice, 0).Op(10);
    // With the player's data come the player's own records, as a server lists them at the world
    // entry (the record list window has them without a chat command).
    ListPlayerRecords(as, 0, 1, 2);
    // The store, the auction house, the barter, storage and two-choice windows open when the
    // player asks (their chat commands), not whenever a line is heard.
    as.Op(19);
    return at;
}

// A member (self, the name's reference, the title's reference) that makes the name the string
// and the title empty.
std::uint32_t NameMember(testsupport::ScriptAssembler& as, std::uint32_t name)
{
    const std::uint32_t at = as.Here();
    as.Enter(0, 5);
    as.Op(15).Word(name).OpS(67, -3).OpS(67, -2).Op(220).CallNative(kSetLiteralText, kTwoArguments);
    as.Op(15).Word(kChannelName).OpS(67, -5).OpS(67, -4).Op(220).CallNative(kSetLiteralText, kTwoArguments);
    as.Op(19);
    return at;
}

// The chat strings' tokens and variables (table key 2): the command prefix, the default
// channel's text and the line a text typed on a channel becomes.
constexpr std::uint32_t kCommandPrefixToken = 228755256;
constexpr std::uint32_t kDefaultChannelToken = 81414537;
constexpr std::uint32_t kChannelLineToken = 65476708;
constexpr std::uint32_t kChannelVariable = 18452;
constexpr std::uint32_t kTextVariable = 22996;
// The chat strings' wrapper of the help's list of commands, and the enumeration of the commands'
// help categories the registry names them by (none named: every command is listed uncategorised).
constexpr std::uint32_t kHelpListToken = 72733068;
constexpr std::uint32_t kHelpCategoriesKey = 194;
constexpr DID kHelpCategories = 0x23000F10;

// Registers the command of the names with the player's function, expanding ';' variables.
void RegisterCommand(testsupport::ScriptAssembler& as, std::uint32_t names, std::uint32_t function)
{
    as.Op(7).PushInt(static_cast<std::int32_t>(function)).Op(15).Word(names);
    as.CallNative(kAddChatCommand, kThreeArguments).Op(10);
}

// Sends the text on top of the stack to the chat channel.
void SendToChannel(testsupport::ScriptAssembler& as)
{
    as.PushInt(static_cast<std::int32_t>(kSayChannel)).Op(15).Word(kChannelName);
    as.CallNative(kSendTextToChannel, kThreeArguments).Op(10);
}

// The creation package's functions, each handing its answer back through the caller's
// variables: (the races' list) appends every race; (a race, its variants' list) leaves the list
// empty; (a race, its name's and its description's texts) names a listed race, with an empty
// description; (a race, the classes' list) appends every class, whatever the race; (a class,
// its name's and description's texts) names a listed class; (a preset source, the presets'
// list) appends the one preset; (a preset, its name's and description's texts) names it; (a
// preset, its icon's variable) gives the icon. Each answers true, a naming false for a value it
// does not list.
struct CreationFunctions {
    std::uint32_t races, variants, raceInfo, allowedClasses, classInfo, presets, presetInfo, presetIcon, options;
    std::uint32_t stage, raceModel, raceText;
};

// (value, the list's reference at `list`): appends each value, answers true.
std::uint32_t ListInto(testsupport::ScriptAssembler& as, std::int16_t slots, std::int16_t list,
                       const std::vector<std::uint32_t>& values)
{
    const std::uint32_t at = as.Here();
    as.Enter(0, slots);
    for (std::uint32_t value : values) {
        as.PushInt(static_cast<std::int32_t>(value)).LoadReference(list);
        as.CallNative(kWordListAppend, kTwoArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    return at;
}

// (value, the name's reference, the description's reference): the listed value's name (string
// firstString + its index) and an empty description, true; false for any other value. Other
// signatures give their parameters' slots and the name's (a description slot 0: none).
std::uint32_t NameByValue(testsupport::ScriptAssembler& as, const std::vector<std::uint32_t>& values,
                          std::uint32_t firstString, std::int16_t slots = 5, std::int16_t nameSlot = -3,
                          std::int16_t descriptionSlot = -5)
{
    const std::uint32_t at = as.Here();
    as.Enter(0, slots).OpS(67, -1);
    const testsupport::ScriptAssembler::Label unlisted = as.NewLabel();
    std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
    for (std::uint32_t value : values)
        cases.emplace_back(static_cast<std::int32_t>(value), as.NewLabel());
    as.Switch32(87, unlisted, cases);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        as.Bind(cases[i].second);
        as.Op(15).Word(firstString + static_cast<std::uint32_t>(i)).LoadReference(nameSlot);
        as.CallNative(kSetLiteralText, kTwoArguments);
        if (descriptionSlot != 0)
            as.Op(15).Word(kChannelName).LoadReference(descriptionSlot).CallNative(kSetLiteralText, kTwoArguments);
        as.PushInt(1).Op(17);
    }
    as.Bind(unlisted);
    as.PushInt(0).Op(17);
    return at;
}

// The natives that bind a script's property value to a property, set a bool, an enum or a text
// into it, store a member of a structure and append an element to an array.
constexpr std::uint32_t kBindValue = 0x00270006, kSetValueBool = 0x00270014, kSetValueEnum = 0x00270022,
                        kSetValueText = 0x00270029, kStoreValueMember = 0x00270037, kAppendValue = 0x00270034;

// Builds a gallery query list's answer value into local `slot`: a new value bound to its id and
// given its payload, its members built in the locals after `slot` and stored (a structure) or
// appended (an array). Texts go through local `textSlot`, from the strings `texts` names.
void BuildGalleryAnswerValue(testsupport::ScriptAssembler& as, const GalleryAnswerValue& value, std::int16_t slot,
                             std::int16_t textSlot, const std::vector<std::uint32_t>& texts)
{
    constexpr std::uint32_t kSetValueUInt = 0x00270025, kSetValueBits = 0x0027003C, kSetValueInstance = 0x0027002B;
    as.Op(14).Word(kPropertyValueType).OpS(72, slot);
    as.PushInt(static_cast<std::int32_t>(value.id)).OpS(67, slot).CallNative(kBindValue, kTwoArguments).Op(10);
    const auto set = [&](std::uint32_t native) { as.OpS(67, slot).CallNative(native, kTwoArguments).Op(10); };
    switch (value.kind) {
    case 't':
        LiteralTextInto(as, texts.at(static_cast<std::size_t>(value.value)), textSlot);
        as.OpS(67, textSlot);
        set(kSetValueText);
        break;
    case 'e':
        as.PushInt(static_cast<std::int32_t>(value.value));
        set(kSetValueEnum);
        break;
    case 'u':
        as.PushInt(static_cast<std::int32_t>(value.value));
        set(kSetValueUInt);
        break;
    case 'i':
        as.PushInt(static_cast<std::int32_t>(value.value));
        set(kSetValueInt);
        break;
    case 'f':
        as.PushFloat(static_cast<float>(value.value));
        set(kSetValueFloat);
        break;
    case 'b':
        as.PushInt(value.value != 0 ? 1 : 0);
        set(kSetValueBool);
        break;
    case 'x':
        as.PushInt(static_cast<std::int32_t>(value.value));
        set(kSetValueBits);
        break;
    case 'w':
        as.PushInt64(static_cast<std::int64_t>(world::kWalker)).OpS(67, slot);
        as.CallNative(kSetValueInstance, kThreeArguments).Op(10);
        break;
    default:
        break;
    }
    const std::int16_t child = static_cast<std::int16_t>(slot + 1);
    EXPECT_LT(child, textSlot) << "a gallery answer nests deeper than its locals";
    for (const GalleryAnswerValue& member : value.members) {
        BuildGalleryAnswerValue(as, member, child, textSlot, texts);
        if (value.kind == 'a') {
            as.OpS(67, child).OpS(67, slot).CallNative(kAppendValue, kTwoArguments).Op(10);
        } else {
            as.OpS(67, child).PushInt(static_cast<std::int32_t>(member.id)).OpS(67, slot);
            as.CallNative(kStoreValueMember, kThreeArguments).Op(10);
        }
    }
}

// (the creation request, the list's reference): the list becomes the appearance options, one
// stepper record; true. Locals: 0 the record, 1 the member being made, 2 the label's text.
std::uint32_t CreationOptions(testsupport::ScriptAssembler& as)
{
    const std::uint32_t at = as.Here();
    as.Enter(3, 3);
    as.PushInt(static_cast<std::int32_t>(kCreationOptionList)).LoadReference(-3);
    as.CallNative(kBindValue, kTwoArguments).Op(10);
    as.Op(14).Word(kPropertyValueType).OpS(72, 0);
    as.PushInt(static_cast<std::int32_t>(kCreationOptionRecord)).OpS(67, 0).CallNative(kBindValue, kTwoArguments).Op(10);
    // A member of the record: bound to its property, its value set by `set` (the value pushed
    // before), then stored under its property.
    const auto member = [&](std::uint32_t property, auto&& pushValue, std::uint32_t set) {
        as.Op(14).Word(kPropertyValueType).OpS(72, 1);
        as.PushInt(static_cast<std::int32_t>(property)).OpS(67, 1).CallNative(kBindValue, kTwoArguments).Op(10);
        pushValue();
        as.OpS(67, 1).CallNative(set, kTwoArguments).Op(10);
        as.OpS(67, 1).PushInt(static_cast<std::int32_t>(property)).OpS(67, 0);
        as.CallNative(kStoreValueMember, kThreeArguments).Op(10);
    };
    member(kCreationOptionStepperKey, [&] { as.PushInt(1); }, kSetValueBool);
    member(kCreationOptionEditedKey, [&] { as.PushInt(static_cast<std::int32_t>(kCreationOptionProperty)); },
           kSetValueEnum);
    LiteralTextInto(as, kCreationOptionLabelString, 2);
    member(kCreationOptionLabelKey, [&] { as.OpS(67, 2); }, kSetValueText);
    as.OpS(67, 0).LoadReference(-3).CallNative(kAppendValue, kTwoArguments).Op(10);
    as.PushInt(1).Op(17);
    return at;
}

CreationFunctions CreationPackage(testsupport::ScriptAssembler& as)
{
    std::vector<std::uint32_t> races, classes;
    for (const CreationRace& race : kCreationRaces)
        races.push_back(race.value);
    for (const CreationClass& creationClass : kCreationClasses)
        classes.push_back(creationClass.value);
    CreationFunctions at{};
    at.races = ListInto(as, 2, -2, races);
    at.variants = ListInto(as, 3, -3, {});
    at.raceInfo = NameByValue(as, races, kFirstRaceNameString);
    at.allowedClasses = ListInto(as, 3, -3, classes);
    at.classInfo = NameByValue(as, classes, kFirstClassNameString);
    at.presets = ListInto(as, 3, -3, {kCreationPreset.value});
    at.presetInfo = NameByValue(as, {kCreationPreset.value}, kPresetNameString);
    // (a preset, the icon's reference): every preset has the one icon.
    at.presetIcon = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kCreationPresetIcon)).StoreReference(-3);
    as.PushInt(1).Op(17);
    at.options = CreationOptions(as);
    // (a race, a variant, the stage's, the near marker's and the far marker's variables): every
    // character and the pages stand on the one stage, seen from its camera; true.
    at.stage = as.Here();
    as.Enter(0, 8).PushInt(static_cast<std::int32_t>(CharacterStage::kScene)).StoreReference(-4);
    as.PushInt(CharacterStage::kCameraRole).StoreReference(-6);
    as.PushInt(CharacterStage::kCameraRole).StoreReference(-8);
    as.PushInt(1).Op(17);
    // (a race, a variant): every race's model on the creation pages is the player's description.
    at.raceModel = as.Here();
    as.Enter(0, 2).PushInt(static_cast<std::int32_t>(world::kPlayerDescription)).Op(17);
    // (a race, a variant, the text's reference): a listed character's race is its race's name.
    at.raceText = NameByValue(as, races, kFirstRaceNameString, 4, -4, 0);
    return at;
}

// (a class): its name, as the selection page lists a character's class; empty for a class the
// creation does not offer. Local 0: the text.
std::uint32_t ClassText(testsupport::ScriptAssembler& as)
{
    const std::uint32_t at = as.Here();
    as.Enter(1, 1).OpS(67, -1);
    const testsupport::ScriptAssembler::Label unlisted = as.NewLabel();
    std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
    for (const CreationClass& creationClass : kCreationClasses)
        cases.emplace_back(static_cast<std::int32_t>(creationClass.value), as.NewLabel());
    as.Switch32(87, unlisted, cases);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        as.Bind(cases[i].second);
        LiteralTextInto(as, kFirstClassNameString + static_cast<std::uint32_t>(i), 0);
        as.OpS(67, 0).Op(17);
    }
    as.Bind(unlisted);
    LiteralTextInto(as, kChannelName, 0);
    as.OpS(67, 0).Op(17);
    return at;
}

// Fills the recipe whose handle push() leaves on the stack: its id, name, tier and ingredient.
// `text` is a free local for the texts.
template <class Push> void FillRecipe(testsupport::ScriptAssembler& as, Push push, std::int16_t text)
{
    as.PushInt(static_cast<std::int32_t>(kCraftingRecipe));
    push();
    as.CallNative(kSetRecipeId, kTwoArguments);
    LiteralTextInto(as, kRecipeNameString, text);
    as.OpS(67, text);
    push();
    as.CallNative(kSetRecipeName, kTwoArguments);
    as.PushInt(static_cast<std::int32_t>(kCraftingTier));
    push();
    as.CallNative(kAddRecipeTier, kTwoArguments);
    LiteralTextInto(as, kIngredientNameString, text);
    // (A native's first argument is the last one pushed.)
    as.PushInt(static_cast<std::int32_t>(kCraftingIngredient.held));
    as.PushInt(static_cast<std::int32_t>(kCraftingIngredient.required));
    as.PushInt(static_cast<std::int32_t>(kCraftingIngredient.item)).OpS(67, text);
    push();
    as.CallNative(kAddRecipeIngredient, kFiveArgumentSlots);
    LiteralTextInto(as, kStackItemNameString, text);
    as.PushInt(static_cast<std::int32_t>(kCraftingOptionalBonus));
    as.PushInt(static_cast<std::int32_t>(kCraftingOptionalIngredient.held));
    as.PushInt(static_cast<std::int32_t>(kCraftingOptionalIngredient.required));
    as.PushInt(static_cast<std::int32_t>(kCraftingOptionalIngredient.item)).OpS(67, text);
    push();
    as.CallNative(kAddRecipeOptionalIngredient, kSixArgumentSlots);
}

struct CraftingFunctions {
    std::uint32_t profession, recipe, professions;
};

CraftingFunctions CraftingPackage(testsupport::ScriptAssembler& as)
{
    CraftingFunctions at{};
    // (self, profession, the data's reference): the title, the measures and the one recipe, true.
    // Locals: 0 the recipe, 1 a text.
    at.profession = as.Here();
    as.Enter(2, 4).Op(14).Word(kRecipeType).OpS(72, 0);
    FillRecipe(as, [&] { as.OpS(67, 0); }, 1);
    LiteralTextInto(as, kProfessionNameString, 1);
    as.OpS(67, 1).LoadReference(-4).CallNative(kSetProfessionTitle, kTwoArguments);
    const std::uint32_t measures[4] = {kCraftingMeasures[0].current, kCraftingMeasures[0].target,
                                       kCraftingMeasures[1].current, kCraftingMeasures[1].target};
    for (std::size_t i = 0; i < std::size(measures); ++i) {
        as.PushInt(static_cast<std::int32_t>(measures[i])).LoadReference(-4);
        as.CallNative(kSetProfessionMeasure[i], kTwoArguments);
    }
    {
        // Once recrafted, the proficiency experience is the stepped one.
        const testsupport::ScriptAssembler::Label same = as.NewLabel();
        as.Op(76, kRecraftedMember).Jump(84, same);
        as.PushInt(static_cast<std::int32_t>(kRecraftedExperience)).LoadReference(-4);
        as.CallNative(kSetProfessionMeasure[0], kTwoArguments);
        as.Bind(same);
    }
    as.OpS(67, 0).LoadReference(-4).CallNative(kAddProfessionRecipe, kTwoArguments);
    as.PushInt(1).Op(17);
    // (self, recipe, tier index, the recipe's reference): the recipe, true. Local 0: a text.
    at.recipe = as.Here();
    as.Enter(1, 5);
    FillRecipe(as, [&] { as.LoadReference(-5); }, 0);
    as.PushInt(1).Op(17);
    // (self, the professions' list, the name's reference): the one profession and its name, true.
    at.professions = as.Here();
    as.Enter(0, 5).PushInt(static_cast<std::int32_t>(kCraftingProfession)).LoadReference(-3);
    as.CallNative(kWordArrayAppend, kTwoArguments).Op(10);
    as.Op(15).Word(kProfessionNameString).LoadReference(-5).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    return at;
}

// (key, the answer's reference): the value for the counter key, true; false for any other key.
std::uint32_t CounterAnswer(testsupport::ScriptAssembler& as, std::int32_t value)
{
    const std::uint32_t at = as.Here();
    as.Enter(0, 3).OpS(67, -1);
    const testsupport::ScriptAssembler::Label other = as.NewLabel();
    const testsupport::ScriptAssembler::Label counter = as.NewLabel();
    as.Switch32(87, other, {{kRecordCounterKey, counter}});
    as.Bind(counter);
    as.PushInt(value).StoreReference(-3);
    as.PushInt(1).Op(17);
    as.Bind(other);
    as.PushInt(0).Op(17);
    return at;
}

std::vector<std::uint8_t> ProgramImage()
{
    testsupport::ScriptAssembler as;
    as.AddString(kSayCommand);
    as.AddString(u"");
    as.AddString(kPlacesCommand);
    as.AddString(kSegmentsCommand);
    as.AddString(kAlertCommand);
    as.AddString(kEntityCommand);
    as.AddString(kWalletCommand);
    as.AddString(kPlayerName);
    as.AddString(kWalkerName);
    for (const CreationRace& race : kCreationRaces)
        as.AddString(race.name);
    as.AddString(kOrganisationName);
    for (const OrganisationMember& member : kOrganisationMembers)
        as.AddString(member.name);
    for (const CreationClass& creationClass : kCreationClasses)
        as.AddString(creationClass.name);
    as.AddString(kCreationPreset.name);
    as.AddString(kOfferCommand);
    as.AddString(kCreationOptionLabel);
    as.AddString(kCraftingProfessionName);
    as.AddString(kCraftingRecipeName);
    as.AddString(kCraftingIngredient.name);
    as.AddString(kWatchCommand);
    as.AddString(kStoreCommand);
    as.AddString(kAuctionCommand);
    as.AddString(kMountCommand);
    as.AddString(kBankCommand);
    for (const char16_t* name : kBankItemNames)
        as.AddString(name);
    as.AddString(kPlayerEffectName);
    as.AddString(kMessageCommand);
    as.AddString(kMessageText);
    as.AddString(kMailCommand);
    for (const TestWorldLetter& letter : kTestWorldLetters) {
        as.AddString(letter.sender);
        as.AddString(letter.subject);
    }
    as.AddString(kTogglesCommand);
    as.AddString(kTradeCommand);
    as.AddString(kBarterPanelCommand);
    as.AddString(kVendorCommand);
    as.AddString(kRecordsCommand);
    as.AddString(kQuestCommand);
    as.AddString(kQuestPageText);
    as.AddString(kStackItemName);
    as.AddString(kStackMoveText);
    as.AddString(kSummaryCommand);
    as.AddString(kRollCommand);
    as.AddString(ItemCollectionData::kEntryName);
    as.AddString(kSkillUseText);
    as.AddString(kHelpCommand);
    as.AddString(kChannelLabelName);
    as.AddString(kStampsCommand);
    for (const char16_t* name : ItemCollectionData::kItemNames)
        as.AddString(name);
    for (const PlayerRecord& record : kPlayerRecords)
        as.AddString(record.name);
    as.AddString(kPanelItemName);
    as.AddString(kShortcutCommand);
    as.AddString(kRecordCommand);
    as.AddString(kAreaCommand);
    as.AddString(kQueueAlertCommand);
    as.AddString(RecordDetailsPlace::kRewardItemName);
    as.AddString(kGroundCommand);
    as.AddString(kTryOnCommand);
    as.AddString(TryOnDialogFrame::kTitleText);
    as.AddString(kQuickSlotUsedText);
    as.AddString(kConfirmCommand);
    as.AddString(kConfirmQuestionText);
    as.AddString(kConfirmAnsweredText);
    as.AddString(kHandOverCommand);
    as.AddString(kInfoCommand);
    as.AddString(kCountdownCommand);
    as.AddString(kCountdownLabel);
    as.AddString(kTallyCommand);
    as.AddString(kSlotsCommand);
    as.AddString(kChestCommand);
    as.AddString(RecordRewardsPlace::kFaction);
    as.AddString(kWorldEventsCommand);
    as.AddString(kChooseCommand);
    as.AddString(kPromptCommand);
    as.AddString(kRequestCommand);
    as.AddString(kOfferListCommand);
    as.AddString(kOfferListTitle);
    as.AddString(kOfferListText);
    as.AddString(kOfferListExtra);
    for (const OfferListEntry& entry : kOfferListEntries)
        as.AddString(entry.name);
    as.AddString(kCharactersCommand);
    as.AddString(kCharactersTitle);
    for (const CharacterChoice& character : kCharacterChoices)
        as.AddString(character.name);
    as.AddString(kRecordOfferCommand);
    as.AddString(kOffersCommand);
    for (const NpcOffer& offer : kNpcOffers)
        as.AddString(offer.name);
    as.AddString(kNpcOfferCategory);
    as.AddString(kWriteCommand);
    as.AddString(kReadCommand);
    as.AddString(kPromptBodyText);
    as.AddString(kRequestBodyText);
    as.AddString(kPickCommand);
    as.AddString(kTopicCommand);
    as.AddString(kFavourCommand);
    for (const char16_t* text : {RequestPanelFrame::kTitleText, RequestPanelFrame::kBodyText, RequestPanelFrame::kNoteText,
                                 RequestPanelFrame::kAcceptText})
        as.AddString(text);
    as.AddString(kChatSpeaker);
    as.AddString(kVaultCommand);
    as.AddString(kSlotListCommand);
    as.AddString(kTargetsCommand);
    as.AddString(kStandingCommand);
    as.AddString(kOptionsCommand);
    as.AddString(kGoodsCommand);
    as.AddString(kSelectCommand);
    as.AddString(kNoticeCommand);
    as.AddString(kNoticeMessageText);
    as.AddString(kValueCommand);
    as.AddString(kStatCommand);
    as.AddString(kOutsideCommand);
    as.AddString(kProgressCommand);
    as.AddString(kPetCommand);
    as.AddString(kNoPetCommand);
    as.AddString(kBadgesCommand);
    for (const char16_t* name : kNamedChannelNames)
        as.AddString(name);
    for (const RecordDetailsPlace::Step& step : RecordDetailsPlace::kSteps)
        as.AddString(step.text);
    for (const RecordDetailsPlace::Step& step : RecordDetailsPlace::kSteps)
        as.AddString(step.tooltip);
    as.AddString(kRanksCommand);
    as.AddString(kAssistCommand);
    as.AddString(kCountdownsCommand);
    as.AddString(kThankCommand);
    as.AddString(kThankText);
    as.AddString(kChatSpeaker);
    as.AddString(kIdBadgeText);
    as.AddString(kPropertyStoreName);
    as.AddString(kWhereCommand);
    as.AddString(kFallbackCommand);
    as.AddString(kReportCommand);
    as.AddString(kReportedName);
    as.AddString(kRecraftCommand);
    as.AddString(kBuyCommand);
    as.AddString(kGroupingCommand);
    as.AddString(kBlockCommand);
    as.AddString(kGalleryCommand);
    as.AddString(kNoticesCommand);
    as.AddString(kSlotDataCommand);
    as.AddString(kOfferReplyCommand);
    // The strings' indices are a chain of constants, each the one before plus one: two names that
    // took the same index leave the chain's end short of the table's.
    if (as.StringCount() != kOfferReplyNames + 1) {
        std::fprintf(stderr, "test world scripts: %u strings, but the last name's index is %u\n", as.StringCount(),
                     kOfferReplyNames);
        std::abort();
    }
    // Commands the game-UI classes' windows answer
    const std::uint32_t placementNames = as.StringCount();
    as.AddString(kPlacementCommand);
    const std::uint32_t pointerNames = as.StringCount();
    as.AddString(kPointerCommand);
    const std::uint32_t unpointNames = as.StringCount();
    as.AddString(kUnpointCommand);
    const std::uint32_t catalogueNames = as.StringCount();
    as.AddString(kCatalogueCommand);
    // Commands that raise the gallery classes' notices
    const std::uint32_t statChangeNames = as.StringCount();
    as.AddString(kStatChangeCommand);
    const std::uint32_t balanceNames = as.StringCount();
    as.AddString(kBalanceCommand);
    const std::uint32_t readyNames = as.StringCount();
    as.AddString(kReadyCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t infoViewNames = as.StringCount();
    as.AddString(kInfoViewCommand);
    const std::uint32_t supportAddressString = as.StringCount();
    as.AddString(kInfoViewSupportAddress);
    // Commands the game-UI classes' windows answer
    const std::uint32_t aimNames = as.StringCount();
    as.AddString(kAimCommand);
    const std::uint32_t wardNames = as.StringCount();
    as.AddString(kWardCommand);
    const std::uint32_t recordStateNames = as.StringCount();
    as.AddString(kRecordStateCommand);
    // Commands that raise the gallery classes' notices
    const std::uint32_t eventEndNames = as.StringCount();
    as.AddString(kEventEndCommand);
    const std::uint32_t statCountNames = as.StringCount();
    as.AddString(kStatCountCommand);
    const std::uint32_t closeWindowNames = as.StringCount();
    as.AddString(kCloseWindowCommand);
    const std::uint32_t kindGoneNames = as.StringCount();
    as.AddString(kKindGoneCommand);
    const std::uint32_t layoutTextNames = as.StringCount();
    as.AddString(kLayoutTextCommand);
    const std::uint32_t gameCountNames = as.StringCount();
    as.AddString(kGameCountCommand);
    const std::uint32_t trackedStateNames = as.StringCount();
    as.AddString(kTrackedStateCommand);
    const std::uint32_t progressRecordNames = as.StringCount();
    as.AddString(kProgressRecordCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t theaterNames = as.StringCount();
    as.AddString(kTheaterCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t placedNames = as.StringCount();
    as.AddString(kPlacedCommand);
    const std::uint32_t partyPetNames = as.StringCount();
    as.AddString(kPartyPetCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t trackedEntryNames = as.StringCount();
    as.AddString(kTrackedEntryCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t choicesNames = as.StringCount();
    as.AddString(kChoicesCommand);
    const std::uint32_t selectionEntryString = as.StringCount();
    as.AddString(kSelectionEntryText);
    // Commands the game-UI classes' windows answer
    const std::uint32_t marketNames = as.StringCount();
    as.AddString(kMarketCommand);
    // Strings the game-UI classes' scripts use
    const std::uint32_t progressStepNameString = as.StringCount();
    as.AddString(kProgressStepName);
    const std::uint32_t recordDescriptionNameString = as.StringCount();
    as.AddString(kRecordDescriptionName);
    const std::uint32_t recordDescriptionTextString = as.StringCount();
    as.AddString(kRecordDescriptionText);
    // Commands the game-UI classes' windows answer
    const std::uint32_t recordCatalogueNames = as.StringCount();
    as.AddString(kRecordCatalogueCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t rescaleNames = as.StringCount();
    as.AddString(kRescaleCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t tallyRecordNames = as.StringCount();
    as.AddString(kTallyRecordCommand);
    // Commands the game-UI classes' windows answer, and their strings
    const std::uint32_t stateTextsNames = as.StringCount();
    as.AddString(kStateTextsCommand);
    const std::uint32_t stateTextsTooltipString = as.StringCount();
    as.AddString(kStateTextsTooltip);
    const std::uint32_t stateTextsTextString = as.StringCount();
    as.AddString(kStateTextsText);
    // Commands the game-UI classes' windows answer
    const std::uint32_t bindingKeyNames = as.StringCount();
    as.AddString(kBindingKeyCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t untallyRecordNames = as.StringCount();
    as.AddString(kUntallyRecordCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t bindingLockNames = as.StringCount();
    as.AddString(kBindingLockCommand);
    const std::uint32_t bindingUnlockNames = as.StringCount();
    as.AddString(kBindingUnlockCommand);
    // Commands the game-UI classes' windows answer
    const std::uint32_t bindingTraitNames = as.StringCount();
    as.AddString(kBindingTraitCommand);
    // Strings of the character screen's place names
    const std::uint32_t areaNameString = as.StringCount();
    as.AddString(kTestWorldAreaName);
    // Commands that raise the gallery classes' notices
    const std::uint32_t lateAnswerNames = as.StringCount();
    as.AddString(kLateAnswerCommand);
    // Commands that raise the gallery classes' notices
    const std::uint32_t rosterFlagsNames = as.StringCount();
    as.AddString(kRosterFlagsCommand);
    const std::uint32_t countersNames = as.StringCount();
    as.AddString(kCountersCommand);
    const std::uint32_t entriesNames = as.StringCount();
    as.AddString(kEntriesCommand);
    const std::uint32_t requestsNames = as.StringCount();
    as.AddString(kRequestsCommand);
    const std::uint32_t rosterNoticesNames = as.StringCount();
    as.AddString(kRosterNoticesCommand);
    const std::uint32_t chooserTextsNames = as.StringCount();
    as.AddString(kChooserTextsCommand);
    // Commands that raise the gallery classes' notices
    const std::uint32_t portalSpaceNames = as.StringCount();
    as.AddString(kPortalSpaceCommand);
    const std::uint32_t countdownCellNames = as.StringCount();
    as.AddString(kCountdownCellCommand);
    const std::uint32_t unwatchNames = as.StringCount();
    as.AddString(kUnwatchCommand);
    const std::uint32_t cooldownCellNames = as.StringCount();
    as.AddString(kCooldownCellCommand);
    const std::uint32_t noonNames = as.StringCount();
    as.AddString(kNoonCommand);
    const std::uint32_t actionRecordsNames = as.StringCount();
    as.AddString(kActionRecordsCommand);
    const std::uint32_t countdownRunNames = as.StringCount();
    as.AddString(kCountdownRunCommand);
    const std::uint32_t lateAnswerTextString = as.StringCount();
    as.AddString(kLateAnswerText);
    const std::uint32_t answerOwnTextString = as.StringCount();
    as.AddString(kAnswerOwnText);
    const std::uint32_t modeNoticeNames = as.StringCount();
    as.AddString(kModeNoticeCommand);
    const std::uint32_t entryProgressNames = as.StringCount();
    as.AddString(kEntryProgressCommand);
    const std::uint32_t recordSlotNames = as.StringCount();
    as.AddString(kRecordSlotCommand);
    const std::uint32_t scriptSettingNames = as.StringCount();
    as.AddString(kScriptSettingCommand);
    const std::uint32_t recordCountNames = as.StringCount();
    as.AddString(kRecordCountCommand);
    const std::uint32_t recordStatesNames = as.StringCount();
    as.AddString(kRecordStatesCommand);
    const std::uint32_t memberAnswersNames = as.StringCount();
    as.AddString(kMemberAnswersCommand);
    const std::uint32_t inspectNames = as.StringCount();
    as.AddString(kInspectCommand);
    const std::uint32_t game21Names = as.StringCount();
    as.AddString(kGame21Command);
    const std::uint32_t galleryTooltipNames = as.StringCount();
    as.AddString(kGalleryTooltipCommand);
    const std::uint32_t contactNoticeNames = as.StringCount();
    as.AddString(kContactNoticeCommand);
    const std::uint32_t contactNameString = as.StringCount();
    as.AddString(kContactName);
    const std::uint32_t vitalPointNames = as.StringCount();
    as.AddString(kVitalPointCommand);
    const std::uint32_t identityTextNames = as.StringCount();
    as.AddString(kIdentityTextCommand);
    const std::uint32_t listRecordNames = as.StringCount();
    as.AddString(kListRecordCommand);
    const std::uint32_t serverMessageNames = as.StringCount();
    as.AddString(kServerMessageCommand);
    const std::uint32_t recordArrayNames = as.StringCount();
    as.AddString(kRecordArrayCommand);
    const std::uint32_t bannerNameString = as.StringCount();
    as.AddString(MapNotePlace::kBannerName);
    const std::uint32_t kindsNames = as.StringCount();
    as.AddString(kKindsCommand);
    const std::uint32_t countdownNoticeNames = as.StringCount();
    as.AddString(kCountdownNoticeCommand);
    const std::uint32_t eventMemberNames = as.StringCount();
    as.AddString(kEventMemberCommand);
    const std::uint32_t groupFlagNames = as.StringCount();
    as.AddString(kGroupFlagCommand);
    const std::uint32_t trialDescriptionString = as.StringCount();
    as.AddString(RecordDetailsPlace::kDescription);
    const std::uint32_t finderRecordsNames = as.StringCount();
    as.AddString(kFinderRecordsCommand);
    const std::uint32_t infoPopupNames = as.StringCount();
    as.AddString(kInfoPopupCommand);
    // Class 223 has nothing to set up.
    const std::uint32_t baseInit = as.Here();
    as.Enter(0, 1).Op(19);
    // The player's initialiser registers the player's chat commands; the player's letters are
    // there from the start, as a server lists them at the world entry. Locals: the letters' list,
    // a letter, a text.
    const std::uint32_t playerInit = as.Here();
    as.Enter(3, 1);
    ListLetters(as, 0, 1, 2);
    RegisterCommand(as, kSayNames, kSayFunction);
    RegisterCommand(as, kPlacesNames, kPlacesFunction);
    RegisterCommand(as, kSegmentsNames, kSegmentsFunction);
    RegisterCommand(as, kAlertNames, kAlertFunction);
    RegisterCommand(as, kEntityNames, kEntityFunction);
    // (A native's first argument is the last one pushed.)
    as.PushInt(static_cast<std::int32_t>(kInstanceRecord)).PushInt(static_cast<std::int32_t>(kInstanceMapId));
    as.CallNative(kRegionChangedNotice, kTwoArguments).Op(10);
    {
        // The server marks the banner on the instance's map, kOffset north of the player's spot.
        // Locals (the letters' slots, free again): the name, the position, its offset.
        using N = MapNotePlace;
        const CellLocation block = PlayerBlock();
        LiteralTextInto(as, bannerNameString, 0);
        as.Op(14).Word(kPositionType).OpS(72, 1);
        as.PushInt(block.blockY).PushInt(block.blockX).PushInt(block.region).OpS(67, 1);
        as.CallNative(kSetOutsideLocation, kFourArguments).Op(10);
        as.Op(14).Word(kOffsetVectorType).OpS(72, 2);
        as.PushFloat(0.0f).PushFloat(96.0f + static_cast<float>(N::kOffset)).PushFloat(96.0f).OpS(67, 2);
        as.CallNative(kSetVector, kFourArguments);
        as.OpS(67, 2).OpS(67, 1).CallNative(kAddToPositionOrigin, kTwoArguments);
        as.PushInt64(static_cast<std::int64_t>(N::kBannerCategory)).PushInt(static_cast<std::int32_t>(kInstanceRecord));
        as.OpS(67, 1).OpS(67, 0).PushInt64(static_cast<std::int64_t>(N::kBannerMarker));
        as.CallNative(kMapMarkerNotice, kMapMarkerArguments).Op(10);
    }
    RegisterCommand(as, kWalletNames, kWalletFunction);
    RegisterCommand(as, kOfferNames, kOfferFunction);
    RegisterCommand(as, kWatchNames, kWatchFunction);
    RegisterCommand(as, kStoreNames, kStoreFunction);
    RegisterCommand(as, kAuctionNames, kAuctionFunction);
    RegisterCommand(as, kMountNames, kMountFunction);
    RegisterCommand(as, kBankNames, kBankFunction);
    RegisterCommand(as, kMessageNames, kMessageFunction);
    RegisterCommand(as, kMailNames, kMailFunction);
    RegisterCommand(as, kTogglesNames, kTogglesFunction);
    RegisterCommand(as, kTradeNames, kTradeFunction);
    RegisterCommand(as, kBarterPanelNames, kBarterPanelFunction);
    RegisterCommand(as, kVendorNames, kVendorFunction);
    RegisterCommand(as, kRecordsNames, kRecordsFunction);
    RegisterCommand(as, kQuestNames, kQuestFunction);
    RegisterCommand(as, kSummaryNames, kSummaryFunction);
    RegisterCommand(as, kRollNames, kRollFunction);
    RegisterCommand(as, kHelpNames, kHelpFunction);
    RegisterCommand(as, kStampsNames, kStampsFunction);
    RegisterCommand(as, kShortcutNames, kShortcutFunction);
    RegisterCommand(as, kRecordNames, kRecordFunction);
    RegisterCommand(as, kAreaNames, kAreaFunction);
    RegisterCommand(as, kQueueAlertNames, kQueueAlertFunction);
    RegisterCommand(as, kGroundNames, kGroundFunction);
    RegisterCommand(as, kTryOnNames, kTryOnFunction);
    RegisterCommand(as, kConfirmNames, kConfirmFunction);
    RegisterCommand(as, kHandOverNames, kHandOverFunction);
    RegisterCommand(as, kInfoNames, kInfoFunction);
    RegisterCommand(as, kCountdownNames, kCountdownFunction);
    RegisterCommand(as, kTallyNames, kTallyFunction);
    RegisterCommand(as, kSlotsNames, kSlotsFunction);
    RegisterCommand(as, kChestNames, kChestFunction);
    RegisterCommand(as, kWorldEventsNames, kWorldEventsFunction);
    RegisterCommand(as, kChooseNames, kChooseFunction);
    RegisterCommand(as, kPromptNames, kPromptFunction);
    RegisterCommand(as, kRequestNames, kRequestFunction);
    RegisterCommand(as, kOfferListNames, kOfferListFunction);
    RegisterCommand(as, kCharactersNames, kCharactersFunction);
    RegisterCommand(as, kRecordOfferNames, kRecordOfferFunction);
    RegisterCommand(as, kOffersNames, kOffersFunction);
    RegisterCommand(as, kWriteNames, kWriteFunction);
    RegisterCommand(as, kReadNames, kReadFunction);
    RegisterCommand(as, kPickNames, kPickFunction);
    RegisterCommand(as, kTopicNames, kTopicFunction);
    RegisterCommand(as, kFavourNames, kFavourFunction);
    RegisterCommand(as, kVaultNames, kVaultFunction);
    RegisterCommand(as, kSlotListNames, kSlotListFunction);
    RegisterCommand(as, kTargetsNames, kTargetsFunction);
    RegisterCommand(as, kStandingNames, kStandingFunction);
    RegisterCommand(as, kOptionsNames, kOptionsFunction);
    RegisterCommand(as, kGoodsNames, kGoodsFunction);
    RegisterCommand(as, kSelectNames, kSelectFunction);
    RegisterCommand(as, kNoticeNames, kNoticeFunction);
    RegisterCommand(as, kValueNames, kValueFunction);
    RegisterCommand(as, kStatNames, kStatFunction);
    RegisterCommand(as, kRanksNames, kRanksFunction);
    RegisterCommand(as, kAssistNames, kAssistFunction);
    RegisterCommand(as, kOutsideNames, kOutsideFunction);
    RegisterCommand(as, kProgressNames, kProgressFunction);
    RegisterCommand(as, kPetNames, kPetFunction);
    RegisterCommand(as, kNoPetNames, kNoPetFunction);
    RegisterCommand(as, kBadgesNames, kBadgesFunction);
    RegisterCommand(as, kCountdownsNames, kCountdownsFunction);
    RegisterCommand(as, kThankNames, kThankFunction);
    RegisterCommand(as, kWhereNames, kWhereFunction);
    RegisterCommand(as, kFallbackNames, kFallbackFunction);
    RegisterCommand(as, kReportNames, kReportFunction);
    RegisterCommand(as, kRecraftNames, kRecraftFunction);
    RegisterCommand(as, kBuyNames, kBuyFunction);
    RegisterCommand(as, kGroupingNames, kGroupingFunction);
    RegisterCommand(as, kBlockNames, kBlockFunction);
    RegisterCommand(as, kGalleryNames, kGalleryFunction);
    RegisterCommand(as, kNoticesNames, kNoticesFunction);
    RegisterCommand(as, kSlotDataNames, kSlotDataFunction);
    RegisterCommand(as, kOfferReplyNames, kOfferReplyFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, placementNames, kPlacementFunction);
    RegisterCommand(as, pointerNames, kPointerFunction);
    RegisterCommand(as, unpointNames, kUnpointFunction);
    RegisterCommand(as, catalogueNames, kCatalogueFunction);
    // Commands that raise the gallery classes' notices
    RegisterCommand(as, statChangeNames, kStatChangeFunction);
    RegisterCommand(as, balanceNames, kBalanceFunction);
    RegisterCommand(as, readyNames, kReadyFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, infoViewNames, kInfoViewFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, aimNames, kAimFunction);
    RegisterCommand(as, wardNames, kWardFunction);
    RegisterCommand(as, recordStateNames, kRecordStateFunction);
    // Commands that raise the gallery classes' notices
    RegisterCommand(as, eventEndNames, kEventEndFunction);
    RegisterCommand(as, statCountNames, kStatCountFunction);
    RegisterCommand(as, closeWindowNames, kCloseWindowFunction);
    RegisterCommand(as, kindGoneNames, kKindGoneFunction);
    RegisterCommand(as, layoutTextNames, kLayoutTextFunction);
    RegisterCommand(as, gameCountNames, kGameCountFunction);
    RegisterCommand(as, trackedStateNames, kTrackedStateFunction);
    RegisterCommand(as, progressRecordNames, kProgressRecordFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, theaterNames, kTheaterFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, placedNames, kPlacedFunction);
    RegisterCommand(as, partyPetNames, kPartyPetFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, trackedEntryNames, kTrackedEntryFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, choicesNames, kChoicesFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, recordCatalogueNames, kRecordCatalogueFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, rescaleNames, kRescaleFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, marketNames, kMarketFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, tallyRecordNames, kTallyRecordFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, stateTextsNames, kStateTextsFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, bindingKeyNames, kBindingKeyFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, untallyRecordNames, kUntallyRecordFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, bindingLockNames, kBindingLockFunction);
    RegisterCommand(as, bindingUnlockNames, kBindingUnlockFunction);
    // Commands the game-UI classes' windows answer
    RegisterCommand(as, bindingTraitNames, kBindingTraitFunction);
    // Commands that raise the gallery classes' notices
    RegisterCommand(as, lateAnswerNames, kLateAnswerFunction);
    // Commands that raise the gallery classes' notices
    RegisterCommand(as, rosterFlagsNames, kRosterFlagsFunction);
    RegisterCommand(as, countersNames, kCountersFunction);
    RegisterCommand(as, entriesNames, kEntriesFunction);
    RegisterCommand(as, requestsNames, kRequestsFunction);
    RegisterCommand(as, rosterNoticesNames, kRosterNoticesFunction);
    RegisterCommand(as, chooserTextsNames, kChooserTextsFunction);
    // Commands that raise the gallery classes' notices
    RegisterCommand(as, portalSpaceNames, kPortalSpaceFunction);
    RegisterCommand(as, countdownCellNames, kCountdownCellFunction);
    RegisterCommand(as, unwatchNames, kUnwatchFunction);
    RegisterCommand(as, cooldownCellNames, kCooldownCellFunction);
    RegisterCommand(as, noonNames, kNoonFunction);
    RegisterCommand(as, actionRecordsNames, kActionRecordsFunction);
    RegisterCommand(as, countdownRunNames, kCountdownRunFunction);
    RegisterCommand(as, modeNoticeNames, kModeNoticeFunction);
    RegisterCommand(as, entryProgressNames, kEntryProgressFunction);
    RegisterCommand(as, recordSlotNames, kRecordSlotFunction);
    RegisterCommand(as, scriptSettingNames, kScriptSettingFunction);
    RegisterCommand(as, recordCountNames, kRecordCountFunction);
    RegisterCommand(as, recordStatesNames, kRecordStatesFunction);
    RegisterCommand(as, memberAnswersNames, kMemberAnswersFunction);
    RegisterCommand(as, inspectNames, kInspectFunction);
    RegisterCommand(as, game21Names, kGame21Function);
    RegisterCommand(as, galleryTooltipNames, kGalleryTooltipFunction);
    RegisterCommand(as, contactNoticeNames, kContactNoticeFunction);
    RegisterCommand(as, vitalPointNames, kVitalPointFunction);
    RegisterCommand(as, identityTextNames, kIdentityTextFunction);
    RegisterCommand(as, listRecordNames, kListRecordFunction);
    RegisterCommand(as, serverMessageNames, kServerMessageFunction);
    RegisterCommand(as, recordArrayNames, kRecordArrayFunction);
    RegisterCommand(as, kindsNames, kKindsFunction);
    RegisterCommand(as, countdownNoticeNames, kCountdownNoticeFunction);
    RegisterCommand(as, eventMemberNames, kEventMemberFunction);
    RegisterCommand(as, groupFlagNames, kGroupFlagFunction);
    RegisterCommand(as, finderRecordsNames, kFinderRecordsFunction);
    RegisterCommand(as, infoPopupNames, kInfoPopupFunction);
    // The player used the walker's first skill as it entered the world.
    as.CallNative(kClockNow, 0).Op(81, kUsedAtMember).Op(11, 2);
    as.PushInt(static_cast<std::int32_t>(kControlledSkills[0])).Op(80, kUsedSkillMember).Op(10);
    as.Op(19);
    // Each command's member gets (self, the command's text, its words). "say" sends the text to
    // the channel; "places" and "segments" send the listing of the world's named places and
    // segments there.
    const std::uint32_t say = as.Here();
    as.Enter(0, 3).Op(156);
    SendToChannel(as);
    as.Op(19);
    const std::uint32_t places = as.Here();
    as.Enter(0, 3).CallNative(kListPlaces, 0);
    SendToChannel(as);
    as.Op(19);
    const std::uint32_t segments = as.Here();
    as.Enter(0, 3).CallNative(kListSegments, 0);
    SendToChannel(as);
    as.Op(19);

    // The targeting package's members get (self, ...). "select" (function 1, with the id as two
    // slots under self) stores the id as the player's target, tells who listens to the player
    // and asks for the target action menu of it; "nearest" (function 3) answers the walking
    // character, the world's only other character, as two slots; the tray's dismissal request
    // (function 0x35) withdraws the alert.
    // Selecting the current target again lets it go (Escape asks that way), unless the pointer
    // rests on it: a click on the target keeps it. Locals: 0-1 the current target, 2-3 the
    // object under the pointer.
    const std::uint32_t select = as.Here();
    {
        const testsupport::ScriptAssembler::Label store = as.NewLabel();
        as.Enter(4, 3).Op(6).OpS(73, 0).Op(6).OpS(73, 2);
        as.OpS(82, 0).PushInt(static_cast<std::int32_t>(kTargetProperty)).Op(69);
        as.CallNative(kGetInstanceProperty, kFourArguments).Op(10);
        as.OpS(82, 2).PushInt(static_cast<std::int32_t>(kHoveredProperty)).Op(69);
        as.CallNative(kGetInstanceProperty, kFourArguments).Op(10);
        as.OpS(68, 0).OpS(68, -3).Op(98).Jump(218, store);
        as.OpS(68, 2).OpS(68, -3).Op(96).Jump(218, store);
        as.Op(6).PushInt(static_cast<std::int32_t>(kTargetProperty)).Op(69);
        as.CallNative(kSetInstanceProperty, kFourArguments);
        as.Op(6).Op(69).CallNative(kTargetChangedNotice, kThreeArguments).Op(10);
        as.Op(19);
        as.Bind(store);
        as.OpS(68, -3).PushInt(static_cast<std::int32_t>(kTargetProperty)).Op(69);
        as.CallNative(kSetInstanceProperty, kFourArguments);
        as.OpS(68, -3).Op(69).CallNative(kTargetChangedNotice, kThreeArguments).Op(10);
        as.OpS(68, -3).Op(69).CallNative(kTargetMenuRequest, kThreeArguments).Op(10);
        as.Op(19);
    }
    const std::uint32_t nearest = as.Here();
    as.Enter(0, 1).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(18);
    // (self): whether the player takes part, its bool kTakesPartProperty (read into local 0).
    const std::uint32_t takesPart = as.Here();
    as.Enter(1, 1).PushInt(0).OpS(72, 0);
    as.OpS(82, 0).PushInt(static_cast<std::int32_t>(kTakesPartProperty)).Op(69);
    as.CallNative(kGetBoolProperty, kFourArguments).Op(10);
    as.OpS(67, 0).Op(17);

    // "alert" raises the test world's alert with a copy of the parameters' property object.
    const std::uint32_t alert = as.Here();
    // (A native's first argument is the last one pushed.)
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kAlertParameters)).CallNative(kLoadPropertyObject, kOneArgument);
    as.CallNative(kCopyObjectCollection, kOneArgument);
    as.PushInt(static_cast<std::int32_t>(AlertTrayPlace::kAlert)).CallNative(kRaiseAlert, kTwoArguments).Op(10);
    as.Op(19);
    // "queue" raises the counted alert the same way.
    const std::uint32_t queueAlert = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kAlertParameters)).CallNative(kLoadPropertyObject, kOneArgument);
    as.CallNative(kCopyObjectCollection, kOneArgument);
    as.PushInt(static_cast<std::int32_t>(AlertTrayPlace::kCountedAlert)).CallNative(kRaiseAlert, kTwoArguments).Op(10);
    as.Op(19);
    // "ground" (self, the text, the words): a spot on the ground is asked for with the asker's
    // number 1, the default marker scripts (0), no least reach, kGroundTargetReach and scale 1 (a
    // native's first argument is the last one pushed).
    const std::uint32_t ground = as.Here();
    as.Enter(0, 3).PushFloat(1.0f).PushFloat(kGroundTargetReach).PushFloat(0.0f).PushInt(0).PushInt(0).PushInt(1);
    as.CallNative(kAskForGround, kSixArguments).Op(10);
    as.Op(19);
    // "tryon": the walker offers the choice of outfits. Locals: 0 the offer's object, 1 its
    // properties, 2 a choice bag, 3 the bags, 4 the offer's (no) records, 5 the title, 6 an empty
    // text, 7 the (no) keyed texts. A native's first argument is the last one pushed.
    const std::uint32_t tryOn = as.Here();
    as.Enter(8, 3);
    as.PushInt(static_cast<std::int32_t>(TryOnDialogFrame::kOfferObject)).CallNative(kLoadPropertyObject, kOneArgument);
    as.OpS(72, 0);
    as.OpS(67, 0).CallNative(kCopyObjectCollection, kOneArgument).OpS(72, 1);
    as.Op(14).Word(kHandleArrayType).OpS(72, 3);
    for (std::uint32_t bag : {TryOnDialogFrame::kCommonBag, TryOnDialogFrame::kCloakBag}) {
        as.Op(14).Word(kPropertyValueType).OpS(72, 2);
        as.OpS(67, 2).PushInt(static_cast<std::int32_t>(bag)).OpS(67, 0);
        as.CallNative(kCopyObjectValue, kThreeArguments).Op(10);
        as.OpS(67, 2).OpS(67, 3).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
    }
    as.Op(14).Word(kHandleArrayType).OpS(72, 4);
    LiteralTextInto(as, kTryOnTitleString, 5);
    as.Op(14).Word(kStringInfoType).OpS(72, 6);
    as.Op(14).Word(kGroupMapType).OpS(72, 7);
    // The keyed texts, the second and first texts, the kinds (none), the count, the third text,
    // an object, the records, the bags, the properties, the title, the model and the offer's id.
    as.OpS(67, 7).OpS(67, 6).OpS(67, 6).PushInt(0).PushInt(0).PushInt(2).OpS(67, 6).OpS(67, 6);
    as.OpS(67, 4).OpS(67, 3).OpS(67, 1).OpS(67, 5);
    as.PushInt(static_cast<std::int32_t>(TryOnDialogFrame::kModelObject));
    as.PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kChoiceOfferNotice, kChoiceOfferArgumentSlots).Op(10);
    as.Op(19);
    // "confirm": the game asks the player its question (local 0: the text).
    const std::uint32_t confirm = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kConfirmQuestionString, 0);
    as.OpS(67, 0).CallNative(kConfirmQuestionNative, kOneArgument).Op(10);
    as.Op(19);
    // (the player, the answer): the server hears the answer with its line (a native's first
    // argument is the last one pushed).
    const std::uint32_t confirmAnswer = as.Here();
    as.Enter(0, 2).Op(15).Word(kConfirmAnsweredString).OpS(67, -2).CallNative(kSendTextMessage, kTwoArguments);
    as.Op(19);
    // "handover": the target item panel opens on the player's own character.
    const std::uint32_t handOver = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(kFirstCharacter)).CallNative(kTargetItemNotice, kTwoArguments);
    as.Op(10).Op(19);
    // "info" (self, the text, the words): the server hears the request (the word, the text).
    const std::uint32_t info = as.Here();
    as.Enter(0, 3).Op(15).Word(kInfoNames).PushInt(static_cast<std::int32_t>(kInfoRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "countdown" starts the game panel's countdown bar draining under its label (local 0); its
    // stamp is the start of the game's clock.
    const std::uint32_t countdown = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kCountdownLabelString, 0);
    as.OpS(67, 0).PushInt(1).PushFloat(CountdownBarPlace::kSeconds).PushDouble(0.0);
    as.PushInt(static_cast<std::int32_t>(CountdownBarPlace::kBar)).CallNative(kCountdownStartNotice, kSixArgumentSlots);
    as.Op(10).Op(19);
    // "tally" names the walking character as the player's tally partner, which opens the item
    // tally window, then adds the tally's entries on the player.
    const std::uint32_t tally = as.Here();
    as.Enter(0, 3);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).PushInt(static_cast<std::int32_t>(kTallyPartnerProperty));
    as.Op(69).CallNative(kSetInstanceProperty, kFourArguments);
    for (const TallyEntry& entry : kTallyEntries)
        as.PushInt(static_cast<std::int32_t>(entry.id)).Op(69).CallNative(kTallyEntryNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "slots" has the scripts report the open slots, then open the slot marker window on one.
    const std::uint32_t slots = as.Here();
    as.Enter(0, 3).CallNative(kOpenSlotsNotice, 0).Op(10);
    as.PushInt(SlotMarkerFrame::kOpenedSlot).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kSlotWindowNotice, kThreeArguments).Op(10);
    as.Op(19);
    // "chest" opens the walking character's contents in the container window.
    const std::uint32_t chest = as.Here();
    as.Enter(0, 3).PushInt(ContainerFrame::kKind).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kContainerOpenNotice, kThreeArguments).Op(10);
    as.Op(19);
    // (self): the player may see the slots' content.
    const std::uint32_t playerSeesSlots = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // "pick" (self, the text, the words): the server hears the request (the word, the text).
    const std::uint32_t pick = as.Here();
    as.Enter(0, 3).Op(15).Word(kPickNames).PushInt(static_cast<std::int32_t>(kPickRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "topic" (self, the text, the words): the server hears the request (the word, the text).
    const std::uint32_t topic = as.Here();
    as.Enter(0, 3).Op(15).Word(kTopicNames).PushInt(static_cast<std::int32_t>(kTopicRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // (the kind, the set, the trait type, the chosen traits, the picker values): the server hears
    // that the mount's appearance is saved (the word, the mount command's name).
    const std::uint32_t saveAppearance = as.Here();
    as.Enter(0, 5).Op(15).Word(kMountNames).PushInt(static_cast<std::int32_t>(kAppearanceSaveWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "favour" (self, the text, the words): the server hears the request for the entity request
    // panel (the word, the text).
    const std::uint32_t favour = as.Here();
    as.Enter(0, 3).Op(15).Word(kFavourNames).PushInt(static_cast<std::int32_t>(kFavourRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "options" (self, the text, the words): the entity option panel opens for the walking
    // character (a native's first argument is the last one pushed: the script object, the entity).
    const std::uint32_t options = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.PushInt(OptionPanelFrame::kScriptObject).CallNative(kEntityOptionsNotice, kThreeArguments).Op(10).Op(19);
    // (the script object, the entity as two slots, the text's and the list's references, then the
    // text and the list themselves): no text, so the panel keeps its own; its options, appended to
    // the caller's list of 64-bit ids; true.
    const std::uint32_t entityOptions = as.Here();
    as.Enter(0, 7);
    for (const BagItem* item : kOptionPanelItems) {
        as.PushInt64(static_cast<std::int64_t>(item->id)).LoadReference(-7);
        as.CallNative(kLongWordListAppend, kThreeArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    // (the script object, the entity and the option as two slots each, the flag's reference, then
    // the flag): the server hears the choice (the word, the command's name); the flag asks the
    // panel to close; true.
    const std::uint32_t entityOptionChosen = as.Here();
    as.Enter(0, 7).Op(15).Word(kOptionsNames).PushInt(static_cast<std::int32_t>(kOptionChosenWord));
    as.CallNative(kSendTextMessage, kTwoArguments).PushInt(1).OpS(72, -7).PushInt(1).Op(17);
    // "goods" (self, the text, the words): the server hears the request for the entity item list
    // (the word, the text).
    const std::uint32_t goods = as.Here();
    as.Enter(0, 3).Op(15).Word(kGoodsNames).PushInt(static_cast<std::int32_t>(kGoodsRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // (the entity as two slots, the item, the quantity): the server hears the use.
    const std::uint32_t goodsUsed = as.Here();
    as.Enter(0, 4).Op(15).Word(kGoodsNames).PushInt(static_cast<std::int32_t>(kGoodsUsedWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "select" (self, the text, the words): the entity choice panel opens for the walking character.
    const std::uint32_t selectChoice = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kEntityChoiceOpenNotice, kTwoArguments);
    as.Op(10).Op(19);
    // "notice" (self, the text, the words): the game's notice message with its text (local 0).
    const std::uint32_t notice = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kNoticeMessageString, 0);
    as.OpS(67, 0).CallNative(kNoticeMessageNative, kOneArgument).Op(10).Op(19);
    // "value" (self, the text, the words): the server hears the request to step the player's
    // mirrored properties (the word, the text).
    const std::uint32_t valueRequest = as.Here();
    as.Enter(0, 3).Op(15).Word(kValueNames).PushInt(static_cast<std::int32_t>(kValueRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "ranks" (self, the text, the words): the server hears the request to raise the player's used
    // ranks (the word, the text).
    const std::uint32_t ranksRequest = as.Here();
    as.Enter(0, 3).Op(15).Word(kRanksNames).PushInt(static_cast<std::int32_t>(kRanksRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // (the player, the property value): the property store hears the value (a native's first
    // argument is the last one pushed); the request is made.
    const std::uint32_t propertyChange = as.Here();
    as.Enter(0, 2).OpS(67, -2).Op(15).Word(kPropertyStoreNames).CallNative(kSendPropertyValueToName, kTwoArguments);
    as.Op(10).PushInt(1).Op(17);
    // (the player, the property id): the server hears the reset (the id, the store's name); the
    // request is made.
    const std::uint32_t propertyReset = as.Here();
    as.Enter(0, 2).Op(15).Word(kPropertyStoreNames).OpS(67, -2).CallNative(kSendTextMessage, kTwoArguments);
    as.PushInt(1).Op(17);
    // "stat" (self, the text, the words): the stat notice for the test world's stat, with a new
    // text object as its tooltip object (local 0; a native's first argument is the last one pushed).
    const std::uint32_t statNotice = as.Here();
    as.Enter(1, 3).Op(14).Word(kStringObjectType).OpS(72, 0).OpS(67, 0);
    for (int i = 3; i >= 0; --i) as.PushFloat(kStatNoticeValues[i]);
    as.PushInt(kStatNoticeId).CallNative(kStatNotice, kSixArguments).Op(10).Op(19);
    // "outside": the region notice names no instance (no map, no record).
    const std::uint32_t outside = as.Here();
    as.Enter(0, 3).PushInt(0).PushInt(0).CallNative(kRegionChangedNotice, kTwoArguments).Op(10).Op(19);
    // (the position): every place of the test world lies in its one area.
    const std::uint32_t areaOfPosition = as.Here();
    as.Enter(0, 1).PushInt(static_cast<std::int32_t>(kTestWorldArea)).Op(17);
    // "progress" (self, the text, the words): the server hears the request to step the player's
    // progress amounts (the word, the text).
    const std::uint32_t progressRequest = as.Here();
    as.Enter(0, 3).Op(15).Word(kProgressNames).PushInt(static_cast<std::int32_t>(kProgressRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // (): the player's progress share and the total its amounts are shares of.
    const std::uint32_t progressFraction = as.Here();
    as.Enter(0, 0).PushFloat(ProgressBarPlace::kFraction).Op(17);
    const std::uint32_t progressTotal = as.Here();
    as.Enter(0, 0).PushInt64(ProgressBarPlace::kTotal).Op(18);
    // "pet" and "nopet" (self, the text, the words): the player's pet notice that the walking
    // character came as the player's pet, or went.
    const std::uint32_t petShown = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kPetShownNotice, kThreeArguments).Op(10).Op(19);
    const std::uint32_t petGone = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kPetGoneNotice, kThreeArguments).Op(10).Op(19);
    // "badges" (self, the text, the words): an item asks the badge group to show its entry: no
    // instance, the item's data, and the property value it carries, an empty list of the entry's
    // properties (local 0; a native's first argument is the last one pushed).
    const std::uint32_t badgesRequest = as.Here();
    as.Enter(1, 3).Op(14).Word(kPropertyValueType).OpS(72, 0);
    as.PushInt(static_cast<std::int32_t>(BadgeGroupPanel::kEntryValue)).OpS(67, 0).CallNative(kBindValue, kTwoArguments).Op(10);
    as.OpS(67, 0);
    as.PushInt(static_cast<std::int32_t>(BadgeGroupPlace::kItem)).PushInt64(0);
    as.CallNative(BadgeGroupPlace::kRequestNative, kFourArguments).Op(10).Op(19);
    // (self, the pet as two slots): the pet's dismissal: the server hears it (the word, the nopet
    // command's name); true.
    const std::uint32_t petDismiss = as.Here();
    as.Enter(0, 3).Op(15).Word(kNoPetNames).PushInt(static_cast<std::int32_t>(kPetDismissWord));
    as.CallNative(kSendTextMessage, kTwoArguments).PushInt(1).Op(17);
    // (self): the pet's first mode: the server hears it (the word, the pet command's name); true.
    const std::uint32_t petFirstMode = as.Here();
    as.Enter(0, 1).Op(15).Word(kPetNames).PushInt(static_cast<std::int32_t>(kPetModeWord));
    as.CallNative(kSendTextMessage, kTwoArguments).PushInt(1).Op(17);
    // "recraft" (self, the text, the words): the player is recrafted, forgets the recipe, then its
    // profession changes (a native's first argument is the last one pushed).
    const std::uint32_t recraft = as.Here();
    as.Enter(0, 3).PushInt(1).Op(80, kRecraftedMember).Op(10);
    as.PushInt(static_cast<std::int32_t>(kCraftingRecipe)).PushInt(static_cast<std::int32_t>(kCraftingProfession));
    as.CallNative(kRecipeForgottenNotice, kTwoArguments).Op(10);
    as.PushInt(static_cast<std::int32_t>(kCraftingProfession)).CallNative(kProfessionChangedNotice, kOneArgument).Op(10);
    as.Op(19);
    // "buy" (self, the text, the words): a purchase of the test world's currency type at the walker,
    // with a copy of the parameters' collection (a native's first argument is the last one pushed).
    const std::uint32_t buy = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kBuyParameters)).CallNative(kLoadPropertyObject, kOneArgument);
    as.CallNative(kCopyObjectCollection, kOneArgument);
    as.PushInt(kBuyCurrencyType).CallNative(kCurrencyPurchaseNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "grouping" (self, the text, the words): the social window opens at its who list.
    const std::uint32_t grouping = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kGroupingWhoPanel));
    as.PushInt(static_cast<std::int32_t>(kGroupingWindow)).CallNative(kOpenPanelNotice, kTwoArguments);
    as.Op(10).Op(19);
    // "block" (self, the text, the words): the player is blocked, then released (a native's first
    // argument is the last one pushed: the player, the kind).
    const std::uint32_t block = as.Here();
    as.Enter(0, 3).PushInt(3).Op(69).CallNative(kPlayerBlockNotice, kTwoArguments).Op(10);
    as.PushInt(4).Op(69).CallNative(kPlayerBlockNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "gallery" (self, the text, the words): every open dialog closes, the page the player's
    // number names (none yet: the first) opens as a message dialog of the page's own layout that
    // leaves the active window alone, and the server hears the request (the word, the text) and
    // steps the number on. Past the last page no page opens. Locals: 0 the lookup's collection, 1
    // the dialog's request.
    const std::uint32_t gallery = as.Here();
    {
        const std::size_t pages = testworld::GalleryPages().size();
        as.Enter(2, 3).CallNative(kCloseAllDialogs, 0).Op(10);
        as.Op(14).Word(kLookupCollectionType).OpS(72, 0);
        as.PushInt(0).PushInt(static_cast<std::int32_t>(testworld::GalleryNextPage)).OpS(67, 0).OpS(67, -1);
        as.CallNative(kLookupIntWithFallback, kFourArguments);
        const testsupport::ScriptAssembler::Label request = as.NewLabel();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (std::size_t page = 0; page < pages; ++page)
            cases.emplace_back(static_cast<std::int32_t>(page), as.NewLabel());
        as.Switch32(87, request, cases);
        const auto set = [&](std::uint32_t native, PropertyID id, std::int32_t value) {
            as.PushInt(value).PushInt(static_cast<std::int32_t>(id)).OpS(67, 1).CallNative(native, kThreeArguments);
            as.Op(10);
        };
        for (std::size_t page = 0; page < pages; ++page) {
            as.Bind(cases[page].second);
            as.Op(14).Word(kLookupCollectionType).OpS(72, 1);
            set(kCollectionSetEnum, dialogprop::kKind, kMessageDialogKind);
            set(kCollectionSetUInt, dialogprop::kLayout, static_cast<std::int32_t>(testworld::GalleryPageLayout(page)));
            set(kCollectionSetBool, dialogprop::kNoActivate, 1);
            as.OpS(67, 1).CallNative(kShowDescribedDialog, kOneArgument).Op(10);
            as.Op(15).Word(kGalleryNames).PushInt(static_cast<std::int32_t>(kGalleryRequestWord));
            as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
        }
        as.Bind(request);
        as.Op(15).Word(kGalleryNames).PushInt(static_cast<std::int32_t>(kGalleryRequestWord));
        as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    }
    // "notices" (self, the text, the words): the notices of the first screen's notice-fed elements
    // (a native's first argument is the last one pushed; the player is one slot, an id two).
    const std::uint32_t notices = as.Here();
    as.Enter(2, 3).PushInt(1).PushInt(kNoticesKey).CallNative(kKeyHeldNotice, kTwoArguments).Op(10);
    as.PushInt(1).PushInt(kNoticesKey).CallNative(kKeyTiersNotice, kTwoArguments).Op(10);
    as.Op(69).CallNative(kQueueHeadNotice, kOneArgument).Op(10);
    as.PushInt(kNoticesRecord).CallNative(kEntryAddedNotice, kOneArgument).Op(10);
    as.Op(69).CallNative(kRecordsChangedNotice, kOneArgument).Op(10);
    as.PushInt(kNoticesPendingId).PushInt64(static_cast<std::int64_t>(world::kWalker)).PushInt(kNoticesRecord);
    as.Op(69).CallNative(kRecordHandedNotice, kFiveArgumentSlots).Op(10);
    as.PushInt(kNoticesPendingId).Op(69).CallNative(kPendingFinishedNotice, kTwoArguments).Op(10);
    as.PushFloat(kNoticesCountdownSeconds).PushDouble(kNoticesCountdownEnd).Op(69);
    as.CallNative(kCountdownShownNotice, kFourArguments).Op(10);
    // The player's record kNoticesRecord of kind kNoticeListKind added, then removed: an info
    // block holding the record's id, and its key whose first word names the kind (the key's other
    // fields 0). Locals: 0 the block, 1 the key.
    as.Op(14).Word(kInfoBlockType).OpS(72, 0);
    as.PushInt(kNoticesRecord).OpS(67, 0).CallNative(kSetRecordId, kTwoArguments);
    as.Op(14).Word(kInfoBlockKeyType).OpS(72, 1);
    as.PushInt(0).PushInt(0).PushInt(0).PushInt(0).PushInt(static_cast<std::int32_t>(kNoticeListKind)).OpS(67, 1);
    as.CallNative(kSetKeyFields, kSixArgumentSlots);
    for (std::uint32_t notice : {kPlayerRecordAddedNotice, kPlayerRecordRemovedNotice})
        as.OpS(67, 1).OpS(67, 0).Op(69).CallNative(notice, kThreeArguments).Op(10);
    // The player's choice collection (a copy of a test-data collection: it names no candidates),
    // then the player's record notices: the walker's id leaving (so no listener takes it for the
    // player), an empty query result, the walker's group entry changed (an empty named location)
    // and the player's group changed (an empty query result).
    as.PushInt(static_cast<std::int32_t>(kBuyParameters)).CallNative(kLoadPropertyObject, kOneArgument);
    as.CallNative(kCopyObjectCollection, kOneArgument);
    as.Op(69).CallNative(kChoiceCollectionNotice, kTwoArguments).Op(10);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69).CallNative(kRecordIdNotice, kThreeArguments);
    as.Op(10);
    as.Op(14).Word(kQueryResultType).Op(69).CallNative(kRecordStateNotice, kTwoArguments).Op(10);
    as.Op(14).Word(kNamedLocationType).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kPartyEntryChangedNotice, kFourArguments).Op(10);
    as.Op(14).Word(kQueryResultType).Op(69).CallNative(kGroupChangedNotice, kTwoArguments).Op(10);
    // The player's queue: the walker joins with the record, the queue is reset (its list's object
    // an empty query result: the queue reads no list from it), the walker joins again and leaves.
    const auto joins = [&] {
        as.PushInt(kNoticesRecord).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
        as.CallNative(kQueueEntryAddedNotice, kFourArguments).Op(10);
    };
    joins();
    as.Op(14).Word(kQueryResultType).Op(69).CallNative(kQueueResetNotice, kTwoArguments).Op(10);
    joins();
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kQueueEntryRemovedNotice, kThreeArguments).Op(10);
    as.Op(19);
    // "slotdata" (self, the text, the words): the slot data is withheld while the slot changes,
    // then comes back and the game says it is ready, in one go (a native's first argument is the
    // last one pushed: the player, the property, the entity; the slot, the entity).
    const std::uint32_t slotData = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.PushInt(static_cast<std::int32_t>(kSlotsWithheldProperty)).Op(69);
    as.CallNative(kSetInstanceProperty, kFourArguments);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).PushInt(kSlotDataSlot);
    as.CallNative(kSlotChangedNotice, kThreeArguments).Op(10);
    as.Op(6).PushInt(static_cast<std::int32_t>(kSlotsWithheldProperty)).Op(69);
    as.CallNative(kSetInstanceProperty, kFourArguments);
    as.CallNative(kOpenSlotsNotice, 0).Op(10);
    as.Op(19);
    // "offerreply" (self, the text, the words): the offer's instance and text, then the game's
    // reply for it (a native's first argument is the last one pushed: the instance, the text; the
    // instance, no data, the rows). Local 0: the text.
    const std::uint32_t offerReply = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kThankTextString, 0);
    as.OpS(67, 0).PushInt64(kOfferReplyInstance).CallNative(kOfferTextNotice, kThreeArguments).Op(10);
    as.PushInt(static_cast<std::int32_t>(TryOnDialogFrame::kOfferObject)).CallNative(kLoadPropertyObject, kOneArgument);
    as.CallNative(kCopyObjectCollection, kOneArgument);
    as.PushInt(0).PushInt64(kOfferReplyInstance);
    as.CallNative(kPinnedTooltipNotice, kFourArguments).Op(10);
    as.Op(19);
    // Commands the game-UI classes' windows answer
    // "placement" (self, the text, the words): a placement begins in the offer window (a native's
    // first argument is the last one pushed: the item value, the name and information ids, the
    // slot kind, the placed object, the anchor, the placement). Locals: 0 the item value, a bag
    // whose data id names the item's data object; 1 that member.
    const auto beginPlacement = [&](std::int64_t mark, std::int64_t anchor, std::int64_t placed, std::uint32_t kind) {
        const std::uint32_t at = as.Here();
        constexpr std::uint32_t kSetValueUInt = 0x00270025;
        as.Enter(2, 3).Op(14).Word(kPropertyValueType).OpS(72, 0);
        as.PushInt(static_cast<std::int32_t>(kPlacementItemBag)).OpS(67, 0).CallNative(kBindValue, kTwoArguments).Op(10);
        as.Op(14).Word(kPropertyValueType).OpS(72, 1);
        as.PushInt(static_cast<std::int32_t>(kPlacementItemBagData)).OpS(67, 1);
        as.CallNative(kBindValue, kTwoArguments).Op(10);
        as.PushInt(static_cast<std::int32_t>(kPlacementItemData)).OpS(67, 1).CallNative(kSetValueUInt, kTwoArguments).Op(10);
        as.OpS(67, 1).PushInt(static_cast<std::int32_t>(kPlacementItemBagData)).OpS(67, 0);
        as.CallNative(kStoreValueMember, kThreeArguments).Op(10);
        as.OpS(67, 0).PushInt64(0).PushInt(static_cast<std::int32_t>(kind)).PushInt64(placed);
        as.PushInt64(anchor);
        as.PushInt64(mark).CallNative(kPlacementBeginNotice, kTenArgumentSlots).Op(10);
        as.Op(19);
        return at;
    };
    const std::uint32_t placement =
        beginPlacement(kPlacementMark, static_cast<std::int64_t>(kFirstCharacter), 0, kPlacementSlotKind);
    // "pointer" and "unpoint" (self, the text, the words): a link is activated (its one argument).
    const std::uint32_t pointer = as.Here();
    as.Enter(0, 3).PushInt(kPointerLink).CallNative(kLinkActivatedNotice, kOneArgument).Op(10).Op(19);
    const std::uint32_t unpoint = as.Here();
    as.Enter(0, 3).PushInt(kOtherPointerLink).CallNative(kLinkActivatedNotice, kOneArgument).Op(10).Op(19);
    // "catalogue" (self, the text, the words): the walker's record is counted (a native's first
    // argument is the last one pushed: the category, then the record).
    const std::uint32_t catalogue = as.Here();
    as.Enter(0, 3).PushInt(kCatalogueCategory).PushInt(static_cast<std::int32_t>(kWalkerScriptObject));
    as.CallNative(kRecordCountedNotice, kTwoArguments).Op(10).Op(19);
    // Commands that raise the gallery classes' notices
    // "statchange" (self, the text, the words): the player's property changed (a native's first
    // argument is the last one pushed: the player, the property).
    const std::uint32_t statChange = as.Here();
    as.Enter(0, 3).PushInt(kStatChangeProperty).Op(69).CallNative(kStatPropertyChangedNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "balance" (self, the text, the words): the first currency's balance (a native's first
    // argument is the last one pushed: the currency, the amount, the cap).
    const std::uint32_t balance = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kWalletBalances[0].cap));
    as.PushInt(static_cast<std::int32_t>(kWalletBalances[0].amount));
    as.PushInt(static_cast<std::int32_t>(kWalletBalances[0].currency)).CallNative(kBalanceNotice, kThreeArguments);
    as.Op(10).Op(19);
    // "ready" (self, the text, the words): the player is ready.
    const std::uint32_t ready = as.Here();
    as.Enter(0, 3).CallNative(kPlayerReadyNotice, 0).Op(10).Op(19);
    // Commands the game-UI classes' windows answer
    // "infoview" (self, the text, the words): the info view shows the offer (the value, the object),
    // then the offer's own notice comes, without a record (a native's first argument is the last one
    // pushed).
    const std::uint32_t infoView = as.Here();
    as.Enter(0, 3).PushInt(kInfoViewObject).PushInt(kInfoViewValue).CallNative(kInfoViewNotice, kTwoArguments).Op(10);
    as.PushInt(1).PushInt(0).PushInt(kInfoViewObject).PushInt(kInfoViewValue).CallNative(kOfferRecordNotice, kFourArguments);
    as.Op(10).Op(19);
    // (the object as two slots, the value's and the word's references, two slots each): the query
    // panel's answer for every object; true.
    const std::uint32_t ownedQuery = as.Here();
    as.Enter(0, 6).PushInt(kOwnedQueryValue).StoreReference(-4).PushInt(kOwnedQueryWord).StoreReference(-6);
    as.PushInt(1).Op(17);
    // (the object as two slots, the three pages' references, two slots each): the offer page and
    // the roster page, not the third; true.
    const std::uint32_t tabFlags = as.Here();
    as.Enter(0, 8).PushInt(1).StoreReference(-4).PushInt(1).StoreReference(-6).PushInt(0).StoreReference(-8);
    as.PushInt(1).Op(17);
    // (the text): the application text passes when it is the test world's support address.
    const std::uint32_t applicationText = as.Here();
    {
        const testsupport::ScriptAssembler::Label differs = as.NewLabel();
        as.Enter(0, 1).PushInt(1).Op(15).Word(supportAddressString).OpS(67, -1);
        as.CallNative(kStringCompare, kThreeArguments).PushInt(0).Op(95).Jump(84, differs);
        as.PushInt(1).Op(17);
        as.Bind(differs);
        as.PushInt(0).Op(17);
    }
    // Commands the game-UI classes' windows answer
    // "aim" (self, the text, the words): the player's target changes to the walker, then to the
    // player (a native's first argument is the last one pushed: the player, the source's id, the
    // target's, the name, the flags). Local 0: the name.
    const std::uint32_t aim = as.Here();
    {
        constexpr std::uint32_t kTargetChangedNotice = 0x07460001, kTargetNamedNotice = 0x07460002;
        constexpr std::uint16_t kSevenArgumentSlots = 7 * 8;
        as.Enter(1, 3);
        LiteralTextInto(as, kWalkerNameString, 0);
        for (const auto& [native, target] : {std::pair{kTargetChangedNotice, world::kWalker},
                                             std::pair{kTargetNamedNotice, std::uint64_t{kFirstCharacter}}}) {
            as.PushInt(kAimFlags).OpS(67, 0).PushInt64(static_cast<std::int64_t>(target));
            as.PushInt64(static_cast<std::int64_t>(kFirstCharacter)).Op(69).CallNative(native, kSevenArgumentSlots);
            as.Op(10);
        }
        as.Op(19);
    }
    // "ward" (self, the text, the words): the walker is warded (the player holds the scripts'
    // bookkeeping), and the game hears that the walker's effects changed (its one argument, the
    // walker's id).
    const std::uint32_t ward = as.Here();
    {
        constexpr std::uint32_t kEffectsChangedNotice = 0x01670010;
        as.Enter(0, 3).PushInt(1).Op(80, kWardedMember).Op(10);
        as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kEffectsChangedNotice, kTwoArguments);
        as.Op(10).Op(19);
    }
    // "recordstate" (self, the text, the words): the listed record added, its block noticed,
    // started and ended, then removed (a native's first argument is the last one pushed: the
    // player, the block, the key). Locals: 0 the block, 1 a key of the list's kind, 2 a key of no
    // list's kind.
    const std::uint32_t recordState = as.Here();
    {
        constexpr std::uint32_t kRecordBlockNotice = 0x01640005;
        as.Enter(3, 3).Op(14).Word(kInfoBlockType).OpS(72, 0);
        as.PushInt(kNoticesRecord).OpS(67, 0).CallNative(kSetRecordId, kTwoArguments);
        for (const auto& [slot, kind] :
             {std::pair<std::int16_t, std::int32_t>{1, static_cast<std::int32_t>(kNoticeListKind)},
              std::pair<std::int16_t, std::int32_t>{2, 0}}) {
            as.Op(14).Word(kInfoBlockKeyType).OpS(72, slot);
            as.PushInt(0).PushInt(0).PushInt(0).PushInt(0).PushInt(kind).OpS(67, slot);
            as.CallNative(kSetKeyFields, kSixArgumentSlots);
        }
        const auto recordNotice = [&](std::uint32_t native, std::int16_t key) {
            as.OpS(67, key).OpS(67, 0).Op(69).CallNative(native, kThreeArguments).Op(10);
        };
        recordNotice(kPlayerRecordAddedNotice, 1);
        as.OpS(67, 0).Op(69).CallNative(kRecordBlockNotice, kTwoArguments).Op(10);
        recordNotice(kPlayerRecordAddedNotice, 2);
        recordNotice(kPlayerRecordRemovedNotice, 2);
        recordNotice(kPlayerRecordRemovedNotice, 1);
        as.Op(19);
    }
    // Commands that raise the gallery classes' notices
    // "eventend" (self, the text, the words): the player's event ends (its one argument, the
    // player).
    const std::uint32_t eventEnd = as.Here();
    {
        constexpr std::uint32_t kEventEndedNotice = 0x01570002;
        as.Enter(0, 3).Op(69).CallNative(kEventEndedNotice, kOneArgument).Op(10).Op(19);
    }
    // "statcount" (self, the text, the words): the count of a stat of the player's changed (a
    // native's first argument is the last one pushed: the player, the stat).
    const std::uint32_t statCount = as.Here();
    {
        constexpr std::uint32_t kStatCountNotice = 0x01350015;
        as.Enter(0, 3).PushInt(kStatCountStat).Op(69).CallNative(kStatCountNotice, kTwoArguments).Op(10).Op(19);
    }
    // "closewindow" (self, the text, the words): a window is asked to close (a native's first
    // argument is the last one pushed: the window's element, the second word).
    const std::uint32_t closeWindow = as.Here();
    {
        constexpr std::uint32_t kCloseWindowNotice = 0x014A0002;
        as.Enter(0, 3).PushInt(0).PushInt(kUnshownWindow).CallNative(kCloseWindowNotice, kTwoArguments).Op(10).Op(19);
    }
    // "kindgone" (self, the text, the words): a kind of the player's goes (a native's first
    // argument is the last one pushed: the player's id, the kind).
    const std::uint32_t kindGone = as.Here();
    {
        constexpr std::uint32_t kKindGoneNotice = 0x01530003;
        as.Enter(0, 3).PushInt(kGoneKind).PushInt64(static_cast<std::int64_t>(kFirstCharacter));
        as.CallNative(kKindGoneNotice, kThreeArguments).Op(10).Op(19);
    }
    // "layouttext" (self, the text, the words): the player's layout text is the walker's name (a
    // native's first argument is the last one pushed: the player, the text). Local 0: the text.
    const std::uint32_t layoutText = as.Here();
    {
        constexpr std::uint32_t kLayoutTextNotice = 0x0137000F;
        as.Enter(1, 3);
        LiteralTextInto(as, kWalkerNameString, 0);
        as.OpS(67, 0).Op(69).CallNative(kLayoutTextNotice, kTwoArguments).Op(10).Op(19);
    }
    // "gamecount" (self, the text, the words): the game's count (its one argument).
    const std::uint32_t gameCount = as.Here();
    {
        constexpr std::uint32_t kCountNotice = 0x07880002;
        as.Enter(0, 3).PushInt(kGameCount).CallNative(kCountNotice, kOneArgument).Op(10).Op(19);
    }
    // "trackedstate" (self, the text, the words): the tracked entity's state hides, then shows.
    const std::uint32_t trackedState = as.Here();
    {
        constexpr std::uint32_t kTrackedHiddenNotice = 0x01450001, kTrackedShownNotice = 0x01450002;
        as.Enter(0, 3).CallNative(kTrackedHiddenNotice, 0).Op(10);
        as.CallNative(kTrackedShownNotice, 0).Op(10).Op(19);
    }
    // "progressrecord" (self, the text, the words): the record is added, removed and added again
    // (each notice's one argument, the record), so a list both lets one go and ends holding it.
    const std::uint32_t progressRecord = as.Here();
    {
        constexpr std::uint32_t kProgressAddedNotice = 0x07980001, kProgressRemovedNotice = 0x07980005;
        as.Enter(0, 3).PushInt(kProgressRecord).CallNative(kProgressAddedNotice, kOneArgument).Op(10);
        as.PushInt(kProgressRecord).CallNative(kProgressRemovedNotice, kOneArgument).Op(10);
        as.PushInt(kProgressRecord).CallNative(kProgressAddedNotice, kOneArgument).Op(10).Op(19);
    }
    // Commands the game-UI classes' windows answer
    // "theater" (self, the text, the words): the scene plays (its one argument, the scene).
    // The scenes done (no arguments): the scene is cancelled.
    constexpr std::uint32_t kPlaySceneNotice = 0x01610001, kCancelSceneNotice = 0x01610002;
    const std::uint32_t theater = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kTheaterScene)).CallNative(kPlaySceneNotice, kOneArgument);
    as.Op(10).Op(19);
    const std::uint32_t scenesDone = as.Here();
    as.Enter(0, 0).CallNative(kCancelSceneNotice, 0).Op(10).Op(19);
    // (the scene, the description's reference): the theater's scene, and only it, is one keyframe
    // of its act that shows nothing for kTheaterSceneSeconds (a native's first argument is the
    // last one pushed: the scene, then the act or the keyframe; the keyframe, then its duration).
    // Local 0: the keyframe.
    const std::uint32_t sceneInfo = as.Here();
    {
        constexpr std::uint32_t kKeyframeType = 424, kSetSceneAct = 0x01AB0008, kAddSceneKeyframe = 0x01AB0009,
                                kSetKeyframeDuration = 0x01A8000E;
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const testsupport::ScriptAssembler::Label own = as.NewLabel();
        as.Enter(1, 3).OpS(67, -1);
        as.Switch32(87, other, {{static_cast<std::int32_t>(kTheaterScene), own}});
        as.Bind(own);
        as.PushInt(kTheaterSceneAct).LoadReference(-3).CallNative(kSetSceneAct, kTwoArguments);
        as.Op(14).Word(kKeyframeType).OpS(72, 0);
        as.PushFloat(kTheaterSceneSeconds).OpS(67, 0).CallNative(kSetKeyframeDuration, kTwoArguments);
        as.OpS(67, 0).LoadReference(-3).CallNative(kAddSceneKeyframe, kTwoArguments).Op(10);
        as.PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // Commands the game-UI classes' windows answer
    // "placed" (self, the text, the words): a placement on the walker with an object placed.
    const std::uint32_t placed = beginPlacement(kPlacedMark, static_cast<std::int64_t>(world::kWalker),
                                                static_cast<std::int64_t>(kPlacedObject), kPlacedSlotKind);
    // The placement questions of package 0x07A6. (Two argument slots: a kind and an id, or the
    // 64-bit bits) and (three: a kind and a 64-bit id, or the reverse): yes. These take a
    // placement's close, allow its offsets, drop its item on a container and give rotation
    // mode 1.
    const std::uint32_t placementYesOfTwo = as.Here();
    as.Enter(0, 2).PushInt(1).Op(17);
    const std::uint32_t placementYesOfThree = as.Here();
    as.Enter(0, 3).PushInt(1).Op(17);
    // (the item value, the kind): the object placed for the item, kPlacedObject in a placement of
    // kPlacedSlotKind, else none, as two slots.
    const std::uint32_t placedObject = as.Here();
    {
        as.Enter(0, 2).OpS(67, -2);
        const testsupport::ScriptAssembler::Label none = as.NewLabel();
        const testsupport::ScriptAssembler::Label object = as.NewLabel();
        as.Switch32(87, none, {{static_cast<std::int32_t>(kPlacedSlotKind), object}});
        as.Bind(object);
        as.PushInt64(static_cast<std::int64_t>(kPlacedObject)).Op(18);
        as.Bind(none);
        as.PushInt64(0).Op(18);
    }
    // (the rotation mode): the half range the rotation slider turns over.
    const std::uint32_t placedRotationRange = as.Here();
    as.Enter(0, 1).PushFloat(kPlacedRotationRange).Op(17);
    // Functions the game-UI classes' scripts call
    // (the kind, the item): a placement's item asked into its slot, or in place of the slot's
    // item, is taken, and the request of that kind is done at once: true.
    const std::uint32_t placementItemRequest = as.Here();
    as.Enter(0, 3).OpS(67, -1).CallNative(kPlacementRequestDoneNotice, kOneArgument).Op(10).PushInt(1).Op(17);
    // Functions the game-UI classes' scripts call
    // (four argument slots: a kind, a 64-bit id and an angle or an offset): yes. These take a
    // placed object's kept turn and kept offset.
    const std::uint32_t placementYesOfFour = as.Here();
    as.Enter(0, 4).PushInt(1).Op(17);
    // Functions the game-UI classes' scripts call
    // (the kind, the slot): a placement's slot emptied when the slot is 0 (the server hears it and
    // the placements learn that no kind holds an item: local 0, an empty map); yes either way.
    const std::uint32_t placementItemCleared = as.Here();
    {
        as.Enter(1, 2).OpS(67, -2);
        const testsupport::ScriptAssembler::Label emptied = as.NewLabel();
        const testsupport::ScriptAssembler::Label done = as.NewLabel();
        as.Switch32(87, done, {{0, emptied}});
        as.Bind(emptied);
        as.Op(15).Word(kNoticesNames).PushInt(static_cast<std::int32_t>(kPlacementClearedWord));
        as.CallNative(kSendTextMessage, kTwoArguments);
        as.Op(14).Word(kGroupMapType).OpS(72, 0);
        as.OpS(67, 0).CallNative(kPlacementItemsNotice, kOneArgument).Op(10);
        as.Bind(done);
        as.PushInt(1).Op(17);
    }
    // "partypet" (self, the text, the words): the walker's group entry (local 0) names the walker;
    // the player's pet-added notice carries it, the pet and flags 1 (a native's first argument is
    // the last one pushed: the player, the entry, the pet, the flags).
    const std::uint32_t partyPet = as.Here();
    {
        constexpr std::uint32_t kPetAddedNotice = 0x013F000E;
        constexpr std::uint16_t kFiveArgumentSlots = 5 * 8;
        as.Enter(1, 3).Op(14).Word(kNamedLocationType).OpS(72, 0);
        as.PushInt64(static_cast<std::int64_t>(world::kWalker)).OpS(67, 0).CallNative(kSetEntryMember, kThreeArguments);
        as.PushInt64(static_cast<std::int64_t>(kTestParty)).OpS(67, 0).CallNative(kSetEntryFellowship, kThreeArguments);
        as.PushInt(1).PushInt64(static_cast<std::int64_t>(kPartyPet)).OpS(67, 0).Op(69);
        as.CallNative(kPetAddedNotice, kFiveArgumentSlots).Op(10).Op(19);
    }
    // Commands the game-UI classes' windows answer
    // "trackedentry" (self, the text, the words): the server hears the request (the word, the text).
    const std::uint32_t trackedEntry = as.Here();
    as.Enter(0, 3).Op(15).Word(trackedEntryNames).PushInt(static_cast<std::int32_t>(kTrackedEntryRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // Functions the game-UI classes' scripts call
    // "choices" (self, the text, the words): the player's records of the choice list's kind (locals:
    // 0 the array, 1 a record, 2 a name; the fields from the last: three words, three flags, the
    // word, two data ids, the kind, then the texts and the record's id), then the panel opens.
    const std::uint32_t choices = as.Here();
    as.Enter(3, 3).Op(14).Word(kHandleArrayType).OpS(72, 0);
    {
        std::uint32_t choiceName = kPlayerRecordFirstName;
        for (const std::uint32_t record : kChoiceRecords) {
            as.Op(14).Word(kPlayerRecordType).OpS(72, 1);
            LiteralTextInto(as, choiceName++, 2);
            for (int field = 0; field < 9; ++field)
                as.PushInt(0);
            as.PushInt(static_cast<std::int32_t>(ChoicePanelFrame::kRecordKind));
            as.OpS(67, 2).OpS(67, 2).PushInt(static_cast<std::int32_t>(record)).OpS(67, 1);
            as.CallNative(kSetPlayerRecordFields, kFourteenArgumentSlots);
            as.OpS(67, 1).OpS(67, 0).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
        }
    }
    as.OpS(67, 0).PushInt(1).Op(69).CallNative(kPlayerRecordsNotice, kThreeArguments).Op(10);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kEntityChoiceOpenNotice, kTwoArguments);
    as.Op(10).Op(19);
    // Functions the game-UI classes' scripts call
    // "market" (self, the text, the words): the walker opens market 2, then the player's amount of
    // the market's currency (0) arrives (a native's first argument is the last one pushed).
    const std::uint32_t market = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kSecondAuctionMarket));
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kAuctionOpenNotice, kThreeArguments).Op(10);
    as.PushInt(0).PushInt(kMarketCurrencyAmount).PushInt(0).CallNative(kCurrencyAmountNotice, kThreeArguments).Op(10);
    as.Op(19);
    // Commands the game-UI classes' windows answer
    // "statetexts" (self, the text, the words): the record package's state notice; the native
    // answers whether it was raised.
    const std::uint32_t stateTexts = as.Here();
    {
        constexpr std::uint32_t kRecordStateNotice = 0x01590046;
        as.Enter(0, 3).CallNative(kRecordStateNotice, 0).Op(10).Op(19);
    }
    // Commands the game-UI classes' windows answer
    // "bindingkey" (self, the text, the words): the slot record bound under the first screen's
    // binding slot's key, then that key cleared (a native's first argument is the last one pushed:
    // the player, the block, the key). Locals: 0 the block, 1 the key.
    const std::uint32_t bindingKey = as.Here();
    as.Enter(2, 3).Op(14).Word(kInfoBlockType).OpS(72, 0);
    as.PushInt(kBindingSlotRecord).OpS(67, 0).CallNative(kSetRecordId, kTwoArguments);
    as.Op(14).Word(kInfoBlockKeyType).OpS(72, 1);
    as.PushInt(0).PushInt(0).PushInt(0).PushInt(kBindingSlotIndex - 1);
    as.PushInt(static_cast<std::int32_t>(kBindingSlotKeyType)).OpS(67, 1).CallNative(kSetKeyFields, kSixArgumentSlots);
    for (const std::uint32_t native : {kPlayerRecordAddedNotice, kPlayerRecordRemovedNotice})
        as.OpS(67, 1).OpS(67, 0).Op(69).CallNative(native, kThreeArguments).Op(10);
    as.Op(19);
    // Commands the game-UI classes' windows answer
    // "bindinglock" (self, the text, the words): the next unbinding locks the binding slots.
    const std::uint32_t bindingLock = as.Here();
    as.Enter(0, 3).PushInt(1).PushInt(static_cast<std::int32_t>(kBindingLockArmedProperty)).Op(69);
    as.CallNative(kSetBoolProperty, kThreeArguments).Op(10).Op(19);
    // "bindingunlock" (self, the text, the words): the binding slots released.
    const std::uint32_t bindingUnlock = as.Here();
    as.Enter(0, 3).CallNative(kBindingUnlockNotice, 0).Op(10).Op(19);
    // Commands the game-UI classes' windows answer
    // "bindingtrait" (self, the text, the words): the binding trait applied.
    const std::uint32_t bindingTrait = as.Here();
    as.Enter(0, 3).PushInt(kBindingTrait).CallNative(kTraitAppliedNotice, kOneArgument).Op(10).Op(19);
    // Commands that raise the gallery classes' notices
    // "lateanswer" (self, the text, the words): the late answer of each kept query, then the
    // lists forgotten. Locals: 0 the request's place, 1 the number kept. A native's first
    // argument is the last one pushed: the target, the value, the request id.
    const std::uint32_t lateAnswer = as.Here();
    {
        const testsupport::ScriptAssembler::Label kept = as.NewLabel(), loop = as.NewLabel(), next = as.NewLabel(),
                                                  done = as.NewLabel();
        as.Enter(2, 3).Op(76, kKeptQueryTargetsMember).Op(182).Op(95).Jump(84, kept).Op(19);
        as.Bind(kept);
        as.PushInt(0).OpS(72, 0);
        as.Op(76, kKeptQueryTargetsMember).CallNative(kHandleArrayCount, kOneArgument).OpS(72, 1);
        as.Bind(loop);
        as.OpS(67, 0).OpS(67, 1).Op(95).Jump(84, next).Jump(86, done);
        as.Bind(next);
        as.OpS(67, 0).PushInt(kLateAnswerFirstId).Op(23);
        as.OpS(67, 0).Op(76, kKeptQueryValuesMember).CallNative(kHandleArrayAt, kTwoArguments);
        as.OpS(67, 0).Op(76, kKeptQueryTargetsMember).CallNative(kHandleArrayAt, kTwoArguments);
        as.CallNative(kLateAnswerNotice, kThreeArguments).Op(10);
        as.OpS(67, 0).PushInt(1).Op(23).OpS(72, 0);
        as.Jump(86, loop);
        as.Bind(done);
        as.Op(182).Op(80, kKeptQueryTargetsMember).Op(10);
        as.Op(182).Op(80, kKeptQueryValuesMember).Op(10);
        as.Op(19);
    }
    // The query package's function 1 (the target, the kind, the request, the reply's reference,
    // the request id's reference): a query about the gallery's object is kept and answered later,
    // and so is one of the pinned tooltip root's kind about a data id alone (the tooltip binds its
    // root to the object, then to the data); any other at once. Locals: 0 the player, 1 the value,
    // 4 to 11 a gallery query list's answer.
    const std::uint32_t lateQuery = as.Here();
    {
        constexpr std::uint32_t kTargetHasDataOnly = 0x01B00005;
        const testsupport::ScriptAssembler::Label now = as.NewLabel(), lists = as.NewLabel(), keep = as.NewLabel(),
                                                  byData = as.NewLabel();
        as.Enter(12, 7).OpS(67, -1).CallNative(kTargetInstance, kOneArgument);
        as.PushInt64(static_cast<std::int64_t>(kGalleryQueryObject)).Op(96).Jump(84, byData).Jump(86, keep);
        as.Bind(byData);
        as.OpS(67, -1).CallNative(kTargetHasDataOnly, kOneArgument).Jump(84, now);
        as.OpS(67, -2).PushInt(static_cast<std::int32_t>(kGalleryTooltipKind)).Op(95).Jump(84, now);
        as.Bind(keep);
        as.CallNative(kLocalPlayerHandle, 0).OpS(72, 0);
        as.OpS(67, 0).Op(74, kKeptQueryTargetsMember).Op(182).Op(95).Jump(84, lists);
        as.Op(14).Word(kHandleArrayType).OpS(67, 0).Op(78, kKeptQueryTargetsMember).Op(10);
        as.Op(14).Word(kHandleArrayType).OpS(67, 0).Op(78, kKeptQueryValuesMember).Op(10);
        as.Bind(lists);
        as.Op(14).Word(kPropertyValueType).OpS(72, 1);
        as.OpS(67, -2).OpS(67, 1).CallNative(kBindValue, kTwoArguments).Op(10);
        as.PushInt(kLateAnswerNumber).OpS(67, 1).CallNative(kSetValueInt, kTwoArguments).Op(10);
        // Locals: 2 a member, 3 the answer's text.
        LiteralTextInto(as, lateAnswerTextString, 3);
        as.OpS(67, 3).OpS(67, 1).CallNative(kSetValueText, kTwoArguments).Op(10);
        for (const LateAnswerMember& member : kLateAnswerMembers) {
            as.Op(14).Word(kPropertyValueType).OpS(72, 2);
            as.PushInt(static_cast<std::int32_t>(member.id)).OpS(67, 2).CallNative(kBindValue, kTwoArguments).Op(10);
            if (member.kind == 't') as.OpS(67, 3).OpS(67, 2).CallNative(kSetValueText, kTwoArguments).Op(10);
            if (member.kind == 'b') as.PushInt(member.value).OpS(67, 2).CallNative(kSetValueBool, kTwoArguments).Op(10);
            if (member.kind == 'i') as.PushInt(member.value).OpS(67, 2).CallNative(kSetValueInt, kTwoArguments).Op(10);
            if (member.kind == 'e') as.PushInt(member.value).OpS(67, 2).CallNative(kSetValueEnum, kTwoArguments).Op(10);
            if (member.kind == 'f')
                as.PushFloat(static_cast<float>(member.value)).OpS(67, 2).CallNative(kSetValueFloat, kTwoArguments).Op(10);
            as.OpS(67, 2).PushInt(static_cast<std::int32_t>(member.id)).OpS(67, 1);
            as.CallNative(kStoreValueMember, kThreeArguments).Op(10);
        }
        // The gallery's query lists and state-coloured texts take an answer of the shape their
        // display reads, built in locals 4 on (local 11 their texts) and kept in place of the
        // value above.
        std::vector<GalleryQueryAnswer> shaped = GalleryQueryListAnswers();
        shaped.insert(shaped.end(), GalleryQueryTextAnswers().begin(), GalleryQueryTextAnswers().end());
        for (const GalleryQueryAnswer& answer : shaped) {
            const testsupport::ScriptAssembler::Label other = as.NewLabel();
            as.OpS(67, -2).PushInt(static_cast<std::int32_t>(answer.kind)).Op(95).Jump(84, other);
            BuildGalleryAnswerValue(as, answer.value, 4, 11, {kWalkerNameString, areaNameString});
            as.OpS(67, 4).OpS(72, 1);
            as.Bind(other);
        }
        as.OpS(67, -1).OpS(67, 0).Op(74, kKeptQueryTargetsMember).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
        as.OpS(67, 1).OpS(67, 0).Op(74, kKeptQueryValuesMember).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
        as.OpS(67, 0).Op(74, kKeptQueryTargetsMember).CallNative(kHandleArrayCount, kOneArgument);
        as.PushInt(kLateAnswerFirstId - 1).Op(23).StoreReference(-7);
        as.PushInt(static_cast<std::int32_t>(kQueryAnswerFollows)).Op(17);
        // Answered at once: the headed list's kind with its answer (into the reply's reference),
        // any other with nothing.
        as.Bind(now);
        {
            constexpr std::uint32_t kAssignValue = 0x0027005F;
            const GalleryQueryAnswer& atOnce = GalleryQueryListAnswerAtOnce();
            const testsupport::ScriptAssembler::Label plain = as.NewLabel();
            as.OpS(67, -2).PushInt(static_cast<std::int32_t>(atOnce.kind)).Op(95).Jump(84, plain);
            BuildGalleryAnswerValue(as, atOnce.value, 4, 11, {kWalkerNameString, areaNameString});
            as.OpS(67, 4).LoadReference(-5).CallNative(kAssignValue, kTwoArguments).Op(10);
            as.Bind(plain);
        }
        as.PushInt(0).Op(17);
    }
    // Commands that raise the gallery classes' notices
    // "rosterflags" (self, the text, the words): the object's flags (a native's first argument is
    // the last one pushed: the object, then the flags).
    const std::uint32_t rosterFlags = as.Here();
    {
        constexpr std::uint32_t kRosterFlagsNotice = 0x01430026;
        as.Enter(0, 3).PushInt(kRosterFlags).PushInt64(static_cast<std::int64_t>(kRosterFlagsObject));
        as.CallNative(kRosterFlagsNotice, kThreeArguments).Op(10).Op(19);
    }
    // "counters" (self, the text, the words): the counter's packed states, then its count changed.
    const std::uint32_t counters = as.Here();
    {
        constexpr std::uint32_t kCountChangedNotice = 0x08DF0001, kCounterStatesNotice = 0x08DF0002;
        as.Enter(0, 3).PushInt(kCounterStates).CallNative(kCounterStatesNotice, kOneArgument).Op(10);
        as.PushInt(0).CallNative(kCountChangedNotice, kOneArgument).Op(10).Op(19);
    }
    // "entries" (self, the text, the words): the player's records as its entries. Locals: 0 the
    // array, 1 a record, 2 a name.
    const std::uint32_t entries = as.Here();
    as.Enter(3, 3);
    ListPlayerRecords(as, 0, 1, 2, kEntriesKind);
    as.Op(19);
    // "requests" (self, the text, the words): a timed request, then a choice request, each with a
    // new empty value (local 0); a native's first argument is the last one pushed.
    const std::uint32_t requests = as.Here();
    {
        constexpr std::uint32_t kTimedRequestNotice = 0x01670011, kChoiceRequestNotice = 0x01670012;
        constexpr std::uint16_t kTimedRequestSlots = 8 * 8;
        as.Enter(1, 3).Op(14).Word(kPropertyValueType).OpS(72, 0);
        as.PushInt(kRequestType).PushFloat(kRequestSeconds).CallNative(kClockNow, 0).OpS(67, 0).PushInt(kRequestKind);
        as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kTimedRequestNotice, kTimedRequestSlots).Op(10);
        as.OpS(67, 0).PushInt(kRequestKind).PushInt64(static_cast<std::int64_t>(world::kWalker));
        as.CallNative(kChoiceRequestNotice, kFourArguments).Op(10).Op(19);
    }
    // "rosternotices" (self, the text, the words): the roster's permissions (local 0, a new
    // object), its edits stored, the walker added (its name in local 1).
    const std::uint32_t rosterNotices = as.Here();
    {
        constexpr std::uint32_t kRosterArrivedNotice = 0x01430015, kMemberAddedNotice = 0x01430017,
                                kEditsStoredNotice = 0x01430018, kHousePermissionsType = 1980;
        as.Enter(2, 3).Op(14).Word(kHousePermissionsType).OpS(72, 0);
        as.OpS(67, 0).PushInt(kRosterNoticeOwner).PushInt(kRosterNoticeId);
        as.CallNative(kRosterArrivedNotice, kThreeArguments).Op(10);
        as.PushInt(1).PushInt(kRosterNoticeOwner).PushInt(kRosterNoticeId);
        as.CallNative(kEditsStoredNotice, kThreeArguments).Op(10);
        LiteralTextInto(as, kWalkerNameString, 1);
        as.OpS(67, 1).PushInt64(static_cast<std::int64_t>(world::kWalker));
        as.CallNative(kMemberAddedNotice, kThreeArguments).Op(10).Op(19);
    }
    // "choosertexts" (self, the text, the words): the chooser's first and second texts, on the
    // player (self). Local 0: the text.
    const std::uint32_t chooserTexts = as.Here();
    {
        constexpr std::uint32_t kFirstChooserText = 0x01370016, kSecondChooserText = 0x01370017;
        as.Enter(1, 3);
        LiteralTextInto(as, kWalkerNameString, 0);
        as.OpS(67, 0).Op(69).CallNative(kFirstChooserText, kTwoArguments).Op(10);
        LiteralTextInto(as, areaNameString, 0);
        as.OpS(67, 0).Op(69).CallNative(kSecondChooserText, kTwoArguments).Op(10).Op(19);
    }
    // Commands that raise the gallery classes' notices
    // "portalspace" (self, the text, the words): into portal space with the initial scene, stamp 0
    // and no flags (a native's first argument is the last one pushed), then the game is ready.
    const std::uint32_t portalSpace = as.Here();
    {
        constexpr std::uint32_t kEnterPortalSpace = 0x01670005, kGameReady = 0x01670006;
        as.Enter(0, 3).PushInt(0).PushInt(0).PushInt(static_cast<std::int32_t>(world::kInitialScene));
        as.CallNative(kEnterPortalSpace, kThreeArguments).Op(10);
        as.CallNative(kGameReady, 0).Op(10).Op(19);
    }
    // "countdowncell" (self, the text, the words): the gallery's countdown bar cell starts filling
    // under the countdown's label (local 0) from the start of the game's clock, takes a longer
    // run, and stops with every other bar (a native's first argument is the last one pushed).
    const std::uint32_t countdownCell = as.Here();
    {
        constexpr std::uint32_t kCountdownAdjustNotice = 0x01580003, kCountdownStopNotice = 0x01580002;
        std::int32_t cellElement = 0;
        for (const testworld::GalleryPage& page : testworld::GalleryPages())
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == CountdownBarPlace::kClass) cellElement = static_cast<std::int32_t>(cell.element);
        as.Enter(1, 3);
        LiteralTextInto(as, kCountdownLabelString, 0);
        as.OpS(67, 0).PushInt(0).PushFloat(kCellCountdownSeconds).PushDouble(0.0).PushInt(cellElement);
        as.CallNative(kCountdownStartNotice, kSixArgumentSlots).Op(10);
        as.PushFloat(kCellCountdownAdjusted).PushDouble(0.0).PushInt(cellElement);
        as.CallNative(kCountdownAdjustNotice, kFourArguments).Op(10);
        as.OpS(67, 0).PushInt(0).CallNative(kCountdownStopNotice, kTwoArguments).Op(10).Op(19);
    }
    // "unwatch" (self, the text, the words): the walker's target reset, the walker off the player's
    // watch list and the list checked again, each a notice of the player's (self, pushed last).
    const std::uint32_t unwatch = as.Here();
    {
        constexpr std::uint32_t kTargetResetNotice = 0x07460003, kWatchRemovedNotice = 0x013F0021,
                                kWatchRecheckNotice = 0x013F0002;
        as.Enter(0, 3);
        for (const std::uint32_t native : {kTargetResetNotice, kWatchRemovedNotice})
            as.PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69).CallNative(native, kThreeArguments).Op(10);
        as.Op(69).CallNative(kWatchRecheckNotice, kOneArgument).Op(10).Op(19);
    }
    // "cooldowncell" (self, the text, the words): the gallery item's cooldown starts now, on the
    // player (a native's first argument is the last one pushed: the player, the item's data id, the
    // start, the length).
    const std::uint32_t cooldownCell = as.Here();
    {
        constexpr std::uint32_t kDataCooldownNotice = 0x01390002;
        as.Enter(0, 3).PushFloat(kGalleryCooldownSeconds).CallNative(kClockNow, 0);
        as.PushInt(static_cast<std::int32_t>(kGalleryCooldownItem)).Op(69);
        as.CallNative(kDataCooldownNotice, kFiveArgumentSlots).Op(10).Op(19);
    }
    // "noon" (self, the text, the words): the server hears the request (the word, the text).
    const std::uint32_t noon = as.Here();
    as.Enter(0, 3).Op(15).Word(noonNames).PushInt(static_cast<std::int32_t>(kNoonRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "actionrecords" (self, the text, the words): the player's records of the shortcut action's
    // key, an empty word list (a native's first argument is the last one pushed: the player, the
    // key, the list). Local 0 the list.
    const std::uint32_t actionRecords = as.Here();
    {
        constexpr std::uint32_t kPlayerRecordsNotice = 0x015E0018, kWordListType = 17;
        as.Enter(1, 3).Op(14).Word(kWordListType).OpS(72, 0);
        as.OpS(67, 0).PushInt(static_cast<std::int32_t>(kShortcutAction)).Op(69);
        as.CallNative(kPlayerRecordsNotice, kThreeArguments).Op(10).Op(19);
    }
    // "countdownrun" (self, the text, the words): the gallery's countdown bar cell starts filling
    // under the countdown's label (local 0), as "countdowncell" starts it, and no stop follows.
    const std::uint32_t countdownRun = as.Here();
    {
        std::int32_t cellElement = 0;
        for (const testworld::GalleryPage& page : testworld::GalleryPages())
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == CountdownBarPlace::kClass) cellElement = static_cast<std::int32_t>(cell.element);
        as.Enter(1, 3);
        LiteralTextInto(as, kCountdownLabelString, 0);
        as.OpS(67, 0).PushInt(0).PushFloat(kCellCountdownRunSeconds).PushDouble(0.0).PushInt(cellElement);
        as.CallNative(kCountdownStartNotice, kSixArgumentSlots).Op(10).Op(19);
    }
    // "modenotice" (self, the text, the words): the game's mode notice with its value.
    const std::uint32_t modeNotice = as.Here();
    {
        constexpr std::uint32_t kModeNotice = 0x015E0010;
        as.Enter(0, 3).PushInt(kModeNoticeValue).CallNative(kModeNotice, kOneArgument).Op(10).Op(19);
    }
    // "entryprogress" (self, the text, the words): one entry's progress, then every entry's.
    const std::uint32_t entryProgress = as.Here();
    {
        constexpr std::uint32_t kEntryProgressNotice = 0x0FA20002, kEveryEntryNotice = 0x0FA20001;
        as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kProgressEntry));
        as.CallNative(kEntryProgressNotice, kOneArgument).Op(10).CallNative(kEveryEntryNotice, 0).Op(10).Op(19);
    }
    // "recordslot" (self, the text, the words): the walker's slot takes the record and is emptied
    // (a native's first argument is the last one pushed: the walker, the record, the slot).
    const std::uint32_t recordSlot = as.Here();
    {
        constexpr std::uint32_t kSlotFilledNotice = 0x08660007, kSlotEmptiedNotice = 0x08660008;
        as.Enter(0, 3);
        for (const std::uint32_t native : {kSlotFilledNotice, kSlotEmptiedNotice}) {
            as.PushInt(kRecordSlotIndex).PushInt(static_cast<std::int32_t>(kSlottedRecord));
            as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(native, kFourArguments).Op(10);
        }
        as.Op(19);
    }
    // "scriptsetting" (self, the text, the words): the player's setting turns on (a native's first
    // argument is the last one pushed: the player, the group, the mask, on).
    const std::uint32_t scriptSetting = as.Here();
    {
        constexpr std::uint32_t kSettingNotice = 0x08220002;
        as.Enter(0, 3).PushInt(1).PushInt(kScriptSettingMask).PushInt(kScriptSettingGroup).Op(69);
        as.CallNative(kSettingNotice, kFourArguments).Op(10).Op(19);
    }
    // "recordcount" (self, the text, the words): the record's count, then its going (a native's
    // first argument is the last one pushed: the record, the count).
    const std::uint32_t recordCount = as.Here();
    {
        constexpr std::uint32_t kRecordCountNotice = 0x08660015, kRecordGoneNotice = 0x08660006;
        as.Enter(0, 3).PushInt(kCountedRecordCount).PushInt(static_cast<std::int32_t>(kCountedRecord));
        as.CallNative(kRecordCountNotice, kTwoArguments).Op(10);
        as.PushInt(static_cast<std::int32_t>(kCountedRecord)).CallNative(kRecordGoneNotice, kOneArgument).Op(10).Op(19);
    }
    // "recordstates" (self, the text, the words): the records' states changed.
    const std::uint32_t recordStates = as.Here();
    {
        constexpr std::uint32_t kRecordStatesNotice = 0x08E80002;
        as.Enter(0, 3).CallNative(kRecordStatesNotice, 0).Op(10).Op(19);
    }
    // "memberanswers" (self, the text, the words): the player's proposal, of the player's mask by
    // its id (local 0) and the open place's mask (local 1), then the walker's answer and its choice,
    // each a notice of the player's (a native's first argument is the last one pushed: the map, the
    // key, the value; the player, the map, the list; the player, the walker, the mask).
    const std::uint32_t memberAnswers = as.Here();
    {
        constexpr std::uint32_t kMemberAnsweredNotice = 0x0CD6001D, kMemberChoseNotice = 0x0CD60020,
                                kProposalNotice = 0x0CD6001F, kMaskMapType = 97, kMaskMapInsert = (97u << 16) | 1,
                                kMaskListType = 17;
        as.Enter(2, 3).Op(14).Word(kMaskMapType).OpS(72, 0).Op(14).Word(kMaskListType).OpS(72, 1);
        as.PushInt(kProposerMask).PushInt64(static_cast<std::int64_t>(kFirstCharacter)).OpS(67, 0);
        as.CallNative(kMaskMapInsert, kFourArguments).Op(10);
        as.PushInt(kAnsweredMask).OpS(67, 1).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
        as.OpS(67, 1).OpS(67, 0).Op(69).CallNative(kProposalNotice, kThreeArguments).Op(10);
        as.PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
        as.CallNative(kMemberAnsweredNotice, kThreeArguments).Op(10);
        as.PushInt(kAnsweredMask).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
        as.CallNative(kMemberChoseNotice, kFourArguments).Op(10).Op(19);
    }
    // "inspect" (self, the text, the words): the walker's inspection and a singleton's, each set a
    // new property collection and the text a new one (a native's first argument is the last one
    // pushed: the walker, the eight sets; the text, the two sets).
    const std::uint32_t inspect = as.Here();
    {
        constexpr std::uint32_t kInspectionNotice = 0x012F0001, kSingletonNotice = 0x012F0002, kSetType = 166;
        constexpr std::uint16_t kInspectionSlots = 10 * 8;
        as.Enter(0, 3);
        for (int set = 0; set < 8; ++set) as.Op(14).Word(kSetType);
        as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kInspectionNotice, kInspectionSlots).Op(10);
        as.Op(14).Word(kSetType).Op(14).Word(kSetType).Op(14).Word(kStringInfoType);
        as.CallNative(kSingletonNotice, kThreeArguments).Op(10).Op(19);
    }
    // "game21" (self, the text, the words): the family's notice with a new text.
    const std::uint32_t game21 = as.Here();
    {
        constexpr std::uint32_t kGame21Notice = 0x074A0001;
        as.Enter(0, 3).Op(14).Word(kStringInfoType).CallNative(kGame21Notice, kOneArgument).Op(10).Op(19);
    }
    // "gallerytooltip" (self, the text, the words): the pinned tooltip of the gallery's object
    // that the tooltip's data names, with a copy of that data's collection as its options (a
    // native's first argument is the last one pushed: the instance, the data, the options).
    const std::uint32_t galleryTooltip = as.Here();
    as.Enter(0, 3);
    as.PushInt(static_cast<std::int32_t>(kGalleryTooltipData)).CallNative(kLoadPropertyObject, kOneArgument);
    as.CallNative(kCopyObjectCollection, kOneArgument);
    as.PushInt(static_cast<std::int32_t>(kGalleryTooltipData)).PushInt64(static_cast<std::int64_t>(kGalleryQueryObject));
    as.CallNative(kPinnedTooltipNotice, kFourArguments).Op(10);
    as.Op(19);
    // "contactnotice" (self, the text, the words): a new contact record told, then a new one under
    // the contact's name (local 0; a native's first argument is the last one pushed: the record,
    // then the name).
    const std::uint32_t contactNotice = as.Here();
    {
        constexpr std::uint32_t kContactRecordNotice = 0x013D0001, kNamedContactNotice = 0x013D0002;
        as.Enter(1, 3).Op(14).Word(kContactRecordType).CallNative(kContactRecordNotice, kOneArgument).Op(10);
        LiteralTextInto(as, contactNameString, 0);
        as.OpS(67, 0).Op(14).Word(kContactRecordType);
        as.CallNative(kNamedContactNotice, kTwoArguments).Op(10).Op(19);
    }
    // "vitalpoint" (self, the text, the words): a vital point of the player's (local 0: its current
    // and maximum values, its entity and its kind set) told on the player (a native's first
    // argument is the last one pushed: the point, then the value; the player, then the point).
    const std::uint32_t vitalPoint = as.Here();
    {
        constexpr std::uint32_t kVitalPointNotice = 0x01350002, kSetPointCurrent = 0x01820001,
                                kSetPointMaximum = 0x01820005, kSetPointEntity = 0x01820003, kSetPointKind = 0x01820004;
        as.Enter(1, 3).Op(14).Word(kVitalPointType).OpS(72, 0);
        as.PushInt(std::bit_cast<std::int32_t>(kVitalPointCurrent)).OpS(67, 0).CallNative(kSetPointCurrent, kTwoArguments);
        as.PushInt(std::bit_cast<std::int32_t>(kVitalPointMaximum)).OpS(67, 0).CallNative(kSetPointMaximum, kTwoArguments);
        as.PushInt64(static_cast<std::int64_t>(kFirstCharacter)).OpS(67, 0).CallNative(kSetPointEntity, kThreeArguments);
        as.PushInt(static_cast<std::int32_t>(kVitalPointKind)).OpS(67, 0).CallNative(kSetPointKind, kTwoArguments);
        as.OpS(67, 0).Op(69).CallNative(kVitalPointNotice, kTwoArguments).Op(10).Op(19);
    }
    // "identity" (self, the text, the words): the cache's identity stamp text into a new string
    // (local 0), said on the channel.
    const std::uint32_t identityText = as.Here();
    {
        constexpr std::uint32_t kIdentityStampText = 0x00D40004;
        as.Enter(1, 3).Op(14).Word(kStringObjectType).OpS(72, 0);
        as.OpS(67, 0).CallNative(kIdentityStampText, kOneArgument).Op(10);
        as.OpS(67, 0);
        SendToChannel(as);
        as.Op(19);
    }
    // "listrecord" (self, the text, the words): the player's record kNoticesRecord of kind
    // kNoticeListKind added, and left listed (a native's first argument is the last one pushed: the
    // player, the block, the key). Locals: 0 the block, 1 the key.
    const std::uint32_t listRecord = as.Here();
    as.Enter(2, 3).Op(14).Word(kInfoBlockType).OpS(72, 0);
    as.PushInt(kNoticesRecord).OpS(67, 0).CallNative(kSetRecordId, kTwoArguments);
    as.Op(14).Word(kInfoBlockKeyType).OpS(72, 1);
    as.PushInt(0).PushInt(0).PushInt(0).PushInt(0).PushInt(static_cast<std::int32_t>(kNoticeListKind)).OpS(67, 1);
    as.CallNative(kSetKeyFields, kSixArgumentSlots);
    as.OpS(67, 1).OpS(67, 0).Op(69).CallNative(kPlayerRecordAddedNotice, kThreeArguments).Op(10);
    as.Op(19);
    // "servermessage" (self, the text, the words): the server hears the command's word.
    const std::uint32_t serverMessage = as.Here();
    as.Enter(0, 3).Op(15).Word(serverMessageNames).PushInt(static_cast<std::int32_t>(kServerMessageRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "recordarray" (self, the text, the words): the player's records of kind kRecordArrayKind, a
    // word list holding kNoticesRecord (local 0; a native's first argument is the last one pushed:
    // the player, the kind, the list).
    const std::uint32_t recordArray = as.Here();
    {
        constexpr std::uint32_t kPlayerRecordsNotice = 0x015E0018, kWordListType = 17;
        as.Enter(1, 3).Op(14).Word(kWordListType).OpS(72, 0);
        as.PushInt(kNoticesRecord).OpS(67, 0).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
        as.OpS(67, 0).PushInt(kRecordArrayKind).Op(69);
        as.CallNative(kPlayerRecordsNotice, kThreeArguments).Op(10).Op(19);
    }
    // "kinds" (self, the text, the words): the player's kinds kAvailableKinds are available, a map
    // of each to no object (local 0) with no texts (local 1), then kind kAvailableKind with the
    // walker's name (local 2; a native's first argument is the last one pushed: the player, the
    // map, the texts; the player, the kind, the object, the text).
    const std::uint32_t kinds = as.Here();
    {
        constexpr std::uint32_t kKindsAvailableNotice = 0x01530002, kKindAvailableNotice = 0x01530001;
        constexpr std::uint32_t kIdMapType = 23, kTextMapType = 35;
        as.Enter(3, 3).Op(14).Word(kIdMapType).OpS(72, 0).Op(14).Word(kTextMapType).OpS(72, 1);
        for (const std::int32_t kind : kAvailableKinds)
            as.PushInt64(0).PushInt(kind).OpS(67, 0).CallNative(kIdMapInsert, kFourArguments).Op(10);
        as.OpS(67, 1).OpS(67, 0).PushInt64(static_cast<std::int64_t>(kFirstCharacter));
        as.CallNative(kKindsAvailableNotice, kFourArguments).Op(10);
        LiteralTextInto(as, kWalkerNameString, 2);
        as.OpS(67, 2).PushInt64(0).PushInt(kAvailableKind).PushInt64(static_cast<std::int64_t>(kFirstCharacter));
        as.CallNative(kKindAvailableNotice, kSixArguments).Op(10).Op(19);
    }
    // "countdownnotice" (self, the text, the words): the game announces a moment ahead.
    const std::uint32_t countdownNotice = as.Here();
    {
        constexpr std::uint32_t kMomentAheadNotice = 0x0135004A;
        as.Enter(0, 3).PushDouble(kNoticeCountdownSeconds).CallNative(kMomentAheadNotice, kTwoArguments);
        as.Op(10).Op(19);
    }
    // "eventmember" (self, the text, the words): the server hears the command's word.
    const std::uint32_t eventMember = as.Here();
    as.Enter(0, 3).Op(15).Word(eventMemberNames).PushInt(static_cast<std::int32_t>(kEventMemberRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "groupflag" (self, the text, the words): the player's flag set of a key changed (a native's
    // first argument is the last one pushed: the player, the key, the flags).
    const std::uint32_t groupFlag = as.Here();
    {
        constexpr std::uint32_t kOwnFlagsNotice = 0x0157000D;
        as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kGroupFlags)).PushInt(static_cast<std::int32_t>(kGroupFlagKey));
        as.Op(69).CallNative(kOwnFlagsNotice, kThreeArguments).Op(10).Op(19);
    }
    // "finderrecords" (self, the text, the words): the server hears the request (the word, the text).
    const std::uint32_t finderRecords = as.Here();
    as.Enter(0, 3).Op(15).Word(finderRecordsNames).PushInt(static_cast<std::int32_t>(kFinderRecordsRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "infopopup" (self, the text, the words): the player's information notice with a copy of the
    // test data's record (a native's first argument is the last one pushed: the player, then the
    // record).
    const std::uint32_t infoPopup = as.Here();
    {
        constexpr std::uint32_t kInfoPopupNotice = 0x07EC0001;
        as.Enter(0, 3);
        as.PushInt(static_cast<std::int32_t>(kInfoPopupRecord)).CallNative(kLoadPropertyObject, kOneArgument);
        as.CallNative(kCopyObjectCollection, kOneArgument);
        as.Op(69).CallNative(kInfoPopupNotice, kTwoArguments).Op(10).Op(19);
    }
    // (the member's id as two slots, the record's reference): every member's record holds the
    // player's name (local 0); true.
    const std::uint32_t memberRecord = as.Here();
    {
        constexpr std::uint32_t kSetMemberName = 0x01B70005;
        as.Enter(1, 4);
        LiteralTextInto(as, kPlayerNameString, 0);
        as.OpS(67, 0).LoadReference(-4).CallNative(kSetMemberName, kTwoArguments);
        as.PushInt(1).Op(17);
    }
    // (the choices): the entity choice panel's preferred one.
    const std::uint32_t preferredChoice = as.Here();
    as.Enter(0, 1).PushInt(static_cast<std::int32_t>(kPreferredChoice)).Op(17);
    // Commands the game-UI classes' windows answer
    // "opencatalogue" (self, the text, the words): the catalogue opens for the walker, then takes
    // a copy of its data object's collection (a native's first argument is the last one pushed:
    // the walker, the catalogue; the catalogue, the collection).
    const std::uint32_t recordCatalogue = as.Here();
    {
        constexpr std::uint32_t kCatalogueOpenNotice = 0x01430012, kCatalogueDataNotice = 0x01430013;
        as.Enter(0, 3).PushInt(kRecordCatalogueId).PushInt64(static_cast<std::int64_t>(world::kWalker));
        as.CallNative(kCatalogueOpenNotice, kThreeArguments).Op(10);
        as.PushInt(static_cast<std::int32_t>(kRecordCatalogueData)).CallNative(kLoadPropertyObject, kOneArgument);
        as.CallNative(kCopyObjectCollection, kOneArgument);
        as.PushInt(kRecordCatalogueId).CallNative(kCatalogueDataNotice, kTwoArguments).Op(10);
        as.Op(19);
    }
    // Commands the game-UI classes' windows answer
    // "rescale" (self, the text, the words): the player's properties changed (to the player).
    const std::uint32_t rescale = as.Here();
    {
        constexpr std::uint32_t kPropertiesChangedNotice = 0x01350043;
        as.Enter(0, 3).Op(69).CallNative(kPropertiesChangedNotice, kOneArgument).Op(10).Op(19);
    }
    // Functions the game-UI classes' scripts call
    // "tallyrecord" (self, the text, the words): the player's record kTallyListRecord of the tally
    // record list's kind added (a native's first argument is the last one pushed: the player, the
    // block, the key). Locals: 0 the block, 1 the key.
    const std::uint32_t tallyRecord = as.Here();
    as.Enter(2, 3).Op(14).Word(kInfoBlockType).OpS(72, 0);
    as.PushInt(static_cast<std::int32_t>(kTallyListRecord)).OpS(67, 0).CallNative(kSetRecordId, kTwoArguments);
    as.Op(14).Word(kInfoBlockKeyType).OpS(72, 1);
    as.PushInt(0).PushInt(0).PushInt(0).PushInt(0).PushInt(static_cast<std::int32_t>(kTallyRecordKind)).OpS(67, 1);
    as.CallNative(kSetKeyFields, kSixArgumentSlots);
    as.OpS(67, 1).OpS(67, 0).Op(69).CallNative(kPlayerRecordAddedNotice, kThreeArguments).Op(10).Op(19);
    // "untally" (self, the text, the words): the same record and key, taken back from the player.
    const std::uint32_t untallyRecord = as.Here();
    as.Enter(2, 3).Op(14).Word(kInfoBlockType).OpS(72, 0);
    as.PushInt(static_cast<std::int32_t>(kTallyListRecord)).OpS(67, 0).CallNative(kSetRecordId, kTwoArguments);
    as.Op(14).Word(kInfoBlockKeyType).OpS(72, 1);
    as.PushInt(0).PushInt(0).PushInt(0).PushInt(0).PushInt(static_cast<std::int32_t>(kTallyRecordKind)).OpS(67, 1);
    as.CallNative(kSetKeyFields, kSixArgumentSlots);
    as.OpS(67, 1).OpS(67, 0).Op(69).CallNative(kPlayerRecordRemovedNotice, kThreeArguments).Op(10).Op(19);
    // (the integer a record list hands over for an entry dropped on it): for kTallyListRecord the
    // server hears kTallyRecordDroppedWord (with the command's name for its text) and the answer is
    // true; any other integer is refused.
    const std::uint32_t listEntryDropped = as.Here();
    {
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        as.Enter(0, 1).OpS(67, -1).PushInt(static_cast<std::int32_t>(kTallyListRecord)).Op(95).Jump(84, other);
        as.Op(15).Word(tallyRecordNames).PushInt(static_cast<std::int32_t>(kTallyRecordDroppedWord));
        as.CallNative(kSendTextMessage, kTwoArguments).PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // (the record): a record announced by an item view is taken; the game tells its count,
    // kOfferRecordHeld (notice 0x1000024F through its native 0x07890002: a native's first argument
    // is the last one pushed: the record, the count). true.
    const std::uint32_t recordAnnounced = as.Here();
    {
        constexpr std::uint32_t kRecordCountNotice = 0x07890002;
        as.Enter(0, 1).PushInt(kOfferRecordHeld).OpS(67, -1).CallNative(kRecordCountNotice, kTwoArguments).Op(10);
        as.PushInt(1).Op(17);
    }
    // (a key, the entry value's, the text's, the selection flag's and the second flag's references,
    // two slots each): every key is the one text, not selected as it comes (a list's own selection
    // goes out as the link's withdrawal, which the screen pointer would hear), no second flag; true.
    const std::uint32_t selectionEntry = as.Here();
    as.Enter(0, 9).Op(15).Word(selectionEntryString).LoadReference(-5).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(0).StoreReference(-7).PushInt(0).StoreReference(-9);
    as.PushInt(1).Op(17);
    // "countdowns" (self, the text, the words): the player's countdown entries arrive, the test
    // data's countdown object's array in the player's notice (a native's first argument is the
    // last one pushed: the player, the entries). Locals: 0 the object, 1 the entries' value.
    const std::uint32_t countdowns = as.Here();
    as.Enter(2, 3).Op(14).Word(kPropertyValueType).OpS(72, 1);
    as.PushInt(static_cast<std::int32_t>(kCountdownListObject)).CallNative(kLoadPropertyObject, kOneArgument);
    as.OpS(72, 0);
    as.OpS(67, 1).PushInt(static_cast<std::int32_t>(kCountdownEntriesProperty)).OpS(67, 0);
    as.CallNative(kCopyObjectValue, kThreeArguments).Op(10);
    as.OpS(67, 1).Op(69).CallNative(kCountdownEntriesNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "thank" (self, the text, the words): a tell to the speaker of the test world's chat (a
    // native's first argument is the last one pushed: the name, the text).
    const std::uint32_t thank = as.Here();
    as.Enter(0, 3).Op(15).Word(kThankTextString).Op(15).Word(kThankPartnerString);
    as.CallNative(kSendTextToName, kTwoArguments).Op(10).Op(19);
    // "where" (self, the text, the words): the text becomes the player's position as a position
    // command (the native's first argument, the position, is pushed last) and goes to the channel.
    const std::uint32_t where = as.Here();
    as.Enter(0, 3).Op(156).OpS(67, -1).CallNative(kEntityPosition, kOneArgument);
    as.CallNative(kPositionCommandText, kTwoArguments).Op(10).Op(156);
    SendToChannel(as);
    as.Op(19);
    // "fallback" (self, the text, the words): the used ranks looked up in an empty collection
    // (local 0) with the player as the fallback object, appended to a new text (local 1), go to
    // the channel (a native's first argument is the last one pushed).
    // "report" (self, the text, the words): the player reports kReportedName, a literal text
    // (local 0), with the report's kind, the player the notice's source.
    const std::uint32_t report = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kReportedNameString, 0);
    as.OpS(67, 0).PushInt(kReportKind).OpS(67, -1).CallNative(kPlayerReportNotice, kThreeArguments).Op(10);
    as.Op(19);
    const std::uint32_t fallback = as.Here();
    as.Enter(2, 3).Op(14).Word(kLookupCollectionType).OpS(72, 0).Op(14).Word(kStringObjectType).OpS(72, 1);
    as.PushInt(-1).PushInt(static_cast<std::int32_t>(RankTreePlace::kUsedRanks)).OpS(67, 0).OpS(67, -1);
    as.CallNative(kLookupIntWithFallback, kFourArguments).OpS(67, 1).CallNative(kAppendInt, kTwoArguments);
    as.OpS(67, 1);
    SendToChannel(as);
    as.Op(19);
    // (the object as two slots): the server hears an entity panel's close (the word, the select
    // command's name).
    const std::uint32_t entityPanelClosed = as.Here();
    as.Enter(0, 2).Op(15).Word(kSelectNames).PushInt(static_cast<std::int32_t>(kChoiceClosedWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // The entity request panel package's texts (the request value): a literal text each (local 0).
    std::uint32_t favourTexts[4] = {};
    for (std::uint32_t i = 0; i < 4; ++i) {
        favourTexts[i] = as.Here();
        as.Enter(1, 1);
        LiteralTextInto(as, kFavourTextStrings + i, 0);
        as.OpS(67, 0).Op(17);
    }
    // (the entity as two slots, the request value): the server hears the acceptance.
    const std::uint32_t favourAccepted = as.Here();
    as.Enter(0, 3).Op(15).Word(kFavourNames).PushInt(static_cast<std::int32_t>(kFavourAcceptedWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // "vault" (self, the text, the words): the walking character's storage opens for the player
    // (the walker, the account storage's record). Local 0: the record.
    const std::uint32_t vault = as.Here();
    as.Enter(1, 3);
    BankContainerInto(as, 0);
    as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kStorageOpenedNotice, kThreeArguments).Op(10);
    as.Op(19);
    // "slotlist" opens the entity view window on the player's own slots, watching the player's
    // own range, so nothing closes it but its button.
    const std::uint32_t slotList = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(kFirstCharacter)).PushInt64(static_cast<std::int64_t>(kFirstCharacter));
    as.CallNative(kEntityViewNotice, kFourArguments).Op(10);
    as.Op(19);
    // The item picker's scripts (self, the requester as two slots, ...): the candidates (then the
    // list's reference) are kPickerCandidates, appended to the list; every candidate is accepted;
    // the hand-over (then the item) tells the server; the release has nothing to do.
    const std::uint32_t pickerCandidates = as.Here();
    as.Enter(0, 5);
    for (const BagItem* item : kPickerCandidates) {
        as.PushInt64(static_cast<std::int64_t>(item->id)).LoadReference(-5);
        as.CallNative(kLongWordListAppend, kThreeArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    const std::uint32_t pickerAccepts = as.Here();
    as.Enter(0, 5).PushInt(1).Op(17);
    const std::uint32_t pickerHandOver = as.Here();
    as.Enter(0, 5).Op(15).Word(kPickNames).PushInt(static_cast<std::int32_t>(kPickHandOverWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    const std::uint32_t pickerRelease = as.Here();
    as.Enter(0, 3).Op(19);
    // The tally's factor: each entry counts its value.
    const std::uint32_t tallyFactor = as.Here();
    as.Enter(0, 0).PushFloat(1.0f).Op(17);
    // "choose" opens the entity choice window for the walking character.
    const std::uint32_t choose = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kEntityChoiceNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "prompt" has the walking character open its prompt window for the prompt's data id.
    const std::uint32_t prompt = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kPromptData)).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kNpcPromptNotice, kThreeArguments).Op(10);
    as.Op(19);
    // "request" has the walking character ask the player.
    const std::uint32_t request = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kRequestValue)).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.CallNative(kRequestNotice, kThreeArguments).Op(10);
    as.Op(19);
    // "offerlist" offers the player the entries: locals 0 the list, 1 an entry, 2 its name, 3 to
    // 5 the title, the text and the extra text.
    const std::uint32_t offerList = as.Here();
    {
        as.Enter(6, 3);
        as.Op(14).Word(kHandleListType).OpS(72, 0);
        std::uint32_t name = kFirstOfferEntryString;
        for (const OfferListEntry& entry : kOfferListEntries) {
            as.Op(14).Word(kPlayerListingType).OpS(72, 1);
            as.PushInt64(static_cast<std::int64_t>(entry.offer)).OpS(67, 1).CallNative(kSetListingPlayer, kThreeArguments);
            LiteralTextInto(as, name++, 2);
            as.OpS(67, 2).OpS(67, 1).CallNative(kSetListingName, kTwoArguments);
            as.PushInt(static_cast<std::int32_t>(entry.quantity)).OpS(67, 1).CallNative(kSetListingWord1, kTwoArguments);
            as.OpS(67, 1).OpS(67, 0).CallNative(kHandleListAppend, kTwoArguments).Op(10);
        }
        LiteralTextInto(as, kOfferListTitleString, 3);
        LiteralTextInto(as, kOfferListTextString, 4);
        LiteralTextInto(as, kOfferListExtraString, 5);
        // (A native's first argument is the last one pushed: the player, then the texts, then the list.)
        as.OpS(67, 0).OpS(67, 5).OpS(67, 4).OpS(67, 3).Op(69).CallNative(kListOfferNotice, kFiveArgumentSlots).Op(10);
        as.Op(19);
    }
    // "characters" asks the player to pick one of the characters: locals 0 the list, 1 a record,
    // 2 its name, 3 the title.
    const std::uint32_t characters = as.Here();
    {
        as.Enter(4, 3);
        as.Op(14).Word(kHandleListType).OpS(72, 0);
        std::uint32_t name = kFirstCharacterString;
        for (const CharacterChoice& character : kCharacterChoices) {
            as.Op(14).Word(kNamedIdType).OpS(72, 1);
            as.PushInt64(static_cast<std::int64_t>(character.id)).OpS(67, 1).CallNative(kSetNamedId, kThreeArguments);
            LiteralTextInto(as, name++, 2);
            as.OpS(67, 2).OpS(67, 1).CallNative(kSetNamedName, kTwoArguments);
            as.PushInt(std::bit_cast<std::int32_t>(character.value)).OpS(67, 1).CallNative(kSetNamedValue, kTwoArguments);
            as.OpS(67, 1).OpS(67, 0).CallNative(kHandleListAppend, kTwoArguments).Op(10);
        }
        LiteralTextInto(as, kCharactersTitleString, 3);
        as.OpS(67, 0).OpS(67, 3).CallNative(kCharacterChoiceNotice, kTwoArguments).Op(10);
        as.Op(19);
    }
    // "recordoffer": the walking character offers the player the record (local 0).
    const std::uint32_t recordOffer = as.Here();
    as.Enter(1, 3).Op(14).Word(kEncounterInfoType).OpS(72, 0);
    as.PushInt(static_cast<std::int32_t>(kRecordOfferRecord)).OpS(67, 0).CallNative(kSetEncounterRecord, kTwoArguments);
    as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kRecordOfferNotice, kFourArguments).Op(10);
    as.Op(19);
    // "write" and "read" open the walker's note for writing and its log book for reading.
    const std::uint32_t write = as.Here();
    as.Enter(0, 3).PushInt(kOnePageDocument).PushInt64(static_cast<std::int64_t>(kWalkersNote));
    as.CallNative(kWriteDocumentNotice, kThreeArguments).Op(10).Op(19);
    const std::uint32_t read = as.Here();
    as.Enter(0, 3).PushInt(kBookDocument).PushInt64(static_cast<std::int64_t>(kWalkersLogBook));
    as.CallNative(kReadDocumentNotice, kThreeArguments).Op(10).Op(19);
    // (the NPC as two slots, the data id, the text's reference): the prompt's body, true.
    const std::uint32_t promptText = as.Here();
    as.Enter(0, 5).Op(15).Word(kPromptBodyString).LoadReference(-5).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    // (the entity as two slots, its badge value, the text's reference): the twin badge's words, true.
    const std::uint32_t idBadgeText = as.Here();
    as.Enter(0, 5).Op(15).Word(kIdBadgeTextString).LoadReference(-5).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    // (the request's value): its text. Local 0: the text.
    const std::uint32_t requestText = as.Here();
    as.Enter(1, 1);
    LiteralTextInto(as, kRequestBodyString, 0);
    as.OpS(67, 0).Op(17);
    // (self, the ids' list): the player's queue applies; the list stays empty.
    const std::uint32_t queueApplies = as.Here();
    as.Enter(0, 2).PushInt(1).Op(17);
    // "offers": the walking character presents its offers.
    const std::uint32_t offers = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kOfferListWindowNotice, kTwoArguments);
    as.Op(10).Op(19);
    // (the NPC, the offers' reference): every offer, true.
    const std::uint32_t npcOffers = as.Here();
    as.Enter(0, 4);
    for (const NpcOffer& offer : kNpcOffers)
        as.PushInt(static_cast<std::int32_t>(offer.offer)).LoadReference(-4).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
    as.PushInt(1).Op(17);
    // (the NPC, the offer): available; (the offer): learnable.
    const std::uint32_t offerAvailable = as.Here();
    as.Enter(0, 3).PushInt(1).Op(17);
    const std::uint32_t offerLearnable = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (the NPC, the offer, the record's reference): the offer's name and category, and a row for
    // it, true. Local 0: a text.
    const std::uint32_t npcOfferRecord = as.Here();
    {
        as.Enter(1, 5).OpS(67, -3);
        const testsupport::ScriptAssembler::Label done = as.NewLabel();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (const NpcOffer& offer : kNpcOffers) cases.push_back({static_cast<std::int32_t>(offer.offer), as.NewLabel()});
        as.Switch32(87, done, cases);
        std::uint32_t name = kFirstNpcOfferString;
        for (const auto& [offer, label] : cases) {
            as.Bind(label);
            LiteralTextInto(as, name++, 0);
            as.OpS(67, 0).LoadReference(-5).CallNative(kSetOfferName, kTwoArguments);
            LiteralTextInto(as, kNpcOfferCategoryString, 0);
            as.OpS(67, 0).LoadReference(-5).CallNative(kSetOfferCategory, kTwoArguments);
            as.PushInt(1).LoadReference(-5).CallNative(kSetOfferListed, kTwoArguments);
            as.PushInt(1).Op(17);
        }
        as.Bind(done);
        as.PushInt(0).Op(17);
    }
    // "worldevents" (self, the text, the words) sends the world event list: locals 0 to 2 the
    // listed, inactive and extra events.
    const std::uint32_t worldEvents = as.Here();
    {
        using W = WorldEventPanelPlace;
        as.Enter(3, 3);
        const std::vector<std::vector<std::uint32_t>> lists = {
            {std::begin(W::kEvents), std::end(W::kEvents)}, {W::kInactiveEvent}, {W::kExtraEvent}};
        for (std::int16_t list = 0; list < 3; ++list) {
            as.Op(14).Word(17).OpS(72, list);
            for (std::uint32_t event : lists[static_cast<std::size_t>(list)])
                as.PushInt(static_cast<std::int32_t>(event)).OpS(67, list).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
        }
        as.OpS(67, 2).OpS(67, 1).OpS(67, 0).CallNative(kWorldEventListNotice, kThreeArguments).Op(10);
        as.Op(19);
    }
    // (alert id): the social windows' tray counts the counted alert, and no other.
    const std::uint32_t alertCounted = as.Here();
    {
        as.Enter(0, 1).OpS(67, -1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const testsupport::ScriptAssembler::Label counted = as.NewLabel();
        as.Switch32(87, other, {{AlertTrayPlace::kCountedAlert, counted}});
        as.Bind(counted);
        as.PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // "wallet" asks the wallet page to open: (the page's root, no child).
    const std::uint32_t wallet = as.Here();
    as.Enter(0, 3).PushInt(0).PushInt(static_cast<std::int32_t>(kWalletRoot)).CallNative(kOpenPanelNotice, kTwoArguments);
    as.Op(10).Op(19);
    // "offer": the walking character opens its offers and offers the record (a native's first
    // argument is the last one pushed).
    const std::uint32_t offer = as.Here();
    as.Enter(0, 3).PushInt(0).PushInt(0).PushInt(static_cast<std::int32_t>(kOfferedRecord));
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kOfferNotice, kFiveArgumentSlots);
    as.Op(10);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kNpcOffersNotice, kTwoArguments);
    as.Op(10).Op(19);
    // (the record's id, the record's reference): the offered record's name and description, as
    // texts of a string table, its count and its cost; true. Local 0: a text.
    const std::uint32_t offerRecord = as.Here();
    as.Enter(1, 3);
    constexpr std::uint32_t kSetTokenAndTable = 0x00C7000C, kSetRecordName = 0x078F0004, kSetRecordText = 0x078F0006;
    constexpr std::uint32_t kSetRecordCount = 0x078F000A, kSetRecordCost = 0x078F000C;
    for (const auto& [token, setter] : {std::pair{kOfferRecordNameToken, kSetRecordName},
                                        std::pair{kOfferRecordTextToken, kSetRecordText}}) {
        as.Op(14).Word(kStringInfoType).OpS(72, 0);
        as.PushInt(static_cast<std::int32_t>(kOfferRecordTable)).PushInt(static_cast<std::int32_t>(token)).OpS(67, 0);
        as.CallNative(kSetTokenAndTable, kThreeArguments);
        as.OpS(67, 0).LoadReference(-3).CallNative(setter, kTwoArguments);
    }
    as.PushInt(kOfferRecordCount).LoadReference(-3).CallNative(kSetRecordCount, kTwoArguments);
    as.PushInt(kOfferRecordCost).LoadReference(-3).CallNative(kSetRecordCost, kTwoArguments);
    as.PushInt(1).Op(17);
    // "watch": the walking character joins the player's watch list under its name (a native's
    // first argument is the last one pushed: the player, the id, the name). Local 0: the name.
    const std::uint32_t watch = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kWalkerNameString, 0);
    as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kWatchAddedNotice, kFourArguments).Op(10);
    as.Op(19);
    // (): the watch list's capacity.
    const std::uint32_t watchCapacity = as.Here();
    as.Enter(0, 0).PushInt(static_cast<std::int32_t>(EntityWatchPlace::kCapacity)).Op(17);
    // "store": the walking character starts trading with the player.
    const std::uint32_t store = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(world::kWalker)).CallNative(kStoreNotice, kTwoArguments);
    as.Op(10).Op(19);
    // "auction": the walking character opens the auction house with one listing on its page, and
    // its barter and appearance windows.
    const std::uint32_t auction = as.Here();
    as.Enter(2, 3);
    OpenAuctionHouse(as, 0, 1);
    OpenNpcTradeWindows(as, true);
    as.Op(19);
    // "barter" asks the root's barter panel to open: (its element, no child).
    const std::uint32_t barterPanel = as.Here();
    as.Enter(0, 3).PushInt(0).PushInt(static_cast<std::int32_t>(kBarterPanelElement));
    as.CallNative(kOpenPanelNotice, kTwoArguments).Op(10).Op(19);
    // "mount" asks the mount windows' panel to open: (its element, no child).
    const std::uint32_t mount = as.Here();
    as.Enter(0, 3).PushInt(0).PushInt(static_cast<std::int32_t>(kMountPanelElement));
    as.CallNative(kOpenPanelNotice, kTwoArguments).Op(10).Op(19);
    // "bank": the player's account storage opens (the repository, the container's record). Local
    // 0: the record.
    const std::uint32_t bank = as.Here();
    as.Enter(1, 3);
    OpenBank(as, 0);
    as.Op(19);
    const std::uint32_t bankContents = BankContents(as);
    // "message": the test world's message as a literal text (local 0) onto the text line.
    const std::uint32_t message = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kMessageTextString, 0);
    as.OpS(67, 0).CallNative(kMessageLineNotice, kOneArgument).Op(10);
    as.Op(19);
    // "mail": the trigger object's mailbox opens with the test world's letters. Locals: the
    // list, the letter, a text.
    const std::uint32_t mail = as.Here();
    as.Enter(3, 3);
    OpenMailbox(as, 0, 1, 2);
    as.Op(19);
    // "toggles": the two-choice window opens on the player's own record.
    const std::uint32_t toggles = as.Here();
    as.Enter(0, 3);
    OpenToggleOptions(as, kFirstCharacter);
    as.Op(19);
    // "trade": the walking character asks the player to trade (a native's first argument is the
    // last one pushed: the player, the walker, the player's id, the walker's name). Local 0: the name.
    const std::uint32_t trade = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kWalkerNameString, 0);
    as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(kFirstCharacter));
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kTradeRequestNotice, kSixArgumentSlots).Op(10);
    as.Op(19);
    // "vendor": the player's own character is the test world's scripted vendor; the vendor window
    // opens on it (no range watch runs for the player itself, so it stays open).
    const std::uint32_t vendor = as.Here();
    as.Enter(0, 3).PushInt64(static_cast<std::int64_t>(kFirstCharacter)).CallNative(kVendorTargetNotice, kTwoArguments);
    as.Op(10);
    // The same vendor opens its trader window, and the reward list shows the test world's item.
    as.PushInt64(static_cast<std::int64_t>(kFirstCharacter)).CallNative(kTraderTargetNotice, kTwoArguments).Op(10);
    as.PushInt(RewardListFrame::kItem).CallNative(kRewardItemNotice, kOneArgument).Op(10);
    as.Op(19);
    // "records": the record list arrives with both records, then the player's own records.
    // Locals: the array, a record, the player's array, a name.
    const std::uint32_t records = as.Here();
    as.Enter(4, 3);
    as.Op(14).Word(kHandleArrayType).OpS(72, 0);
    for (std::uint32_t record : {RecordListPlace::kListedRecord, RecordListPlace::kOtherListedRecord}) {
        as.Op(14).Word(kListedRecordType).OpS(72, 1);
        as.PushInt(static_cast<std::int32_t>(record)).OpS(67, 1).CallNative(kSetListedRecord, kTwoArguments);
        as.OpS(67, 1).OpS(67, 0).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
    }
    as.OpS(67, 0).CallNative(kRecordListNotice, kOneArgument).Op(10);
    ListPlayerRecords(as, 2, 1, 3);
    as.Op(19);
    // "quest": the trigger object offers a quest whose page data is a record of kQuestPageData
    // with the text page's kind (a native's first argument is the last one pushed: the player, the
    // object, the record, the data). Locals: 0 the record, 1 its kind member.
    const std::uint32_t quest = as.Here();
    as.Enter(2, 3);
    as.Op(14).Word(kPropertyValueType).OpS(72, 0);
    as.PushInt(static_cast<std::int32_t>(kQuestPageData)).OpS(67, 0).CallNative(kBindValue, kTwoArguments).Op(10);
    as.Op(14).Word(kPropertyValueType).OpS(72, 1);
    as.PushInt(static_cast<std::int32_t>(kQuestPageKind)).OpS(67, 1).CallNative(kBindValue, kTwoArguments).Op(10);
    as.PushInt(kQuestTextPageKind).OpS(67, 1).CallNative(kSetValueEnum, kTwoArguments).Op(10);
    as.OpS(67, 1).PushInt(static_cast<std::int32_t>(kQuestPageKind)).OpS(67, 0);
    as.CallNative(kStoreValueMember, kThreeArguments).Op(10);
    as.OpS(67, 0).PushInt(kQuestRecord).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kQuestOfferNotice, kFiveArgumentSlots).Op(10);
    as.Op(19);
    // (the record, the page data, the kind's token, the text's reference): every page's text is
    // kQuestPageText; true.
    const std::uint32_t questPageText = as.Here();
    as.Enter(0, 5);
    as.Op(15).Word(kQuestPageTextString).OpS(67, -5).OpS(67, -4).Op(220).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    // (the record, the reward description's reference): the trial gains standing with the faction
    // and loses some with it too; every record's description gives the further value,
    // RecordDetailsPlace::kFurtherValue, and both alternative values,
    // RecordDetailsPlace::kFirstAlternativeValue and kAlternativeValue (a native's first argument
    // is the last one pushed: the description, the value). The description's setters give no
    // result, so nothing is popped after them. Local 0: the faction's name.
    const std::uint32_t recordRewards = as.Here();
    {
        as.Enter(1, 3);
        const testsupport::ScriptAssembler::Label none = as.NewLabel(), trial = as.NewLabel();
        as.OpS(67, -1);
        as.Switch32(87, none, {{static_cast<std::int32_t>(RecordDetailsPlace::kRecord), trial}});
        as.Bind(trial);
        LiteralTextInto(as, kReputationFactionString, 0);
        as.PushInt(RecordRewardsPlace::kGain).LoadReference(-3).CallNative(kSetRewardGain, kTwoArguments);
        as.OpS(67, 0).LoadReference(-3).CallNative(kSetRewardGainName, kTwoArguments);
        as.PushInt(RecordRewardsPlace::kLoss).LoadReference(-3).CallNative(kSetRewardLoss, kTwoArguments);
        as.OpS(67, 0).LoadReference(-3).CallNative(kSetRewardLossName, kTwoArguments);
        as.PushInt(static_cast<std::int32_t>(RecordDetailsPlace::kRequiredCount)).LoadReference(-3);
        as.CallNative(kSetRewardRequiredCount, kTwoArguments);
        as.Bind(none);
        as.PushInt(RecordDetailsPlace::kFurtherValue).LoadReference(-3);
        as.CallNative(kSetRewardFurtherValue, kTwoArguments);
        as.PushInt(RecordDetailsPlace::kAlternativeValue).LoadReference(-3);
        as.CallNative(kSetRewardSecondAlternative, kTwoArguments);
        as.PushInt(RecordDetailsPlace::kFirstAlternativeValue).LoadReference(-3);
        as.CallNative(kSetRewardFirstAlternative, kTwoArguments);
        as.Op(19);
    }
    // (the record, the step texts', states' and tooltips' references): the trial's steps, each
    // with its tooltip and state, true; no other record has steps. Local 0: a text.
    const std::uint32_t recordSteps = as.Here();
    {
        as.Enter(1, 7);
        const testsupport::ScriptAssembler::Label none = as.NewLabel(), trial = as.NewLabel();
        as.OpS(67, -1);
        as.Switch32(87, none, {{static_cast<std::int32_t>(RecordDetailsPlace::kRecord), trial}});
        as.Bind(trial);
        for (std::uint32_t i = 0; i < std::size(RecordDetailsPlace::kSteps); ++i) {
            LiteralTextInto(as, kTrialStepStrings + i, 0);
            as.OpS(67, 0).LoadReference(-3).CallNative(kHandleListAppend, kTwoArguments).Op(10);
            as.PushInt(static_cast<std::int32_t>(RecordDetailsPlace::kSteps[i].state)).LoadReference(-5);
            as.CallNative(kWordArrayAppend, kTwoArguments).Op(10);
            LiteralTextInto(as, kTrialStepTooltipStrings + i, 0);
            as.OpS(67, 0).LoadReference(-7).CallNative(kHandleListAppend, kTwoArguments).Op(10);
        }
        as.PushInt(1).Op(17);
        as.Bind(none);
        as.PushInt(0).Op(17);
    }
    // (the item): both counts of the stack item.
    const std::uint32_t stackCount = as.Here();
    as.Enter(0, 1).PushInt(static_cast<std::int32_t>(kStackItemCount)).Op(17);
    // (an item's place bits): the equipment slots they stand for, the bits themselves.
    const std::uint32_t slotsOfPlace = as.Here();
    as.Enter(0, 1).OpS(67, -1).Op(17);
    // (a feature key): only the appearance panel's buttons are open.
    const std::uint32_t featureGate = as.Here();
    {
        as.Enter(0, 1).OpS(67, -1);
        const testsupport::ScriptAssembler::Label closed = as.NewLabel();
        const testsupport::ScriptAssembler::Label open = as.NewLabel();
        as.Switch32(87, closed, {{kAppearanceButtonsFeature, open}, {kAuctionMarketFeature, open}});
        as.Bind(open);
        as.PushInt(1).Op(17);
        as.Bind(closed);
        as.PushInt(0).Op(17);
    }
    // (a text, the player as two slots): one.
    const std::uint32_t appearanceButtonCount = as.Here();
    as.Enter(0, 3).PushInt(1).Op(17);
    // (the object): every object is an item.
    const std::uint32_t isItem = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (the record): the NPC offer panel's item record counts kItemCount, every other record none.
    const std::uint32_t itemCount = as.Here();
    {
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        as.Enter(0, 1).OpS(67, -1).PushInt(static_cast<std::int32_t>(NpcOfferFrame::kItemRecord)).Op(95).Jump(84, other);
        as.PushInt(NpcOfferFrame::kItemCount).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // (the player, the item as two slots, the container as two slots, the slot, the quantity):
    // the server hears the quantity (a native's first argument is the last one pushed); 1.
    const std::uint32_t moveToBackpack = as.Here();
    as.Enter(0, 7).Op(15).Word(kStackMoveString).OpS(67, -7).CallNative(kSendTextMessage, kTwoArguments);
    as.PushInt(1).Op(17);
    const std::uint32_t stackName = NameMember(as, kStackItemNameString);
    // "help" (self, the text, the words): the registry's help for the text (its list of commands
    // for none) into a new string (local 0), spoken on the channel (a native's first argument is
    // the last one pushed).
    const std::uint32_t help = as.Here();
    as.Enter(1, 3).Op(14).Word(kStringObjectType).OpS(72, 0);
    as.OpS(67, 0).Op(156).CallNative(kChatHelp, kTwoArguments).Op(10);
    as.OpS(67, 0);
    SendToChannel(as);
    as.Op(19);
    // "stamps" (self, the text, the words): the player's time stamp option on.
    const std::uint32_t stamps = as.Here();
    as.Enter(0, 3).PushInt(1).PushInt(static_cast<std::int32_t>(kChatStampsProperty)).Op(69);
    as.CallNative(kSetBoolProperty, kThreeArguments).Op(10);
    as.Op(19);
    // "shortcut" (self, the text, the words): the set's entry becomes a skill shortcut of the
    // test world's action (local 0: the record), told as the set's own change.
    const std::uint32_t shortcut = as.Here();
    as.Enter(1, 3).Op(14).Word(kShortcutValueType).OpS(72, 0);
    as.PushInt(static_cast<std::int32_t>(kShortcutSetFirstType)).OpS(67, 0).CallNative(kSetShortcutType, kTwoArguments);
    as.PushInt(static_cast<std::int32_t>(kShortcutAction)).OpS(67, 0).CallNative(kSetShortcutDataId, kTwoArguments);
    as.OpS(67, 0).PushInt(kShortcutReplacedEntry).PushInt(0);
    as.CallNative(kShortcutChangedNotice, kThreeArguments).Op(10);
    as.Op(19);
    // "trial" (self, the text, the words): the player's record notices name the details view's
    // record, started, and then changed (a native's first argument is the last one pushed: the
    // player, the record, the kind).
    const std::uint32_t recordNotice = as.Here();
    as.Enter(0, 3).PushInt(kRecordStartedKind).PushInt(static_cast<std::int32_t>(RecordDetailsPlace::kRecord)).Op(69);
    as.CallNative(kRecordKindNotice, kThreeArguments).Op(10);
    as.PushInt(static_cast<std::int32_t>(RecordDetailsPlace::kRecord)).Op(69);
    as.CallNative(kRecordChangedNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "area" (self, the text, the words): the player's area notice names the test world's area
    // (the player, the area).
    const std::uint32_t areaNotice = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kTestWorldArea)).Op(69);
    as.CallNative(kAreaEnteredNotice, kTwoArguments).Op(10);
    as.Op(19);
    // (the channel as two slots, the name's reference, the play-mode flag): every channel's name
    // is kChannelLabelName; true.
    // The channel menu's channels have names of their own.
    const std::uint32_t channelName = as.Here();
    {
        as.Enter(0, 5).OpS(67, -2);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (std::uint32_t channel : kNamedChannels)
            cases.emplace_back(static_cast<std::int32_t>(channel), as.NewLabel());
        as.Switch32(87, other, cases);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            as.Bind(cases[i].second);
            as.Op(15).Word(kNamedChannelStrings + static_cast<std::uint32_t>(i)).LoadReference(-4);
            as.CallNative(kSetLiteralText, kTwoArguments).PushInt(1).Op(17);
        }
        as.Bind(other);
        as.Op(15).Word(kChannelLabelNameString).LoadReference(-4).CallNative(kSetLiteralText, kTwoArguments);
        as.PushInt(1).Op(17);
    }
    // (self, the mask's reference): the player hears the chat types of the options window's
    // chat colour rows; true.
    const std::uint32_t chatTypes = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kPlayerChatTypes)).StoreReference(-3);
    as.PushInt(1).Op(17);
    // (self, the mask's reference): the channels the player may send on; true.
    const std::uint32_t sendChannels = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kSendChannels)).StoreReference(-3);
    as.PushInt(1).Op(17);
    // (a chat colour, the name's reference): every chat colour is named as the channel; true.
    const std::uint32_t colourName = as.Here();
    as.Enter(0, 3).Op(15).Word(kChannelLabelNameString).LoadReference(-3).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    // "roll" (self, the text, the words): the server hears the request (the word, the text).
    const std::uint32_t roll = as.Here();
    as.Enter(0, 3).Op(15).Word(kRollNames).PushInt(static_cast<std::int32_t>(kRollRequestWord));
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // (the choice): the roll window's choice goes to the server (the word: the choice; the text:
    // the roll command's name).
    const std::uint32_t rollChoice = as.Here();
    as.Enter(0, 1).Op(15).Word(kRollNames).OpS(67, -1).CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // (the player, the partner as two slots): the player's yes opens the trade with the walker,
    // the player now the asking side (the player, the walker, the walker's name). Local 0: the name.
    const std::uint32_t acceptTrade = as.Here();
    as.Enter(1, 3);
    LiteralTextInto(as, kWalkerNameString, 0);
    as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(world::kWalker));
    as.PushInt64(static_cast<std::int64_t>(kFirstCharacter)).OpS(67, -1);
    as.CallNative(kTradeRequestNotice, kSixArgumentSlots).Op(10);
    // The walker offers money first (the player, the side, no amounts, the record), so that the
    // accept box is usable for the money alone.
    as.PushInt(kTradePartnerMoneyRecord).PushInt(0).PushInt64(static_cast<std::int64_t>(world::kWalker)).OpS(67, -1);
    as.CallNative(kTradeMoneyNotice, kFiveArgumentSlots).Op(10);
    // Each side puts an item on the table (the player, the side, the item): the player the item
    // the server gave, the walker one of its own.
    for (auto [side, item] : {std::pair{kFirstCharacter, world::kGivenItem}, std::pair{world::kWalker, kTradePartnerItem}}) {
        as.PushInt64(static_cast<std::int64_t>(item)).PushInt64(static_cast<std::int64_t>(side)).OpS(67, -1);
        as.CallNative(kTradeItemNotice, kFiveArgumentSlots).Op(10);
    }
    as.Op(19);
    // "summary": the record summary notice for the listed record, with a new counter table as
    // its object (a native's first argument is the last one pushed).
    const std::uint32_t summary = as.Here();
    as.Enter(0, 3).Op(14).Word(kSummaryObjectType).PushInt(static_cast<std::int32_t>(RecordListPlace::kRecord));
    as.CallNative(kRecordSummaryNotice, kTwoArguments).Op(10);
    as.Op(19);
    // (the NPC as two slots, the goods' array's reference): the walker's goods, true.
    const std::uint32_t storeGoods = as.Here();
    as.Enter(0, 4);
    for (std::uint32_t item : kStoreGoods) {
        as.PushInt(static_cast<std::int32_t>(item)).LoadReference(-4);
        as.CallNative(kWordArrayAppend, kTwoArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    // (self, the NPC as two slots, the item, then the references of its category, stack size,
    // price, text and restriction): category 1, the last goods sold in stacks of
    // kStoreGoodsStack and the others one to a stack, the price, no restriction, true.
    const std::uint32_t storeRow = as.Here();
    {
        as.Enter(0, 14);
        as.PushInt(1).StoreReference(-6);
        as.PushInt(1).StoreReference(-8);
        const testsupport::ScriptAssembler::Label single = as.NewLabel();
        const testsupport::ScriptAssembler::Label stacked = as.NewLabel();
        as.OpS(67, -4).Switch32(87, single, {{static_cast<std::int32_t>(kStoreGoods[std::size(kStoreGoods) - 1]), stacked}});
        as.Bind(stacked);
        as.PushInt(static_cast<std::int32_t>(kStoreGoodsStack)).StoreReference(-8);
        as.Bind(single);
    }
    as.PushInt(static_cast<std::int32_t>(kStoreGoodsPrice)).StoreReference(-10);
    as.PushInt(0).StoreReference(-14);
    as.PushInt(1).Op(17);
    // (the record): every record offers two choices, the first available and the second not.
    const std::uint32_t choiceYes = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    const std::uint32_t choiceNo = as.Here();
    as.Enter(0, 1).PushInt(0).Op(17);
    // (alert id, self): every alert may show.
    const std::uint32_t alertShows = as.Here();
    as.Enter(0, 2).PushInt(1).Op(17);
    // (the entity as two slots): yes.
    const std::uint32_t entityYes = as.Here();
    as.Enter(0, 2).PushInt(1).Op(17);
    // The tracked entity panel's feature gate (no arguments): yes.
    const std::uint32_t trackedEntityGate = as.Here();
    as.Enter(0, 0).PushInt(1).Op(17);
    // The skill package's functions get (self, the entity as two slots, the skill), then the
    // references of their answers. Every skill is idle and may be used.
    const std::uint32_t skillIdle = as.Here();
    as.Enter(0, 4).PushInt(0).Op(17);
    const std::uint32_t skillUsable = as.Here();
    as.Enter(0, 4).PushInt(1).Op(17);
    // Using a skill keeps the time and the skill in the player's members and tells the server
    // (the skill, kSkillUseText).
    const std::uint32_t skillUse = as.Here();
    as.Enter(0, 4).CallNative(kClockNow, 0).Op(81, kUsedAtMember).Op(11, 2);
    as.OpS(67, -4).Op(80, kUsedSkillMember).Op(10);
    as.Op(15).Word(kSkillUseString).OpS(67, -4).CallNative(kSendTextMessage, kTwoArguments);
    as.Op(19);
    // (..., the start's reference, the length's reference): the skill last used cools down from its
    // use for kSkillCooldown seconds; another answers nothing, so no cooldown runs.
    const std::uint32_t skillCooldown = as.Here();
    {
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        as.Enter(0, 8).OpS(67, -4).Op(76, kUsedSkillMember).Op(95).Jump(84, other);
        as.Op(77, kUsedAtMember).OpS(67, -6).OpS(67, -5).Op(223).Op(11, 2);
        as.PushDouble(kSkillCooldown).OpS(67, -8).OpS(67, -7).Op(223).Op(11, 2);
        as.Bind(other);
        as.Op(19);
    }
    // (..., the references of the length, the elapsed and the remaining time and the owner flag):
    // no skill inducts, so nothing is written.
    const std::uint32_t skillInduction = as.Here();
    as.Enter(0, 12).Op(19);
    // (action): every action is ready.
    const std::uint32_t actionReady = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (list kind, the skills' reference): the character's list holds the trained skills, the
    // gambits list the trained gambits; true for any kind, a list it does not keep being empty.
    const std::uint32_t trainedSkills = as.Here();
    {
        const testsupport::ScriptAssembler::Label done = as.NewLabel();
        const testsupport::ScriptAssembler::Label character = as.NewLabel();
        const testsupport::ScriptAssembler::Label gambits = as.NewLabel();
        as.Enter(0, 3).OpS(67, -1);
        as.Switch32(87, done, {{kTrainedSkillListKind, character}, {kTrainedGambitListKind, gambits}});
        as.Bind(character);
        for (std::uint32_t skill : kTrainedSkills)
            as.PushInt(static_cast<std::int32_t>(skill)).LoadReference(-3).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
        as.PushInt(1).Op(17);
        as.Bind(gambits);
        for (std::uint32_t gambit : kTrainedGambits)
            as.PushInt(static_cast<std::int32_t>(gambit)).LoadReference(-3).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
        as.Bind(done);
        as.PushInt(1).Op(17);
    }
    // (skill): a trained skill is an active one, a trained gambit a gambit, any other id none.
    const std::uint32_t actionSkillKind = as.Here();
    {
        const testsupport::ScriptAssembler::Label none = as.NewLabel();
        const testsupport::ScriptAssembler::Label active = as.NewLabel();
        const testsupport::ScriptAssembler::Label gambit = as.NewLabel();
        as.Enter(0, 1).OpS(67, -1);
        as.Switch32(87, none, {{static_cast<std::int32_t>(kTrainedSkills[0]), active},
                               {static_cast<std::int32_t>(kTrainedSkills[1]), active},
                               {static_cast<std::int32_t>(kTrainedSkills[2]), active},
                               {static_cast<std::int32_t>(kTrainedGambits[0]), gambit},
                               {static_cast<std::int32_t>(kTrainedGambits[1]), gambit}});
        as.Bind(gambit);
        as.PushInt(kTrainedGambitKind).Op(17);
        as.Bind(active);
        as.PushInt(kTrainedSkillKind).Op(17);
        as.Bind(none);
        as.PushInt(0).Op(17);
    }
    // (skill, the blocking event's reference): the usable trained skills; nothing blocks them.
    const std::uint32_t skillUsableNow = as.Here();
    {
        const testsupport::ScriptAssembler::Label no = as.NewLabel();
        const testsupport::ScriptAssembler::Label yes = as.NewLabel();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> usable{
            {static_cast<std::int32_t>(kShortcutUsableRecord), yes}};
        for (std::size_t i = 0; i < std::size(kTrainedSkills); ++i)
            if (kTrainedSkillUsable[i]) usable.push_back({static_cast<std::int32_t>(kTrainedSkills[i]), yes});
        as.Enter(0, 3).OpS(67, -1);
        as.Switch32(87, no, usable);
        as.Bind(yes);
        as.PushInt(1).Op(17);
        as.Bind(no);
        as.PushInt(0).Op(17);
    }
    // (skill, the cooldown's reference): the first two trained skills' cooldowns; true for them.
    const std::uint32_t skillCooldownLength = as.Here();
    {
        const testsupport::ScriptAssembler::Label none = as.NewLabel();
        const testsupport::ScriptAssembler::Label first = as.NewLabel();
        const testsupport::ScriptAssembler::Label second = as.NewLabel();
        as.Enter(0, 3).OpS(67, -1);
        as.Switch32(87, none, {{static_cast<std::int32_t>(kTrainedSkills[0]), first},
                               {static_cast<std::int32_t>(kTrainedSkills[1]), second}});
        as.Bind(first);
        as.PushFloat(kTrainedSkillCooldowns[0]).OpS(67, -3).OpS(67, -2).Op(222).Op(10);
        as.PushInt(1).Op(17);
        as.Bind(second);
        as.PushFloat(kTrainedSkillCooldowns[1]).OpS(67, -3).OpS(67, -2).Op(222).Op(10);
        as.PushInt(1).Op(17);
        as.Bind(none);
        as.PushInt(0).Op(17);
    }
    // The root's barter panel's offers for the player (the vendor, as two slots, first): their
    // number; the offer at an index (the vendor, the index); and an offer's record (the vendor,
    // the offer, then the references of the category, the result item and quantity, three cost
    // items with their counts and the state), true for a listed offer.
    const std::uint32_t barterOfferCount = as.Here();
    as.Enter(0, 2).PushInt(static_cast<std::int32_t>(std::size(kTestWorldBarterOffers))).Op(17);
    const std::uint32_t barterOfferAt = as.Here();
    {
        const testsupport::ScriptAssembler::Label none = as.NewLabel();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (std::size_t i = 0; i < std::size(kTestWorldBarterOffers); ++i)
            cases.push_back({static_cast<std::int32_t>(i), as.NewLabel()});
        as.Enter(0, 3).OpS(67, -3);
        as.Switch32(87, none, cases);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            as.Bind(cases[i].second);
            as.PushInt(static_cast<std::int32_t>(kTestWorldBarterOffers[i].offer)).Op(17);
        }
        as.Bind(none);
        as.PushInt(0).Op(17);
    }
    const std::uint32_t barterReadOffer = as.Here();
    {
        const testsupport::ScriptAssembler::Label none = as.NewLabel();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (const TestWorldBarterOffer& offer : kTestWorldBarterOffers)
            cases.push_back({static_cast<std::int32_t>(offer.offer), as.NewLabel()});
        constexpr std::int16_t kCategoryRef = -5, kRefStep = -2;
        as.Enter(0, 23).OpS(67, -3);
        as.Switch32(87, none, cases);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const TestWorldBarterOffer& offer = kTestWorldBarterOffers[i];
            as.Bind(cases[i].second);
            const std::uint32_t values[] = {kTestWorldBarterCategory, offer.resultItem, offer.resultQuantity,
                                            offer.costItem,           offer.costCount};
            for (std::size_t k = 0; k < std::size(values); ++k)
                as.PushInt(static_cast<std::int32_t>(values[k]))
                    .StoreReference(static_cast<std::int16_t>(kCategoryRef + kRefStep * static_cast<std::int16_t>(k)));
            as.PushInt(1).Op(17);
        }
        as.Bind(none);
        as.PushInt(0).Op(17);
    }
    // (the shared web text): the store session is still wanted.
    const std::uint32_t storeSessionWanted = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (the NPC, the categories' reference): the walker trades in one category.
    const std::uint32_t barterCategories = as.Here();
    as.Enter(0, 4).PushInt(kBarterCategory).LoadReference(-4).CallNative(kWordListAppend, kTwoArguments).Op(10);
    as.PushInt(1).Op(17);
    // (the NPC, the category, the offers' reference): two plain offers. Local 0: the offer.
    const std::uint32_t barterOffers = as.Here();
    as.Enter(1, 5);
    for (int i = 0; i < kBarterOfferCount; ++i) {
        as.Op(14).Word(kBarterOfferType).OpS(72, 0);
        as.OpS(67, 0).LoadReference(-5).CallNative(kHandleListAppend, kTwoArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    // (type, instance as two slots, data, argument, text): a click on an object link pins the
    // object's tooltip, the object's own properties as its options (a native's first argument is
    // the last one pushed).
    const std::uint32_t objectLinkClick = as.Here();
    as.Enter(0, 6).OpS(67, -4).CallNative(kLoadPropertyObject, kOneArgument).CallNative(kCopyObjectCollection, kOneArgument);
    as.OpS(67, -4).OpS(68, -3).CallNative(kPinnedTooltipNotice, kFourArguments).Op(10);
    as.Op(19);
    // (self, alert id): the dismissal request withdraws the alert.
    const std::uint32_t dismissAlert = as.Here();
    as.Enter(0, 2).OpS(67, -2).CallNative(kWithdrawAlert, kOneArgument).Op(10);
    as.Op(19);
    // (self, the name's reference): the newest tell partner is the chat server's speaker; true.
    const std::uint32_t newestTellPartner = as.Here();
    as.Enter(0, 3).Op(15).Word(kReplyPartnerString).StoreReference(-3);
    as.PushInt(1).Op(17);

    // "entity" tells the windows that the player's entity of a kind changed.
    const std::uint32_t entity = as.Here();
    as.Enter(0, 3).CallNative(kEntityKindNotice, 0).Op(10);
    as.Op(19);
    // (self, kind): the walking character for kind 1, the player, who runs tasks, for the
    // gallery's task kind, else the invalid id, as two slots.
    const std::uint32_t entityOfKind = as.Here();
    as.Enter(0, 2).OpS(67, -2);
    const testsupport::ScriptAssembler::Label noEntity = as.NewLabel();
    const testsupport::ScriptAssembler::Label walker = as.NewLabel();
    const testsupport::ScriptAssembler::Label tasksEntity = as.NewLabel();
    as.Switch32(87, noEntity, {{kEntityKind, walker}, {kGalleryTaskEntityKind, tasksEntity}});
    as.Bind(walker);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(18);
    as.Bind(tasksEntity);
    as.PushInt64(static_cast<std::int64_t>(kFirstCharacter)).Op(18);
    as.Bind(noEntity);
    as.PushInt64(0).Op(18);
    // (the entity as two slots, the task list's reference): the gallery's one task, for any
    // entity; true. Locals: 0 the list, 1 the task, 2 its members, 3 below them, 4 a text (none).
    const std::uint32_t entityTasks = as.Here();
    {
        constexpr std::uint32_t kAssignValue = 0x0027005F;
        as.Enter(5, 4);
        BuildGalleryAnswerValue(as, GalleryEntityTasks(), 0, 4, {});
        as.OpS(67, 0).LoadReference(-4).CallNative(kAssignValue, kTwoArguments).Op(10);
        as.PushInt(1).Op(17);
    }
    // (self, the list's reference): the target item panel's candidates, appended to the caller's
    // list of 64-bit ids.
    const std::uint32_t targetItemCandidates = as.Here();
    as.Enter(0, 3);
    for (const BagItem* item : kTargetItemCandidates) {
        as.PushInt64(static_cast<std::int64_t>(item->id)).LoadReference(-3);
        as.CallNative(kLongWordListAppend, kThreeArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    // (self, the item as two slots, the references of its primary and its alternate price): every
    // item the trader lists costs the same; true.
    const std::uint32_t traderPrice = as.Here();
    as.Enter(0, 7).PushInt(kTraderPrimaryPrice).StoreReference(-5);
    as.PushInt(kTraderAlternatePrice).StoreReference(-7);
    as.PushInt(1).Op(17);
    // (group): every group is listed; the enumeration names only the exchange's own.
    const std::uint32_t vendorGroupListed = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (self, the map's reference): the player holds the exchange's item, VendorExchange::kHeld of it.
    const std::uint32_t vendorHoldings = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(VendorExchange::kHeld));
    as.PushInt(static_cast<std::int32_t>(VendorExchange::kItem)).LoadReference(-3);
    as.CallNative(kWordMapInsert, kThreeArguments).Op(10);
    as.Op(19);
    // (self, the vendor as two slots, the group, the references of the map of what the player
    // may hand in, the record, its alternate price and the count required): the exchange's group
    // gives its record for VendorExchange::kRequired of the item, which the player may hand in
    // to the count held; true.
    const std::uint32_t vendorExchangeOffer = as.Here();
    as.Enter(0, 12).PushInt(static_cast<std::int32_t>(VendorExchange::kHeld));
    as.PushInt(static_cast<std::int32_t>(VendorExchange::kItem)).LoadReference(-6);
    as.CallNative(kWordMapInsert, kThreeArguments).Op(10);
    as.PushInt(static_cast<std::int32_t>(VendorExchange::kRecord)).StoreReference(-8);
    as.PushInt(VendorExchange::kAltPrice).StoreReference(-10);
    as.PushInt(static_cast<std::int32_t>(VendorExchange::kRequired)).StoreReference(-12);
    as.PushInt(1).Op(17);
    // (the candidate, the target): every hand-over is taken.
    const std::uint32_t handOverItem = as.Here();
    as.Enter(0, 4).PushInt(1).Op(17);
    // (): the player's entity slots are known; true.
    // (): the entity slots' data is ready unless the player's withheld property names an entity.
    // Locals 0-1: that property.
    const std::uint32_t entitySlotsReady = as.Here();
    as.Enter(2, 0).Op(6).OpS(73, 0);
    as.OpS(82, 0).PushInt(static_cast<std::int32_t>(kSlotsWithheldProperty)).CallNative(kLocalPlayerHandle, 0);
    as.CallNative(kGetInstanceProperty, kFourArguments).Op(10);
    as.OpS(68, 0).Op(6).Op(96).Op(17);

    // (the entity as two slots, the slot, the record's reference): the record the slot holds; true
    // for the one slot that holds one, false for every other.
    const std::uint32_t entitySlotRecord = as.Here();
    {
        as.Enter(0, 5).OpS(67, -3);
        const testsupport::ScriptAssembler::Label empty = as.NewLabel();
        const testsupport::ScriptAssembler::Label held = as.NewLabel();
        as.Switch32(87, empty, {{kHeldRecordSlotIndex, held}});
        as.Bind(held);
        as.PushInt(static_cast<std::int32_t>(kSlotHeldRecord)).StoreReference(-5);
        as.PushInt(1).Op(17);
        as.Bind(empty);
        as.PushInt(0).Op(17);
    }

    // (descriptor, the references of the layout, the element and the category): the gallery's
    // world-property row of the descriptor.
    const std::uint32_t worldPropertyRow = as.Here();
    {
        as.Enter(0, 7).OpS(67, -1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const std::vector<GalleryWorldPropertyPresentation> rows = GalleryWorldPropertyPresentations();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (const GalleryWorldPropertyPresentation& row : rows)
            cases.emplace_back(static_cast<std::int32_t>(row.descriptor), as.NewLabel());
        as.Switch32(87, other, cases);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            as.Bind(cases[i].second);
            as.PushInt(static_cast<std::int32_t>(rows[i].layout)).StoreReference(-3);
            as.PushInt(static_cast<std::int32_t>(rows[i].element)).StoreReference(-5);
            as.PushInt(static_cast<std::int32_t>(rows[i].category)).StoreReference(-7);
            as.PushInt(1).Op(17);
        }
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // (pool, first kind, filled, pips), four references of two slots each, the first nearest the
    // frame: the test world's pip pool.
    // (): the mount windows' panel may open.
    const std::uint32_t mountAllowed = as.Here();
    as.Enter(0, 0).PushInt(1).Op(17);
    // (a slot): the appearance picker's offered values, the same for every slot. Local 0: the set.
    const std::uint32_t offeredValues = as.Here();
    {
        as.Enter(1, 1);
        as.Op(14).Word(kBitSetType).OpS(72, 0);
        std::uint32_t last = 0;
        for (const std::uint32_t value : AppearancePickerPlace::kOfferedValues) last = std::max(last, value);
        for (std::uint32_t value = 1; value <= last; ++value) {
            const bool offered = std::find(std::begin(AppearancePickerPlace::kOfferedValues),
                                           std::end(AppearancePickerPlace::kOfferedValues),
                                           value) != std::end(AppearancePickerPlace::kOfferedValues);
            as.PushInt(offered ? 1 : 0).OpS(67, 0).CallNative(kPushBit, kTwoArguments);
        }
        as.OpS(67, 0).Op(17);
    }
    // (): the appearance values' groups, each a bit set of its one value. Local 0: the map; local 1:
    // the group's set.
    const std::uint32_t valueGroups = as.Here();
    {
        as.Enter(2, 0);
        as.Op(14).Word(kGroupMapType).OpS(72, 0);
        for (const AppearancePickerPlace::ValueGroup& group : AppearancePickerPlace::kValueGroups) {
            as.Op(14).Word(kBitSetType).OpS(72, 1);
            for (std::uint32_t value = 1; value <= group.value; ++value)
                as.PushInt(value == group.value ? 1 : 0).OpS(67, 1).CallNative(kPushBit, kTwoArguments);
            as.OpS(67, 1).PushInt(static_cast<std::int32_t>(group.key)).OpS(67, 0);
            as.CallNative(kGroupMapInsert, kThreeArguments).Op(10);
        }
        as.OpS(67, 0).Op(17);
    }
    // (group): the group's information word, its key.
    const std::uint32_t groupInfo = as.Here();
    as.Enter(0, 1).OpS(67, -1).Op(17);
    // Functions the game-UI classes' scripts call
    // (self, the record, the record it replaces, the key): a stat tree binding; the server hears
    // the record bound (0 for an unbinding), as the word.
    const std::uint32_t statBinding = as.Here();
    as.Enter(0, 4).Op(15).Word(kNoticesNames).OpS(67, -2);
    as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
    // Functions the game-UI classes' scripts call
    // (a trait, the references of the value and the key): the binding trait names the binding
    // record under key 0; no other trait is known.
    const std::uint32_t appliedTrait = as.Here();
    {
        as.Enter(0, 5).OpS(67, -1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const testsupport::ScriptAssembler::Label trait = as.NewLabel();
        as.Switch32(87, other, {{kBindingTrait, trait}});
        as.Bind(trait);
        as.PushInt(kBindingSlotRecord).StoreReference(-3);
        as.PushInt(0).StoreReference(-5);
        as.PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // (): the bags' slots per block.
    const std::uint32_t blockSize = as.Here();
    as.Enter(0, 0).PushInt(kBagBlockSize).Op(17);
    // (): the scripts keep a list for each of the six bags, ready at once.
    const std::uint32_t storedBagCount = as.Here();
    as.Enter(0, 0).PushInt(static_cast<std::int32_t>(std::size(kStoredBagSlots))).Op(17);
    const std::uint32_t storedListsReady = as.Here();
    as.Enter(0, 0).PushInt(1).Op(17);
    // (bag, from 0): a new word array of the bag's stored slots; an empty one for any other bag.
    // Local 0: the array.
    const std::uint32_t storedBagSlots = as.Here();
    {
        as.Enter(1, 1).Op(14).Word(17).OpS(72, 0).OpS(67, -1);
        const testsupport::ScriptAssembler::Label unlisted = as.NewLabel();
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (std::size_t bag = 0; bag < std::size(kStoredBagSlots); ++bag)
            cases.emplace_back(static_cast<std::int32_t>(bag), as.NewLabel());
        as.Switch32(87, unlisted, cases);
        for (std::size_t bag = 0; bag < cases.size(); ++bag) {
            as.Bind(cases[bag].second);
            for (std::uint32_t slot : kStoredBagSlots[bag]) {
                if (slot == 0) break;
                as.PushInt(static_cast<std::int32_t>(slot)).OpS(67, 0).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
            }
            as.OpS(67, 0).Op(17);
        }
        as.Bind(unlisted);
        as.OpS(67, 0).Op(17);
    }
    // (bag, the list): the layout the client keeps is the stored one, so the list is not kept.
    const std::uint32_t storeBagSlots = as.Here();
    as.Enter(0, 2).Op(19);
    const std::uint32_t bagsChanged = as.Here();
    as.Enter(0, 0).Op(19);
    const std::uint32_t pipPool = as.Here();
    as.Enter(0, 8);
    as.PushInt(PipCounterPlace::kPool).StoreReference(-2);
    as.PushInt(PipCounterPlace::kFirstKind).StoreReference(-4);
    as.PushInt(PipCounterPlace::kFilled).StoreReference(-6);
    as.PushInt(PipCounterPlace::kPips).StoreReference(-8);
    as.Op(19);

    // (self, the effects array's reference): the scripts' own list of effects (one list, whoever
    // asks), empty until "ward" put the ward on (its record: id, present, icon); true. Local 0:
    // the record.
    const std::uint32_t entityEffects = as.Here();
    {
        constexpr std::uint32_t kSetEffectIcon = 0x0FDF0008;
        const testsupport::ScriptAssembler::Label unwarded = as.NewLabel();
        as.Enter(1, 3).CallNative(kLocalPlayerHandle, 0).Op(74, kWardedMember).Jump(84, unwarded);
        as.Op(14).Word(kEffectRecordType).OpS(72, 0);
        as.PushInt(static_cast<std::int32_t>(kWardEffectId)).OpS(67, 0).CallNative(kSetEffectId, kTwoArguments);
        as.PushInt(1).OpS(67, 0).CallNative(kSetEffectPresent, kTwoArguments);
        as.PushInt(static_cast<std::int32_t>(EffectIconsPlace::kIconPicture)).OpS(67, 0);
        as.CallNative(kSetEffectIcon, kTwoArguments);
        as.OpS(67, 0).LoadReference(-3).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
        as.Bind(unwarded);
        as.PushInt(1).Op(17);
    }
    // (self): the entity's purse.
    const std::uint32_t purse = as.Here();
    as.Enter(0, 1).PushInt(kPlayerPurse).Op(17);
    // (): the warden's gambit limit.
    const std::uint32_t maxGambits = as.Here();
    as.Enter(0, 0).PushInt(kMaxGambitCount).Op(17);
    // (): the counter shows.
    const std::uint32_t counterShown = as.Here();
    as.Enter(0, 0).PushInt(1).Op(17);
    // (kind, the property's reference, the name's reference): the fury kind's property, true;
    // false for any other kind, whose property stays unnamed.
    const std::uint32_t classResource = as.Here();
    {
        as.Enter(0, 5).OpS(67, -1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const testsupport::ScriptAssembler::Label fury = as.NewLabel();
        as.Switch32(87, other, {{kFuryResourceKind, fury}});
        as.Bind(fury);
        as.PushInt(static_cast<std::int32_t>(kFuryProperty)).StoreReference(-3);
        as.PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // (the key): the data object of the one record key the test world knows; 0 for any other.
    const std::uint32_t recordDefinition = as.Here();
    {
        as.Enter(0, 1).OpS(67, -1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const testsupport::ScriptAssembler::Label known = as.NewLabel();
        as.Switch32(87, other, {{kRecordProgressKey, known}});
        as.Bind(known);
        as.PushInt(static_cast<std::int32_t>(kRecordProgressRecord)).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }

    // (the mask, the flags): the single request is sent.
    const std::uint32_t singleRequest = as.Here();
    as.Enter(0, 2).PushInt(1).Op(17);
    // (the record's id word): whether it ends the request sent.
    const std::uint32_t requestRecord = as.Here();
    {
        as.Enter(0, 1).OpS(67, -1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const testsupport::ScriptAssembler::Label known = as.NewLabel();
        as.Switch32(87, other, {{kRequestRecordWord, known}});
        as.Bind(known);
        as.PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }

    const std::uint32_t playerName = NameMember(as, kPlayerNameString);
    const std::uint32_t walkerName = NameMember(as, kWalkerNameString);
    // The overhead display's functions: every entity asked takes a plate; its name comes from
    // its own class; both fade diameters are wide.
    const std::uint32_t shown = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (object as two slots, near or far): every object with a script may be hovered.
    // The player's script notes the object under the pointer until the pointer leaves it.
    const std::uint32_t hoverBegins = as.Here();
    as.Enter(0, 3).OpS(68, -3).PushInt(static_cast<std::int32_t>(kHoveredProperty)).CallNative(kLocalPlayerHandle, 0);
    as.CallNative(kSetInstanceProperty, kFourArguments);
    as.PushInt(1).Op(17);
    // (object as two slots): the pointer left it.
    const std::uint32_t hoverEnds = as.Here();
    as.Enter(0, 2).Op(6).PushInt(static_cast<std::int32_t>(kHoveredProperty)).CallNative(kLocalPlayerHandle, 0);
    as.CallNative(kSetInstanceProperty, kFourArguments);
    as.PushInt(1).Op(17);
    const std::uint32_t named = as.Here();
    as.Enter(0, 5).OpS(67, -5).OpS(67, -4).OpS(67, -3).OpS(67, -2).OpS(67, -1).Op(20).Word(kNameMember);
    as.PushInt(1).Op(17);
    const std::uint32_t ranges = as.Here();
    as.Enter(0, 4);
    as.PushFloat(kOverheadFadeDiameter).OpS(67, -2).OpS(67, -1).Op(222).Op(10);
    as.PushFloat(kOverheadFadeDiameter).OpS(67, -4).OpS(67, -3).Op(222).Op(10);
    as.Op(19);
    // "targets" (self, the text, the words): the player's group changed; local 0 is the notice's
    // query result (a native's first argument is the last one pushed: the object, then the player).
    const std::uint32_t targets = as.Here();
    as.Enter(1, 3).Op(14).Word(kQueryResultType).OpS(72, 0);
    as.OpS(67, 0).Op(69).CallNative(kGroupChangedNotice, kTwoArguments).Op(10);
    as.Op(19);
    // "assist" (self, the text, the words): the player is in a party from now on; the group
    // changes, then the walker joins it and its entry changes. Local 0 the walker's entry, 1 its
    // name.
    const std::uint32_t assist = as.Here();
    as.Enter(2, 3).PushInt(1).Op(80, kInPartyMember).Op(10);
    as.Op(14).Word(kQueryResultType).OpS(72, 0);
    as.OpS(67, 0).Op(69).CallNative(kGroupChangedNotice, kTwoArguments).Op(10);
    as.Op(14).Word(kNamedLocationType).OpS(72, 0);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).OpS(67, 0).CallNative(kSetEntryMember, kThreeArguments);
    as.PushInt64(static_cast<std::int64_t>(kTestParty)).OpS(67, 0).CallNative(kSetEntryFellowship, kThreeArguments);
    LiteralTextInto(as, kWalkerNameString, 1);
    as.OpS(67, 1).OpS(67, 0).CallNative(kSetEntryName, kTwoArguments);
    // The entry's first word is the member's level, its second its class.
    as.PushInt(kTestPluginWalkerLevel).OpS(67, 0).CallNative(kSetEntryLevelWord, kTwoArguments);
    as.PushInt(kTestPluginWalkerClass).OpS(67, 0).CallNative(kSetEntryClassWord, kTwoArguments);
    as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(kTestParty)).Op(69);
    as.CallNative(kWatchAddedNotice, kFourArguments).Op(10);
    as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(world::kWalker)).Op(69);
    as.CallNative(kPartyEntryChangedNotice, kFourArguments).Op(10);
    as.Op(19);
    // (self): whether the player is in a party.
    const std::uint32_t groupTest = as.Here();
    as.Enter(0, 1).Op(76, kInPartyMember).Op(17);
    // (self, the result's reference): the player's party, once it has one: kTestParty with the
    // player alone. Local 0 the entry, 1 its name.
    const std::uint32_t partyQuery = as.Here();
    {
        const testsupport::ScriptAssembler::Label none = as.NewLabel();
        as.Enter(2, 3).Op(76, kInPartyMember).Jump(84, none);
        as.PushInt64(static_cast<std::int64_t>(kTestParty)).LoadReference(-3).CallNative(kSetQueryOwner, kThreeArguments);
        as.Op(14).Word(kNamedLocationType).OpS(72, 0);
        as.PushInt64(static_cast<std::int64_t>(kFirstCharacter)).OpS(67, 0).CallNative(kSetEntryMember, kThreeArguments);
        as.PushInt64(static_cast<std::int64_t>(kTestParty)).OpS(67, 0).CallNative(kSetEntryFellowship, kThreeArguments);
        LiteralTextInto(as, kPlayerNameString, 1);
        as.OpS(67, 1).OpS(67, 0).CallNative(kSetEntryName, kTwoArguments);
        as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(kFirstCharacter)).LoadReference(-3);
        as.CallNative(kInsertQueryEntry, kFourArguments).Op(10);
        as.PushInt(1).Op(17);
        as.Bind(none);
        as.PushInt(0).Op(17);
    }
    // (self, the member as two slots): the player leads its party; (the member as two slots):
    // the walker is the party's assist target. (The first argument is the last one pushed: the
    // member's slots lie below self.)
    const auto memberIs = [&](std::uint16_t argumentSlots, std::uint64_t member) {
        const testsupport::ScriptAssembler::Label other = as.NewLabel(), match = as.NewLabel();
        const auto low = static_cast<std::int16_t>(-static_cast<std::int16_t>(argumentSlots));
        as.Enter(0, argumentSlots).OpS(67, low).OpS(67, static_cast<std::int16_t>(low + 1));
        as.Switch64(88, other, {{static_cast<std::int64_t>(member), match}});
        as.Bind(match);
        as.PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    };
    const std::uint32_t leaderTest = as.Here();
    memberIs(3, kFirstCharacter);
    const std::uint32_t assistTest = as.Here();
    memberIs(2, world::kWalker);
    // "standing" (self, the text, the words): the player's record is the second one.
    const std::uint32_t standing = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(PlayerRecordViewPlace::kSecondRecord)).Op(69);
    as.CallNative(kPlayerRecordNotice, kTwoArguments).Op(10);
    as.Op(19);
    // (the record, the counters' reference): each of the player's records has its values under
    // the view's keys (a native's first argument is the last one pushed: the count, the key, then
    // the table); no other record has any.
    const std::uint32_t recordValues = as.Here();
    {
        using R = PlayerRecordViewPlace;
        as.Enter(0, 3).OpS(67, -1);
        const testsupport::ScriptAssembler::Label none = as.NewLabel(), first = as.NewLabel(), second = as.NewLabel();
        as.Switch32(87, none, {{static_cast<std::int32_t>(R::kFirstRecord), first},
                               {static_cast<std::int32_t>(R::kSecondRecord), second}});
        for (const auto& [label, values] : {std::pair{first, R::kFirstValues}, std::pair{second, R::kSecondValues}}) {
            as.Bind(label);
            for (int i = 0; i < 3; ++i) {
                if (values[i] == 0) continue;
                as.PushInt(static_cast<std::int32_t>(values[i])).PushInt(static_cast<std::int32_t>(R::kValueKeys[i]));
                as.LoadReference(-3).CallNative(kCounterAdd, kThreeArguments);
            }
            as.Op(19);
        }
        as.Bind(none);
        as.Op(19);
    }
    // (self, the result's reference): the walker's group, the walker and the player; local 0 an
    // entry; true.
    const std::uint32_t groupQuery = as.Here();
    as.Enter(1, 3);
    as.PushInt64(static_cast<std::int64_t>(world::kWalker)).LoadReference(-3).CallNative(kSetQueryOwner, kThreeArguments);
    for (const std::uint64_t member : {world::kWalker, kFirstCharacter}) {
        as.Op(14).Word(kNamedLocationType).OpS(72, 0);
        as.OpS(67, 0).PushInt64(static_cast<std::int64_t>(member)).LoadReference(-3);
        as.CallNative(kInsertQueryEntry, kFourArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    // (the actions' reference): the test world's action; true.
    const std::uint32_t targetActionList = as.Here();
    as.Enter(0, 2).PushInt(static_cast<std::int32_t>(kShortcutAction)).LoadReference(-2);
    as.CallNative(kWordListAppend, kTwoArguments).Op(10);
    as.PushInt(1).Op(17);
    // (the action, the slot number's reference): every action takes the first slot; true.
    const std::uint32_t targetActionSlot = as.Here();
    as.Enter(0, 3).PushInt(1).StoreReference(-3);
    as.PushInt(1).Op(17);
    // (a record, the icon's, the name's and the description's references, two slots each): every
    // record is the one described; true.
    const std::uint32_t recordDescription = as.Here();
    as.Enter(0, 7).PushInt(static_cast<std::int32_t>(kGalleryListenerFace)).StoreReference(-3);
    as.Op(15).Word(recordDescriptionNameString).LoadReference(-5).CallNative(kSetLiteralText, kTwoArguments);
    as.Op(15).Word(recordDescriptionTextString).LoadReference(-7).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    const std::uint32_t candidate = as.Here();
    as.Enter(0, 3).PushInt(1).Op(17);
    // (self, the profile's reference): the layout, then the profile it goes into; true.
    const std::uint32_t savedLayout = as.Here();
    as.Enter(0, 3).Op(76, kLayoutMemberSlot);
    as.OpS(67, -3).OpS(67, -2).Op(220).CallNative(kSetProfileLayout, kTwoArguments);
    as.PushInt(1).Op(17);

    const CreationFunctions creation = CreationPackage(as);
    const std::uint32_t classText = ClassText(as);
    const std::uint32_t organisation = OrganisationArrival(as);
    const CraftingFunctions crafting = CraftingPackage(as);
    const std::uint32_t counterProperty = CounterAnswer(as, static_cast<std::int32_t>(kRecordCounterProperty));
    const std::uint32_t counterMaximum = CounterAnswer(as, kRecordCounterMaximum);
    const std::uint32_t counterCap = CounterAnswer(as, kRecordCounterCap);

    // (kind, the records' reference): the player's one record is the tracked record, whatever the
    // kind asked.
    // (the record): every record has details.
    const std::uint32_t recordHasDetails = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (a target's description's reference): the description stays as it is; true.
    const std::uint32_t targetDescription = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (the record): the first alternative value applies to the trial alone.
    const std::uint32_t firstAlternativeApplies = as.Here();
    {
        as.Enter(0, 1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel(), trial = as.NewLabel();
        as.OpS(67, -1);
        as.Switch32(87, other, {{static_cast<std::int32_t>(RecordDetailsPlace::kRecord), trial}});
        as.Bind(trial);
        as.PushInt(1).Op(17);
        as.Bind(other);
        as.PushInt(0).Op(17);
    }
    // (the record): the trial's description, a literal text; an empty text for every other record.
    // Local 0: the text.
    const std::uint32_t recordsDescription = as.Here();
    {
        as.Enter(1, 1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel(), trial = as.NewLabel();
        as.OpS(67, -1);
        as.Switch32(87, other, {{static_cast<std::int32_t>(RecordDetailsPlace::kRecord), trial}});
        as.Bind(trial);
        LiteralTextInto(as, trialDescriptionString, 0);
        as.OpS(67, 0).Op(17);
        as.Bind(other);
        as.Op(14).Word(kStringInfoType).OpS(72, 0);
        as.OpS(67, 0).Op(17);
    }
    // (the state's, the tooltip's, the text's and the shown flag's references): the state
    // kStateTextsState, the tooltip kStateTextsTooltip, the text kStateTextsText, shown (1.0); true.
    const std::uint32_t stateTextsOfRecords = as.Here();
    as.Enter(0, 8).PushInt(kStateTextsState).StoreReference(-2);
    as.Op(15).Word(stateTextsTooltipString).LoadReference(-4).CallNative(kSetLiteralText, kTwoArguments);
    as.Op(15).Word(stateTextsTextString).LoadReference(-6).CallNative(kSetLiteralText, kTwoArguments);
    as.PushDouble(1.0).OpS(67, -8).OpS(67, -7).Op(223).Op(11, 2);
    as.PushInt(1).Op(17);
    const std::uint32_t playerRecords = as.Here();
    as.Enter(0, 3).PushInt(static_cast<std::int32_t>(RecordTrackerPlace::kTrackedRecord)).LoadReference(-3);
    as.CallNative(kWordArrayAppend, kTwoArguments).Op(10);
    as.Op(19);

    // (the record, the points' reference): every record's one point is the camp fire's place,
    // with a negative radius (an area around it); true. Local 0: the position.
    const std::uint32_t destinationPoints = as.Here();
    as.Enter(1, 3).Op(14).Word(kPositionType).OpS(72, 0);
    as.OpS(67, 0).PushInt64(std::bit_cast<std::int64_t>(content::kCampfire));
    as.CallNative(kPositionOfObject, kThreeArguments).Op(10);
    as.PushInt(std::bit_cast<std::int32_t>(RadarPlace::kDestinationRadius)).OpS(67, 0).LoadReference(-3);
    as.CallNative(kPositionMapInsert, kThreeArguments).Op(10);
    as.PushInt(1).Op(17);

    // (the columns' reference): the scoreboard has one column, the score; true.
    const std::uint32_t scoreboardColumns = as.Here();
    as.Enter(0, 2).Op(14).Word(kColumnRecordType).PushInt(static_cast<std::int32_t>(ScoreboardFrame::kScoreColumn));
    as.LoadReference(-2).CallNative(kColumnMapInsert, kThreeArguments).Op(10);
    as.PushInt(1).Op(17);

    // (the slot, -1): the server hears the used slot and its line (a native's first argument is
    // the last one pushed).
    const std::uint32_t quickSlotUse = as.Here();
    as.Enter(0, 2).Op(15).Word(kQuickSlotUsedString).OpS(67, -1).CallNative(kSendTextMessage, kTwoArguments);
    as.Op(19);

    // (set id, the array's reference): every set is the bar page's twelve records, the first the
    // test world's action as a skill shortcut, the others empty.
    const std::uint32_t shortcutSet = as.Here();
    as.Enter(1, 3);
    for (std::int32_t i = 0; i < kShortcutSetSize; ++i) {
        as.Op(14).Word(kShortcutValueType).OpS(72, 0);
        if (i == 0) {
            as.PushInt(static_cast<std::int32_t>(kShortcutSetFirstType)).OpS(67, 0);
            as.CallNative(kSetShortcutType, kTwoArguments);
            as.PushInt(static_cast<std::int32_t>(kShortcutAction)).OpS(67, 0);
            as.CallNative(kSetShortcutDataId, kTwoArguments);
        }
        as.OpS(67, 0).LoadReference(-3).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
    }
    as.PushInt(1).Op(17);

    // (): the item collection's capacity.
    const std::uint32_t itemCollectionCapacity = as.Here();
    as.Enter(0, 0).PushInt(static_cast<std::int32_t>(ItemCollectionData::kCapacity)).Op(17);
    // (self, the entry, the name's reference): every entry has the one name; true.
    const std::uint32_t collectionEntryName = as.Here();
    as.Enter(0, 4);
    as.Op(15).Word(kCollectionEntryNameString).OpS(67, -4).OpS(67, -3).Op(220).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    // (self, the map's reference): the player owns the test world's entries, each acquired at the
    // same time (a native's first argument is the last one pushed); true.
    const std::uint32_t ownedEntries = as.Here();
    as.Enter(0, 3);
    for (std::uint32_t entry : ItemCollectionData::kEntries) {
        as.PushInt64(std::bit_cast<std::int64_t>(kCollectionEntryTime)).PushInt(static_cast<std::int32_t>(entry));
        as.LoadReference(-3).CallNative(kIdMapInsert, kFourArguments).Op(10);
    }
    as.PushInt(1).Op(17);
    // (the item's data id, a quantity) and (the item's data id): the item collection's items by
    // their names, any other item by an empty text (as if nobody answered). Local 0: the text.
    const auto itemNameOf = [&](std::uint8_t slots) {
        const std::uint32_t at = as.Here();
        as.Enter(1, slots);
        as.Op(14).Word(kStringInfoType).OpS(72, 0);
        as.OpS(67, -1);
        const testsupport::ScriptAssembler::Label unnamed = as.NewLabel();
        std::vector<std::pair<std::int32_t, std::uint32_t>> named;
        for (std::size_t i = 0; i < std::size(ItemCollectionData::kItems); ++i)
            named.emplace_back(static_cast<std::int32_t>(ItemCollectionData::kItems[i]),
                               kFirstCollectionItemNameString + static_cast<std::uint32_t>(i));
        // The interface panel's item slot's data object, the record details' reward item, and the
        // collections of the stack item and of the recipe's ingredient.
        named.emplace_back(static_cast<std::int32_t>(kPanelItemData), kPanelItemNameString);
        named.emplace_back(static_cast<std::int32_t>(RecordDetailsPlace::kRewardItem), kRewardItemNameString);
        named.emplace_back(static_cast<std::int32_t>(kPluginStackItemDefinition.collection), kStackItemNameString);
        named.emplace_back(static_cast<std::int32_t>(kPluginIngredientDefinition.collection), kIngredientNameString);
        std::vector<std::pair<std::int32_t, testsupport::ScriptAssembler::Label>> cases;
        for (const auto& entry : named)
            cases.emplace_back(entry.first, as.NewLabel());
        as.Switch32(87, unnamed, cases);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            as.Bind(cases[i].second);
            as.Op(15).Word(named[i].second).OpS(67, 0);
            as.CallNative(kSetLiteralText, kTwoArguments);
            as.OpS(67, 0).Op(17);
        }
        as.Bind(unnamed);
        as.OpS(67, 0).Op(17);
        return at;
    };
    const std::uint32_t itemName = itemNameOf(2);
    const std::uint32_t plainItemName = itemNameOf(1);
    // (an argument): the selection source of the rewards.
    const std::uint32_t rewardSource = as.Here();
    as.Enter(0, 1).PushInt(static_cast<std::int32_t>(ItemCollectionData::kRewardSource)).Op(17);
    // (the source): a new word array of the three options. Local 0: the array.
    const std::uint32_t rewardOptions = as.Here();
    as.Enter(1, 1).Op(14).Word(17).OpS(72, 0);
    for (std::uint32_t option : ItemCollectionData::kRewardOptions)
        as.PushInt(static_cast<std::int32_t>(option)).OpS(67, 0).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
    as.OpS(67, 0).Op(17);
    // (the source): the value the rewards are measured against.
    const std::uint32_t rewardValue = as.Here();
    as.Enter(0, 1).PushInt(static_cast<std::int32_t>(ItemCollectionData::kRewardValue)).Op(17);

    as.SetClass(static_cast<std::uint32_t>(kRuntimeBaseClass), {kRuntimeBaseClass, {}, {}, {baseInit}, {}});
    // The player's members: the saved layout, the time of its last skill use (none: -1), that
    // skill, whether it is in a party ("assist"), whether it recrafted ("recraft") and whether
    // "ward" put its effect on.
    InterpValue neverUsed[2];
    WriteTwoSlotBits(neverUsed, DoubleToBits(-1.0), InterpTag::Time);
    as.SetClass(
        static_cast<std::uint32_t>(kPlayerClass),
        {kPlayerClass,
         {InterpValue::MakeHandle(-1), neverUsed[0], neverUsed[1], InterpValue::MakeInt(0), InterpValue::MakeInt(0),
          InterpValue::MakeInt(0), InterpValue::MakeInt(0), InterpValue::MakeHandle(-1), InterpValue::MakeHandle(-1)},
         {kLayoutMemberSlot, kKeptQueryTargetsMember, kKeptQueryValuesMember},
         {playerInit, say, places, segments, playerName, alert, entity, wallet, offer, watch, store, auction, mount,
          bank, message, mail, toggles, trade, barterPanel, vendor, records, quest, summary, roll, help, stamps,
          shortcut, recordNotice, areaNotice, queueAlert, ground, tryOn, confirm, handOver, info, countdown, tally,
          slots, chest, worldEvents, choose, prompt, request, offerList, characters, recordOffer, offers, write, read,
          pick, topic, favour, vault, slotList, targets, standing, options, goods, selectChoice, notice, valueRequest,
          statNotice, ranksRequest, assist, outside, progressRequest, petShown, petGone, badgesRequest, countdowns,
          thank, where, fallback, report, recraft, buy, grouping, block, gallery, notices, slotData, offerReply,
          // Commands the game-UI classes' windows answer
          placement, pointer, unpoint, catalogue,
          // Commands that raise the gallery classes' notices
          statChange, balance, ready,
          // Commands the game-UI classes' windows answer
          infoView,
          // Commands the game-UI classes' windows answer
          aim, ward, recordState,
          // Commands that raise the gallery classes' notices
          eventEnd, statCount, closeWindow, kindGone, layoutText, gameCount, trackedState, progressRecord,
          // Commands the game-UI classes' windows answer
          theater,
          // Commands the game-UI classes' windows answer
          placed,
          // Commands of the joined ports
          partyPet,
          // Commands the game-UI classes' windows answer
          trackedEntry,
          // Commands the game-UI classes' windows answer
          choices,
          // Commands the game-UI classes' windows answer
          recordCatalogue,
          // Commands the game-UI classes' windows answer
          rescale,
          // Commands the game-UI classes' windows answer
          market,
          // Commands the game-UI classes' windows answer
          tallyRecord,
          // Commands the game-UI classes' windows answer
          stateTexts,
          // Commands the game-UI classes' windows answer
          bindingKey,
          // Commands the game-UI classes' windows answer
          untallyRecord,
          // Commands the game-UI classes' windows answer
          bindingLock, bindingUnlock,
          // Commands the game-UI classes' windows answer
          bindingTrait,
          // Commands that raise the gallery classes' notices
          lateAnswer,
          // Commands that raise the gallery classes' notices
          rosterFlags, counters, entries, requests, rosterNotices, chooserTexts,
          // Commands that raise the gallery classes' notices
          portalSpace, countdownCell, unwatch, cooldownCell,
          // The sky's noon light
          noon,
          // Commands that raise the gallery classes' notices
          actionRecords, countdownRun,
          // Commands that raise the notices nothing else in the test world raises
          modeNotice, entryProgress, recordSlot, scriptSetting, recordCount, recordStates, memberAnswers, inspect,
          game21,
          // The gallery object's pinned tooltip, whose query root counts a pending load
          galleryTooltip,
          // The contact notices the physics watch lists hear
          contactNotice,
          // The player's vital point the entity vitals elements hear
          vitalPoint,
          // The data-file cache's identity text the scripts read
          identityText,
          // The player's record the record lists keep
          listRecord,
          // The message the server displays
          serverMessage,
          // The player's records the record array lists hold
          recordArray,
          // The player's kinds the mode buttons enable
          kinds,
          // The moment ahead the notice countdowns count to
          countdownNotice,
          // The member the player's event announces
          eventMember,
          // The player's flag set the group flags panels list
          groupFlag,
          // The player's record list the record finders list
          finderRecords,
          // The record the player's information popup shows
          infoPopup},
         {-1, 1, 2, 3, 5, 6, 7, -1, -1, -1, -1, -1, 8, 20, 9, 15, 14, 16, 13, 10, 12, 11, -1, 17, 21, 19, 18, -1, 23,
          22, 24, 25, 26, 27, 28, -1, -1, -1, -1, 30, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
          46, 47, 48, 49, 50, 51, 52, 53, 54, 55, -1, -1, -1, -1, -1, -1, -1, -1, -1, 56, 57, 58, -1, -1, -1, -1, -1,
          -1, 59, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 60, 61, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
          -1, -1, 62, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 63, -1, -1, -1, 69, 70, -1, -1, 65,
          66, 67, 68, 64, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81,
          // Commands the game-UI classes' windows answer
          -1, -1, -1, -1, -1, -1, -1, -1, 82, 83, 84, 85,
          // Commands that raise the gallery classes' notices
          86, 87, 88,
          // Commands the game-UI classes' windows answer
          89,
          // Commands the game-UI classes' windows answer
          90, 91, 92,
          // Commands that raise the gallery classes' notices
          93, 94, 95, 96, 97, 98, 99, 100,
          // Commands the game-UI classes' windows answer
          101,
          // Commands the game-UI classes' windows answer
          102,
          // Commands of the joined ports
          103,
          // Commands the game-UI classes' windows answer
          104,
          // Commands the game-UI classes' windows answer
          105,
          // Commands the game-UI classes' windows answer
          106,
          // Commands the game-UI classes' windows answer
          107,
          // Commands the game-UI classes' windows answer
          108,
          // Commands the game-UI classes' windows answer
          109,
          // Commands the game-UI classes' windows answer
          110,
          // Commands the game-UI classes' windows answer
          111,
          // Commands the game-UI classes' windows answer
          112,
          // Commands the game-UI classes' windows answer
          113, 114,
          // Commands the game-UI classes' windows answer
          115,
          // Commands that raise the gallery classes' notices
          116,
          // Commands that raise the gallery classes' notices
          117, 118, 119, 120, 121, 122,
          // Commands that raise the gallery classes' notices
          123, 124, 125, 126,
          // The sky's noon light
          127,
          // Commands that raise the gallery classes' notices
          128, 129,
          // Commands that raise the notices nothing else in the test world raises
          130, 131, 132, 133, 134, 135, 136, 137, 138,
          // The gallery object's pinned tooltip, whose query root counts a pending load
          139,
          // The contact notices the physics watch lists hear
          140,
          // The player's vital point the entity vitals elements hear
          141,
          // The data-file cache's identity text the scripts read
          142,
          // The player's record the record lists keep
          143,
          // The message the server displays
          144,
          // The player's records the record array lists hold
          145,
          // The player's kinds the mode buttons enable
          146,
          // The moment ahead the notice countdowns count to
          147,
          // The member the player's event announces
          148,
          // The player's flag set the group flags panels list
          149,
          // The player's record list the record finders list
          150,
          // The record the player's information popup shows
          151}});
    // The database form of saved state names members: the player's layout member.
    as.SetMemberTable(1, static_cast<std::uint32_t>(kPlayerClass),
                      {{kLayoutMemberName, kLayoutMemberSlot, static_cast<std::uint8_t>(InterpTag::Handle)}});
    // (self): the walker tells the server it was made (its messages that came before replay as it
    // is made), so the server's walk finds it with its interpolation in place.
    const std::uint32_t walkerInit = as.Here();
    as.Enter(1, 1).Op(14).Word(kStringObjectType).OpS(72, 0);
    as.OpS(67, 0).PushInt(static_cast<std::int32_t>(kWalkerMadeWord)).CallNative(kSendTextMessage, kTwoArguments);
    as.Op(19);
    as.SetClass(static_cast<std::uint32_t>(kWalkerClass),
                {kWalkerClass, {}, {}, {walkerInit, baseInit, baseInit, baseInit, walkerName}, {}});
    // (self): the stack item tells the server it was made, with an empty text (local 0); its
    // messages that came before it replay as it is made, so what the server sends after this
    // finds it.
    const std::uint32_t stackInit = as.Here();
    as.Enter(1, 1).Op(14).Word(kStringObjectType).OpS(72, 0);
    as.OpS(67, 0).PushInt(static_cast<std::int32_t>(kStackItemMadeWord)).CallNative(kSendTextMessage, kTwoArguments);
    as.Op(19);
    as.SetClass(static_cast<std::uint32_t>(kStackItemClass),
                {kStackItemClass, {}, {}, {stackInit, baseInit, baseInit, baseInit, stackName}, {}});
    // The plug-in manager's load notice (self, the name, the description): the server hears the
    // name (a native's first argument is the last one pushed: the word, the text).
    const std::uint32_t pluginLoadNotice = as.Here();
    as.Enter(0, 3).OpS(67, -2).PushInt(static_cast<std::int32_t>(kPluginLoadNoticeWord));
    as.CallNative(kSendTextMessage, kTwoArguments);
    as.Op(19);
    // The manager's loaded report (self, the flag): the server hears the flag with an empty text
    // (local 0).
    const std::uint32_t pluginsLoaded = as.Here();
    as.Enter(1, 2).Op(14).Word(kStringObjectType).OpS(72, 0);
    as.OpS(67, 0).OpS(67, -2).CallNative(kSendTextMessage, kTwoArguments);
    as.Op(19);
    // (the item): every item asks before it is used.
    const std::uint32_t itemAsksFirst = as.Here();
    as.Enter(0, 1).PushInt(1).Op(17);
    // (): the developer panels may make web requests.
    const std::uint32_t webRequestsAllowed = as.Here();
    as.Enter(0, 0).PushInt(1).Op(17);
    // (self, the query): whatever is asked, the inspection answer is the player's: its id (the
    // account's first character) and, for each of the eight property sets, one set of a bool and
    // an enumeration. Locals: 0 the set, 1 a value.
    const std::uint32_t inspectObject = as.Here();
    {
        using I = EntityInspectorPlace;
        constexpr std::uint32_t kPropertySetType = 166, kInsertSetValue = 0x00A60001;
        as.Enter(2, 2).Op(14).Word(kPropertySetType).OpS(72, 0);
        const auto value = [&](std::uint32_t property, std::int32_t v, std::uint32_t set) {
            as.Op(14).Word(kPropertyValueType).OpS(72, 1);
            as.PushInt(static_cast<std::int32_t>(property)).OpS(67, 1).CallNative(kBindValue, kTwoArguments).Op(10);
            as.PushInt(v).OpS(67, 1).CallNative(set, kTwoArguments).Op(10);
            as.OpS(67, 1).OpS(67, 0).CallNative(kInsertSetValue, kTwoArguments).Op(10);
        };
        value(I::kFlagProperty, 1, kSetValueBool);
        value(I::kKindProperty, static_cast<std::int32_t>(I::kKindValue), kSetValueEnum);
        for (int set = 0; set < 8; ++set) as.OpS(67, 0);
        as.PushInt64(static_cast<std::int64_t>(kFirstCharacter)).CallNative(I::kAnswerNotice, 10 * 8).Op(10);
        as.Op(19);
    }
    // (self, the object as two slots, the records' reference): every object offers the test
    // data's two entry records (value type 444, each with its record's id); true.
    const std::uint32_t npcEntries = as.Here();
    {
        constexpr std::uint32_t kEntryRecordType = 444, kSetEntryRecordId = 0x01BC0002;
        as.Enter(1, 4);
        for (const NpcEntryRecord& entry : kNpcEntryRecords) {
            as.Op(14).Word(kEntryRecordType).OpS(72, 0);
            as.PushInt(static_cast<std::int32_t>(entry.record)).OpS(67, 0).CallNative(kSetEntryRecordId, kTwoArguments);
            as.OpS(67, 0).LoadReference(-4).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
        }
        as.PushInt(1).Op(17);
    }
    // (): the most entries the list keeps.
    const std::uint32_t countdownMaximum = as.Here();
    as.Enter(0, 0).PushInt(static_cast<std::int32_t>(kCountdownListMaximum)).Op(17);
    // (the text, the channel as two slots, self): raised on self as it came, so the chat shows
    // the text on its channel (a native's first argument is the last one pushed).
    const std::uint32_t playerText = as.Here();
    as.Enter(0, 4).OpS(67, -4).OpS(67, -3).OpS(67, -2).OpS(67, -1);
    as.CallNative(kPlayerChatTextNotice, kFourArguments).Op(10);
    as.Op(19);
    // (an action, the out flag's reference): the game adjusts the panel's shortcut action and no
    // other; the flag of any other action stays as the caller set it.
    const std::uint32_t adjustsAction = as.Here();
    {
        as.Enter(0, 3).OpS(67, -1);
        const testsupport::ScriptAssembler::Label other = as.NewLabel();
        const testsupport::ScriptAssembler::Label adjusted = as.NewLabel();
        as.Switch32(87, other, {{static_cast<std::int32_t>(kShortcutAction), adjusted}});
        as.Bind(adjusted);
        as.PushInt(1).StoreReference(-3);
        as.Bind(other);
        as.Op(19);
    }
    // Functions of the character screen's place names
    // (the position): every place of the test world has the one area name.
    const std::uint32_t areaName = as.Here();
    as.Enter(1, 1);
    LiteralTextInto(as, areaNameString, 0);
    as.OpS(67, 0).Op(17);
    // (the count's and the value's references): the progress count text's count and value; true.
    const std::uint32_t progressCount = as.Here();
    as.Enter(0, 4).PushInt(kProgressCount).StoreReference(-2).PushInt(kProgressValue).StoreReference(-4);
    as.PushInt(1).Op(17);
    // (the current number's and the maximum's references): the script progress panel's numbers; true.
    const std::uint32_t scriptProgress = as.Here();
    as.Enter(0, 4).PushInt(kScriptProgressCurrent).StoreReference(-2).PushInt(kScriptProgressMaximum).StoreReference(-4);
    as.PushInt(1).Op(17);
    // (self, the pet as two slots, the flags' reference): every pet is the entity's own; true.
    const std::uint32_t petQuestion = as.Here();
    as.Enter(0, 5).PushInt(kPetQuestionFlags).StoreReference(-5);
    as.PushInt(1).Op(17);
    // (the kind, the start's and the end's references, the four flags' references): the fourth
    // flag alone; true.
    const std::uint32_t cooldownWindow = as.Here();
    as.Enter(0, 13).PushInt(1).StoreReference(-13);
    as.PushInt(1).Op(17);
    // (the answer, the text's reference): every answer's own text; true.
    const std::uint32_t answerOwnText = as.Here();
    as.Enter(0, 3).Op(15).Word(answerOwnTextString).LoadReference(-3).CallNative(kSetLiteralText, kTwoArguments);
    as.PushInt(1).Op(17);
    const auto package = [&](std::uint32_t index, std::uint32_t function, std::uint32_t code) {
        std::vector<std::int16_t> exports(function + 1, -1);
        exports[function] = 0;
        as.SetClass(index, {static_cast<std::int16_t>(index), {}, {}, {code}, exports});
    };
    {
        // Its function 1 is the world view's hover question, 3 the hover's end, 4 the plate's.
        std::vector<std::int16_t> exports(5, -1);
        exports[1] = 1;
        exports[3] = 2;
        exports[4] = 0;
        as.SetClass(kOverheadShownPackage, {static_cast<std::int16_t>(kOverheadShownPackage),
                                            {},
                                            {},
                                            {shown, hoverBegins, hoverEnds},
                                            exports});
    }
    {
        std::vector<std::int16_t> exports(
            std::max({kQuestPageTextFunction, kDestinationPointsFunction, kRecordRewardsFunction, kRecordStepsFunction,
                      kFirstAlternativeAppliesFunction}) +
                1,
            -1);
        exports[kPlayerRecordsFunction] = 0;
        exports[kQuestPageTextFunction] = 1;
        exports[kDestinationPointsFunction] = 2;
        exports[kRecordRewardsFunction] = 3;
        exports[kRecordStepsFunction] = 4;
        exports[kRecordHasDetailsFunction] = 5;
        exports[kTargetDescriptionFunction] = 6;
        exports[kFirstAlternativeAppliesFunction] = 7;
        exports[kStateTextsPackageFunction] = 8;
        exports[kRecordDescriptionFunction] = 9;
        as.SetClass(kRecordPackage,
                    {static_cast<std::int16_t>(kRecordPackage),
                     {},
                     {},
                     {playerRecords, questPageText, destinationPoints, recordRewards, recordSteps, recordHasDetails,
                      targetDescription, firstAlternativeApplies, stateTextsOfRecords, recordsDescription},
                     exports});
    }
    package(kOverheadNamePackage, 4, named);
    {
        std::vector<std::int16_t> exports(kAreaNameFunction + 1, -1);
        exports[kAreaOfPositionFunction] = 0;
        exports[kAreaNameFunction] = 1;
        as.SetClass(kPlacesPackage,
                    {static_cast<std::int16_t>(kPlacesPackage), {}, {}, {areaOfPosition, areaName}, exports});
    }
    package(kOverheadRangePackage, 1, ranges);
    {
        std::vector<std::int16_t> exports(kChannelNameFunction + 1, -1);
        exports[kChannelNameFunction] = 0;
        exports[kColourNameFunction] = 1;
        as.SetClass(kChannelNamePackage,
                    {static_cast<std::int16_t>(kChannelNamePackage), {}, {}, {channelName, colourName}, exports});
    }
    // (self, the entity as two slots, a kind): the player sees every object of the world.
    package(kPlayerSeesPackage, 1, skillUsable);
    {
        std::vector<std::int16_t> exports(kWatchCapacityFunction + 1, -1);
        exports[kCycleCandidateFunction] = 0;
        exports[kWatchCapacityFunction] = 1;
        // Every member of the group counts, as every object may be cycled to.
        exports[kGroupMemberFunction] = 0;
        exports[kGroupQueryFunction] = 2;
        exports[kLeaderTestFunction] = 3;
        exports[kGroupTestFunction] = 4;
        exports[kPartyQueryFunction] = 5;
        as.SetClass(kCycleCandidatePackage, {static_cast<std::int16_t>(kCycleCandidatePackage), {}, {},
                                             {candidate, watchCapacity, groupQuery, leaderTest, groupTest, partyQuery},
                                             exports});
    }
    package(kAssistPackage, kAssistTestFunction, assistTest);
    {
        std::vector<std::int16_t> exports(kTargetActionSlotFunction + 1, -1);
        exports[kTargetActionListFunction] = 0;
        exports[kTargetActionSlotFunction] = 1;
        exports[kRecordDescriptionFunction] = 2;
        as.SetClass(kTargetActionsPackage, {static_cast<std::int16_t>(kTargetActionsPackage), {}, {},
                                            {targetActionList, targetActionSlot, recordDescription}, exports});
    }
    package(kProfilePackage, 1, savedLayout);
    package(kAlertShowPackage, 1, alertShows);
    {
        std::vector<std::int16_t> exports(kPlacementOffsetsFunction + 1, -1);
        exports[kTwoChoicesFunction] = 0;
        exports[kFirstChoiceFunction] = 0;
        exports[kSecondChoiceFunction] = 1;
        exports[kOwnedQueryFunction] = 2;
        exports[kTabFlagsFunction] = 3;
        exports[kPlacementCloseFunction] = 5;
        exports[kPlacementOffsetsFunction] = 5;
        exports[kContainerDropSwapFunction] = 5;
        exports[kContainerDropBackFunction] = 4;
        exports[kPlacementRotationModeFunction] = 4;
        exports[kPlacedObjectFunction] = 6;
        exports[kPlacementRotationRangeFunction] = 7;
        // Functions the game-UI classes' scripts call
        exports[kContainerDropSwapFunction] = 8;
        exports[kPlacementFillFunction] = 8;
        // Functions the game-UI classes' scripts call
        exports[kPlacementTurnFunction] = 9;
        exports[kPlacementOffsetFunction] = 9;
        // Functions the game-UI classes' scripts call
        exports[kContainerDropBackFunction] = 10;
        as.SetClass(kChoicePackage, {static_cast<std::int16_t>(kChoicePackage),
                                     {},
                                     {},
                                     {choiceYes, choiceNo, ownedQuery, tabFlags,
                                      placementYesOfTwo, placementYesOfThree, placedObject, placedRotationRange,
                                      // Functions the game-UI classes' scripts call
                                      placementItemRequest,
                                      // Functions the game-UI classes' scripts call
                                      placementYesOfFour,
                                      // Functions the game-UI classes' scripts call
                                      placementItemCleared},
                                     exports});
    }
    package(kCountedAlertsPackage, kCountedAlertFunction, alertCounted);
    package(kFeaturePackage, kFeatureGateFunction, featureGate);
    package(kPlayerCountsPackage, kAppearanceButtonCountFunction, appearanceButtonCount);
    package(kTextLinkPackage, kObjectLinkClickFunction, objectLinkClick);
    package(kTrackedEntityPackage, kTrackedEntityGateFunction, trackedEntityGate);
    {
        std::vector<std::int16_t> exports(kPanelClosedFunction + 1, -1);
        exports[kMayOperateFunction] = 0;
        exports[kPanelClosedFunction] = 0;
        as.SetClass(kControlledPackage, {static_cast<std::int16_t>(kControlledPackage), {}, {}, {entityYes}, exports});
    }
    {
        using L = ControlledRoleList;
        std::vector<std::int16_t> exports(L::kInductionFunction + 1, -1);
        exports[L::kStateFunction] = 0;
        exports[L::kCanUseFunction] = 1;
        exports[L::kUseFunction] = 2;
        exports[L::kCooldownFunction] = 3;
        exports[L::kInductionFunction] = 4;
        as.SetClass(L::kSkillPackage, {static_cast<std::int16_t>(L::kSkillPackage), {}, {},
                                       {skillIdle, skillUsable, skillUse, skillCooldown, skillInduction}, exports});
    }
    {
        std::vector<std::int16_t> exports(kApplicationTextFunction + 1, -1);
        exports[kStoreSessionWantedFunction] = 0;
        exports[kApplicationTextFunction] = 1;
        as.SetClass(kStoreSessionPackage, {static_cast<std::int16_t>(kStoreSessionPackage), {}, {},
                                           {storeSessionWanted, applicationText}, exports});
    }
    {
        std::vector<std::int16_t> exports(kRecordAnnouncedFunction + 1, -1);
        exports[kOfferRecordFunction] = 0;
        exports[kRecordAnnouncedFunction] = 1;
        as.SetClass(kOfferRecordPackage, {static_cast<std::int16_t>(kOfferRecordPackage), {}, {},
                                          {offerRecord,
                                           recordAnnounced},
                                          exports});
    }
    {
        std::vector<std::int16_t> exports(kBarterCategoriesFunction + 1, -1);
        exports[kBarterCategoriesFunction] = 0;
        exports[kBarterOffersFunction] = 1;
        as.SetClass(kBarterPackage, {static_cast<std::int16_t>(kBarterPackage), {}, {}, {barterCategories, barterOffers}, exports});
    }
    {
        std::vector<std::int16_t> exports(kSkillUsableFunction + 1, -1);
        exports[kActionReadyA] = 0;
        exports[kActionReadyB] = 0;
        exports[kTrainedSkillsFunction] = 1;
        exports[kActionSkillKindFunction] = 2;
        exports[kSkillUsableFunction] = 3;
        exports[kSkillCooldownFunction] = 4;
        as.SetClass(kActionPackage, {static_cast<std::int16_t>(kActionPackage), {}, {},
                                     {actionReady, trainedSkills, actionSkillKind, skillUsableNow, skillCooldownLength},
                                     exports});
    }
    {
        // The chat package also answers the player's chat types.
        std::vector<std::int16_t> exports(std::max(kChannelLineFunction, kSendChannelsFunction) + 1, -1);
        exports[kChannelLineFunction] = 0;
        exports[kChatTypesFunction] = 1;
        exports[kSendChannelsFunction] = 2;
        as.SetClass(kChatPackage, {static_cast<std::int16_t>(kChatPackage), {}, {},
                                   {organisation, chatTypes, sendChannels}, exports});
    }
    {
        std::vector<std::int16_t> exports(kQuickSlotUseFunction + 1, -1);
        exports[kShortcutSetFunction] = 0;
        exports[kQuickSlotUseFunction] = 1;
        as.SetClass(kShortcutSetPackage, {static_cast<std::int16_t>(kShortcutSetPackage), {}, {},
                                          {shortcutSet, quickSlotUse}, exports});
    }
    package(TradeRoleList::kRollChoiceScript >> 16, TradeRoleList::kRollChoiceScript & 0xFFFF, rollChoice);
    {
        std::vector<std::int16_t> exports((TradeRoleList::kReadOfferScript & 0xFFFF) + 1, -1);
        exports[TradeRoleList::kOfferCountScript & 0xFFFF] = 0;
        exports[TradeRoleList::kOfferAtScript & 0xFFFF] = 1;
        exports[TradeRoleList::kReadOfferScript & 0xFFFF] = 2;
        as.SetClass(TradeRoleList::kBarterPackage, {static_cast<std::int16_t>(TradeRoleList::kBarterPackage), {}, {},
                                                     {barterOfferCount, barterOfferAt, barterReadOffer}, exports});
    }
    {
        std::vector<std::int16_t> exports(kFavourAcceptFunction + 1, -1);
        exports[kFavourTitleFunction] = 0;
        exports[kFavourBodyFunction] = 1;
        exports[kFavourNoteFunction] = 2;
        exports[kFavourAcceptLabelFunction] = 3;
        exports[kFavourAcceptFunction] = 4;
        as.SetClass(kFavourPackage, {static_cast<std::int16_t>(kFavourPackage), {}, {},
                                      {favourTexts[0], favourTexts[1], favourTexts[2], favourTexts[3], favourAccepted},
                                      exports});
    }
    {
        using L = ControlledRoleList;
        std::vector<std::int16_t> exports(L::kPickerReleaseFunction + 1, -1);
        exports[L::kPickerCandidatesFunction] = 0;
        exports[L::kPickerAcceptsFunction] = 1;
        exports[L::kPickerHandOverFunction] = 2;
        exports[L::kPickerReleaseFunction] = 3;
        as.SetClass(L::kPickerPackage, {static_cast<std::int16_t>(L::kPickerPackage), {}, {},
                                        {pickerCandidates, pickerAccepts, pickerHandOver, pickerRelease}, exports});
    }
    {
        std::vector<std::int16_t> exports(std::max({kHandOverItemFunction, kPlayerSeesSlotsFunction,
                                                    kEntitySlotsReadyFunction, kEntityTasksFunction}) +
                                              1,
                                          -1);
        exports[kEntityOfKindFunction] = 0;
        exports[kCandidatesFunction] = 1;
        exports[kHandOverItemFunction] = 2;
        exports[kPlayerSeesSlotsFunction] = 3;
        exports[kEntitySlotsReadyFunction] = 4;
        exports[kTraderItemsFunction] = 1;
        exports[kTraderPriceFunction] = 5;
        exports[kVendorGroupListedFunction] = 6;
        exports[kVendorHoldingsFunction] = 7;
        exports[kVendorExchangeOfferFunction] = 8;
        exports[kEntitySlotRecordFunction] = 9;
        exports[kEntityTasksFunction] = 10;
        as.SetClass(kEntityPackage,
                    {static_cast<std::int16_t>(kEntityPackage),
                     {},
                     {},
                     {entityOfKind, targetItemCandidates, handOverItem, playerSeesSlots, entitySlotsReady, traderPrice,
                      vendorGroupListed, vendorHoldings, vendorExchangeOffer, entitySlotRecord, entityTasks},
                     exports});
    }
    package(kPipPoolPackage, kPipPoolFunction, pipPool);
    package(kMemberRecordPackage, kMemberRecordFunction, memberRecord);
    // The player's pet is the walking character, as the nearest is; the same package's player
    // check (the conditional shortcut bars', the tracked id indicators' tracking flag) says
    // whether the player takes part.
    {
        using P = PetPortraitPlace;
        std::vector<std::int16_t> exports(std::max(P::kOwnPetFunction, kTakesPartFunction) + 1, -1);
        exports[P::kOwnPetFunction] = 0;
        exports[kTakesPartFunction] = 1;
        as.SetClass(P::kOwnPetPackage,
                    {static_cast<std::int16_t>(P::kOwnPetPackage), {}, {}, {nearest, takesPart}, exports});
    }
    {
        // The pet command package also answers the entity's pet question and the tracked kinds'
        // cooldown windows.
        using P = PetPortraitPlace;
        static_assert(P::kCommandPackage == kPetQuestionPackage);
        std::vector<std::int16_t> exports(
            std::max({P::kFirstModeFunction, P::kDismissFunction, kPetQuestionFunction, kCooldownWindowFunction}) + 1, -1);
        exports[P::kFirstModeFunction] = 0;
        exports[P::kDismissFunction] = 1;
        exports[kPetQuestionFunction] = 2;
        exports[kCooldownWindowFunction] = 3;
        as.SetClass(P::kCommandPackage, {static_cast<std::int16_t>(P::kCommandPackage), {}, {},
                                         {petFirstMode, petDismiss, petQuestion, cooldownWindow}, exports});
    }
    package(kNpcEntriesPackage, kNpcEntriesFunction, npcEntries);
    {
        std::vector<std::int16_t> exports(kCountdownMaximumFunction + 1, -1);
        exports[kCountdownMaximumFunction] = 0;
        as.SetClass(kCountdownListPackage, {static_cast<std::int16_t>(kCountdownListPackage), {}, {},
                                            {countdownMaximum}, exports});
    }
    {
        std::vector<std::int16_t> exports(kAppliedTraitFunction + 1, -1);
        exports[kMountWindowAllowedFunction] = 0;
        exports[kOfferedValuesFunction] = 1;
        exports[kValueGroupsFunction] = 2;
        exports[kGroupInfoFunction] = 3;
        exports[kStatBindingFunction] = 4;
        exports[kAppliedTraitFunction] = 5;
        as.SetClass(kMountPackage, {static_cast<std::int16_t>(kMountPackage), {}, {},
                                    {mountAllowed, offeredValues, valueGroups, groupInfo, statBinding, appliedTrait},
                                    exports});
    }
    package(kMountSetsPackage, kSaveAppearanceFunction, saveAppearance);
    {
        std::vector<std::int16_t> exports((kPropertyResetScript & 0xFFFF) + 1, -1);
        exports[kPropertyChangeScript & 0xFFFF] = 0;
        exports[kPropertyResetScript & 0xFFFF] = 1;
        as.SetClass(kPropertyChangeScript >> 16, {static_cast<std::int16_t>(kPropertyChangeScript >> 16), {}, {},
                                                  {propertyChange, propertyReset}, exports});
    }
    package(kBankPackage, kBankContentsFunction, bankContents);
    {
        std::vector<std::int16_t> exports(kPurseFunction + 1, -1);
        exports[kPurseFunction] = 0;
        exports[kRecordValuesFunction] = 1;
        as.SetClass(kPursePackage, {static_cast<std::int16_t>(kPursePackage), {}, {}, {purse, recordValues}, exports});
    }
    {
        std::vector<std::int16_t> exports(kAdjustsActionFunction + 1, -1);
        exports[kMaxGambitFunction] = 0;
        exports[kAdjustsActionFunction] = 1;
        exports[kCounterShownFunction] = 2;
        as.SetClass(kGambitPackage, {static_cast<std::int16_t>(kGambitPackage), {}, {},
                                     {maxGambits, adjustsAction, counterShown}, exports});
    }
    package(kClassResourcePackage, kClassResourceFunction, classResource);
    package(kRecordDefinitionPackage, kRecordDefinitionFunction, recordDefinition);
    package(kWorldPropertyRowPackage, kWorldPropertyRowFunction, worldPropertyRow);
    package(kScoreboardColumnPackage, kScoreboardColumnsFunction, scoreboardColumns);
    package(kPluginLoadNoticePackage, kPluginLoadNoticeFunction, pluginLoadNotice);
    {
        std::vector<std::int16_t> exports(kItemAsksFirstFunction + 1, -1);
        exports[kPluginsLoadedFunction] = 0;
        exports[kItemAsksFirstFunction] = 1;
        exports[kEntityOptionsFunction] = 2;
        exports[kEntityOptionChosenFunction] = 3;
        exports[kEntityPanelClosedFunction] = 4;
        as.SetClass(kPluginsLoadedPackage, {static_cast<std::int16_t>(kPluginsLoadedPackage), {}, {},
                                            {pluginsLoaded, itemAsksFirst, entityOptions, entityOptionChosen, entityPanelClosed},
                                            exports});
    }
    package(kEffectsPackage, kEntityEffectsFunction, entityEffects);
    package(kGoodsUsePackage, kGoodsUseFunction, goodsUsed);
    package(WebRequestPanelPlace::kAllowedPackage, WebRequestPanelPlace::kAllowedFunction, webRequestsAllowed);
    package(EntityInspectorPlace::kQueryPackage, EntityInspectorPlace::kQueryFunction, inspectObject);
    // Functions of the gallery classes' notice commands
    package(kGameUIQueryPackage, kGameUIQueryFunction, lateQuery);
    {
        std::vector<std::int16_t> exports(kBagsChangedFunction + 1, -1);
        exports[kBlockSizeFunction] = 0;
        exports[kStoredBagCountFunction] = 1;
        exports[kStoredListsReadyFunction] = 2;
        exports[kStoredBagSlotsFunction] = 3;
        exports[kStoreBagSlotsFunction] = 4;
        exports[kBagsChangedFunction] = 5;
        as.SetClass(kInventoryPackage, {static_cast<std::int16_t>(kInventoryPackage), {}, {},
                                        {blockSize, storedBagCount, storedListsReady, storedBagSlots, storeBagSlots,
                                         bagsChanged},
                                        exports});
    }
    package(kTradePackage, kAcceptTradeFunction, acceptTrade);
    package(kItemCollectionPackage, kItemCollectionCapacityFunction, itemCollectionCapacity);
    {
        std::vector<std::int16_t> exports(kItemNameFunction + 1, -1);
        exports[kItemNameFunction] = 0;
        exports[kPlainItemNameFunction] = 1;
        as.SetClass(kItemNamePackage,
                    {static_cast<std::int16_t>(kItemNamePackage), {}, {}, {itemName, plainItemName}, exports});
    }
    {
        std::vector<std::int16_t> exports(kOwnedEntriesFunction + 1, -1);
        exports[kCollectionEntryNameFunction] = 0;
        exports[kOwnedEntriesFunction] = 1;
        as.SetClass(kCollectionEntryPackage, {static_cast<std::int16_t>(kCollectionEntryPackage), {}, {},
                                              {collectionEntryName, ownedEntries}, exports});
        // (the tree, the display key, the list's reference): the option allocation panel's tree
        // lists its two nodes, each a block of its record, its slot key, its ranks, its group and
        // its cost table (a map of rank to points); any other tree none. true. Locals: 0 the
        // block, 1 the cost table.
        const std::uint32_t rankNodes = as.Here();
        {
            using N = RankNodesPlace;
            constexpr std::uint32_t kSetSlotKey = 0x01CA0011, kSetRank = 0x01CA000A, kSetMinimumRank = 0x01CA000B,
                                    kSetMaximumRank = 0x01CA000C, kSetCostTable = 0x01CA0018, kSetGroup = 0x01CA001F;
            constexpr std::uint32_t kWordMapType = 11;
            const testsupport::ScriptAssembler::Label otherTree = as.NewLabel();
            as.Enter(2, 4).PushInt(static_cast<std::int32_t>(N::kTree)).OpS(67, -1).Op(95).Jump(84, otherTree);
            const auto set = [&](std::uint32_t native, std::int32_t value) {
                as.PushInt(value).OpS(67, 0).CallNative(native, kTwoArguments);
            };
            for (int i = 0; i < 2; ++i) {
                as.Op(14).Word(kInfoBlockType).OpS(72, 0);
                set(kSetRecordId, static_cast<std::int32_t>(N::kNodes[i]));
                set(kSetSlotKey, i + 1);
                set(kSetRank, N::kRanks[i]);
                set(kSetMinimumRank, 0);
                set(kSetMaximumRank, N::kMaximumRank);
                set(kSetGroup, static_cast<std::int32_t>(N::kGroup));
                as.Op(14).Word(kWordMapType).OpS(72, 1);
                for (std::int32_t rank = 1; rank <= N::kMaximumRank; ++rank) {
                    as.PushInt(N::kCosts[rank - 1]).PushInt(rank).OpS(67, 1);
                    as.CallNative(kWordMapInsert, kThreeArguments).Op(10);
                }
                as.OpS(67, 1).OpS(67, 0).CallNative(kSetCostTable, kTwoArguments);
                as.OpS(67, 0).LoadReference(-4).CallNative(kHandleArrayAppend, kTwoArguments).Op(10);
            }
            as.Bind(otherTree);
            as.PushInt(1).Op(17);
        }
        // (the record): every record's rank may change.
        const std::uint32_t rankChangeAllowed = as.Here();
        as.Enter(0, 1).PushInt(1).Op(17);
        // (self, the slot key, the block's reference, two flags' references, the script word's and
        // the link's references): every key's slot is there for the player, shown and enabled; the
        // first screen's binding slot's key type binds record kBindingSlotRecord, the gallery's key
        // type record kGalleryBindingRecord, with the gallery's keyed icon.
        const std::uint32_t slotBlock = as.Here();
        {
            constexpr std::uint32_t kKeyTypeOf = 0x01CB0004, kSetSlotExists = 0x01CA0009, kSetBlockNumber = 0x01CA0002,
                                    kSetIcon = 0x01CA0008;
            const testsupport::ScriptAssembler::Label otherKey = as.NewLabel(), notGalleryKey = as.NewLabel();
            as.Enter(0, 12).PushInt(1).LoadReference(-4).CallNative(kSetSlotExists, kTwoArguments);
            as.PushInt(1).StoreReference(-6).PushInt(1).StoreReference(-8);
            as.OpS(67, -2).CallNative(kKeyTypeOf, kOneArgument);
            as.PushInt(static_cast<std::int32_t>(kBindingSlotKeyType)).Op(95).Jump(84, otherKey);
            as.PushInt(kBindingSlotRecord).LoadReference(-4).CallNative(kSetRecordId, kTwoArguments);
            // Functions: the record's number is the slot's key type.
            as.PushInt(static_cast<std::int32_t>(kBindingSlotKeyType)).LoadReference(-4);
            as.CallNative(kSetBlockNumber, kTwoArguments);
            as.Bind(otherKey);
            as.OpS(67, -2).CallNative(kKeyTypeOf, kOneArgument);
            as.PushInt(static_cast<std::int32_t>(kGalleryBindingKeyType)).Op(95).Jump(84, notGalleryKey);
            as.PushInt(kGalleryBindingRecord).LoadReference(-4).CallNative(kSetRecordId, kTwoArguments);
            as.PushInt(static_cast<std::int32_t>(kGalleryBindingKeyType)).LoadReference(-4);
            as.CallNative(kSetBlockNumber, kTwoArguments);
            as.PushInt(static_cast<std::int32_t>(kGalleryKeyedIcon)).LoadReference(-4).CallNative(kSetIcon, kTwoArguments);
            as.Bind(notGalleryKey);
            as.Op(19);
        }
        // Functions the game-UI classes' scripts call
        // (self, the record): the player uses a record; the server hears it (kRecordUsedWord, with
        // the notices command's name for its text, as the record itself rides in no text).
        const std::uint32_t useRecord = as.Here();
        as.Enter(0, 2).Op(15).Word(kNoticesNames).PushInt(static_cast<std::int32_t>(kRecordUsedWord));
        as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
        // Functions the game-UI classes' scripts call
        // (): the object a script slot's activation hands on.
        const std::uint32_t slotActivationObject = as.Here();
        as.Enter(0, 0).PushInt(static_cast<std::int32_t>(kScriptSlotObject)).Op(17);
        // Functions the game-UI classes' scripts call
        // (the source, the option): the option allocation panel's tree names its reward record for
        // every option; any other source (the item collection's) none.
        constexpr std::uint32_t kOptionRewardsFunction = 0x5F, kUnlockedRewardsFunction = 0x6C;
        const std::uint32_t optionRewards = as.Here();
        {
            const testsupport::ScriptAssembler::Label otherSource = as.NewLabel();
            as.Enter(0, 2).PushInt(static_cast<std::int32_t>(RankNodesPlace::kTree)).OpS(67, -1).Op(95).Jump(84, otherSource);
            as.PushInt(static_cast<std::int32_t>(OptionRewardsPlace::kRecord)).Op(17);
            as.Bind(otherSource);
            as.PushInt(0).Op(17);
        }
        // (): how many of a reward list's rewards are unlocked.
        const std::uint32_t unlockedRewards = as.Here();
        as.Enter(0, 0).PushInt(static_cast<std::int32_t>(OptionRewardsPlace::kUnlocked)).Op(17);
        // Functions the game-UI classes' scripts call
        // (the record): no record is taken elsewhere.
        const std::uint32_t recordTaken = as.Here();
        as.Enter(0, 1).PushInt(0).Op(17);
        // (self, the record, the key) and (self, the record, the key type): the server hears the
        // record bound, or unbound.
        const std::uint32_t assignRecord = as.Here();
        as.Enter(0, 3).Op(15).Word(kNoticesNames).PushInt(static_cast<std::int32_t>(kBindingAssignedWord));
        as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
        // Armed by "bindinglock", the unbinding also locks the binding slots, once (local 0: the
        // arming read from self).
        const std::uint32_t unassignRecord = as.Here();
        {
            const testsupport::ScriptAssembler::Label unarmed = as.NewLabel();
            as.Enter(1, 3).PushInt(0).OpS(72, 0);
            as.OpS(82, 0).PushInt(static_cast<std::int32_t>(kBindingLockArmedProperty)).Op(69);
            as.CallNative(kGetBoolProperty, kFourArguments).Op(10);
            as.OpS(67, 0).Jump(84, unarmed);
            as.PushInt(0).PushInt(static_cast<std::int32_t>(kBindingLockArmedProperty)).Op(69);
            as.CallNative(kSetBoolProperty, kThreeArguments).Op(10);
            as.CallNative(kBindingLockNotice, 0).Op(10);
            as.Bind(unarmed);
            as.Op(15).Word(kNoticesNames).PushInt(static_cast<std::int32_t>(kBindingUnassignedWord));
            as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
        }
        // Functions the game-UI classes' scripts call
        // (the record): every record's action target is the linked data id kBindingLinkObject.
        const std::uint32_t actionTarget = as.Here();
        as.Enter(0, 1).PushInt(static_cast<std::int32_t>(kBindingLinkObject)).Op(17);
        // (the record, the key): the server hears the record bound; (the record): unbound, nothing.
        const std::uint32_t stateBinding = as.Here();
        as.Enter(0, 2).Op(15).Word(kNoticesNames).OpS(67, -1);
        as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
        const std::uint32_t stateUnbinding = as.Here();
        as.Enter(0, 1).Op(19);
        // Functions of the tally's cancel
        // (self): the tally is over, so its partner goes from the player (a native's first
        // argument is the last one pushed: the object, then the property); a later "tally" names
        // the partner anew and so opens the window again.
        const std::uint32_t tallyCancel = as.Here();
        as.Enter(0, 1).PushInt(static_cast<std::int32_t>(kTallyPartnerProperty)).OpS(67, -1);
        as.CallNative(kRemoveProperty, kTwoArguments).Op(10).Op(19);
        // (the kind): the data objects of the collection of that kind: the record list's listed
        // record alone, whatever the kind (local 0: the list).
        const std::uint32_t collection = as.Here();
        as.Enter(1, 1).Op(14).Word(17).OpS(72, 0);
        as.PushInt(kNoticesRecord).OpS(67, 0).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
        as.OpS(67, 0).Op(17);
        std::vector<std::int16_t> rewards(kSlotActivationObjectFunction + 1, -1);
        rewards[kRewardOptionsFunction] = 0;
        rewards[kRewardValueFunction] = 1;
        rewards[kRewardSourceFunction] = 2;
        rewards[kTallyFactorFunction] = 3;
        rewards[kRankNodesFunction] = 4;
        rewards[kRankChangeAllowedFunction] = 5;
        rewards[kSlotBlockFunction] = 6;
        rewards[kRecordUseFunction] = 7;
        rewards[kSlotActivationObjectFunction] = 8;
        rewards[kOptionRewardsFunction] = 9;
        rewards[kUnlockedRewardsFunction] = 10;
        rewards[kRecordTakenFunction] = 11;
        rewards[kAssignRecordFunction] = 12;
        rewards[kUnassignRecordFunction] = 13;
        rewards[kActionTargetFunction] = 14;
        rewards[kStateBindingFunction] = 15;
        rewards[kStateUnbindingFunction] = 16;
        rewards[kTallyCancelFunction] = 17;
        rewards[kCollectionFunction] = 18;
        as.SetClass(kRewardPackage,
                    {static_cast<std::int16_t>(kRewardPackage), {}, {},
                     {rewardOptions, rewardValue, rewardSource, tallyFactor, rankNodes, rankChangeAllowed, slotBlock,
                      useRecord, slotActivationObject, optionRewards, unlockedRewards, recordTaken, assignRecord,
                      unassignRecord, actionTarget, stateBinding, stateUnbinding,
                      // Functions of the tally's cancel
                      tallyCancel,
                      // The collections the category lists show
                      collection},
                     rewards});
        // Functions the game-UI classes' scripts call
        // (the object): the server hears the object handed on, as the word (with the notices
        // command's name for its text).
        const std::uint32_t activation = as.Here();
        as.Enter(0, 1).Op(15).Word(kNoticesNames).OpS(67, -1);
        as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
        // Functions: the link opening (the data id) tells the server as the hand-on does.
        std::vector<std::int16_t> activations(kActivationFunction + 1, -1);
        activations[kActivationFunction] = 0;
        activations[kOpenLinkFunction] = 0;
        as.SetClass(kActivationPackage,
                    {static_cast<std::int16_t>(kActivationPackage), {}, {}, {activation}, activations});
    }
    {
        std::vector<std::int16_t> counts(kSlotsOfPlaceFunction + 1, -1);
        counts[9] = 0;
        counts[0xB] = 0;
        counts[kSlotsOfPlaceFunction] = 1;
        as.SetClass(kItemCountsPackage,
                    {static_cast<std::int16_t>(kItemCountsPackage), {}, {}, {stackCount, slotsOfPlace}, counts});
        std::vector<std::int16_t> items(kIsItemFunction + 1, -1);
        items[kIsItemFunction] = 0;
        items[kMoveToBackpackFunction] = 1;
        items[kItemCountFunction] = 2;
        as.SetClass(kItemPackage,
                    {static_cast<std::int16_t>(kItemPackage), {}, {}, {isItem, moveToBackpack, itemCount}, items});
    }
    {
        std::vector<std::int16_t> exports(5, -1);
        exports[1] = 0;
        exports[4] = 1;
        as.SetClass(kStorePackage, {static_cast<std::int16_t>(kStorePackage), {}, {}, {storeGoods, storeRow}, exports});
    }
    // The creation package's exports: races 1, variants 2, allowed classes 3, a class's name 4,
    // presets 9, a preset's name 10, a preset's icon 12, the appearance options 13, a race's name 14.
    // The stage of a listed character 0x19 and of the creation pages 0x1A; a race's model 0x16;
    // a listed character's race 7.
    std::vector<std::int16_t> creationExports(0x1B, -1);
    creationExports[7] = 11;
    creationExports[0x16] = 10;
    creationExports[1] = 0;
    creationExports[2] = 1;
    creationExports[14] = 2;
    creationExports[3] = 3;
    creationExports[4] = 4;
    creationExports[9] = 5;
    creationExports[10] = 6;
    creationExports[12] = 7;
    creationExports[13] = 8;
    creationExports[0x19] = 9;
    creationExports[0x1A] = 9;
    as.SetClass(kCreationPackage, {static_cast<std::int16_t>(kCreationPackage), {}, {},
                                   {creation.races, creation.variants, creation.raceInfo, creation.allowedClasses,
                                    creation.classInfo, creation.presets, creation.presetInfo, creation.presetIcon,
                                    creation.options, creation.stage, creation.raceModel, creation.raceText},
                                   creationExports});
    {
        // The class text package also answers the player's progress share and its total.
        using P = ProgressBarPlace;
        static_assert(P::kPackage == kClassTextPackage);
        std::vector<std::int16_t> exports(P::kTotalFunction + 1, -1);
        exports[kClassTextFunction] = 0;
        exports[P::kFractionFunction] = 1;
        exports[P::kTotalFunction] = 2;
        as.SetClass(kClassTextPackage, {static_cast<std::int16_t>(kClassTextPackage), {}, {},
                                        {classText, progressFraction, progressTotal}, exports});
    }
    std::vector<std::int16_t> craftingExports(kPromptTextFunction + 1, -1);
    craftingExports[kProfessionFunction] = 0;
    craftingExports[kRecipeFunction] = 1;
    craftingExports[kProfessionsFunction] = 2;
    craftingExports[kPromptTextFunction] = 3;
    as.SetClass(kCraftingPackage, {static_cast<std::int16_t>(kCraftingPackage), {}, {},
                                   {crafting.profession, crafting.recipe, crafting.professions, promptText},
                                   craftingExports});
    {
        std::vector<std::int16_t> exports(kRequestTextFunction + 1, -1);
        exports[kRequestTextFunction] = 0;
        exports[kQueueAppliesFunction] = 1;
        as.SetClass(kRequestPackage,
                    {static_cast<std::int16_t>(kRequestPackage), {}, {}, {requestText, queueApplies}, exports});
    }
    {
        std::vector<std::int16_t> exports(std::max(kIdBadgeTextFunction, kScriptProgressFunction) + 1, -1);
        exports[kIdBadgeTextFunction] = 0;
        exports[kScriptProgressFunction] = 1;
        as.SetClass(kIdBadgeTextPackage,
                    {static_cast<std::int16_t>(kIdBadgeTextPackage), {}, {}, {idBadgeText, scriptProgress}, exports});
    }
    {
        std::vector<std::int16_t> exports(kProgressSetCountFunction + 1, -1);
        exports[kProgressCountFunction] = 0;
        exports[kProgressSetCountFunction] = 0;
        as.SetClass(kProgressCountPackage,
                    {static_cast<std::int16_t>(kProgressCountPackage), {}, {}, {progressCount}, exports});
    }
    package(kAnswerTextPackage, kAnswerTextFunction, answerOwnText);
    package(kPlayerTextPackage, kPlayerTextFunction, playerText);
    // The request package also holds the catalogue's gate.
    static_assert(CatalogueWindow::kGatePackage == kRequestScriptsPackage);
    {
        std::vector<std::int16_t> exports(kSingleRequestFunction + 1, -1);
        exports[CatalogueWindow::kGateFunction] = 0;
        exports[kRequestRecordFunction] = 1;
        exports[kSingleRequestFunction] = 2;
        as.SetClass(kRequestScriptsPackage, {static_cast<std::int16_t>(kRequestScriptsPackage),
                                             {},
                                             {},
                                             {trackedEntityGate, requestRecord, singleRequest},
                                             exports});
    }
    std::vector<std::int16_t> offerExports(kOfferAvailableFunction + 1, -1);
    offerExports[kNpcOffersFunction] = 0;
    offerExports[kNpcOfferRecordFunction] = 1;
    offerExports[kOfferLearnableFunction] = 2;
    offerExports[kOfferAvailableFunction] = 3;
    offerExports[kPreferredChoiceFunction] = 4;
    as.SetClass(kOfferPackage, {static_cast<std::int16_t>(kOfferPackage), {}, {},
                                {npcOffers, npcOfferRecord, offerLearnable, offerAvailable, preferredChoice},
                                offerExports});
    std::vector<std::int16_t> counterExports(kCounterCapFunction + 1, -1);
    counterExports[kCounterPropertyFunction] = 0;
    counterExports[kCounterMaximumFunction] = 1;
    counterExports[kCounterCapFunction] = 2;
    as.SetClass(kRecordCounterPackage, {static_cast<std::int16_t>(kRecordCounterPackage), {}, {},
                                        {counterProperty, counterMaximum, counterCap}, counterExports});
    std::vector<std::int16_t> targetingExports(kDismissAlertFunction + 1, -1);
    targetingExports[1] = 0;
    targetingExports[3] = 1;
    targetingExports[kDismissAlertFunction] = 2;
    targetingExports[kConfirmAnswerFunction] = 3;
    targetingExports[kNewestTellPartnerFunction] = 4;
    as.SetClass(static_cast<std::uint32_t>(kTargetingPackage),
                {kTargetingPackage, {}, {}, {select, nearest, dismissAlert, confirmAnswer, newestTellPartner},
                 targetingExports});
    {
        std::vector<std::int16_t> exports(kScenesDoneFunction + 1, -1);
        exports[kSceneInfoFunction] = 0;
        exports[kScenesDoneFunction] = 1;
        as.SetClass(kTheaterPackage, {static_cast<std::int16_t>(kTheaterPackage), {}, {}, {sceneInfo, scenesDone}, exports});
    }
    {
        // Functions: the dropped entry's integer (function 1).
        std::vector<std::int16_t> exports(kSelectionEntryFunction + 1, -1);
        exports[kSelectionEntryFunction] = 0;
        exports[kListEntryDroppedFunction] = 1;
        as.SetClass(
            kSelectionEntryPackage,
            {static_cast<std::int16_t>(kSelectionEntryPackage), {}, {}, {selectionEntry, listEntryDropped}, exports});
    }
    {
        // (the container, the group, the name): the server hears the group's new name.
        const std::uint32_t renameBankGroup = as.Here();
        as.Enter(0, 3).OpS(67, -3).PushInt(static_cast<std::int32_t>(kBankGroupRenamedWord));
        as.CallNative(kSendTextMessage, kTwoArguments).Op(19);
        package(kBankGroupPackage, kBankGroupRenameFunction, renameBankGroup);
    }
    // Functions the game-UI classes' scripts call
    {
        // (the record, the step, the name's reference): every step's name; true.
        const std::uint32_t progressStepName = as.Here();
        as.Enter(0, 4).Op(15).Word(progressStepNameString).LoadReference(-4);
        as.CallNative(kSetLiteralText, kTwoArguments).PushInt(1).Op(17);
        package(kProgressPackage, kProgressStepNameFunction, progressStepName);
        // (a group): its entries, the one entry. Local 0: the list.
        constexpr std::uint32_t kWordListType = 17;
        const std::uint32_t previewEntries = as.Here();
        as.Enter(1, 1).Op(14).Word(kWordListType).OpS(72, 0);
        as.PushInt(static_cast<std::int32_t>(kDataEntry)).OpS(67, 0).CallNative(kWordArrayAppend, kTwoArguments).Op(10);
        as.OpS(67, 0).Op(17);
        package(kDataEntriesPackage, kDataEntriesGroupFunction, previewEntries);
        // (an entry, the shortcut's reference, two slots): a skill shortcut of the entry; true.
        const std::uint32_t entryShortcut = as.Here();
        as.Enter(0, 3).PushInt(static_cast<std::int32_t>(kShortcutSetFirstType)).LoadReference(-3);
        as.CallNative(kSetShortcutType, kTwoArguments);
        as.OpS(67, -1).LoadReference(-3).CallNative(kSetShortcutDataId, kTwoArguments);
        as.PushInt(1).Op(17);
        package(kEntryShortcutPackage, kEntryShortcutFunction, entryShortcut);
    }
    std::vector<std::int32_t> chain(static_cast<std::size_t>(kTargetingPackage) + 1, -1);
    chain[static_cast<std::size_t>(kPlayerClass)] = kRuntimeBaseClass;
    chain[static_cast<std::size_t>(kWalkerClass)] = kRuntimeBaseClass;
    chain[static_cast<std::size_t>(kStackItemClass)] = kRuntimeBaseClass;
    as.SetChain(chain);
    return as.ImageBytes();
}

// The program object as stored: its DID, the image, and its flag.
std::vector<std::uint8_t> ProgramObject()
{
    std::vector<std::uint8_t> bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(kProgram >> shift));
    const std::vector<std::uint8_t> image = ProgramImage();
    bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.push_back(1);
    return bytes;
}

// A saved script object in the database form: one object of the class, with no members.
std::vector<std::uint8_t> SavedState(std::int16_t scriptClass)
{
    return {
        0x01,                   // one object
        0x00, 0x00, 0x00, 0x00, // its handle when saved
        0x00, 0x00,             // no member lists
        0x00, 0x00, 0x00, 0x00, // its flags
        static_cast<std::uint8_t>(scriptClass), static_cast<std::uint8_t>(scriptClass >> 8),
    };
}

void PutWord(std::vector<std::uint8_t>& bytes, std::uint32_t word, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

// The player's saved script object: the player (its layout member naming the second object) and
// the layout value that places the restored chat window where the player left it.
std::vector<std::uint8_t> PlayerSavedState()
{
    using R = RestoredChatWindowPlace;
    UISaveLocations layout;
    SavedRect place;
    place.left = R::kSavedLeft;
    place.top = R::kSavedTop;
    place.right = R::kSavedLeft + 0.25f;
    place.bottom = R::kSavedTop - 0.125f;
    EXPECT_TRUE(layout.SetRect(R::kLayout, R::kWindow, place));
    MemoryArchive archive;
    archive.InitForWrite();
    layout.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();

    std::vector<std::uint8_t> bytes = {0x02}; // two objects
    PutWord(bytes, 0, 4);                     // their handles when saved
    PutWord(bytes, 1, 4);
    PutWord(bytes, 1, 2); // one member list: the player's class, one member
    PutWord(bytes, static_cast<std::uint32_t>(kPlayerClass), 2);
    PutWord(bytes, 1, 2);
    PutWord(bytes, kLayoutMemberName, 4);
    bytes.push_back(static_cast<std::uint8_t>(InterpTag::Handle));
    PutWord(bytes, 0, 4); // the player: flags, class, its member (the second object's handle)
    PutWord(bytes, static_cast<std::uint32_t>(kPlayerClass), 2);
    PutWord(bytes, 1, 4);
    PutWord(bytes, 0, 4); // the layout: flags, value type, the value
    PutWord(bytes, kLayoutValueType, 2);
    bytes.insert(bytes.end(), written.GetData(), written.GetData() + written.GetLength());
    return bytes;
}

// The player's item collection: one entry of each of the test world's items, with its slot mask.
PropertyValue PlayerItemCollection()
{
    using P = collections::ItemCollectionPanel;
    PropertyValue collection(P::kCollection);
    for (std::size_t i = 0; i < std::size(ItemCollectionData::kItems); ++i) {
        PropertyValue entry(ItemCollectionData::kEntryStruct);
        PropertyPayload* payload = entry.MakePayloadUnique();
        PropertyValue data(P::kEntryData), mask(P::kEntryMask);
        EXPECT_TRUE(data.SetUInt(ItemCollectionData::kItems[i]));
        EXPECT_TRUE(mask.SetBitfield64(ItemCollectionData::kMasks[i]));
        EXPECT_NE(payload, nullptr) << "no payload for the item collection's entry";
        if (payload != nullptr) {
            payload->SetMember(P::kEntryData, data);
            payload->SetMember(P::kEntryMask, mask);
        }
        EXPECT_TRUE(collection.Append(entry));
    }
    return collection;
}

// The player's tracked list: the tracked record, as the record tracker also lists it.
PropertyValue PlayerTrackedList()
{
    PropertyValue list(kTrackedList);
    PropertyValue entry(kTrackedListEntry);
    PropertyValue record(kTrackedListRecord);
    EXPECT_TRUE(record.SetUInt(RecordTrackerPlace::kTrackedRecord));
    PropertyPayload* payload = entry.MakePayloadUnique();
    EXPECT_NE(payload, nullptr) << "no payload for the tracked list's entry";
    if (payload != nullptr) payload->SetMember(kTrackedListRecord, record);
    EXPECT_TRUE(list.Append(entry));
    return list;
}

std::vector<std::uint8_t> ScriptObjectOf(DID did, std::int16_t scriptClass, std::uint32_t dataVersion)
{
    const std::vector<std::uint8_t> state = scriptClass == kPlayerClass ? PlayerSavedState() : SavedState(scriptClass);
    auto* object = new ScriptDataObject(did);
    object->classIndex = scriptClass;
    object->savedState = BufferSlice(state.data(), static_cast<std::uint32_t>(state.size())).Clone();
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*object, dataVersion);
    object->Release();
    return bytes;
}

std::vector<std::uint8_t> ChatStrings(std::uint32_t dataVersion)
{
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kChatStrings);
    table->AddEntry(kCommandPrefixToken).pieces.PushBack(RefWString(u"/"));
    table->AddEntry(kDefaultChannelToken).pieces.PushBack(RefWString(kSayCommand));
    StringTableEntry& line = table->AddEntry(kChannelLineToken);
    line.pieces.Add(RefWString(u""));
    line.pieces.Add(RefWString(u" "));
    line.pieces.Add(RefWString(u""));
    line.variableHashes.Add(kChannelVariable);
    line.variableHashes.Add(kTextVariable);
    // The help's list of commands: a heading, then the list.
    StringTableEntry& help = table->AddEntry(kHelpListToken);
    help.pieces.Add(RefWString(u"Commands: "));
    help.pieces.Add(RefWString(u""));
    help.variableHashes.Add(kTextVariable);
    // A tell begun in the input (Reply): "/tell NAME ", the player types the message after it.
    constexpr std::uint32_t kBeginTellToken = 154355500;
    const auto target = NameHash("target");
    StringTableEntry& tell = table->AddEntry(kBeginTellToken);
    tell.pieces.Add(RefWString(u"/tell "));
    tell.pieces.Add(RefWString(u" "));
    tell.variableHashes.Add(target);
    AddTestWorldTextsOfKey(*table, kChatStringsKey);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    return bytes;
}

// The chat windows' texts: the channel label, a tell's label and a line's time stamp.
std::vector<std::uint8_t> ChatTabStrings(std::uint32_t dataVersion)
{
    constexpr std::uint32_t kChannelLabelToken = 228336868, kTellLabelToken = 83347161, kStampToken = 0xD0F4F30;
    constexpr std::uint32_t kChannelNameVariable = 368197, kStampTimeVariable = 296581, kStampTextVariable = 21111;
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kChatTabStrings);
    const auto add = [&](std::uint32_t token, std::vector<const char16_t*> pieces, std::vector<std::uint32_t> variables) {
        StringTableEntry& entry = table->AddEntry(token);
        for (const char16_t* piece : pieces) entry.pieces.Add(RefWString(piece));
        for (std::uint32_t variable : variables) entry.variableHashes.Add(variable);
    };
    // (A text shown in an element ends at a "[", which starts a name's flags.)
    add(kChannelLabelToken, {u"(", u")"}, {kChannelNameVariable});
    add(kTellLabelToken, {u"(", u" to ", u")"}, {kChannelNameVariable, NameHash("NAME")});
    add(kStampToken, {u"(", u") ", u""}, {kStampTimeVariable, kStampTextVariable});
    // A tell's line in its conversation and in the panes that show tells: "NAME: message".
    constexpr std::uint32_t kConversationLineToken = 254605593, kTellNoticeToken = 197790156, kMessageVariable = 21111;
    for (std::uint32_t token : {kConversationLineToken, kTellNoticeToken})
        add(token, {u"", u": ", u""}, {RefString("NAME").GetHash(), kMessageVariable});
    // A tell the player sent, in the panes that show tells: "To partner: message".
    constexpr std::uint32_t kTellEchoToken = 181881379, kPartnerVariable = 92695460;
    add(kTellEchoToken, {u"To ", u": ", u""}, {kPartnerVariable, kMessageVariable});
    // The channel menu's submenus: the further channels, the names and the names after a page.
    constexpr std::uint32_t kMoreChannelsToken = 0x5C215F5, kNamesToken = 0x3F7615, kMoreNamesToken = 0x17A3EB5;
    add(kMoreChannelsToken, {u"More channels"}, {});
    add(kNamesToken, {u"Names"}, {});
    add(kMoreNamesToken, {u"More names"}, {});
    // The name dialogs' titles: a tab's new name, a new tell's partner.
    constexpr std::uint32_t kRenameTitleToken = 0x4C0FCB4, kNewTellTitleToken = 0xD3D2E04;
    add(kRenameTitleToken, {u"Name this tab"}, {});
    add(kNewTellTitleToken, {u"Tell whom?"}, {});
    AddTestWorldTextsOfKey(*table, kChatTabStringsKey);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    return bytes;
}

Position PlaceInPlayerBlock(float x, float y)
{
    const CellLocation block = PlayerBlock();
    Position position;
    position.SetOutside(block.region, block.blockX, block.blockY, 0);
    position.SetOffset(Vec3{x, y, 0.0f});
    return position;
}

std::vector<std::uint8_t> PlacesObject(std::uint32_t dataVersion)
{
    auto* object = static_cast<PlacesTableObject*>(PlacesTableObject::Create());
    object->SetDID(kPlaces);
    for (const auto& [name, x, y] : kNamedPlaces)
        EXPECT_TRUE(object->Table().Add(RefWString(name), PlaceInPlayerBlock(x, y), InvalidDID, InvalidDID));
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*object, dataVersion);
    object->Release();
    return bytes;
}

std::vector<std::uint8_t> SegmentsObject(std::uint32_t dataVersion)
{
    auto* object = static_cast<SegmentTableObject*>(SegmentTableObject::Create());
    object->SetDID(kSegments);
    EXPECT_TRUE(object->Table().Add(RefWString(kWalkerLane), PlaceInPlayerBlock(96.0f, 111.0f), world::kWalker));
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*object, dataVersion);
    object->Release();
    return bytes;
}

} // namespace

void AddTestWorldScripts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    layout.masterEntries.push_back({kProgramMapSelector, kProgramMap});
    layout.generalFiles.push_back(clcachetest::DIDMapFile(kProgramMap, {{kProgramKey, kProgram}}));
    layout.objectMapEntries.push_back({kGroundMarkerKey, kAimMarkerObject});
    layout.gameLogicFiles.push_back(content::ContentFile(kProgram, ProgramObject(), dataVersion));
    // The player is made from its script data object; its properties name the player's
    // description, from which its body, looks and motion come.
    AddMasterDefinitions(layout, {{kPropertyTemplateDescDID, PropertyType::UInt32},
                                  {kTargetProperty, PropertyType::InstanceID},
                                  {kHoveredProperty, PropertyType::InstanceID},
                                  {kTallyPartnerProperty, PropertyType::InstanceID},
                                  {kSlotsWithheldProperty, PropertyType::InstanceID},
                                  {kTypeFlagsProperty, PropertyType::Enum},
                                  {kModeProperty, PropertyType::Enum},
                                  {kSelectableProperty, PropertyType::Bool},
                                  {kWatchShownProperty, PropertyType::Bool},
                                  {kChatStampsProperty, PropertyType::Bool},
                                  {kTellsTabOption, PropertyType::Bool},
                                  {kAutoCreateTellOption, PropertyType::Bool},
                                  {kTrackedRecordProperty, PropertyType::UInt32},
                                  {kTrackerShownProperty, PropertyType::Bool},
                                  {kDestinationsAllowed, PropertyType::Bool},
                                  {kDestinationsOn, PropertyType::Bool},
                                  {kQuestOverlayOn, PropertyType::Bool},
                                  {kTrackedList, PropertyType::Array},
                                  {kTrackedListEntry, PropertyType::Struct},
                                  {kTrackedListRecord, PropertyType::UInt32},
                                  {NetworkStatusPlace::kShownProperty, PropertyType::Bool},
                                  {collections::ItemCollectionPanel::kCollection, PropertyType::Array},
                                  {ItemCollectionData::kEntryStruct, PropertyType::Struct},
                                  {collections::ItemCollectionPanel::kEntryData, PropertyType::UInt32},
                                  {collections::ItemCollectionPanel::kEntryMask, PropertyType::Bitfield64},
                                  {collections::CollectionPanel::kActiveEntry, PropertyType::UInt32},
                                  {kBindingLockArmedProperty, PropertyType::Bool}});
    for (const auto& [did, scriptClass, description] :
         {std::tuple{kPlayerScriptObject, kPlayerClass, world::kPlayerDescription},
          std::tuple{kWalkerScriptObject, kWalkerClass, world::kWalkerDescription},
          std::tuple{kStackItemScriptObject, kStackItemClass, world::kDescription}}) {
        layout.gameLogicFiles.push_back(content::ContentFile(did, ScriptObjectOf(did, scriptClass, dataVersion), dataVersion));
        PropertyCollection properties;
        properties.SetUInt(kPropertyTemplateDescDID, description);
        if (did == kPlayerScriptObject) {
            properties.SetBool(kWatchShownProperty, true);
            properties.SetBool(kTellsTabOption, false);
            properties.SetBool(kAutoCreateTellOption, true);
            properties.SetUInt(kTrackedRecordProperty, RecordTrackerPlace::kTrackedRecord);
            properties.SetBool(kTrackerShownProperty, true);
            // The radar points the player at its tracked record.
            properties.SetBool(kDestinationsAllowed, true);
            properties.SetBool(kDestinationsOn, true);
            // The world map lists the tracked record in its quest list.
            properties.SetBool(kQuestOverlayOn, true);
            properties.Set(PlayerTrackedList());
            properties.SetBool(NetworkStatusPlace::kShownProperty, true);
            properties.SetInt(StatWindowFrame::kMight, StatWindowFrame::kMightValue);
            properties.SetInt(StatWindowFrame::kAgility, StatWindowFrame::kAgilityValue);
            properties.Set(PlayerItemCollection());
            properties.SetUInt(collections::CollectionPanel::kActiveEntry, ItemCollectionData::kActiveEntry);
            AddSavedPins(properties);
        }
        if (did == kWalkerScriptObject) {
            properties.SetEnum(kTypeFlagsProperty, kWalkerTypeFlags);
            properties.SetEnum(kModeProperty, kWalkerMode);
            properties.SetBool(kSelectableProperty, true);
            SetWalkerPortraitKind(properties);
        }
        // The stack item's definition, which its ItemInfo reads.
        if (did == kStackItemScriptObject) SetPluginItemDefinition(properties, kPluginStackItemDefinition);
        const DID propertiesDid = MapToPropertyObjectDID(did);
        EXPECT_NE(propertiesDid, InvalidDID);
        layout.gameLogicFiles.push_back(
            content::ContentFile(propertiesDid, proptest::WriteDBProperties(propertiesDid, properties), dataVersion));
    }
    layout.localFiles.push_back(content::ContentFile(kChatStrings, ChatStrings(dataVersion), dataVersion));
    layout.localFiles.push_back(content::ContentFile(kChatTabStrings, ChatTabStrings(dataVersion), dataVersion));
    {
        datfiletest::BuildFile categories;
        categories.id = kHelpCategories;
        categories.version = dataVersion;
        categories.bytes = dbtest::WriteEnumMapper(kHelpCategories, dbtest::EnumMapperContent{});
        layout.generalFiles.push_back(std::move(categories));
        layout.enumEntries.push_back({kHelpCategoriesKey, kHelpCategories});
    }
    layout.generalFiles.push_back(content::ContentFile(kPlaces, PlacesObject(dataVersion), dataVersion));
    layout.objectMapEntries.push_back({PlacesTable::kMappedKey, kPlaces});
    layout.generalFiles.push_back(content::ContentFile(kSegments, SegmentsObject(dataVersion), dataVersion));
    layout.objectMapEntries.push_back({SegmentTable::kMappedKey, kSegments});
}

bool ReadScriptTextMessage(std::uint32_t typeId, const std::vector<std::uint8_t>& packed, std::uint32_t& word,
                           RefWString& text)
{
    if (typeId != Msg_30000038::kTypeId) return false;
    auto* message = new Msg_30000038();
    const BufferSlice slice = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
    HRESULT status = E_FAIL;
    message->SetPackedData(&status, slice, true, true);
    const bool read = SUCCEEDED(status);
    if (read) {
        word = message->word;
        text = message->text;
    }
    message->Release();
    return read;
}

std::vector<std::uint8_t> TestWorldProgramImage()
{
    return ProgramImage();
}

} // namespace testworld
