#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryEntryLists.h"
#include "integration/support/gallery/TestWorldGalleryListeners.h"
#include "integration/support/gallery/TestWorldGalleryOwners.h"
#include "integration/support/gallery/TestWorldGalleryWatchers.h"
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"
#include "integration/support/world/TestWorldWorldView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/string/NameHash.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "game/client/ui/blocks/entity/player/StatValueText.h"
#include "game/client/ui/blocks/records/lists/KeyedRecordList.h"
#include "game/client/ui/blocks/records/lists/NoticeRecordListElement.h"
#include "game/client/ui/blocks/records/lists/RecordListBox.h"
#include "game/client/ui/blocks/records/lists/SelectionNoticeList.h"
#include "game/client/ui/blocks/records/log/RecordDetailsView.h"
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"
#include "game/client/ui/character/sheet/LayoutItemList.h"
#include "game/client/ui/developer/WorldPropertyEditorPanel.h"
#include "game/client/ui/items/watch/GameElement_Game21Watch.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "game/client/ui/records/tracker/RecordTrackerList.h"
#include "game/client/ui/requests/entries/RequestList.h"
#include "game/client/ui/requests/finder/RecordListGrouping.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/character/TestWorldAppearanceWindow.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/character/TestWorldCharacterMenu.h"
#include "integration/support/character/TestWorldCharacterScreen.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldPlayerFlag.h"
#include "integration/support/character/TestWorldPlayerText.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/character/TestWorldPortrait.h"
#include "integration/support/character/TestWorldPregameOverlay.h"
#include "integration/support/character/TestWorldProgressBar.h"
#include "integration/support/character/TestWorldRenameWindow.h"
#include "integration/support/character/TestWorldScreenPointer.h"
#include "integration/support/character/TestWorldStatWindow.h"
#include "integration/support/character/TestWorldStateGate.h"
#include "integration/support/character/TestWorldVitals.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/frontend/TestWorldCredits.h"
#include "integration/support/frontend/TestWorldFrontEnd.h"
#include "integration/support/frontend/TestWorldNoticeScreen.h"
#include "integration/support/frontend/TestWorldSupportPanel.h"
#include "integration/support/items/TestWorldAuction.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/items/TestWorldContainer.h"
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/items/TestWorldItemList.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/items/TestWorldNpcTrade.h"
#include "integration/support/items/TestWorldQuantity.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/items/TestWorldSlotList.h"
#include "integration/support/items/TestWorldStore.h"
#include "integration/support/items/TestWorldTally.h"
#include "integration/support/items/TestWorldTargetItem.h"
#include "integration/support/items/TestWorldTrade.h"
#include "integration/support/items/TestWorldTryOnDialog.h"
#include "integration/support/items/TestWorldVendor.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldAlternatePanels.h"
#include "integration/support/panels/TestWorldCommandMenu.h"
#include "integration/support/panels/TestWorldDeveloperPanel.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPinnedFrames.h"
#include "integration/support/panels/TestWorldTabbedWindow.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/prompts/TestWorldInfoView.h"
#include "integration/support/prompts/TestWorldNoticeMessage.h"
#include "integration/support/prompts/TestWorldNpcEntries.h"
#include "integration/support/prompts/TestWorldOptionPanel.h"
#include "integration/support/prompts/TestWorldPlacementWindow.h"
#include "integration/support/prompts/TestWorldRequestPanel.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/records/TestWorldCollection.h"
#include "integration/support/records/TestWorldCountdownBar.h"
#include "integration/support/records/TestWorldCountdownList.h"
#include "integration/support/records/TestWorldNoticeLists.h"
#include "integration/support/records/TestWorldQuest.h"
#include "integration/support/records/TestWorldRecordCatalogue.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/social/TestWorldChatTooltips.h"
#include "integration/support/social/TestWorldListings.h"
#include "integration/support/social/TestWorldMail.h"
#include "integration/support/social/TestWorldMessageLines.h"
#include "integration/support/social/TestWorldSocialTabs.h"
#include "integration/support/world/TestWorldEntityInfo.h"
#include "integration/support/world/TestWorldLocatedEntries.h"
#include "integration/support/world/TestWorldMapWindow.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/world/TestWorldNameplates.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "integration/support/world/TestWorldTheaterStage.h"
#include "integration/support/world/TestWorldTrackedEntity.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/world/TestWorldWalkerInfoPanel.h"

namespace testworld {

namespace {

constexpr DID kPanelLayout = 0x22000002;
// The start-up data set's layout map and its first screen's layout.
constexpr DID kPanelLayoutMap = 0x28000019;
// The lifetime of a timed row, in seconds.
constexpr PropertyID kRowLifetimeProperty = 0x100006E5;
// The message list's row and its text.
constexpr UIElementID kMessageRow = 0x10001131, kMessageRowText = 0x10001132;
constexpr DID kPanelFirstScreenLayout = 0x22000001;
constexpr std::uint32_t kPanelFirstScreenKey = 1, kPanelKey = 2;
constexpr PropertyID kPanelOpeningScriptProperty = 0x10004FC3;
// The panel's frame rate text: its text template and the child that shows it.
constexpr std::uint32_t kFrameRateTextClass = 0x100000F0;
constexpr PropertyID kFrameRateTemplate = 0x100019BC, kFrameRateChild = 0x100019BB;
constexpr UIElementID kFrameRateElement = 0x10000102, kFrameRateLabel = 0x10000103;
// The text the rate shows in: "<rate> FPS", from a string table of its own.
constexpr DID kFrameRateTable = 0x25000101;
constexpr std::uint32_t kFrameRateToken = 0x0F0A0001, kFrameRateVariable = 0x00004B53;
// The panel's countdown text and its length.
constexpr std::uint32_t kCountdownClass = 0x100000AC;
constexpr UIElementID kCountdownElement = 0x10000105;
constexpr PropertyID kCountdownLength = 0x100012B1;
// Its thresholds: a list of entries, each the seconds left at which it applies and its state.
constexpr PropertyID kCountdownThresholds = 0x10004E96, kCountdownThreshold = 0x10104E96;
constexpr PropertyID kCountdownThresholdSeconds = 0x10004E98, kCountdownThresholdState = 0x10004E97;
// The duration form's unit variables and the number texts' tokens and variable.
constexpr std::uint32_t kDurationForm = 0x0E38E034, kNumberToken = 0x093DD17F, kPaddedNumberToken = 0x0871F54F;
constexpr std::uint32_t kNumberVariable = 0x005A6195;
constexpr std::uint32_t kClockTimeToken = 0x01AE7154;
// The clock's time-of-day names (enumeration key 0x10000088).
constexpr std::uint32_t kTimeOfDayNamesKey = 0x10000088;
constexpr DID kTimeOfDayNames = 0x23000F00;
constexpr std::uint32_t kClockTimeDigits[] = {0x0A37D122, 0x02A7D1E2, 0x0819B0B5, 0x08197825};
constexpr std::uint32_t kDurationUnits[] = {0x052438D3, 0x000486E3, 0x004D4A73, 0x01E3A8F3, 0x079842C3};
// The panel's record view, its item layout (a state icon and a number) and the number's text.
constexpr std::uint32_t kRecordViewClass = 0x10000063;
constexpr UIElementID kRecordViewElement = 0x10000106, kRecordItem = 0x10000107;
constexpr UIElementID kRecordItemIcon = 0x10000117, kRecordItemNumber = 0x10000115;
constexpr DID kRecordItemLayout = 0x22000004;
constexpr DID kTargetMenuLayout = 0x22000050;
constexpr UIElementID kRadarElement = 0x10000EE0;
constexpr DID kRadarPicture = 0x41000EE0;
// The tracked-id indicator, its kind property, its status child and the child's picture.
constexpr UIElementID kTrackedIdElement = 0x10000F10;
// The pip counter, its pip list, the pips' layout (one pip element with a picture a state) and
// the list's template entry.
constexpr UIElementID kPipCounterElement = 0x10000FB0, kPipListElement = 0x100032F4, kPipElement = 0x10000FB1;
constexpr DID kPipLayout = 0x22000320;
constexpr DID kPipPictures[] = {0x41000320, 0x41000321, 0x41000322};
constexpr PropertyID kPipTemplateEntry = 0x10000FB2;
constexpr StateID kPipStates[] = {0x1000031A, 0x1000031B, 0x10000319};
// The network status graph and its three states' pictures; the action key label and its key
// text, caption and image holder, and the label text's token and variable.
constexpr UIElementID kNetworkStatusElement = 0x10001A00, kActionKeyElement = 0x10001A01;
constexpr StateID kNetworkStates[] = {0x10000078, 0x10000076, 0x10000077};
constexpr DID kNetworkStatePictures[] = {0x41000370, 0x41000371, 0x41000372};
constexpr UIElementID kActionKeyTextChild = 0x100020F3, kActionKeyCaption = 0x100020F1, kActionKeyImages = 0x100020F0;
constexpr PropertyID kActionKeyAction = 0x10003121;
constexpr std::uint32_t kActionKeyToken = 0x0A4FFABC;
// The record list panel's list and kind, its entry (class, element, name child) and the record
// properties the entries read.
constexpr UIElementID kRecordListChild = 0x10001FD1, kRecordEntryElement = 0x10001FD2, kRecordEntryName = 0x10001FD3;
constexpr std::uint32_t kRecordListClass = 0x1000017F, kRecordEntryClass = 0x10000172;
constexpr PropertyID kRecordKindProperty = 0x1000390F, kListedRecordNameProperty = 0x10000895,
                     kRecordLowLevel = 0x10002FFB, kRecordHighLevel = 0x10002FFC, kRecordSortValue = 0x10003DCC;
constexpr UIElementID kRecordTrackerElement = 0x10000F20, kRecordLogListElement = 0x10000F21,
                      kGroupFlagsElement = 0x10000F22;
constexpr std::uint32_t kGroupFlagsClass = 0x100000CE;
// The record tracker's rows: their layout (under the list's layout key) and the row's picture.
constexpr DID kTrackerRowsLayout = 0x220002D2, kTrackerRowPicture = 0x410002D4;
// The record log list's rows and headers: their layout, pictures, element ids and the template
// bags' keys.
constexpr DID kLogRowsLayout = 0x220002D3, kLogHeaderPicture = 0x410002D5, kLogRowPicture = 0x410002D6;
constexpr UIElementID kLogHeaderElement = 0x10000F62, kLogRowElement = 0x10000F63, kLogRowTitle = 0x10000F64;
constexpr PropertyID kLogTemplateId = 0x100005F3, kLogTemplateLayout = 0x10000A73;
// The tracked record's data: its name, level and category.
constexpr PropertyID kRecordName = 0x10001428, kRecordLevel = 0x10000FF8, kRecordCategory = 0x10000E69;
constexpr PropertyID kTrackedIdKind = 0x1000031F;
constexpr UIElementID kTrackedIdIcon = 0x10000793, kTrackedIdStatus = 0x10000794;
constexpr DID kTrackedIdPicture = 0x41000F10;
// The targeted action element, its action property, its text child and its picture.
constexpr UIElementID kTargetedActionElement = 0x10000F11, kTargetedActionText = 0x100020BC;
constexpr PropertyID kTargetedActionAction = 0x10000319;
constexpr DID kTargetedActionPicture = 0x41000F11;
// The entity watch list, its list child and its frame layout (under a mapped key of its own):
// the frame's two names and its picture. The list names its child and the layout key by
// enumerated properties; the frame names its texts the same way.
constexpr UIElementID kWatchListElement = 0x10000F50, kWatchListChild = 0x10000F51, kWatchFrameElement = 0x1000007E,
                      kWatchFrameName = 0x10000F52, kWatchFrameTargetName = 0x10000F54;
constexpr PropertyID kWatchListChildProperty = 0x100016D8, kWatchFrameLayoutProperty = 0x100016D9,
                     kWatchFrameNameProperty = 0x100016DD, kWatchFrameTargetProperty = 0x100016DC;
constexpr std::uint32_t kWatchFrameLayoutKey = 0x100002C0;
constexpr DID kWatchFrameLayout = 0x220002C0, kWatchFramePicture = 0x410002C0;
// The bank repository panel, its kind property, its group list, busy element and count text, and
// the busy element's picture.
constexpr UIElementID kBankPanelElement = 0x10000F90, kBankGroupList = 0x10001EDE, kBankBusy = 0x10002687,
                      kBankUsedText = 0x10001F7C;
constexpr PropertyID kBankKind = 0x10002D97;
constexpr DID kBankBusyPicture = 0x41000300;
// The radar's tile layout under the game's mapped key (its markers stand in the world map
// window's layout, whose key they share).
constexpr std::uint32_t kRadarTileLayoutKey = 0x1000003C;
constexpr DID kRadarTileLayout = 0x22000221;
// The landblock info objects (data type 41) and their map record (collection 719: image, scale).
constexpr std::uint32_t kLandblockInfoType = 41;
constexpr PropertyID kMapRecord = 719, kMapRecordImage = 0x5E2, kMapRecordScale = 0x2CD;
constexpr DID kRadarTilePicture = 0x410002C1;
constexpr std::uint32_t kMapFogClass = 0x10000064;
// The places panel, its list and input, and the layout of its rows.
constexpr UIElementID kPlacesPanelElement = 0x10000E50, kPlacesList = 0x10000036, kPlacesInput = 0x10000038;
constexpr UIElementID kPlacesRow = 0x10000040;
constexpr DID kPlacesRowLayout = 0x22000130;
constexpr std::uint32_t kPlacesRowLayoutKey = 0x10000033;
constexpr std::uint32_t kTargetMenuLayoutKey = 0x1000006E;
constexpr DID kAlertTrayLayout = 0x22A70001;
constexpr std::uint32_t kAlertTrayLayoutKey = 0x10000070;
// The alert buttons' layout: alert 1's button, dismissed after its click, with its icon picture.
constexpr DID kAlertButtonLayout = 0x22000140;
constexpr std::uint32_t kAlertButtonLayoutKey = 0x1000006F;
constexpr std::uint32_t kAlertButtonClass = 0x100001FF;
constexpr UIElementID kAlertButtonElement = 0x1000027D, kAlertButtonIcon = 0x10003604;
constexpr PropertyID kAlertDismissAfterClick = 0x10005B00, kAlertIconImage = 0x100055B6, kAlertInteractive = 1143;
constexpr DID kAlertPicture = 0x41000E60;
// The counted alert's button, and the count button's: its dark picture and its count's text.
constexpr UIElementID kCountedAlertButton = 0x1000027E, kAlertCountButton = 0x100035F5, kAlertCountText = 0x10003652;
constexpr DID kAlertCountPicture = 0x41000E61;
// The entity panel: its kind, its lists and its two frames, each a picture of its colour.
constexpr UIElementID kEntityPanelElement = 0x10000E80;
constexpr PropertyID kEntityPanelKind = 0x1000236C;
constexpr UIElementID kEntityEntries = 0x1000169E, kEntityItems = 0x10001906, kEntityFrame = 0x10001904,
                      kNoEntityFrame = 0x10001905;
constexpr DID kEntityFramePicture = 0x41000E80, kNoEntityFramePicture = 0x41000E81;
constexpr PropertyID kRecordItemLayoutProperty = 0x10001B99, kRecordItemProperty = 0x10001B98;
constexpr PropertyID kRecordShowZeros = 0x1000031C, kListRowFlow = 441;
constexpr std::uint32_t kRecordNumberToken = 0x7480C44, kRecordNumberVariable = 0x5242A9;
// The query text: its element, its template (in the same string table as the countdown's texts,
// the item slot's of key 0x10000065) and its binding.
constexpr UIElementID kQueryTextElement = 0x10000108;
constexpr DID kPanelStrings = 0x25000065;
constexpr std::uint32_t kQueryNameToken = 0x0F0A0101;
constexpr PropertyID kQueryTemplate = 0x10000511, kQueryBindInstance = 0x10000C2A;
constexpr UIElementID kScriptedTextElement = 0x1000010C;
constexpr std::uint32_t kScriptedTextToken = 0x0F0A0102;
constexpr PropertyID kLayoutText = 112;
// The panel's record details view with its entry list and repeat marker: no record log chooses a
// record in the test world, so it lists nothing.
constexpr std::uint32_t kRecordDetailsClass = 0x10000074;
constexpr UIElementID kRecordDetailsList = 0x100024DE;
constexpr UIElementID kRecordDetailsMarker = 0x10002366;
// The panel's record log with its entry list (see RecordLogPlace).
constexpr std::uint32_t kRecordLogClass = 0x10000035;
constexpr UIElementID kRecordLogElement = 0x1000010A, kRecordLogList = 0x10000922;
// The panel's progress list with its filtered list and indicators: the data set's scripts name
// no progress records, so it lists none.
constexpr std::uint32_t kProgressListClass = 0x100000DF, kFilteredListClass = 0x100001E4;
constexpr UIElementID kProgressListElement = 0x1000010B, kProgressRecordList = 0x10001123;
constexpr UIElementID kProgressLacks = 0x10002C7E, kProgressHolds = 0x10002C7D, kProgressIncomplete = 0x10002C80;
// The list's item, made from its own layout (layout key 0x10000083) for each record the game adds:
// a progress meter panel with its meter, filled from the left on the gallery's part fill, above
// its step name. The panel's one-pixel list shows none of it; the gallery's progress list cell,
// of an element's size, shows it whole.
constexpr std::uint32_t kProgressItemLayoutKey = 0x10000083, kProgressItemClass = 0x100000E0;
constexpr DID kProgressItemLayout = 0x22026901;
constexpr UIElementID kProgressItemElement = 0x10001129, kProgressItemMeter = 0x1000112D,
                      kProgressItemStepName = 0x1000114F;
// The panel's binding slot with its bound entry, an info-block slot: its key is the one the data
// set's scripts give a record (kBindingSlotRecord), which the slot binds once the player is in.
constexpr std::uint32_t kBindingSlotClass = 0x10000092, kInfoBlockSlotClass = 0x1000004F;
constexpr UIElementID kBindingSlotElement = 0x1000010E, kBoundEntryElement = 0x1000010F;
constexpr PropertyID kBoundEntryProperty = 0x1000089F;
constexpr PropertyID kBindingSlotKey = 0x100004F9, kBindingSlotKeyTypeProperty = 0x10000B43,
                     kBindingSlotIndexProperty = 0x10000994;
// The bound entry's action button (the child its property 0x10003A27 names), which the entry
// enables or disables as the player's level and action state change.
constexpr UIElementID kBoundEntryButton = 0x7E0C1270;
constexpr PropertyID kEntryButtonProperty = 0x10003A27;
constexpr PropertyID kBoundEntryUsable = 0x647, kBoundEntryDragEnabled = 0x100012AD;
// The slot opens its record's link on a left click (bool 0x100039D7); the link's data object
// names a store id (0x10002C24).
constexpr PropertyID kBindingSlotOpensLink = 0x100039D7, kLinkStoreIdProperty = 0x10002C24;
// The record a dragged entry carries (a data id).
constexpr PropertyID kBoundEntryDragId = 0x10000A6B;
// The panel's entity property text: the player's name through the value text (key 0x10000065).
constexpr std::uint32_t kEntityTextClass = 0x100000A3;
constexpr UIElementID kEntityTextElement = 0x1000010D;
constexpr PropertyID kEntityTextShown = 0x10000995, kEntityTextWatchesPlayer = 0x100010DD;
// The second one follows the entity the player's target property names.
constexpr UIElementID kTargetNameElement = 0x10000110;
constexpr PropertyID kEntityTextPlayerLink = 0x10000FEC;
constexpr std::uint32_t kEntityValueToken = 0x0A039775, kEntityValueVariable = 0x005A6195;
// The panel's character stat display: the player's rating, labelled, in the stat value text of
// the family's string table (key 0x10000005, served by the same table).
constexpr UIElementID kStatDisplayElement = 0x10000111;
constexpr PropertyID kStatLabel = 0x1000224C, kStatProperty = 0x1000224B;
constexpr std::uint32_t kStatValueToken = 0x0310CE83, kStatLabelToken = 0x0F0A0103;
// The panel's appearance slider: its option record (the property it edits, its label and bounds),
// its label and its slider.
constexpr UIElementID kAppearanceOptionElement = 0x10000112;
constexpr PropertyID kAppearanceRecord = 0x10007CA1, kOptionEdits = 0x100004B2, kOptionLabel = 0x100004B3,
                     kOptionMinimum = 0x1000124F, kOptionMaximum = 0x1000059A, kSliderPosition = 1760;
constexpr UIElementID kOptionLabelElement = 0x10000C02, kOptionSliderElement = 0x10000C04;
constexpr std::uint32_t kOptionLabelToken = 0x0F0A0104;
// The panel's rank tree: the player property its used ranks are in, and its total label.
constexpr std::uint32_t kRankTreeClass = 0x100001D6;
constexpr UIElementID kRankTreeElement = 0x10000118, kRankTreeTotal = 0x1000312C;
constexpr PropertyID kRankTreeUsedProperty = 0x10004982;
constexpr std::uint32_t kRankTotalToken = 0x025EC96C, kRankTotalVariable = 0x0553E393;
// The panel's page selector with its two buttons and its label.
constexpr std::uint32_t kPageSelectorClass = 0x10000185;
constexpr UIElementID kPageSelectorElement = 0x10000104;
constexpr UIElementID kNextPage = 0x100022EC, kPreviousPage = 0x100022ED, kPageLabel = 0x100022EB;

// The panel's shortcut bar (its list of entries) and shortcut slot (its icon and blocked overlay
// named by its record, and the action it shows).
// The panel's model preview: it shows the model of the entity the player names, the player.
constexpr std::uint32_t kModelPreviewClass = 0x10000038;
constexpr UIElementID kModelPreviewElement = 0x10000140;
// Its scene property and the camera role it sets for its view.
constexpr PropertyID kPreviewSceneProperty = 977, kPreviewCameraProperty = 762;
// The scene's ambient light: full, so the figure shows in its own colours.
constexpr PropertyID kPreviewAmbientProperty = 116;
// It draws through a render object of its own (object mode 3).
constexpr PropertyID kObjectModeProperty = 515;
constexpr std::uint32_t kObjectModeCanvas = 3;
// The scenes' role enumeration (key 120 of the enumeration map) and the camera's role in it, the
// one a preview looks through by default.
constexpr std::uint32_t kSceneRolesKey = 120, kPreviewCameraRole = 0x1000001E, kCollectionPlayerCameraRole = 0x10000042;
constexpr DID kSceneRoles = 0x23000E60;
constexpr UIElementID kRecordSlotElement = 0x10000194, kRecordSlotName = 0x10002DEB;
constexpr std::uint32_t kNoRecordToken = 0x9E5F6AC;
constexpr std::uint32_t kShortcutBarClass = 0x10000039, kShortcutSlotClass = 0x1000002D;
constexpr UIElementID kShortcutBarElement = 0x10000130, kShortcutBarList = 0x10000131, kShortcutSlotElement = 0x10000132,
                      kShortcutSlotIcon = 0x10000133, kShortcutSlotOverlay = 0x10000134;
constexpr PropertyID kBarListProperty = 0x1000099A, kBarPageOffset = 0x100004FE, kBarSetId = 0x10004F5B;
constexpr PropertyID kSlotFollowsBlocking = 0x100016B5, kSlotRecord = 0x10000D0C, kSlotIconKey = 0x10000B48,
                     kSlotOverlayKey = 0x100012AF, kSlotAction = 0x10000319, kActionUsableKind = 0x10000546,
                     kActionIcon = 0x10000813;
// The slot's record also asks the slot to check its action with the game (a member of any value).
constexpr PropertyID kSlotChecksAction = 0x100026CF;
constexpr DID kShortcutPicture = 0x41000030;
// The shortcut views' content layout (key 0x10000059): a skill view's content, its action slot
// with the slot's icon and overlay, an entry's size each.
constexpr DID kShortcutContentLayout = 0x22000180;
constexpr std::uint32_t kShortcutContentLayoutKey = 0x10000059;
// The game quick slot's element in that layout, and its picture.
constexpr UIElementID kQuickslotElement = 0x1000078B;
constexpr DID kQuickslotPicture = 0x410002F0;
// The effect display's layout key, and its entry with the entry's icon and overlay.
constexpr std::uint32_t kEffectDisplayLayoutKey = 0x10000018;
constexpr UIElementID kEffectEntryElement = 0x10000360, kEffectIconElement = 0x10000361,
                      kEffectOverlayElement = 0x10001B86;
constexpr UIElementID kSkillContent = 0x1000079F, kSkillIcon = 0x100007A0, kSkillIconPicture = 0x10000E70,
                      kSkillIconOverlay = 0x10000E71;

ElementDesc Sized(UIElementID id, std::uint32_t type, std::int32_t width, std::int32_t height)
{
    ElementDesc element;
    element.elementId = id;
    element.type = type;
    element.width = width;
    element.height = height;
    return element;
}

ElementDesc OnePixel(UIElementID id, std::uint32_t type)
{
    return Sized(id, type, 1, 1);
}

// The dual slot panel's class, its item slot's id and the item slot's class.
constexpr std::uint32_t kDualSlotPanelClass = 0x100000D3, kItemSlotClass = 0x10000081;
constexpr UIElementID kDualSlotItemSlot = 0x100010A7;
// Its countdown bar and the bar's class.
constexpr UIElementID kDualSlotBar = 0x10001056;
constexpr std::uint32_t kBarClass = 17;

std::vector<std::uint8_t> FrameRateTable(std::uint32_t dataVersion)
{
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kFrameRateTable);
    StringTableEntry& entry = table->AddEntry(kFrameRateToken);
    entry.pieces.PushBack(RefWString(u""));
    entry.pieces.PushBack(RefWString(u" FPS"));
    entry.variableHashes.PushBack(kFrameRateVariable);
    entry.variableNames.PushBack(RefWString(u"RATE"));
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    return bytes;
}

} // namespace

void AddCountdownStrings(StringTableObject& table)
{
    StringTableEntry& form = table.AddEntry(kDurationForm);
    for (const char16_t* piece : {u"", u"", u"", u" H ", u" MIN ", u""})
        form.pieces.PushBack(RefWString(piece));
    for (std::uint32_t unit : kDurationUnits)
        form.variableHashes.PushBack(unit);
    for (const auto& [token, lead] : {std::pair{kNumberToken, u""}, std::pair{kPaddedNumberToken, u"0"}}) {
        StringTableEntry& number = table.AddEntry(token);
        number.pieces.PushBack(RefWString(lead));
        number.pieces.PushBack(RefWString(u""));
        number.variableHashes.PushBack(kNumberVariable);
    }
    StringTableEntry& record = table.AddEntry(kRecordNumberToken);
    record.pieces.PushBack(RefWString(u""));
    record.pieces.PushBack(RefWString(u""));
    record.variableHashes.PushBack(kRecordNumberVariable);
    StringTableEntry& name = table.AddEntry(kQueryNameToken);
    name.pieces.PushBack(RefWString(u"PLAYER "));
    name.pieces.PushBack(RefWString(u""));
    name.variableHashes.PushBack(NameHash("NAME"));
    StringTableEntry& value = table.AddEntry(kEntityValueToken);
    value.pieces.PushBack(RefWString(u""));
    value.pieces.PushBack(RefWString(u""));
    value.variableHashes.PushBack(kEntityValueVariable);
    table.AddEntry(kScriptedTextToken).pieces.PushBack(RefWString(u"SCRIPTED TEXT"));
    // The action key label's text (table key 0x10000088): the key's text alone.
    StringTableEntry& keyLabel = table.AddEntry(kActionKeyToken);
    keyLabel.pieces.PushBack(RefWString(u""));
    keyLabel.pieces.PushBack(RefWString(u""));
    keyLabel.variableHashes.PushBack(NameHash("LABEL"));
    // The clock's time text, its hour and minute digits (the date texts' table, key 8).
    StringTableEntry& clockTime = table.AddEntry(kClockTimeToken);
    for (const char16_t* piece : {u"", u"", u":", u"", u""})
        clockTime.pieces.PushBack(RefWString(piece));
    for (std::uint32_t digit : kClockTimeDigits)
        clockTime.variableHashes.PushBack(digit);
    StringTableEntry& stat = table.AddEntry(kStatValueToken);
    stat.pieces.PushBack(RefWString(u""));
    stat.pieces.PushBack(RefWString(u""));
    stat.variableHashes.PushBack(NameHash("VALUE"));
    table.AddEntry(kStatLabelToken).pieces.PushBack(RefWString(u"RATING"));
    // The player's stat text: the stat's value, named.
    StringTableEntry& might = table.AddEntry(StatValueText::kTextToken);
    might.pieces.PushBack(RefWString(u"MIGHT "));
    might.pieces.PushBack(RefWString(u""));
    might.variableHashes.PushBack(StatValueText::kValueVariable);
    table.AddEntry(kNoRecordToken).pieces.PushBack(RefWString(u"NO RECORD"));
    // The record finder's sub-category header for records of none.
    table.AddEntry(RecordListGrouping::kNoSubCategoryText).pieces.PushBack(RefWString(u"GENERAL"));
    table.AddEntry(kOptionLabelToken).pieces.PushBack(RefWString(u"HEIGHT"));
    StringTableEntry& ranks = table.AddEntry(kRankTotalToken);
    ranks.pieces.PushBack(RefWString(u"RANKS USED "));
    ranks.pieces.PushBack(RefWString(u""));
    ranks.variableHashes.PushBack(kRankTotalVariable);
}

ElementDesc FrameRateElement(int parentX, int parentY)
{
    ElementDesc rate = Sized(kFrameRateElement, kFrameRateTextClass, FrameRatePlace::kWidth, FrameRatePlace::kHeight);
    StringInfo rateText;
    {
        KnownStringTable known(kFrameRateTable);
        rateText.SetTokenAndTableID(kFrameRateToken, kFrameRateTable);
    }
    rate.properties.SetStringInfo(kFrameRateTemplate, rateText);
    rate.properties.SetEnum(kFrameRateChild, kFrameRateLabel);
    rate.x = FrameRatePlace::kX - parentX;
    rate.y = FrameRatePlace::kY - parentY;
    rate.AddChild(Sized(kFrameRateLabel, 16, FrameRatePlace::kWidth, FrameRatePlace::kHeight));
    return rate;
}

void SetRecordLogTemplates(clcachetest::ClientSetLayout& layout, ElementDesc& list)
{
    SetRecordLogTemplates(layout, list, {kLogRowsLayout, kLogHeaderElement, kLogRowElement, kLogRowTitle});
}

void SetRecordLogTemplates(clcachetest::ClientSetLayout& layout, ElementDesc& list, const RecordLogTemplates& rows)
{
    for (const auto& [id, type] : {std::pair{PropertyID{RecordLogList::kRowTemplate}, PropertyType::Struct},
                                   std::pair{PropertyID{RecordLogList::kHeaderTemplate}, PropertyType::Struct},
                                   std::pair{kLogTemplateId, PropertyType::Enum},
                                   std::pair{kLogTemplateLayout, PropertyType::UInt32},
                                   std::pair{PropertyID{RecordLogList::kTitleKey}, PropertyType::Enum},
                                   std::pair{PropertyID{treeprop::kStartExpanded}, PropertyType::Bool},
                                   // What the list keeps on its rows and headers.
                                   std::pair{PropertyID{RecordLogList::kRowRecord}, PropertyType::UInt32},
                                   std::pair{PropertyID{RecordLogList::kRowLevel}, PropertyType::Int},
                                   std::pair{PropertyID{RecordLogList::kRowName}, PropertyType::StringInfo},
                                   std::pair{PropertyID{RecordLogList::kRowFlags}, PropertyType::UInt32},
                                   std::pair{PropertyID{RecordLogList::kHeaderCategory}, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The rows' bag names the row's element and layout and its title child; the headers'
    // the header's.
    const auto bag = [&rows](PropertyID id, UIElementID element, std::initializer_list<std::pair<PropertyID, UIElementID>> parts) {
        PropertyValue value(id);
        PropertyPayload* members = value.MakePayloadUnique();
        PropertyValue elementId(kLogTemplateId), layoutId(kLogTemplateLayout);
        elementId.SetEnum(element);
        layoutId.SetUInt(rows.layout);
        members->SetMember(kLogTemplateId, elementId);
        members->SetMember(kLogTemplateLayout, layoutId);
        for (const auto& [key, part] : parts) {
            PropertyValue child(key);
            child.SetEnum(part);
            members->SetMember(key, child);
        }
        return value;
    };
    list.properties.Set(bag(RecordLogList::kRowTemplate, rows.row, {{RecordLogList::kTitleKey, rows.title}}));
    list.properties.Set(bag(RecordLogList::kHeaderTemplate, rows.header, {}));
    // Headers start open, so the row shows under its header.
    list.properties.SetBool(treeprop::kStartExpanded, true);
}

void AddTestWorldPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddTestWorldNoticeLists(layout, dataVersion);
    AddMasterDefinitions(layout, {{kPanelOpeningScriptProperty, PropertyType::Enum},
                                  {kRowLifetimeProperty, PropertyType::Float},
                                  {kFrameRateTemplate, PropertyType::StringInfo},
                                  {kFrameRateChild, PropertyType::Enum},
                                  {kCountdownLength, PropertyType::Float},
                                  {kCountdownThresholds, PropertyType::Array},
                                  {kCountdownThreshold, PropertyType::Struct},
                                  {kCountdownThresholdSeconds, PropertyType::Int},
                                  {kCountdownThresholdState, PropertyType::Enum},
                                  {kRecordItemLayoutProperty, PropertyType::UInt32},
                                  {kRecordItemProperty, PropertyType::Enum},
                                  {kRecordShowZeros, PropertyType::Bool},
                                  {kBarListProperty, PropertyType::Enum},
                                  {kBarPageOffset, PropertyType::Int},
                                  {kBarSetId, PropertyType::Int},
                                  {kSlotFollowsBlocking, PropertyType::Bool},
                                  {kSlotRecord, PropertyType::Struct},
                                  {kSlotIconKey, PropertyType::Enum},
                                  {kSlotOverlayKey, PropertyType::Enum},
                                  {kSlotAction, PropertyType::UInt32},
                                  {kSlotChecksAction, PropertyType::Bool},
                                  {kActionUsableKind, PropertyType::Bool},
                                  {kActionIcon, PropertyType::UInt32},
                                  {kEntityTextShown, PropertyType::Enum},
                                  {kEntityTextWatchesPlayer, PropertyType::Bool},
                                  {kEntityTextPlayerLink, PropertyType::Enum},
                                  {kBoundEntryProperty, PropertyType::Enum},
                                  {kRankTreeUsedProperty, PropertyType::Enum},
                                  {kTrackedIdKind, PropertyType::Enum},
                                  {kTargetedActionAction, PropertyType::UInt32},
                                  {kWatchListChildProperty, PropertyType::Enum},
                                  {kWatchFrameLayoutProperty, PropertyType::Enum},
                                  {kWatchFrameNameProperty, PropertyType::Enum},
                                  {kWatchFrameTargetProperty, PropertyType::Enum},
                                  {kStatProperty, PropertyType::Enum}});
    for (const auto& [id, type] : {std::pair{kQueryTemplate, PropertyType::StringInfo},
                                   std::pair{kQueryBindInstance, PropertyType::InstanceID},
                                   std::pair{kLayoutText, PropertyType::StringInfo},
                                   std::pair{kStatLabel, PropertyType::StringInfo},
                                   std::pair{kAppearanceRecord, PropertyType::Struct},
                                   std::pair{kOptionEdits, PropertyType::Enum},
                                   std::pair{kOptionLabel, PropertyType::StringInfo},
                                   std::pair{kOptionMinimum, PropertyType::Float},
                                   std::pair{kOptionMaximum, PropertyType::Float},
                                   std::pair{kSliderPosition, PropertyType::Float},
                                   std::pair{kBankKind, PropertyType::Enum},
                                   std::pair{static_cast<PropertyID>(uiprop::kHidden), PropertyType::Bool},
                                   std::pair{RadarPlace::kAllowedTypes, PropertyType::Bitfield64},
                                   std::pair{RecordTrackerPlace::kRowRecord, PropertyType::UInt32},
                                   std::pair{kEntryButtonProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The action the panel's shortcut slot shows: a data object of the game logic files.
    PropertyCollection action;
    action.SetBool(kActionUsableKind, true);
    action.SetUInt(kActionIcon, kShortcutPicture);
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kShortcutPicture, ShortcutSlotPlace::kColour, 32, dataVersion));
    datfiletest::BuildFile actionFile;
    actionFile.id = kShortcutAction;
    actionFile.version = dataVersion;
    actionFile.bytes = proptest::WriteDBProperties(kShortcutAction, action);
    layout.gameLogicFiles.push_back(std::move(actionFile));
    // The data object the binding slot's record links to: a store id.
    if (MasterProperty::Get()->FindDefinition(kLinkStoreIdProperty) == nullptr)
        AddMasterDefinitions(layout, {{kLinkStoreIdProperty, PropertyType::UInt32}});
    PropertyCollection link;
    link.SetUInt(kLinkStoreIdProperty, kBindingLinkStoreId);
    datfiletest::BuildFile linkFile;
    linkFile.id = kBindingLinkData;
    linkFile.version = dataVersion;
    linkFile.bytes = proptest::WriteDBProperties(kBindingLinkData, link);
    layout.gameLogicFiles.push_back(std::move(linkFile));
    if (MasterProperty::Get()->FindDefinition(kListRowFlow) == nullptr)
        AddMasterDefinitions(layout, {{kListRowFlow, PropertyType::Bool}});
    // A plain element without a picture: it draws nothing itself, so the world's pictures stay
    // as they were but for the frame rate's label.
    auto* panel = static_cast<LayoutDesc*>(LayoutDesc::Create());
    panel->SetDID(kPanelLayout);
    ElementDesc element = Sized(kPanelElement, 14, GamePanelPlace::kWidth, GamePanelPlace::kHeight);
    element.x = GamePanelPlace::kX;
    element.y = GamePanelPlace::kY;
    element.properties.SetEnum(kPanelOpeningScriptProperty, kPanelOpeningScript);
    // A page selector rides on the panel; the frame rate text is a developer panel of its own,
    // off until its key opens it.
    ElementDesc countdown = Sized(kCountdownElement, kCountdownClass, CountdownPlace::kWidth, CountdownPlace::kHeight);
    countdown.x = CountdownPlace::kX - GamePanelPlace::kX;
    countdown.y = CountdownPlace::kY - GamePanelPlace::kY;
    countdown.properties.SetFloat(kCountdownLength, CountdownPlace::kLength);
    {
        using C = CountdownPlace;
        PropertyValue thresholds(kCountdownThresholds);
        for (const auto& [seconds, state] : {std::pair{C::kMinuteThreshold, C::kMinuteState},
                                             std::pair{C::kHoursThreshold, C::kHoursState}}) {
            PropertyValue entry(kCountdownThreshold);
            PropertyPayload* payload = entry.MakePayloadUnique();
            PropertyValue at(kCountdownThresholdSeconds), look(kCountdownThresholdState);
            at.SetInt(seconds);
            look.SetEnum(state);
            payload->SetMember(kCountdownThresholdSeconds, at);
            payload->SetMember(kCountdownThresholdState, look);
            thresholds.Append(entry);
            StateDesc shown;
            shown.stateId = state;
            countdown.AddState(shown);
        }
        countdown.properties.Insert(kCountdownThresholds, thresholds);
    }
    element.AddChild(countdown);
    // The bag bar: a button a bag.
    AddBagBarDefinitions(layout);
    for (int bag = 0; bag < 6; ++bag) {
        ElementDesc button = BagBarButton(bag);
        button.x -= GamePanelPlace::kX;
        button.y -= GamePanelPlace::kY;
        element.AddChild(button);
    }
    // A record view whose three items show zeros until the scripts name a record.
    ElementDesc records = Sized(kRecordViewElement, kRecordViewClass, RecordViewPlace::kWidth, RecordViewPlace::kHeight);
    records.x = RecordViewPlace::kX - GamePanelPlace::kX;
    records.y = RecordViewPlace::kY - GamePanelPlace::kY;
    records.properties.SetUInt(kRecordItemLayoutProperty, kRecordItemLayout);
    records.properties.SetEnum(kRecordItemProperty, kRecordItem);
    records.properties.SetBool(kRecordShowZeros, true);
    records.properties.SetBool(kListRowFlow, true);
    element.AddChild(records);
    // The player's own record view, with the same items; zeros stay hidden.
    {
        using R = PlayerRecordViewPlace;
        ElementDesc own = Sized(R::kElement, R::kClass, R::kWidth, R::kHeight);
        own.x = R::kX - GamePanelPlace::kX;
        own.y = R::kY - GamePanelPlace::kY;
        own.properties.SetUInt(kRecordItemLayoutProperty, kRecordItemLayout);
        own.properties.SetEnum(kRecordItemProperty, kRecordItem);
        own.properties.SetBool(kListRowFlow, true);
        element.AddChild(own);
    }
    ElementDesc query = Sized(kQueryTextElement, QueryTextPlace::kClass, QueryTextPlace::kWidth, QueryTextPlace::kHeight);
    query.x = QueryTextPlace::kX - GamePanelPlace::kX;
    query.y = QueryTextPlace::kY - GamePanelPlace::kY;
    StringInfo nameTemplate;
    {
        KnownStringTable known(kPanelStrings);
        nameTemplate.SetTokenAndTableID(kQueryNameToken, kPanelStrings);
    }
    query.properties.SetStringInfo(kQueryTemplate, nameTemplate);
    query.properties.SetInstanceID(kQueryBindInstance, kFirstCharacter);
    element.AddChild(query);
    // The player's value as the server sets it, under the player's flag in the left column.
    element.AddChild(PlayerValueElement());
    element.AddChild(PlayerValueMeterElement());
    element.AddChild(PlayerValueStateElement());
    element.AddChild(PlayerValueGateElement());
    element.AddChild(OptionAllocationElement());
    element.AddChild(PlayerBadgeElement());
    element.AddChild(PlayerIdBadgeElement());
    element.AddChild(StatTextElement());
    element.AddChild(PlayerValuePairElement());
    element.AddChild(PlayerValuePlayerMeterElement());
    // Right of the stat text, the riding gate, hidden until the player rides.
    element.AddChild(StateGateElement());
    element.AddChild(StateGateProgressElement());
    // Right of the gate, the screen anchor, hidden until its link is activated, and its popup.
    element.AddChild(ScreenAnchorElementDesc());
    element.AddChild(PointerPopupElementDesc());
    // The walking character's info panel under them, once the client holds the walker.
    element.AddChild(WalkerInfoElement(layout));
    // The player's stat share under it, as the server sets it.
    element.AddChild(PlayerStatShareElement());
    element.AddChild(PlayerGatedStatShareElement());
    // The player's progress bar in the lower left, as the server steps the player's amounts.
    element.AddChild(ProgressBarElement(layout));
    // The player's pet above it, with its command bar, once the game reports a pet.
    element.AddChild(PlayerPetElement(layout));
    // (The badge group above it is a registered element of the game screen: TestWorldTryOnDialog.)
    element.AddChild(KeyedSlotGridElement(layout));
    // A record list box with no list key: it only shows that it hears the player's list model.
    element.AddChild(OnePixel(0x7F1004F0, 0x1000002B));
    // The lists and panels the game's notices fill: each only shows that it hears them.
    for (const auto& [id, type] : {std::pair<UIElementID, std::uint32_t>{0x7F1004F1, 0x10000069},
                                   {0x7F1004F2, 0x100000B4},
                                   {0x7F1004F3, 0x10000142},
                                   {0x7F1004F4, 0x10000060},
                                   {0x7F1004F5, 0x10000113},
                                   {0x7F1004F6, 0x10000058},
                                   {0x7F1004F7, 0x100000D3},
                                   {0x7F1004F8, 0x1000014F},
                                   {0x7F1004F9, 0x10000007},
                                   {0x7F1004FA, 0x10000073}}) {
        ElementDesc fed = OnePixel(id, type);
        // The two record lists list the record "/notices" hands the player.
        if (type == NoticeRecordListElement::kClassId) ConfigureNoticeRecordList(fed);
        if (type == KeyedRecordList::kClassId) ConfigureKeyedRecordList(fed);
        // The dual slot panel shows the record the game hands it in its item slot.
        if (type == kDualSlotPanelClass) {
            fed.AddChild(OnePixel(kDualSlotItemSlot, kItemSlotClass));
            fed.AddChild(OnePixel(kDualSlotBar, kBarClass));
        }
        element.AddChild(fed);
    }
    // The player's name, once the player is in the world.
    ElementDesc name = Sized(kEntityTextElement, kEntityTextClass, PlayerNamePlace::kWidth, PlayerNamePlace::kHeight);
    name.x = PlayerNamePlace::kX - GamePanelPlace::kX;
    name.y = PlayerNamePlace::kY - GamePanelPlace::kY;
    name.properties.SetEnum(kEntityTextShown, kPlayerNameProperty);
    name.properties.SetBool(kEntityTextWatchesPlayer, true);
    element.AddChild(name);
    ElementDesc target = Sized(kTargetNameElement, kEntityTextClass, TargetNamePlace::kWidth, TargetNamePlace::kHeight);
    target.x = TargetNamePlace::kX - GamePanelPlace::kX;
    target.y = TargetNamePlace::kY - GamePanelPlace::kY;
    target.properties.SetEnum(kEntityTextShown, kPlayerNameProperty);
    target.properties.SetEnum(kEntityTextPlayerLink, scripts::kTargetProperty);
    element.AddChild(target);
    ElementDesc stat =
        Sized(kStatDisplayElement, StatDisplayPlace::kClass, StatDisplayPlace::kWidth, StatDisplayPlace::kHeight);
    stat.x = StatDisplayPlace::kX - GamePanelPlace::kX;
    stat.y = StatDisplayPlace::kY - GamePanelPlace::kY;
    StringInfo statLabel;
    {
        KnownStringTable known(kPanelStrings);
        statLabel.SetTokenAndTableID(kStatLabelToken, kPanelStrings);
    }
    stat.properties.SetStringInfo(kStatLabel, statLabel);
    stat.properties.SetEnum(kStatProperty, kPlayerRatingProperty);
    element.AddChild(stat);
    ElementDesc option = Sized(kAppearanceOptionElement, AppearanceOptionPlace::kClass, AppearanceOptionPlace::kWidth,
                               AppearanceOptionPlace::kHeight);
    option.x = AppearanceOptionPlace::kX - GamePanelPlace::kX;
    option.y = AppearanceOptionPlace::kY - GamePanelPlace::kY;
    {
        PropertyValue record(kAppearanceRecord);
        PropertyCollection* fields = record.GetWritableSubCollection();
        StringInfo optionLabel;
        KnownStringTable known(kPanelStrings);
        optionLabel.SetTokenAndTableID(kOptionLabelToken, kPanelStrings);
        fields->SetEnum(kOptionEdits, kPlayerRatingProperty);
        fields->SetStringInfo(kOptionLabel, optionLabel);
        fields->SetFloat(kOptionMinimum, AppearanceOptionPlace::kMinimum);
        fields->SetFloat(kOptionMaximum, AppearanceOptionPlace::kMaximum);
        option.properties.Set(record);
    }
    option.AddChild(Sized(kOptionLabelElement, 16, AppearanceOptionPlace::kLabelWidth, AppearanceOptionPlace::kHeight));
    ElementDesc slider = Sized(kOptionSliderElement, 5, AppearanceOptionPlace::kWidth - AppearanceOptionPlace::kLabelWidth,
                               AppearanceOptionPlace::kHeight);
    slider.x = AppearanceOptionPlace::kLabelWidth;
    option.AddChild(slider);
    element.AddChild(option);
    ElementDesc tree = Sized(kRankTreeElement, kRankTreeClass, RankTreePlace::kWidth, RankTreePlace::kHeight);
    tree.x = RankTreePlace::kX - GamePanelPlace::kX;
    tree.y = RankTreePlace::kY - GamePanelPlace::kY;
    tree.properties.SetEnum(kRankTreeUsedProperty, RankTreePlace::kUsedRanks);
    tree.AddChild(Sized(kRankTreeTotal, 16, RankTreePlace::kWidth, RankTreePlace::kHeight));
    element.AddChild(tree);
    ElementDesc scripted =
        Sized(kScriptedTextElement, ScriptedTextPlace::kClass, ScriptedTextPlace::kWidth, ScriptedTextPlace::kHeight);
    scripted.x = ScriptedTextPlace::kX - GamePanelPlace::kX;
    scripted.y = ScriptedTextPlace::kY - GamePanelPlace::kY;
    StringInfo scriptedText;
    {
        KnownStringTable known(kPanelStrings);
        scriptedText.SetTokenAndTableID(kScriptedTextToken, kPanelStrings);
    }
    scripted.properties.SetStringInfo(kLayoutText, scriptedText);
    element.AddChild(scripted);
    ElementDesc places = Sized(kPlacesPanelElement, PlacesPanelPlace::kClass, PlacesPanelPlace::kWidth, PlacesPanelPlace::kHeight);
    places.x = PlacesPanelPlace::kX - GamePanelPlace::kX;
    places.y = PlacesPanelPlace::kY - GamePanelPlace::kY;
    places.AddChild(Sized(kPlacesList, 7, PlacesPanelPlace::kWidth, PlacesPanelPlace::kHeight));
    places.AddChild(OnePixel(kPlacesInput, 16));
    element.AddChild(places);
    ElementDesc radar = Sized(kRadarElement, RadarPlace::kClass, RadarPlace::kWidth, RadarPlace::kHeight);
    radar.x = RadarPlace::kX - GamePanelPlace::kX;
    radar.y = RadarPlace::kY - GamePanelPlace::kY;
    {
        PropertyValue allowed(RadarPlace::kAllowedTypes);
        allowed.SetBitfield64(RadarPlace::kDotTypes);
        radar.properties.Set(allowed);
    }
    {
        // The canvas first (without it the radar binds nothing), then the map children.
        ElementDesc canvas = Sized(0x10001E14, 14, RadarPlace::kWidth, RadarPlace::kHeight);
        auto* face = new SetImageAction();
        face->image = kRadarPicture;
        canvas.actions.push_back(face);
        radar.AddChild(canvas);
        for (UIElementID child : {0x100001F1u, 0x100001F3u, 0x100001F5u, 0x10001DE4u})
            radar.AddChild(OnePixel(child, 14));
        // The tile grid holds three by three landblock tiles of the records' scale, so a tile
        // calibrates the radar's map frame; it lies over the canvas, and the entity dots on it.
        ElementDesc grid = Sized(0x100001F2, 14, RadarPlace::kTileGridSide, RadarPlace::kTileGridSide);
        grid.orderKey = 1;
        radar.AddChild(grid);
        ElementDesc area = OnePixel(0x100001F0, 14);
        area.AddChild(OnePixel(0x100010AC, 14));
        // The explored-area fog lies over the whole map.
        area.AddChild(Sized(0x100001FA, kMapFogClass, RadarPlace::kWidth, RadarPlace::kHeight));
        radar.AddChild(area);
        radar.AddChild(OnePixel(0x10001DFC, 14));
        ElementDesc destination =
            Sized(RadarPlace::kDestinationMarker, 14, RadarPlace::kDestinationSide, RadarPlace::kDestinationSide);
        destination.x = RadarPlace::kWidth - RadarPlace::kDestinationSide - RadarPlace::kDestinationInset;
        destination.y = RadarPlace::kDestinationInset;
        // Drawn over the canvas, whose face fills the radar.
        destination.orderKey = 1;
        auto* destinationFace = new SetImageAction();
        destinationFace->image = RadarPlace::kDestinationPicture;
        destination.actions.push_back(destinationFace);
        radar.AddChild(destination);
    }
    element.AddChild(radar);
    ElementDesc tracked = Sized(kTrackedIdElement, TrackedIdPlace::kClass, TrackedIdPlace::kWidth, TrackedIdPlace::kHeight);
    tracked.x = TrackedIdPlace::kX - GamePanelPlace::kX;
    tracked.y = TrackedIdPlace::kY - GamePanelPlace::kY;
    tracked.properties.SetEnum(kTrackedIdKind, TrackedIdPlace::kKind);
    {
        tracked.AddChild(OnePixel(kTrackedIdIcon, 14));
        // Hidden until the indicator's refresh finds the player's tracking flag off.
        ElementDesc status = Sized(kTrackedIdStatus, 14, TrackedIdPlace::kStatusSize, TrackedIdPlace::kStatusSize);
        auto* face = new SetImageAction();
        face->image = kTrackedIdPicture;
        status.actions.push_back(face);
        status.properties.SetBool(uiprop::kHidden, true);
        tracked.AddChild(status);
    }
    element.AddChild(tracked);
    ElementDesc targeted = Sized(kTargetedActionElement, TargetedActionPlace::kClass, TargetedActionPlace::kWidth,
                               TargetedActionPlace::kHeight);
    targeted.x = TargetedActionPlace::kX - GamePanelPlace::kX;
    targeted.y = TargetedActionPlace::kY - GamePanelPlace::kY;
    targeted.properties.SetUInt(kTargetedActionAction, kShortcutAction);
    {
        auto* face = new SetImageAction();
        face->image = kTargetedActionPicture;
        targeted.actions.push_back(face);
        // The state's text ("Not usable") over the face, as large as the element.
        targeted.AddChild(Sized(kTargetedActionText, 16, TargetedActionPlace::kWidth, TargetedActionPlace::kHeight));
    }
    element.AddChild(targeted);
    ElementDesc watch = Sized(kWatchListElement, EntityWatchPlace::kClass, EntityWatchPlace::kWidth,
                              EntityWatchPlace::kHeight);
    watch.x = EntityWatchPlace::kX - GamePanelPlace::kX;
    watch.y = EntityWatchPlace::kY - GamePanelPlace::kY;
    watch.properties.SetEnum(kWatchListChildProperty, kWatchListChild);
    watch.properties.SetEnum(kWatchFrameLayoutProperty, kWatchFrameLayoutKey);
    watch.AddChild(Sized(kWatchListChild, 7, EntityWatchPlace::kWidth, EntityWatchPlace::kHeight));
    element.AddChild(watch);
    ElementDesc tracker = Sized(kRecordTrackerElement, RecordTrackerPlace::kClass, RecordTrackerPlace::kWidth,
                                RecordTrackerPlace::kHeight);
    tracker.x = RecordTrackerPlace::kX - GamePanelPlace::kX;
    tracker.y = RecordTrackerPlace::kY - GamePanelPlace::kY;
    element.AddChild(tracker);
    ElementDesc logList = Sized(kRecordLogListElement, RecordLogListPlace::kClass, RecordLogListPlace::kWidth,
                                RecordLogListPlace::kHeight);
    logList.x = RecordLogListPlace::kX - GamePanelPlace::kX;
    logList.y = RecordLogListPlace::kY - GamePanelPlace::kY;
    SetRecordLogTemplates(layout, logList);
    element.AddChild(logList);
    {
        for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                       std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                       std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                       std::pair{PropertyID{listprop::kRows}, PropertyType::Int},
                                       std::pair{kPipTemplateEntry, PropertyType::Struct}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        ElementDesc pips = Sized(kPipCounterElement, PipCounterPlace::kClass, PipCounterPlace::kWidth,
                                 PipCounterPlace::kHeight);
        pips.x = PipCounterPlace::kX - GamePanelPlace::kX;
        pips.y = PipCounterPlace::kY - GamePanelPlace::kY;
        ElementDesc list = Sized(kPipListElement, 7, PipCounterPlace::kWidth, PipCounterPlace::kHeight);
        // One row: the pips stand side by side.
        list.properties.SetInt(listprop::kRows, 1);
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kPipTemplateEntry);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue pipLayout(listprop::kTemplateLayout);
        pipLayout.SetUInt(kPipLayout);
        PropertyValue pipKey(listprop::kTemplateId);
        pipKey.SetEnum(kPipElement);
        fields->SetMember(listprop::kTemplateLayout, pipLayout);
        fields->SetMember(listprop::kTemplateId, pipKey);
        templates.Append(entry);
        list.properties.Set(templates);
        pips.AddChild(list);
        element.AddChild(pips);
    }
    ElementDesc bank = Sized(kBankPanelElement, BankPanelPlace::kClass, BankPanelPlace::kWidth, BankPanelPlace::kHeight);
    bank.x = BankPanelPlace::kX - GamePanelPlace::kX;
    bank.y = BankPanelPlace::kY - GamePanelPlace::kY;
    bank.properties.SetEnum(kBankKind, BankPanelPlace::kKind);
    {
        bank.AddChild(OnePixel(kBankGroupList, 10));
        ElementDesc busy = Sized(kBankBusy, 14, BankPanelPlace::kWidth, BankPanelPlace::kHeight);
        auto* face = new SetImageAction();
        face->image = kBankBusyPicture;
        busy.actions.push_back(face);
        // The bar stands behind the count of used places, which is written on it.
        busy.drawOrder = 1;
        bank.AddChild(busy);
        bank.AddChild(Sized(kBankUsedText, 16, BankPanelPlace::kWidth, BankPanelPlace::kHeight));
    }
    element.AddChild(bank);
    // The network status graph, a face for each of its states.
    ElementDesc network = Sized(kNetworkStatusElement, NetworkStatusPlace::kClass, NetworkStatusPlace::kWidth,
                                NetworkStatusPlace::kHeight);
    network.x = NetworkStatusPlace::kX - GamePanelPlace::kX;
    network.y = NetworkStatusPlace::kY - GamePanelPlace::kY;
    for (std::size_t i = 0; i < std::size(kNetworkStates); ++i) {
        StateDesc look;
        look.stateId = kNetworkStates[i];
        auto* face = new SetImageAction();
        face->image = kNetworkStatePictures[i];
        look.actions.push_back(face);
        network.AddState(look);
    }
    element.AddChild(network);
    // The action key label for the options window's action.
    ElementDesc keyLabel = Sized(kActionKeyElement, ActionKeyPlace::kClass, ActionKeyPlace::kWidth, ActionKeyPlace::kHeight);
    keyLabel.x = ActionKeyPlace::kX - GamePanelPlace::kX;
    keyLabel.y = ActionKeyPlace::kY - GamePanelPlace::kY;
    if (MasterProperty::Get()->FindDefinition(kActionKeyAction) == nullptr)
        AddMasterDefinitions(layout, {{kActionKeyAction, PropertyType::Enum}});
    keyLabel.properties.SetEnum(kActionKeyAction, kOptionsAction);
    keyLabel.AddChild(Sized(kActionKeyTextChild, 16, ActionKeyPlace::kWidth, ActionKeyPlace::kHeight));
    keyLabel.AddChild(OnePixel(kActionKeyCaption, 16));
    keyLabel.AddChild(OnePixel(kActionKeyImages, 14));
    element.AddChild(keyLabel);
    // Beside it, a label of the device action, which no key binds: it shows the control of the
    // input manager's current device entry.
    ElementDesc deviceLabel = keyLabel;
    deviceLabel.elementId = ActionKeyPlace::kDeviceLabel;
    deviceLabel.x += ActionKeyPlace::kDeviceLabelOffset;
    deviceLabel.width -= ActionKeyPlace::kDeviceLabelOffset;
    deviceLabel.properties.SetEnum(kActionKeyAction, ActionKeyPlace::kDeviceAction);
    element.AddChild(deviceLabel);
    // The record list panel with its list, one entry high.
    {
        using R = RecordListPlace;
        if (MasterProperty::Get()->FindDefinition(kRecordKindProperty) == nullptr)
            AddMasterDefinitions(layout, {{kRecordKindProperty, PropertyType::Enum}});
        ElementDesc records = Sized(R::kElement, R::kClass, R::kWidth, R::kHeight);
        records.x = R::kX - GamePanelPlace::kX;
        records.y = R::kY - GamePanelPlace::kY;
        records.properties.SetEnum(kRecordKindProperty, R::kKind);
        records.AddChild(Sized(kRecordListChild, kRecordListClass, R::kWidth, R::kHeight));
        element.AddChild(records);
    }
    // The group flags panel with its three lists; no group notice reaches it in the test world.
    ElementDesc groupFlags = OnePixel(kGroupFlagsElement, kGroupFlagsClass);
    for (const UIElementID list : {0x10000FFAu, 0x10000FFDu, 0x10000FFFu}) groupFlags.AddChild(OnePixel(list, 7));
    element.AddChild(groupFlags);
    // The record log's details view, above the log's list: it names the test world's trial, which
    // the log clears until the player presses the trial's entry.
    ElementDesc details = Sized(RecordLogPanel::kDetailsView, kRecordDetailsClass, RecordDetailsPlace::kWidth,
                                RecordDetailsPlace::kHeight);
    if (MasterProperty::Get()->FindDefinition(RecordDetailsView::kSelection) == nullptr)
        AddMasterDefinitions(layout, {{RecordDetailsView::kSelection, PropertyType::UInt32}});
    details.properties.SetUInt(RecordDetailsView::kSelection, RecordDetailsPlace::kRecord);
    details.AddChild(Sized(kRecordDetailsList, 7, RecordDetailsPlace::kWidth, RecordDetailsPlace::kHeight));
    details.AddChild(OnePixel(kRecordDetailsMarker, 14));
    // The trial's rewards alone, in a record details list below the view.
    {
        using R = RecordRewardsPlace;
        ElementDesc rewards = Sized(R::kElement, RecordDetailsList::kClassId, R::kWidth, R::kHeight);
        rewards.x = R::kX - GamePanelPlace::kX;
        rewards.y = R::kY - GamePanelPlace::kY;
        for (PropertyID id : {RecordDetailsList::kShowHeader, RecordDetailsList::kShowSecondText})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
        rewards.properties.SetBool(RecordDetailsList::kShowHeader, false);
        rewards.properties.SetBool(RecordDetailsList::kShowSecondText, false);
        rewards.properties.SetUInt(RecordViewIds::kRecord, RecordDetailsPlace::kRecord);
        element.AddChild(rewards);
    }
    {
        ElementDesc located = LocatedEntriesElement(layout);
        located.x -= GamePanelPlace::kX;
        located.y -= GamePanelPlace::kY;
        element.AddChild(located);
    }
    // The record log spans its details view and, below it, its list, which lists the trial once
    // the player's record notices name it. The log draws nothing of its own.
    static_assert(RecordLogPlace::kX == RecordDetailsPlace::kX && RecordLogPlace::kWidth == RecordDetailsPlace::kWidth);
    static_assert(RecordLogPlace::kY >= RecordDetailsPlace::kY + RecordDetailsPlace::kHeight);
    ElementDesc recordLog = Sized(kRecordLogElement, kRecordLogClass, RecordLogPlace::kWidth,
                                  RecordLogPlace::kY + RecordLogPlace::kHeight - RecordDetailsPlace::kY);
    recordLog.x = RecordLogPlace::kX - GamePanelPlace::kX;
    recordLog.y = RecordDetailsPlace::kY - GamePanelPlace::kY;
    if (MasterProperty::Get()->FindDefinition(RecordLogPanel::kCategory) == nullptr)
        AddMasterDefinitions(layout, {{RecordLogPanel::kCategory, PropertyType::Enum}});
    recordLog.properties.SetEnum(RecordLogPanel::kCategory, RecordLogPlace::kCategory);
    recordLog.AddChild(details);
    // A press on an entry chooses it for the details view.
    ElementDesc logEntries = Sized(kRecordLogList, 7, RecordLogPlace::kWidth, RecordLogPlace::kHeight);
    logEntries.y = RecordLogPlace::kY - RecordDetailsPlace::kY;
    if (MasterProperty::Get()->FindDefinition(listprop::kSelectOnPress) == nullptr)
        AddMasterDefinitions(layout, {{listprop::kSelectOnPress, PropertyType::Bool}});
    logEntries.properties.SetBool(listprop::kSelectOnPress, true);
    recordLog.AddChild(logEntries);
    element.AddChild(recordLog);
    // The player's flag in the left column, which looks as the player's flag stands.
    element.AddChild(PlayerFlagElement());
    element.AddChild(PlayerFlagStateDesc(layout));
    element.AddChild(PlayerFlagButtonFrameDesc(layout));
    element.AddChild(PlayerFlagsSquareDesc());
    // The target action panel at the right edge, hidden until the player has a group to act in.
    element.AddChild(TargetActionElement(layout));
    // The player's own effects, an icon entry each.
    {
        using F = EffectIconsPlace;
        ElementDesc effects = Sized(F::kElement, EffectIconList::kClassId, F::kWidth, F::kHeight);
        effects.x = F::kX - GamePanelPlace::kX;
        effects.y = F::kY - GamePanelPlace::kY;
        if (MasterProperty::Get()->FindDefinition(EffectIconList::kShowOwn) == nullptr)
            AddMasterDefinitions(layout, {{EffectIconList::kShowOwn, PropertyType::Bool}});
        effects.properties.SetBool(EffectIconList::kShowOwn, true);
        element.AddChild(effects);
    }
    ElementDesc progress = OnePixel(kProgressListElement, kProgressListClass);
    progress.AddChild(OnePixel(kProgressRecordList, kFilteredListClass));
    for (UIElementID indicator : {kProgressLacks, kProgressHolds, kProgressIncomplete})
        progress.AddChild(OnePixel(indicator, 14));
    element.AddChild(progress);
    ElementDesc binding = Sized(kBindingSlotElement, kBindingSlotClass, BoundEntryPlace::kSize, BoundEntryPlace::kSize);
    binding.x = BoundEntryPlace::kX - GamePanelPlace::kX;
    binding.y = BoundEntryPlace::kY - GamePanelPlace::kY;
    binding.properties.SetEnum(kBoundEntryProperty, kBoundEntryElement);
    if (MasterProperty::Get()->FindDefinition(kBindingSlotOpensLink) == nullptr)
        AddMasterDefinitions(layout, {{kBindingSlotOpensLink, PropertyType::Bool}});
    binding.properties.SetBool(kBindingSlotOpensLink, true);
    {
        // The slot's key: the one the scripts give a record.
        for (const auto& [id, type] : {std::pair{kBindingSlotKey, PropertyType::Struct},
                                       std::pair{kBindingSlotKeyTypeProperty, PropertyType::Enum},
                                       std::pair{kBindingSlotIndexProperty, PropertyType::Int}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        PropertyValue key(kBindingSlotKey);
        key.GetWritableSubCollection()->SetEnum(kBindingSlotKeyTypeProperty, kBindingSlotKeyType);
        key.GetWritableSubCollection()->SetInt(kBindingSlotIndexProperty, kBindingSlotIndex);
        binding.properties.Set(kBindingSlotKey, key);
    }
    ElementDesc boundEntry = Sized(kBoundEntryElement, kInfoBlockSlotClass, BoundEntryPlace::kSize, BoundEntryPlace::kSize);
    // The entry may be used: the record it is given keeps it so (its kind is no rank tree's).
    for (const PropertyID id : {kBoundEntryUsable, kBoundEntryDragEnabled})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    boundEntry.properties.SetBool(kBoundEntryUsable, true);
    boundEntry.properties.SetBool(kBoundEntryDragEnabled, true);
    if (MasterProperty::Get()->FindDefinition(kBoundEntryDragId) == nullptr)
        AddMasterDefinitions(layout, {{kBoundEntryDragId, PropertyType::UInt32}});
    // The panel lets its binding slot take drops: the bound entry may be dragged back onto its slot.
    element.properties.SetBool(kBoundEntryDragEnabled, true);
    boundEntry.properties.SetEnum(kEntryButtonProperty, kBoundEntryButton);
    boundEntry.AddChild(OnePixel(kBoundEntryButton, 9));
    binding.AddChild(boundEntry);
    element.AddChild(binding);
    ElementDesc pages = OnePixel(kPageSelectorElement, kPageSelectorClass);
    pages.AddChild(OnePixel(kNextPage, 9));
    pages.AddChild(OnePixel(kPreviousPage, 9));
    pages.AddChild(OnePixel(kPageLabel, 16));
    element.AddChild(pages);
    // A shortcut bar of the player's first page and a shortcut slot naming the test world's action.
    ElementDesc bar = Sized(kShortcutBarElement, kShortcutBarClass, ShortcutBarPlace::kWidth, ShortcutBarPlace::kHeight);
    bar.x = ShortcutBarPlace::kX - GamePanelPlace::kX;
    bar.y = ShortcutBarPlace::kY - GamePanelPlace::kY;
    bar.properties.SetEnum(kBarListProperty, kShortcutBarList);
    bar.properties.SetInt(kBarPageOffset, 0);
    bar.properties.SetInt(kBarSetId, 0);
    // The bar lies along the bottom of the screen: its list's entries flow along a row, the
    // collapsed bar's own flow, so each entry is drawn beside the last within the bar's height.
    ElementDesc barList = Sized(kShortcutBarList, 7, ShortcutBarPlace::kWidth, ShortcutBarPlace::kHeight);
    barList.properties.SetBool(listprop::kRowFlow, true);
    bar.AddChild(barList);
    element.AddChild(bar);
    ElementDesc slot = Sized(kShortcutSlotElement, kShortcutSlotClass, ShortcutSlotPlace::kSize, ShortcutSlotPlace::kSize);
    slot.x = ShortcutSlotPlace::kX - GamePanelPlace::kX;
    slot.y = ShortcutSlotPlace::kY - GamePanelPlace::kY;
    slot.properties.SetBool(kSlotFollowsBlocking, true);
    slot.properties.SetUInt(kSlotAction, kShortcutAction);
    {
        PropertyValue record(kSlotRecord);
        record.GetWritableSubCollection()->SetEnum(kSlotIconKey, kShortcutSlotIcon);
        record.GetWritableSubCollection()->SetEnum(kSlotOverlayKey, kShortcutSlotOverlay);
        record.GetWritableSubCollection()->SetBool(kSlotChecksAction, true);
        slot.properties.Set(kSlotRecord, record);
    }
    slot.AddChild(Sized(kShortcutSlotIcon, 14, ShortcutSlotPlace::kSize, ShortcutSlotPlace::kSize));
    slot.AddChild(OnePixel(kShortcutSlotOverlay, 14));
    element.AddChild(slot);
    // The request list, the record finder, the request status panel and the sound log, a pixel
    // each: the client builds them and they follow the player through the session.
    for (auto [id, type] : {std::pair{0x10000190u, 0x10000065u}, std::pair{0x10000191u, 0x100001C8u},
                            std::pair{0x10000192u, 0x100001AFu}, std::pair{0x10000193u, 0x1000023Fu}})
        element.AddChild(OnePixel(id, type));
    if (MasterProperty::Get()->FindDefinition(kPreviewSceneProperty) == nullptr)
        AddMasterDefinitions(layout, {{kPreviewSceneProperty, PropertyType::UInt32}});
    // The camera role the preview sets for its view.
    if (MasterProperty::Get()->FindDefinition(kPreviewCameraProperty) == nullptr)
        AddMasterDefinitions(layout, {{kPreviewCameraProperty, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(kPreviewAmbientProperty) == nullptr)
        AddMasterDefinitions(layout, {{kPreviewAmbientProperty, PropertyType::Color}});
    if (MasterProperty::Get()->FindDefinition(kObjectModeProperty) == nullptr)
        AddMasterDefinitions(layout, {{kObjectModeProperty, PropertyType::Enum}});
    ElementDesc preview =
        Sized(kModelPreviewElement, kModelPreviewClass, ModelPreviewPlace::kWidth, ModelPreviewPlace::kHeight);
    preview.x = ModelPreviewPlace::kX - GamePanelPlace::kX;
    preview.y = ModelPreviewPlace::kY - GamePanelPlace::kY;
    preview.properties.SetUInt(kPreviewSceneProperty, kPreviewScene);
    preview.properties.SetEnum(kObjectModeProperty, kObjectModeCanvas);
    {
        PropertyValue ambient(kPreviewAmbientProperty);
        ambient.SetVector4(Color(1.0f, 1.0f, 1.0f, 1.0f));
        preview.properties.Set(ambient);
    }
    element.AddChild(preview);
    ElementDesc recordSlot = Sized(kRecordSlotElement, RecordSlotPlace::kClass, RecordSlotPlace::kWidth, RecordSlotPlace::kHeight);
    recordSlot.x = RecordSlotPlace::kX - GamePanelPlace::kX;
    recordSlot.y = RecordSlotPlace::kY - GamePanelPlace::kY;
    recordSlot.AddChild(Sized(kRecordSlotName, 16, RecordSlotPlace::kWidth, RecordSlotPlace::kHeight));
    element.AddChild(recordSlot);
    {
        using E = EntityPanelPlace;
        if (MasterProperty::Get()->FindDefinition(kEntityPanelKind) == nullptr)
            AddMasterDefinitions(layout, {{kEntityPanelKind, PropertyType::Int}});
        ElementDesc entityPanel = Sized(kEntityPanelElement, E::kClass, E::kWidth, E::kHeight);
        entityPanel.x = E::kX - GamePanelPlace::kX;
        entityPanel.y = E::kY - GamePanelPlace::kY;
        entityPanel.properties.SetInt(kEntityPanelKind, E::kKind);
        entityPanel.AddChild(OnePixel(kEntityEntries, 7));
        entityPanel.AddChild(OnePixel(kEntityItems, 7));
        // The no-entity frame lies above the entity frame: while both show, its colour is seen.
        for (const auto& [id, picture] : {std::pair{kEntityFrame, kEntityFramePicture},
                                          std::pair{kNoEntityFrame, kNoEntityFramePicture}}) {
            ElementDesc frame = Sized(id, 14, E::kWidth, E::kHeight);
            auto* image = new SetImageAction();
            image->image = picture;
            frame.actions.push_back(image);
            entityPanel.AddChild(frame);
        }
        // Last, so it lies above the frames.
        entityPanel.AddChild(PinButton());
        element.AddChild(entityPanel);
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kEntityFramePicture, E::kEntityColour, 32, dataVersion));
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kNoEntityFramePicture, E::kNoEntityColour, 32, dataVersion));
    }
    ElementDesc clock = Sized(ClockPlace::kElement, ClockPlace::kClass, ClockPlace::kWidth, ClockPlace::kHeight);
    clock.x = ClockPlace::kX - GamePanelPlace::kX;
    clock.y = ClockPlace::kY - GamePanelPlace::kY;
    element.AddChild(clock);
    ElementDesc messages =
        Sized(MessageListPlace::kElement, MessageListPlace::kClass, MessageListPlace::kWidth, MessageListPlace::kHeight);
    messages.x = MessageListPlace::kX - GamePanelPlace::kX;
    messages.y = MessageListPlace::kY - GamePanelPlace::kY;
    element.AddChild(messages);
    // The countdown bar, hidden until the scripts start it.
    element.AddChild(CountdownBarElement(layout, dataVersion));
    // A larger window: the panel grows with it, its right column and bottom rows follow the edges.
    AnchorChildrenToEdges(element);
    // The try-on dialog is a registered element of its own, at the place the offer's scenario
    // measures it.
    AddTryOnDialogData(layout, dataVersion);
    // The gallery's pages, each a layout of its own that "/gallery" opens.
    AddTestWorldGallery(layout, dataVersion);
    panel->AddElement(element);
    {
        auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
        rows->SetDID(MessageListPlace::kRowLayout);
        ElementDesc row = Sized(kMessageRow, 14, MessageListPlace::kWidth, MessageListPlace::kHeight);
        row.properties.SetFloat(kRowLifetimeProperty, MessageListPlace::kRowLifetime);
        row.AddChild(Sized(kMessageRowText, 16, MessageListPlace::kWidth, MessageListPlace::kHeight));
        rows->AddElement(row);
        datfiletest::BuildFile rowsFile;
        rowsFile.id = MessageListPlace::kRowLayout;
        rowsFile.version = dataVersion;
        rowsFile.bytes = dbtest::WriteObject(*rows, dataVersion);
        rows->Release();
        EXPECT_FALSE(rowsFile.bytes.empty());
        layout.localFiles.push_back(std::move(rowsFile));
    }
    {
        // The content a skill shortcut's view puts into a bar entry: an action slot naming its icon
        // and overlay by its record, as the panel's own slot does.
        auto* content = static_cast<LayoutDesc*>(LayoutDesc::Create());
        content->SetDID(kShortcutContentLayout);
        ElementDesc skill = Sized(kSkillContent, 14, ShortcutBarPlace::kHeight, ShortcutBarPlace::kHeight);
        ElementDesc icon = Sized(kSkillIcon, kShortcutSlotClass, ShortcutBarPlace::kHeight, ShortcutBarPlace::kHeight);
        PropertyValue record(kSlotRecord);
        record.GetWritableSubCollection()->SetEnum(kSlotIconKey, kSkillIconPicture);
        record.GetWritableSubCollection()->SetEnum(kSlotOverlayKey, kSkillIconOverlay);
        icon.properties.Set(kSlotRecord, record);
        icon.AddChild(Sized(kSkillIconPicture, 14, ShortcutBarPlace::kHeight, ShortcutBarPlace::kHeight));
        icon.AddChild(OnePixel(kSkillIconOverlay, 14));
        skill.AddChild(icon);
        // The entry's key label, over the icon: the bar writes the key of the entry's shortcut
        // index there when that key's binding changes.
        skill.AddChild(Sized(ShortcutBarPlace::kKeyLabel, 16, ShortcutBarPlace::kHeight, ShortcutBarPlace::kHeight));
        content->AddElement(skill);
        // The game's quick slot the plug-in makes: the layout's slot element, in the quick-slot
        // picture's colour.
        {
            using Q = TestPluginQuickslotPlace;
            ElementDesc quickslot = Sized(kQuickslotElement, 14, Q::kSlotWidth, Q::kSlotHeight);
            auto* image = new SetImageAction();
            image->image = kQuickslotPicture;
            quickslot.actions.push_back(image);
            content->AddElement(quickslot);
            layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kQuickslotPicture, 0xFF000000u | Q::kColour, 32, dataVersion));
        }
        // The game's effect display the plug-in makes: the effect entry in the entry picture's
        // colour, with its icon (a point: an icon without an effect's picture draws a clear
        // image, which would hide the entry) and its overlay.
        {
            using E = TestPluginEffectDisplayPlace;
            auto* effects = static_cast<LayoutDesc*>(LayoutDesc::Create());
            effects->SetDID(E::kLayout);
            ElementDesc entry = Sized(kEffectEntryElement, 14, E::kSize, E::kSize);
            auto* image = new SetImageAction();
            image->image = E::kPicture;
            entry.actions.push_back(image);
            // The icon: a strip at the entry's foot, so that the entry's picture still shows
            // above it when the icon draws an effect's picture or a clear one.
            ElementDesc icon = Sized(kEffectIconElement, 14, E::kSize, EffectIconsPlace::kIconHeight);
            icon.y = E::kSize - EffectIconsPlace::kIconHeight;
            // On a surface of its own, which is what its opacity (the pulse) acts on.
            if (MasterProperty::Get()->FindDefinition(kObjectModeProperty) == nullptr)
                AddMasterDefinitions(layout, {{kObjectModeProperty, PropertyType::Enum}});
            icon.properties.SetEnum(kObjectModeProperty, kObjectModeCanvas);
            entry.AddChild(icon);
            entry.AddChild(OnePixel(kEffectOverlayElement, 14));
            effects->AddElement(entry);
            // The effect icon list's own list of entries, as wide as its place.
            effects->AddElement(Sized(EffectIconList::kSubListElement, 7, EffectIconsPlace::kWidth, EffectIconsPlace::kHeight));
            layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(E::kPicture, 0xFF000000u | E::kColour, 32, dataVersion));
            layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(EffectIconsPlace::kIconPicture,
                                                                         EffectIconsPlace::kIconColour, 32, dataVersion));
            // The player's effect's data: pinned.
            {
                using F = EffectIconsPlace;
                // The effect's data's pinned flag, and the list entry's mark of a pinned effect.
                for (PropertyID id : {PropertyID{F::kPinnedProperty}, EffectIconList::kPinned})
                    if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                        AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
                PropertyCollection pinned;
                EXPECT_TRUE(pinned.SetBool(F::kPinnedProperty, true));
                datfiletest::BuildFile file;
                file.id = MapToPropertyObjectDID(F::kPinnedData);
                EXPECT_NE(file.id, InvalidDID) << "the effect's data is no property object";
                file.version = dataVersion;
                file.bytes = proptest::WriteDBProperties(file.id, pinned);
                layout.gameLogicFiles.push_back(std::move(file));
            }
            datfiletest::BuildFile effectsFile;
            effectsFile.id = E::kLayout;
            effectsFile.version = dataVersion;
            effectsFile.bytes = dbtest::WriteObject(*effects, dataVersion);
            effects->Release();
            EXPECT_FALSE(effectsFile.bytes.empty());
            layout.localFiles.push_back(std::move(effectsFile));
        }
        datfiletest::BuildFile contentFile;
        contentFile.id = kShortcutContentLayout;
        contentFile.version = dataVersion;
        contentFile.bytes = dbtest::WriteObject(*content, dataVersion);
        content->Release();
        EXPECT_FALSE(contentFile.bytes.empty());
        layout.localFiles.push_back(std::move(contentFile));
    }
    auto* item = static_cast<LayoutDesc*>(LayoutDesc::Create());
    item->SetDID(kRecordItemLayout);
    ElementDesc itemElement = Sized(kRecordItem, 14, RecordViewPlace::kItemWidth, RecordViewPlace::kHeight);
    itemElement.AddChild(Sized(kRecordItemIcon, 14, 1, 1));
    ElementDesc number = Sized(kRecordItemNumber, 16, RecordViewPlace::kItemWidth, RecordViewPlace::kHeight);
    itemElement.AddChild(number);
    item->AddElement(itemElement);
    datfiletest::BuildFile itemFile;
    itemFile.id = kRecordItemLayout;
    itemFile.version = dataVersion;
    itemFile.bytes = dbtest::WriteObject(*item, dataVersion);
    item->Release();
    EXPECT_FALSE(itemFile.bytes.empty());
    layout.localFiles.push_back(std::move(itemFile));
    AddTestWorldDialogWindows(*panel);
    datfiletest::BuildFile file;
    file.id = kPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*panel, dataVersion);
    panel->Release();
    EXPECT_FALSE(file.bytes.empty());
    // Layouts and string tables are kept in the language file.
    layout.localFiles.push_back(std::move(file));
    datfiletest::BuildFile strings;
    strings.id = kFrameRateTable;
    strings.version = dataVersion;
    strings.bytes = FrameRateTable(dataVersion);
    EXPECT_FALSE(strings.bytes.empty());
    layout.localFiles.push_back(std::move(strings));
    // The target action menu's layout: its root, the container with the list of rows and the
    // title, and no entries, so every target offers nothing; a described target's description
    // row is made from it.
    {
        auto* menu = static_cast<LayoutDesc*>(LayoutDesc::Create());
        menu->SetDID(kTargetMenuLayout);
        ElementDesc root = Sized(0x100004B4, 14, 200, 120);
        ElementDesc container = Sized(0x100004B9, 14, 200, 100);
        container.AddChild(Sized(0x100004BA, 7, 200, 100));
        root.AddChild(container);
        root.AddChild(Sized(0x100004B7, 16, 200, 18));
        menu->AddElement(root);
        menu->AddElement(Sized(0x100004CA, 16, 120, 18));
        datfiletest::BuildFile menuFile;
        menuFile.id = kTargetMenuLayout;
        menuFile.version = dataVersion;
        menuFile.bytes = dbtest::WriteObject(*menu, dataVersion);
        menu->Release();
        EXPECT_FALSE(menuFile.bytes.empty());
        layout.localFiles.push_back(std::move(menuFile));
    }
    // The places panel's row: one text a place.
    {
        auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
        rows->SetDID(kPlacesRowLayout);
        rows->AddElement(Sized(kPlacesRow, 16, 70, PlacesPanelPlace::kHeight));
        datfiletest::BuildFile rowFile;
        rowFile.id = kPlacesRowLayout;
        rowFile.version = dataVersion;
        rowFile.bytes = dbtest::WriteObject(*rows, dataVersion);
        rows->Release();
        EXPECT_FALSE(rowFile.bytes.empty());
        layout.localFiles.push_back(std::move(rowFile));
    }
    // The pip counter's pip: a square with a picture for each of its three states.
    {
        auto* pips = static_cast<LayoutDesc*>(LayoutDesc::Create());
        pips->SetDID(kPipLayout);
        ElementDesc pip = Sized(kPipElement, 14, PipCounterPlace::kPipSize, PipCounterPlace::kPipSize);
        for (std::size_t i = 0; i < std::size(kPipStates); ++i) {
            StateDesc look;
            look.stateId = kPipStates[i];
            auto* face = new SetImageAction();
            face->image = kPipPictures[i];
            look.actions.push_back(face);
            pip.AddState(look);
        }
        pips->AddElement(pip);
        datfiletest::BuildFile pipFile;
        pipFile.id = kPipLayout;
        pipFile.version = dataVersion;
        pipFile.bytes = dbtest::WriteObject(*pips, dataVersion);
        pips->Release();
        EXPECT_FALSE(pipFile.bytes.empty());
        layout.localFiles.push_back(std::move(pipFile));
        const std::uint32_t colours[] = {PipCounterPlace::kFirstColour, PipCounterPlace::kSecondColour,
                                         PipCounterPlace::kEmptyColour};
        for (std::size_t i = 0; i < std::size(kPipPictures); ++i)
            layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPipPictures[i], colours[i], 16, dataVersion));
    }
    {
        const std::uint32_t colours[] = {NetworkStatusPlace::kGoodColour, NetworkStatusPlace::kWarningColour,
                                         NetworkStatusPlace::kBadColour};
        for (std::size_t i = 0; i < std::size(kNetworkStatePictures); ++i)
            layout.surfaceFiles.push_back(
                testsupport::WriteSolidSurface(kNetworkStatePictures[i], colours[i], 16, dataVersion));
    }
    // The gameplay alert tray's layout: its panel and the list of alert buttons, empty.
    {
        auto* tray = static_cast<LayoutDesc*>(LayoutDesc::Create());
        tray->SetDID(kAlertTrayLayout);
        ElementDesc panel = Sized(0x100003D4, 14, AlertTrayPlace::kWidth, AlertTrayPlace::kHeight);
        panel.x = AlertTrayPlace::kX;
        panel.y = AlertTrayPlace::kY;
        // One row: the buttons stand side by side in the tray's places, the latest first. (In one
        // column, the alert a later count button pushed down stood below the tray, out of sight.)
        if (MasterProperty::Get()->FindDefinition(listprop::kRows) == nullptr)
            AddMasterDefinitions(layout, {{listprop::kRows, PropertyType::Int}});
        ElementDesc list = Sized(0x1000026A, 7, AlertTrayPlace::kWidth, AlertTrayPlace::kHeight);
        list.properties.SetInt(listprop::kRows, 1);
        panel.AddChild(list);
        tray->AddElement(panel);
        datfiletest::BuildFile trayFile;
        trayFile.id = kAlertTrayLayout;
        trayFile.version = dataVersion;
        trayFile.bytes = dbtest::WriteObject(*tray, dataVersion);
        tray->Release();
        EXPECT_FALSE(trayFile.bytes.empty());
        layout.localFiles.push_back(std::move(trayFile));
    }
    // The alert buttons' layout, the icon's picture and the parameters the scripts raise alert 1 with.
    {
        for (const auto& [id, type] : {std::pair{kAlertDismissAfterClick, PropertyType::Bool},
                                       std::pair{kAlertIconImage, PropertyType::UInt32}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        auto* buttons = static_cast<LayoutDesc*>(LayoutDesc::Create());
        buttons->SetDID(kAlertButtonLayout);
        ElementDesc button = Sized(kAlertButtonElement, kAlertButtonClass, AlertTrayPlace::kButtonSize,
                                   AlertTrayPlace::kButtonSize);
        // The button hears the pointer itself, so a click on it is the button's.
        button.properties.SetBool(kAlertInteractive, true);
        button.properties.SetBool(kAlertDismissAfterClick, true);
        button.properties.SetUInt(kAlertIconImage, kAlertPicture);
        ElementDesc icon = Sized(kAlertButtonIcon, 14, AlertTrayPlace::kIconSize, AlertTrayPlace::kIconSize);
        icon.x = AlertTrayPlace::kIconInset;
        icon.y = AlertTrayPlace::kIconInset;
        button.AddChild(icon);
        buttons->AddElement(button);
        // The counted alert's button waits in the social windows' tray (its icon as alert 1's).
        ElementDesc counted = button;
        counted.elementId = kCountedAlertButton;
        buttons->AddElement(counted);
        // The count button: its dark picture fills it, the count's text over it.
        ElementDesc count = Sized(kAlertCountButton, kAlertButtonClass, AlertTrayPlace::kButtonSize,
                                  AlertTrayPlace::kButtonSize);
        count.properties.SetBool(kAlertInteractive, true);
        count.properties.SetUInt(kAlertIconImage, kAlertCountPicture);
        count.AddChild(Sized(kAlertButtonIcon, 14, AlertTrayPlace::kButtonSize, AlertTrayPlace::kButtonSize));
        count.AddChild(Sized(kAlertCountText, 16, AlertTrayPlace::kButtonSize, AlertTrayPlace::kButtonSize));
        buttons->AddElement(count);
        // The social windows' alert tray shares the buttons' layout: its panel and its list of
        // buttons, hidden until its request opens it.
        ElementDesc embedded = Sized(0x100035F7, 14, AlertTrayPlace::kWidth, AlertTrayPlace::kHeight);
        embedded.x = AlertTrayPlace::kX;
        embedded.y = AlertTrayPlace::kSocialTrayY;
        embedded.AddChild(Sized(0x100035FC, 7, AlertTrayPlace::kWidth, AlertTrayPlace::kHeight));
        buttons->AddElement(embedded);
        datfiletest::BuildFile buttonsFile;
        buttonsFile.id = kAlertButtonLayout;
        buttonsFile.version = dataVersion;
        buttonsFile.bytes = dbtest::WriteObject(*buttons, dataVersion);
        buttons->Release();
        EXPECT_FALSE(buttonsFile.bytes.empty());
        layout.localFiles.push_back(std::move(buttonsFile));
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAlertPicture, AlertTrayPlace::kColour, 16, dataVersion));
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kAlertCountPicture, AlertTrayPlace::kCountColour, 16, dataVersion));
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRadarPicture, RadarPlace::kColour, 16, dataVersion));
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(RadarPlace::kDestinationPicture,
                                                                     RadarPlace::kDestinationColour, 16, dataVersion));
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kTrackedIdPicture, TrackedIdPlace::kStatusColour, 16, dataVersion));
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kTargetedActionPicture, TargetedActionPlace::kColour, 16, dataVersion));
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kBankBusyPicture, BankPanelPlace::kBusyColour, 16, dataVersion));
        datfiletest::BuildFile parameters;
        parameters.id = kAlertParameters;
        parameters.version = dataVersion;
        parameters.bytes = proptest::WriteDBProperties(kAlertParameters, PropertyCollection());
        layout.gameLogicFiles.push_back(std::move(parameters));
    }
    // The radar's marker (a small square of its own colour, with the child that carries its
    // tooltip) and its map tile.
    {
        // The markers' element stands in the world map window's layout (their shared layout key).
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(RadarPlace::kMarkerPicture, RadarPlace::kMarkerColour, 16, dataVersion));
        auto* tiles = static_cast<LayoutDesc*>(LayoutDesc::Create());
        tiles->SetDID(kRadarTileLayout);
        tiles->AddElement(OnePixel(0x100001FB, 14));
        datfiletest::BuildFile tilesFile;
        tilesFile.id = kRadarTileLayout;
        tilesFile.version = dataVersion;
        tilesFile.bytes = dbtest::WriteObject(*tiles, dataVersion);
        tiles->Release();
        EXPECT_FALSE(tilesFile.bytes.empty());
        layout.localFiles.push_back(std::move(tilesFile));
    }
    // The info objects of the landblocks around the player's block, in the region's cell files.
    {
        for (const auto& [id, type] : {std::pair{kMapRecord, PropertyType::Struct},
                                       std::pair{kMapRecordImage, PropertyType::UInt32},
                                       std::pair{kMapRecordScale, PropertyType::Float}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kRadarTilePicture, RadarPlace::kTileColour, 16, dataVersion));
        const CellLocation player = PlayerBlock();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const CellLocation block = integrationtest::Block(static_cast<std::uint8_t>(player.blockX + dx),
                                                                  static_cast<std::uint8_t>(player.blockY + dy));
                DID did = InvalidDID;
                EXPECT_TRUE(WorldCell::MakeCellDataID(kLandblockInfoType, block, did));
                PropertyValue record(kMapRecord);
                record.GetWritableSubCollection()->SetUInt(kMapRecordImage, kRadarTilePicture);
                record.GetWritableSubCollection()->SetFloat(kMapRecordScale, RadarPlace::kTileScale);
                PropertyCollection info;
                info.Set(record);
                layout.cellFiles.push_back(
                    content::ContentFile(did, proptest::WriteDBProperties(did, info, kLandblockInfoType), dataVersion));
            }
    }
    // The entity watch list's frame: a strip of its own colour with the watched entity's name and
    // its target's name.
    {
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kWatchFramePicture, EntityWatchPlace::kFrameColour, 16, dataVersion));
        auto* frames = static_cast<LayoutDesc*>(LayoutDesc::Create());
        frames->SetDID(kWatchFrameLayout);
        ElementDesc frame = Sized(kWatchFrameElement, EntityWatchPlace::kFrameClass, EntityWatchPlace::kWidth,
                                  EntityWatchPlace::kHeight);
        auto* face = new SetImageAction();
        face->image = kWatchFramePicture;
        frame.actions.push_back(face);
        frame.properties.SetEnum(kWatchFrameNameProperty, kWatchFrameName);
        frame.properties.SetEnum(kWatchFrameTargetProperty, kWatchFrameTargetName);
        frame.AddChild(Sized(kWatchFrameName, 16, EntityWatchPlace::kWidth / 2, EntityWatchPlace::kHeight));
        frame.AddChild(OnePixel(kWatchFrameTargetName, 16));
        frames->AddElement(frame);
        datfiletest::BuildFile framesFile;
        framesFile.id = kWatchFrameLayout;
        framesFile.version = dataVersion;
        framesFile.bytes = dbtest::WriteObject(*frames, dataVersion);
        frames->Release();
        EXPECT_FALSE(framesFile.bytes.empty());
        layout.localFiles.push_back(std::move(framesFile));
    }
    // The record tracker's focused row: a strip of its own colour holding the record's title (a
    // whole text line of the data's font), its description and its more-lines mark.
    {
        using T = RecordTrackerPlace;
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTrackerRowPicture, T::kRowColour, 16, dataVersion));
        auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
        rows->SetDID(kTrackerRowsLayout);
        ElementDesc row = Sized(RecordTrackerList::kFocusedRow, 14, T::kWidth, T::kHeight);
        auto* face = new SetImageAction();
        face->image = kTrackerRowPicture;
        row.actions.push_back(face);
        // The row is twice its title high plus its description: the place's height.
        row.AddChild(Sized(RecordTrackerList::kFocusedTitle, 16, T::kWidth, (T::kHeight - 2) / 2));
        ElementDesc description = Sized(RecordTrackerList::kFocusedDescription, 16, T::kWidth, 2);
        description.y = T::kHeight - 2;
        row.AddChild(description);
        row.AddChild(OnePixel(RecordTrackerList::kFocusedMoreLines, 14));
        // Over the row, the button whose menu press opens the row's menu.
        ElementDesc menuButton = Sized(RecordTrackerList::kFocusedMenuButton, 9, T::kWidth, T::kHeight);
        menuButton.properties.SetBool(uiprop::kInteractive, true);
        row.AddChild(menuButton);
        rows->AddElement(row);
        datfiletest::BuildFile rowsFile;
        rowsFile.id = kTrackerRowsLayout;
        rowsFile.version = dataVersion;
        rowsFile.bytes = dbtest::WriteObject(*rows, dataVersion);
        rows->Release();
        EXPECT_FALSE(rowsFile.bytes.empty());
        layout.localFiles.push_back(std::move(rowsFile));
    }
    // The record list's entry: a strip of its colour with the record's name; and the records the
    // scripts list, one of the panel's kind and one of another.
    {
        using R = RecordListPlace;
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(R::kEntryPicture, R::kEntryColour, 16, dataVersion));
        auto* entries = static_cast<LayoutDesc*>(LayoutDesc::Create());
        entries->SetDID(R::kEntryLayout);
        ElementDesc entry = Sized(kRecordEntryElement, kRecordEntryClass, R::kWidth, R::kHeight);
        auto* face = new SetImageAction();
        face->image = R::kEntryPicture;
        entry.actions.push_back(face);
        entry.AddChild(Sized(kRecordEntryName, 16, R::kWidth, R::kHeight));
        entries->AddElement(entry);
        datfiletest::BuildFile entriesFile;
        entriesFile.id = R::kEntryLayout;
        entriesFile.version = dataVersion;
        entriesFile.bytes = dbtest::WriteObject(*entries, dataVersion);
        entries->Release();
        EXPECT_FALSE(entriesFile.bytes.empty());
        layout.localFiles.push_back(std::move(entriesFile));
        for (const auto& [id, type] : {std::pair{kListedRecordNameProperty, PropertyType::StringInfo},
                                       std::pair{kRecordLowLevel, PropertyType::Int},
                                       std::pair{kRecordHighLevel, PropertyType::Int},
                                       std::pair{kRecordSortValue, PropertyType::Int}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        for (const auto& [did, kind] : {std::pair{R::kRecord, R::kKind}, std::pair{R::kOtherRecord, R::kKind + 1}}) {
            PropertyCollection record;
            StringInfo name;
            name.SetLiteral(RefWString(kListedRecordName), false);
            record.SetStringInfo(kListedRecordNameProperty, name);
            record.SetEnum(kRecordKindProperty, kind);
            record.SetInt(kRecordLowLevel, 4);
            record.SetInt(kRecordHighLevel, 4);
            datfiletest::BuildFile data;
            data.id = did;
            data.version = dataVersion;
            data.bytes = proptest::WriteDBProperties(did, record);
            layout.gameLogicFiles.push_back(std::move(data));
        }
    }
    // The record summary window and the scoreboard window, each with the children its panel uses.
    {
        using W = RecordWindowsPlace;
        const auto write = [&](DID did, ElementDesc root) {
            auto* windows = static_cast<LayoutDesc*>(LayoutDesc::Create());
            windows->SetDID(did);
            windows->AddElement(root);
            datfiletest::BuildFile file;
            file.id = did;
            file.version = dataVersion;
            file.bytes = dbtest::WriteObject(*windows, dataVersion);
            windows->Release();
            EXPECT_FALSE(file.bytes.empty());
            layout.localFiles.push_back(std::move(file));
        };
        ElementDesc summary = Sized(0x100039CC, 14, 300, 160);
        summary.AddChild(Sized(0x10003A02, 9, 20, 20));
        summary.AddChild(Sized(0x100039CF, 16, 200, 20));
        summary.AddChild(Sized(0x100039D0, 14, 40, 40));
        for (UIElementID list : {0x100039D1u, 0x100039D2u}) summary.AddChild(Sized(list, 0x1000008A, 280, 40));
        summary.AddChild(Sized(0x10003BF4, 14, 200, 20));
        write(W::kSummaryLayout, summary);
        // The scoreboard's window (W::kScoreboardLayout) is the record windows' own.
    }
    // The record log list's header and row, each a strip of its own colour half the list high,
    // the row with its title.
    {
        using L = RecordLogListPlace;
        if (MasterProperty::Get()->FindDefinition(RecordLogList::kOwnTitle) == nullptr)
            AddMasterDefinitions(layout, {{RecordLogList::kOwnTitle, PropertyType::StringInfo}});
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLogHeaderPicture, L::kHeaderColour, 16, dataVersion));
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLogRowPicture, L::kRowColour, 16, dataVersion));
        auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
        rows->SetDID(kLogRowsLayout);
        for (const auto& [id, picture] : {std::pair{kLogHeaderElement, kLogHeaderPicture}, std::pair{kLogRowElement, kLogRowPicture}}) {
            ElementDesc strip = Sized(id, 14, L::kWidth, L::kRowHeight);
            auto* face = new SetImageAction();
            face->image = picture;
            strip.actions.push_back(face);
            if (id == kLogRowElement) {
                ElementDesc title = Sized(kLogRowTitle, 16, L::kWidth, L::kRowHeight);
                title.properties.SetStringInfo(RecordLogList::kOwnTitle,
                                               TestWorldTableText(RecordLogList::kTitleTable, L::kTitleToken));
                strip.AddChild(title);
            }
            rows->AddElement(strip);
        }
        datfiletest::BuildFile rowsFile;
        rowsFile.id = kLogRowsLayout;
        rowsFile.version = dataVersion;
        rowsFile.bytes = dbtest::WriteObject(*rows, dataVersion);
        rows->Release();
        EXPECT_FALSE(rowsFile.bytes.empty());
        layout.localFiles.push_back(std::move(rowsFile));
    }
    // The progress list's item.
    {
        auto* items = static_cast<LayoutDesc*>(LayoutDesc::Create());
        items->SetDID(kProgressItemLayout);
        constexpr std::int32_t kItemWidth = GalleryPlace::kElementWidth, kHalf = GalleryPlace::kElementHeight / 2;
        ElementDesc item = Sized(kProgressItemElement, kProgressItemClass, kItemWidth, 2 * kHalf);
        ElementDesc meter = Sized(kProgressItemMeter, 17, kItemWidth, kHalf);
        FillFromLeft(meter, kGalleryPartFill);
        item.AddChild(meter);
        ElementDesc name = Sized(kProgressItemStepName, 16, kItemWidth, kHalf);
        name.y = kHalf;
        item.AddChild(name);
        items->AddElement(item);
        datfiletest::BuildFile itemsFile;
        itemsFile.id = kProgressItemLayout;
        itemsFile.version = dataVersion;
        itemsFile.bytes = dbtest::WriteObject(*items, dataVersion);
        items->Release();
        EXPECT_FALSE(itemsFile.bytes.empty());
        layout.localFiles.push_back(std::move(itemsFile));
    }
    // The tracked record's data object: its name, level and category.
    {
        AddMasterDefinitions(layout, {{kRecordName, PropertyType::StringInfo},
                                      {kRecordLevel, PropertyType::Int},
                                      {kRecordCategory, PropertyType::Enum}});
        PropertyCollection record;
        StringInfo name;
        name.SetLiteral(RefWString(u"Lost Lantern"), false);
        record.SetStringInfo(kRecordName, name);
        record.SetInt(kRecordLevel, 3);
        record.SetEnum(kRecordCategory, 1);
        datfiletest::BuildFile data;
        data.id = RecordTrackerPlace::kTrackedRecordData;
        data.version = dataVersion;
        data.bytes = proptest::WriteDBProperties(RecordTrackerPlace::kTrackedRecordData, record);
        layout.gameLogicFiles.push_back(std::move(data));
    }
    // The time-of-day names the clock's second line shows (enumeration 0x10000088), by the index
    // the game scripts give for the game clock's time of day.
    {
        dbtest::EnumMapperContent names;
        names.texts = {{0, kTimeOfDayName}, {1, u"DAY"}, {2, u"DUSK"}, {3, u"NIGHT"}};
        datfiletest::BuildFile namesFile;
        namesFile.id = kTimeOfDayNames;
        namesFile.version = dataVersion;
        namesFile.bytes = dbtest::WriteEnumMapper(kTimeOfDayNames, names);
        layout.generalFiles.push_back(std::move(namesFile));
        layout.enumEntries.push_back({kTimeOfDayNamesKey, kTimeOfDayNames});
    }
    // The model preview's scene: a camera in its role, a little behind and above the place the
    // previewed entity stands at, looking at it. The roles of the scene objects are the names of
    // the scenes' role enumeration. The collection window's scene names its camera by the role of
    // a view of the player.
    {
        dbtest::EnumMapperContent roles;
        roles.names = {{kPreviewCameraRole, "Camera"}, {kCollectionPlayerCameraRole, "PlayerCamera"}};
        // The character screen's stage camera.
        roles.names.push_back({static_cast<std::uint32_t>(CharacterStage::kCameraRole), CharacterStage::kCameraRoleName});
        datfiletest::BuildFile rolesFile;
        rolesFile.id = kSceneRoles;
        rolesFile.version = dataVersion;
        rolesFile.bytes = dbtest::WriteEnumMapper(kSceneRoles, roles);
        layout.generalFiles.push_back(std::move(rolesFile));
        layout.enumEntries.push_back({kSceneRolesKey, kSceneRoles});
        auto* scene = new UISceneDesc();
        scene->SetDID(kPreviewScene);
        EntityDesc camera(UISceneObject::kKindCamera, InvalidDID);
        camera.label = RefString("Camera");
        camera.frame.origin = Vec3(0.0f, -ModelPreviewPlace::kCameraDistance, ModelPreviewPlace::kCameraHeight);
        scene->entries = {camera};
        datfiletest::BuildFile sceneFile;
        sceneFile.id = kPreviewScene;
        sceneFile.version = dataVersion;
        sceneFile.bytes = dbtest::WriteObject(*scene, dataVersion);
        scene->Release();
        EXPECT_FALSE(sceneFile.bytes.empty());
        layout.localFiles.push_back(std::move(sceneFile));
    }
    // The layout map replaces the start-up set's own; a key given twice would hide a layout.
    const std::vector<std::pair<std::uint32_t, DID>> entries = TestWorldLayoutMapEntries();
    const std::vector<std::uint32_t> repeated = RepeatedLayoutKeys(entries);
    for (std::uint32_t key : repeated) {
        ADD_FAILURE() << "the test world's layout map gives key 0x" << std::hex << key << " more than once";
        std::fprintf(stderr, "test world: the layout map gives key 0x%08X more than once\n", key);
    }
    if (!repeated.empty())
        std::erase_if(layout.generalFiles, [](const datfiletest::BuildFile& map) { return map.id == kPanelLayoutMap; });
    for (datfiletest::BuildFile& map : layout.generalFiles)
        if (map.id == kPanelLayoutMap) map = clcachetest::DIDMapFile(kPanelLayoutMap, entries);
}

std::vector<std::uint32_t> RepeatedLayoutKeys(const std::vector<std::pair<std::uint32_t, DID>>& entries)
{
    std::vector<std::uint32_t> repeated;
    std::unordered_set<std::uint32_t> seen;
    for (const auto& [key, did] : entries)
        if (!seen.insert(key).second && std::find(repeated.begin(), repeated.end(), key) == repeated.end())
            repeated.push_back(key);
    return repeated;
}

std::vector<std::pair<std::uint32_t, DID>> TestWorldLayoutMapEntries()
{
    return {{kPanelFirstScreenKey, kPanelFirstScreenLayout},
            {kPanelKey, kPanelLayout},
            {kOptionsLayoutKey, kOptionsLayout},
            {kTitleLayoutKey, kTitleLayout},
            {kLogonLayoutKey, kLogonLayout},
            {kNoticeLayoutKey, kNoticeLayout},
            {kCharacterScreenLayoutKey, kCharacterScreenLayout},
            {kCharacterSelectLayoutKey, kCharacterSelectLayout},
            {kRaceClassLayoutKey, kRaceClassLayout},
            {kNamingLayoutKey, kNamingLayout},
            {kTemplateScreenLayoutKey, kTemplateScreenLayout},
            {kTemplateChoiceLayoutKey, kTemplateChoiceLayout},
            {kTemplateItemsLayoutKey, kTemplateItemsLayout},
            {kTemplateInfoLayoutKey, kTemplateInfoLayout},
            {kGameWindowLayoutKey, kGameWindowLayout},
            {kCreditsLayoutKey, kCreditsLayout},
            {kCharacterMenuLayoutKey, kCharacterMenuLayout},
            {kCommandMenuLayoutKey, kCommandMenuLayout},
            {kSupportPanelLayoutKey, kSupportPanelLayout},
            {kRenameLayoutKey, kRenameLayout},
            {kSocialTabsLayoutKey, kSocialTabsLayout},
            {kTrackedEntityLayoutKey, kTrackedEntityLayout},
            {kPlayerTextLayoutKey, kPlayerTextLayout},
            {kTabbedWindowLayoutKey, kTabbedWindowLayout},
            {kToggledWindowLayoutKey, kToggledWindowLayout},
            {kEntityListLayoutKey, kEntityListLayout},
            {kNoticeMessageLayoutKey, kNoticeMessageLayout},
            {kPluginWindowLayoutKey, kPluginWindowLayout},
            {kSocialWindowLayoutKey, kSocialWindowLayout},
            {kRecordListLayoutKey, kRecordListLayout},
            {kWorldMapLayoutKey, kWorldMapLayout},
            {ChatTooltipPlace::kLayoutKey, ChatTooltipPlace::kLayout},
            {kVitalsLayoutKey, kVitalsLayout},
            {kWalletLayoutKey, kWalletLayout},
            {kOfferWindowLayoutKey, kOfferWindowLayout},
            {kNpcOfferLayoutKey, kNpcOfferLayout},
            {kRosterRowLayoutKey, kRosterRowLayout},
            {kListingRowsLayoutKey, kListingRowsLayout},
            {kCraftingLayoutKey, kCraftingLayout},
            {kCraftingRowsLayoutKey, kCraftingRowsLayout},
            {kRecordCollectionLayoutKey, kRecordCollectionLayout},
            {kStatWindowLayoutKey, kStatWindowLayout},
            {kDeveloperPanelLayoutKey, kDeveloperPanelLayout},
            {kStatRowsLayoutKey, kStatRowsLayout},
            {kMountWindowLayoutKey, kMountWindowLayout},
            {kAppearanceWindowLayoutKey, kAppearanceWindowLayout},
            {kToggleWindowLayoutKey, kToggleWindowLayout},
            {kPlacementWindowLayoutKey, kPlacementWindowLayout},
            {kInfoViewLayoutKey, kInfoViewLayout},
            {kTabbedViewLayoutKey, kTabbedViewLayout},
            {kRecordCatalogueLayoutKey, kRecordCatalogueLayout},
            {kControlledPanelLayoutKey, kControlledPanelLayout},
            {WalkerPortrait::kLayoutKey, WalkerPortrait::kLayout},
            {kPlateLayoutKey, kPlateLayout},
            {ChatWindowPlace::kTabLayoutKey, ChatWindowPlace::kTabLayout},
            {ChatWindowPlace::kMenuLayoutKey, ChatWindowPlace::kMenuLayout},
            {RestoredChatWindowPlace::kLayoutKey, RestoredChatWindowPlace::kLayout},
            {kTargetMenuLayoutKey, kTargetMenuLayout},
            {kAlertTrayLayoutKey, kAlertTrayLayout},
            {kPlacesRowLayoutKey, kPlacesRowLayout},
            {kAlertButtonLayoutKey, kAlertButtonLayout},
            {kShortcutContentLayoutKey, kShortcutContentLayout},
            {kEffectDisplayLayoutKey, TestPluginEffectDisplayPlace::kLayout},
            {kRadarTileLayoutKey, kRadarTileLayout},
            {MessageListPlace::kRowLayoutKey, MessageListPlace::kRowLayout},
            {kWatchFrameLayoutKey, kWatchFrameLayout},
            {RecordTrackerPlace::kRowsLayoutKey, kTrackerRowsLayout},
            {kBagLayoutKey, kBagLayout},
            {kBagSlotLayoutKey, kBagSlotLayout},
            {kStoreLayoutKey, kStoreLayout},
            {kStoreRowLayoutKey, kStoreRowLayout},
            {kAuctionLayoutKey, kAuctionLayout},
            {kBarterLayoutKey, kBarterLayout},
            {kAppearanceLayoutKey, kAppearanceLayout},
            {kRollLayoutKey, kRollLayout},
            {kBarterPanelLayoutKey, kBarterPanelLayout},
            {kItemSearchLayoutKey, kItemSearchLayout},
            {kStoreBarLayoutKey, kStoreBarLayout},
            {kBankWindowLayoutKey, kBankWindowLayout},
            {kBankRowsLayoutKey, kBankRowsLayout},
            {kCollectionWindowLayoutKey, kCollectionWindowLayout},
            {kCollectionItemsLayoutKey, kCollectionItemsLayout},
            {kMessageLinesLayoutKey, kMessageLinesLayout},
            {kMailLayoutKey, kMailLayout},
            {kVendorLayoutKey, kVendorLayout},
            {TraderFrame::kRowLayoutKey, kVendorLayout},
            {RecordListPlace::kEntryLayoutKey, RecordListPlace::kEntryLayout},
            {RecordWindowsPlace::kSummaryLayoutKey, RecordWindowsPlace::kSummaryLayout},
            {RecordWindowsPlace::kScoreboardLayoutKey, RecordWindowsPlace::kScoreboardLayout},
            {kTradeLayoutKey, kTradeLayout},
            {kQuestLayoutKey, kQuestLayout},
            {kQuantityLayoutKey, kQuantityLayout},
            {kItemCollectionLayoutKey, kItemCollectionLayout},
            {kItemCollectionRowsLayoutKey, kItemCollectionRowsLayout},
            {kPregameOverlayLayoutKey, kPregameOverlayLayout},
            {kFileEntryLayoutKey, kFileEntryLayout},
            {kSelectionPanelLayoutKey, kSelectionPanelLayout},
            {WorldViewPlace::kLayoutKey, WorldViewPlace::kLayout},
            {kRecordEntriesLayoutKey, kRecordEntriesLayout},
            {RecordRewardsPlace::kSectionsLayoutKey, RecordRewardsPlace::kSectionsLayout},
            {RecordRewardsPlace::kRewardSectionsLayoutKey, RecordRewardsPlace::kRewardSectionsLayout},
            {RecordTextListSection::kLayoutKey, RecordTextListSection::kLayout},
            {ChatTellsPlace::kTabLayoutKey, ChatTellsPlace::kTabLayout},
            {ChatTellsPlace::kListLayoutKey, ChatTellsPlace::kListLayout},
            {ChatTellsPlace::kEntryLayoutKey, ChatTellsPlace::kEntryLayout},
            {RecordLogPlace::kEntryLayoutKey, kRecordEntriesLayout},
            {kTargetItemLayoutKey, kTargetItemLayout},
            {kEntityInfoLayoutKey, kEntityInfoLayout},
            {kTallyLayoutKey, kTallyLayout},
            {kContainerLayoutKey, kContainerLayout},
            {kSlotListLayoutKey, kSlotListLayout},
            {PinnedFramesPlace::kLayoutKey, PinnedFramesPlace::kLayout},
            {WorldEventPanelPlace::kRowLayoutKey, WorldEventPanelPlace::kRowLayout},
            {EntityInspectorPlace::kRowLayoutKey, EntityInspectorPlace::kRowLayout},
            {kNpcPromptLayoutKey, kNpcPromptLayout},
            {kRequestDialogLayoutKey, kRequestDialogLayout},
            {kOfferListDialogLayoutKey, kOfferListDialogLayout},
            {kCharacterChoiceLayoutKey, kCharacterChoiceLayout},
            {kRecordOfferLayoutKey, kRecordOfferLayout},
            {kNpcOffersLayoutKey, kNpcOffersLayout},
            {kQuantityPromptLayoutKey, kQuantityPromptLayout},
            {kCurrencyConfirmLayoutKey, kCurrencyConfirmLayout},
            {kDocumentEditorLayoutKey, kDocumentEditorLayout},
            {kBookEditorLayoutKey, kBookEditorLayout},
            {kBookReaderLayoutKey, kBookReaderLayout},
            {kItemPickerLayoutKey, kItemPickerLayout},
            {kRequestPanelLayoutKey, kRequestPanelLayout},
            {kTargetActionSlotLayoutKey, kTargetActionSlotLayout},
            {kOptionPanelLayoutKey, kOptionPanelLayout},
            {kItemListLayoutKey, kItemListLayout},
            {kCountdownListLayoutKey, kCountdownListLayout},
            {kNpcEntriesLayoutKey, kNpcEntriesLayout},
            {kNoticeListRowsLayoutKey, kNoticeListRowsLayout},
            {TryOnDialogFrame::kRowLayoutKey, TryOnDialogFrame::kRowLayout},
            {TryOnDialogFrame::kRegisteredLayoutKey, TryOnDialogFrame::kRegisteredLayout},
            {TheaterStagePlace::kLayoutKey, TheaterStagePlace::kLayout},
            {kProgressItemLayoutKey, kProgressItemLayout},
            {SelectionNoticeList::kItemLayout, kGallerySelectionItemLayout},
            // The record lists' group headers: the item tally window's layout holds one.
            {RecordListBox::kHeaderLayoutKey, kTallyLayout},
            // The request list's entries (the gallery's request list makes them).
            {RequestList::kTimedLayout, kGalleryTimedRequestLayout},
            {RequestList::kChoiceLayout, kGalleryChoiceRequestLayout},
            // The section list's caption and index entry (the gallery's section list makes them).
            {LayoutItemList::kLayoutMap, kGallerySectionLayout},
            // The entity panel's task and placeholder rows (the gallery's entity panel makes them).
            {kGalleryTaskRowsLayoutKey, kGalleryTaskRowsLayout},
            // The light record panel's record view (the gallery's record panel makes it).
            {kGalleryRecordViewLayoutKey, kGalleryRecordPanelLayout},
            // The game 21 watch's rows (the gallery's watch makes them).
            {GameElement_Game21Watch::kRowLayout, kGalleryWatchRowLayout},
            // The record finder's rows (the gallery's record finder makes them).
            {RecordListGrouping::kRowLayout, kGalleryFinderRowLayout},
            // The world-property editor's category headers (the gallery's editor makes them).
            {WorldPropertyEditorPanel::kHeaderLayout, kGalleryWorldPropertyLayout}};
}

bool IsTestWorldRanksRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kRanksRequestWord;
}

void StepTestWorldUsedRanks(testsupport::TestWorldServer& server)
{
    // The server's own count of the requests it answered; it lives as long as the process.
    static std::int32_t steps = 0;
    const std::int32_t used = RankTreePlace::kFirstUsedRanks + RankTreePlace::kRanksStep * ++steps;
    SendPlayerProperty(server, RankTreePlace::kUsedRanks, PropertyType::Int, [&](PropertyValue& value) { value.SetInt(used); });
    std::printf("Test world: /ranks sets the player's used ranks %d\n", used);
}

} // namespace testworld
