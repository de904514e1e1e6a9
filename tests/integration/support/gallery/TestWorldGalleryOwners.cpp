/*
 * Tables and builders for the gallery cells in which one class makes another and fills it. Two
 * constant tables say where an owned class is seen: kOwnedDrawings gives a band of rows and a
 * colour inside its owner's cell, kOwnerWindowDrawings names the scenario that reads it in a
 * window. The cell queries (whether an owner draws at once, its grid rows, its part count) are
 * worked out from the first table, so a new row there changes their answers. GiveGalleryOwnerParts
 * lays out what the owner starts from, GalleryEntityTasks gives the task value, and
 * AddGalleryOwnerDefinitions writes the property definitions and data files both refer to. The
 * three are tied by shared ids, heights and colours, which have to change together.
 */
#include "integration/support/gallery/TestWorldGalleryOwners.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/records/panels/ProgressListPanel.h"
#include "game/client/ui/blocks/records/panels/ProgressMeterPanel.h"
#include "game/client/ui/blocks/text/TooltipTextLabelVariant.h"
#include "game/client/ui/entities/panel/EntityPanel.h"
#include "game/client/ui/entities/panel/EntityRecordSlot.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"
#include "game/client/ui/entities/tasks/TaskRow.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/TextList.h"
#include "game/client/ui/requests/entries/RequestEntries.h"
#include "game/client/ui/requests/entries/RequestList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/records/TestWorldRecordDetails.h"

namespace testworld {

namespace {

// The record details list's cell names the test world's trial, without its header and second
// text, in a view kind that lists the record's entries (1): its sections are then the trial's
// text list, whose one line is the description the record scripts give the trial, and below it
// the trial's reward list, whose two choice sections (the standing gain over the loss) the record
// scripts' reward description gives. Its cell is two rows of the grid high, room for both.
constexpr std::uint32_t kOwnerEntriesViewKind = 1;
// GalleryOwnerCellGridRows gives this height to an owner with at least one drawing that is not
// fed. In kOwnedDrawings that is the record details list alone; the other owners have only fed
// drawings and keep one row.
constexpr int kOwnerGridRows = 2;

// The entity panel's cell holds, over its frames, one record slot of the panel's entity: the
// slot's settings name the slot the entity package says holds a record, its binding names its
// record row, and the row's icon frame holds the icon the row shows the record's picture on. The
// panel names the slot among its slots, so "/entity", which gives the panel its entity, gives the
// slot that entity too; the slot then asks the entity package for its record and shows it.
constexpr UIElementID kOwnedSlot = 0x7E0C1B10, kOwnedSlotRow = 0x7E0C1B11, kOwnedSlotIconFrame = 0x7E0C1B12;
// One height for the slot and what is nested in it, and also the top of the entries list and of
// the task row's band in kOwnedDrawings. With 10 here, the slot takes rows 0 to 9, the task row 10
// to 15 and the seven placeholders, one line apiece, 16 to 22.
constexpr int kOwnedSlotHeight = 10;
// The class of the icon child in the slot's record row. It counts as a game class element, so it
// is one of the three parts the entity record slot's drawing declares.
constexpr std::uint32_t kTooltipLabelClass = 0x100000A7;
// Below the slot the panel's entries list holds the rows it makes for its entity's tasks: the
// task's row, its icon child over the row showing the icon the task's data object names, and the
// seven placeholder rows, each a line of the part fill.
constexpr int kOwnedTaskRowHeight = 6, kOwnedPlaceholderHeight = 1;
// Used twice in the row layout: as the id of the icon child and as the value of the row's image
// property. The row finds its icon by that match.
constexpr UIElementID kOwnedTaskIcon = 0x7E0C1B22;
// The first two ids wrap the task value, an array of structs; the third is the field of the task's
// data object that holds its picture. AddGalleryOwnerDefinitions declares the types of all three.
constexpr PropertyID kOwnedTaskList = 0x7E0C1B20, kOwnedTask = 0x7E0C1B21, kTaskDataIcon = 0x1000628B;
// The links from task to picture: the task's kTaskId holds the data object's id, the data object
// holds the picture's id, and a surface is written under that. A differing id at either step would
// leave the row without its icon.
constexpr DID kOwnedTaskData = 0x79007E9A, kOwnedTaskIconPicture = 0x417E0B9A;
// Both the colour the icon's surface is filled with and the one kOwnedDrawings expects in the task
// row's band, so nothing else in those rows of the panel may use it.
constexpr std::uint32_t kOwnedTaskIconColour = 0xFF30D8E8;
// Two of its three to do, of a goal of three.
constexpr double kOwnedTaskDone = 1, kOwnedTaskTarget = 2, kOwnedTaskGoal = 3;

// Fields run class, owner, top, height, colour, text, then fed and parts. The first two rows leave
// the last two at their defaults, not fed and one part. The record slot counts 3 for the slot, its
// record row and the icon label, which are laid out in the cell from the start; the later rows
// count 0, since their owners make them only when data arrives. The reward list's top is one text
// line down, so it holds only while the trial's text list is a single line.
const GalleryOwnedDrawing kOwnedDrawings[] = {
    {TextList::kClassId, RecordDetailsList::kClassId, 0, RecordTextListSection::kLineHeight,
     RecordTextListSection::kColour,
     "TextList: the trial's description, the line it made for the record its record details list names"},
    {RewardList::kClassId, RecordDetailsList::kClassId, RecordTextListSection::kLineHeight,
     RecordRewardsPlace::kEntryHeight, RecordRewardsPlace::kGainColour,
     "RewardList: the trial's standing gain, the first choice section it made for the record its record details "
     "list names"},
    {EntityRecordSlot::kClassId, EntityPanel::kClassId, 0, kOwnedSlotHeight, kSlotHeldRecordColour,
     "EntityRecordSlot: the icon of the record the entity package says its slot of its entity holds, once "
     "\"/entity\" gave its entity panel the entity of its kind",
     true, 3},
    // The panel's task row, under its slot: the task's icon over the row.
    {TaskRow::kClassId, EntityPanel::kClassId, kOwnedSlotHeight, kOwnedTaskRowHeight, kOwnedTaskIconColour,
     "TaskRow: the icon its task's data object names, in the row the entity panel made in its entries list for the "
     "one task the entity package lists for the panel's entity (seven placeholder rows below it), once \"/entity\" "
     "gave the panel that entity, which runs tasks",
     true, 0},
    // The progress list's item for the record "/progressrecord" leaves listed: its meter, which the
    // item fills, on the part fill in the item's upper half, over the step name it writes below.
    {ProgressMeterPanel::kClassId, ProgressListPanel::kClassId, 0, GalleryPlace::kElementHeight / 2,
     kGalleryPartFillColour,
     "ProgressMeterPanel: its meter, filled for the step of the record \"/progressrecord\" leaves listed, once its "
     "progress list made it for that record and chose the record by index",
     true, 0},
    // The request list's first entry, for the timed request "/requests" sends: its bar, which the
    // entry filled by the share of the request's time left (nearly all of it), over its upper half.
    // (The choice entry below it stands out of the cell.)
    {TimedRequestEntry::kClassId, RequestList::kClassId, 0, kGalleryRequestBarHeight, kGalleryFaceColour,
     "TimedRequestEntry: its bar, filled by the share of its request's time left, once \"/requests\" had its "
     "request list make it for the walker's timed request",
     true, 0},
};

// Suite and test names are plain strings that the compiler does not check against the scenarios,
// so renaming a scenario means renaming it here too. Several classes may share one scenario, as
// the three classes of the tells tab do, but a class id should stand once, since the lookup
// returns its first row.
const GalleryOwnerWindowDrawing kOwnerWindowDrawings[] = {
    {0x10000074, "TestWorldBlocksScenario", "theRecordLogsDetailsShouldShowAPressedRecordsTitleStepsCounterAndRewards",
     "RecordDetailsView: the trial's title, steps, progress counter, values and item reward, once the record log "
     "panel that holds it, its record store, has it show the trial whose entry the player pressed"},
    {0x100000E1, "TestWorldReachScenario", "theOfferWindowShouldStayWhileThePlayerIsNearAndCloseOnceThePlayerWalksAway",
     "RecordCountText: its text about the offered record, which the offer window has it watch"},
    {0x10000157, "TestWorldRecordsScenario", "aSavedPinShouldComeBackAsItsFrameAndThePinButtonShouldToggleIt",
     "EntitySlotElement: its strip and the label of its slot, once the pinned frame list restored the player's "
     "saved pin as a frame of the slot and configured it with that slot, whose entity the game script names"},
    {0x10000166, "TestWorldScreenshot", "theOfferCommandShouldOpenTheNpcOfferPanelAndTheOfferWindow",
     "ScriptRecordText: the count the scripts keep for the data's item record, once the NPC offer panel, its "
     "owner, bound it to that record as the player was ready"},
    {0x100000F8, "TestWorldScreenshot", "theInfoPopupCommandShouldShowTheRecordsTitleInThePopupsSheet",
     "RecordInfoSheet: the title of the test data's record, once \"/infopopup\" had the scripts give the "
     "information popup, its owner, that record"},
    {0x10000172, "TestWorldScreenshot", "theRecordsCommandShouldListTheRecordOfThePanelsKind",
     "recordpanels::RecordListEntry: its strip and the listed record's name, once the first screen's record list "
     "panel has its record list make it for the record \"/records\" lists"},
    {0x10000079, "TestWorldRecordsScenario", "theTargetsEffectListShouldShowAnEffectAddedAfterItsFirstFill",
     "LoadProgressBar: its load text over its emptied bar, once the theater that plays \"/theater\"'s scene takes it "
     "as its progress window and starts it over"},
    {0x10000185, "TestWorldScreenshot", "theRollKeyAndTheBarterCommandShouldShowTheItemRollWindowAndTheBarterPanel",
     "PageSelector: its label's current page of the last, once the root's barter panel that holds it sets its last "
     "page as it fills its page of the player's exchanges"},
    {0x1000003F, "TestWorldChatScenario", "aTellShouldOpenItsConversationInTheTellsTab",
     "TellConversationList: an entry in each row of its list box, the general conversation's over the partner's, "
     "once a tell opened the partner's conversation in the tells tab of the game screen's chat window"},
    {0x1000003A, "TestWorldChatScenario", "aTellShouldOpenItsConversationInTheTellsTab",
     "TellConversationEntry: its conversation's partner's name on its select button, in the tells tab's "
     "conversation list that made it for that conversation"},
    {0x10000055, "TestWorldChatScenario", "aTellShouldOpenItsConversationInTheTellsTab",
     "TellChatPane: the tell's line in the tell channel's colour, in the tells tab's page, once a press on the "
     "partner's entry that made it shows its conversation"},
    {0x10000014, "TestWorldHudScenario", "aRightPressOnAMailboxRowShouldOpenTheLetterInItsReadPanel",
     "MessageReadPanel: the letter's subject, its sender and its state button's text, once the mailbox opened the "
     "walker's letter in the letter window that holds it"},
    {0x1000019A, "TestWorldBlocksScenario", "aStorageGroupShouldTakeTheNameThePlayerTypesInItsSectionsHeader",
     "BankGroupSection: the group's name in its header, once the player renamed the group in the section the "
     "storage window's repository panel made for it"},
    {0x1000018B, "TestWorldBlocksScenario", "theScreenAnchorShouldShowOnItsLinkAndItsPopupPointAtItUntilAnotherLink",
     "PointerPopupPanel: its side's picture beside the first screen's anchor once \"/pointer\" shows the anchor, "
     "then beside the catalogue window's anchor as that window shows, and gone once that anchor withdraws"},
    {0x100000F1, "TestWorldScreenshot", "thePlacementCommandShouldOpenTheOfferWindowWithItsPlacementView",
     "PlacementAdjustPanel: its face inside the offer window, once \"/placement\" began a placement of the player's "
     "on it and the offer handler showed the window that holds it"},
    {0x10000061, "TestWorldMapScenario", "theRadarShouldMarkTheWalkerAndTheCampFireAndNoOtherObject",
     "RadarElement: its face where the first screen's layout puts it, and the camp fire's dot near its centre, once "
     "it placed its tiles and markers around the arriving player"},
    {0x10000064, "TestWorldMapScenario", "theMapKeyShouldShowTheMapAroundThePlayerAndWalkingShouldClearMoreFog",
     "UIElement_MapFog: black fog over the map's far corner and less of it where the player walked, once the world "
     "map panel that holds it sized its mask to the map of the player's instance"},
    {0x10000013, "TestWorldChatScenario", "aShiftClickedItemShouldBecomeOneLinkInTheInputLineAndGoOutAsALink",
     "ChatPane: the sent line's item link in its name state's colour, in the pane of the game screen's chat window "
     "that hands it the tab's lines"},
    {0x10000057, "TestWorldBlocksScenario", "theBadgeGroupShouldShowOnceAnItemAsksItToShowItsEntry",
     "BadgeGroupPanel: its frame in the first screen's lower left and its partner's preview of the player trying the "
     "item on, once \"/badges\" had an item offer its entry to it"},
    {0x1000014F, "TestWorldPreviewShared", "theGamesReplyForTheOffersInstanceShouldFillTheTryOnDialogsGatedPanel",
     "NoticeGatedPanel: its busy sign while the reply is awaited, then the reply's rows, once the try-on dialog that "
     "holds it kept the offer's instance and the game replied for it"},
    {0x1000009E, "TestWorldScreenshot",
     "theCraftingWindowShouldListTheProfessionsTierAndRecipeAndTheRecordWindowItsCounter",
     "RecordPopup: its frame beside the record collection window and its details list's header naming the record, "
     "once that window's Details press had it show the chosen record"},
};

} // namespace

const std::vector<GalleryOwnerWindowDrawing>& GalleryOwnerWindowDrawings()
{
    // Copied from the table on the first call and not changed afterwards, so references to the
    // vector and pointers to its elements stay valid for later callers.
    static const std::vector<GalleryOwnerWindowDrawing> all(std::begin(kOwnerWindowDrawings),
                                                            std::end(kOwnerWindowDrawings));
    return all;
}

// Null means that no scenario window is recorded for the class; callers have to test for it. The
// pointer leads into the shared static vector and is not the caller's to delete.
const GalleryOwnerWindowDrawing* FindGalleryOwnerWindowDrawing(std::uint32_t classId)
{
    // Iterates by reference into the static vector. A copy in the loop variable would make the
    // returned address dangle.
    for (const GalleryOwnerWindowDrawing& drawing : GalleryOwnerWindowDrawings())
        if (drawing.classId == classId) return &drawing;
    return nullptr;
}

const std::vector<GalleryOwnedDrawing>& GalleryOwnedDrawings()
{
    // Built once like the window list, which lets FindGalleryOwnedDrawing hand out pointers to its
    // elements.
    static const std::vector<GalleryOwnedDrawing> all(std::begin(kOwnedDrawings), std::end(kOwnedDrawings));
    return all;
}

// Looks up by the class that is made, not by its owner: the text list's id finds a row, while the
// record details list's id gives null unless it is itself listed as owned. An owner can have
// several rows, so questions about owners go through the functions below instead.
const GalleryOwnedDrawing* FindGalleryOwnedDrawing(std::uint32_t classId)
{
    for (const GalleryOwnedDrawing& owned : GalleryOwnedDrawings())
        if (owned.classId == classId) return &owned;
    return nullptr;
}

// False both for a class that owns nothing and for an owner whose drawings are all fed, such as
// the entity panel, which has no owned drawing to show until \"/entity\" has run.
bool GalleryOwnerDraws(std::uint32_t classId)
{
    // One drawing that is not fed is enough, so adding such a row for an owner that has only fed
    // ones would turn this true and also make its cell two grid rows high.
    return std::ranges::any_of(GalleryOwnedDrawings(), [classId](const GalleryOwnedDrawing& owned) {
        return owned.ownerClassId == classId && !owned.fed;
    });
}

int GalleryOwnerCellGridRows(std::uint32_t classId)
{
    return GalleryOwnerDraws(classId) ? kOwnerGridRows : 1;
}

// Sums over the owner's rows, fed or not, because a fed element may already be laid out in the
// cell before its data comes. The record details list gives 1 + 1 = 2, the entity panel 3 + 0 = 3,
// and a class that owns nothing 0.
std::size_t GalleryOwnerCellGameParts(std::uint32_t classId)
{
    std::size_t parts = 0;
    for (const GalleryOwnedDrawing& owned : GalleryOwnedDrawings())
        if (owned.ownerClassId == classId) parts += owned.parts;
    return parts;
}

// Adds to the element passed in and handles two owners, the entity panel and the record details
// list; for other classes the element is left as it came. The property ids set here are the ones
// AddGalleryOwnerDefinitions declares.
void GiveGalleryOwnerParts(ElementDesc& element, std::uint32_t classId)
{
    if (classId == EntityPanel::kClassId) {
        constexpr std::uint32_t kPanelType = 14;
        // The tree is slot, record row, icon frame, icon label, all at the same place and size, so
        // the icon covers the slot's whole band. Children are attached from the innermost
        // outwards, so each element is complete when its parent takes it.
        ElementDesc slot =
            Element(kOwnedSlot, EntityRecordSlot::kClassId, 0, 0, GalleryPlace::kElementWidth, kOwnedSlotHeight);
        // The struct is filled first and set on the slot only if its sub-collection exists and the
        // field was accepted; otherwise the slot goes without the property. The same pattern
        // serves the two bindings below.
        PropertyValue settings(EntityRecordSlot::kSettings);
        if (PropertyCollection* fields = settings.GetWritableSubCollection();
            fields != nullptr && fields->SetInt(EntityRecordSlot::kSlotIndex, kHeldRecordSlotIndex))
            slot.properties.Set(settings);
        // Names the record row by element id, so the value has to equal the id the row element is
        // made with below.
        PropertyValue binding(EntityRecordSlot::kBinding);
        if (PropertyCollection* fields = binding.GetWritableSubCollection();
            fields != nullptr && fields->SetEnum(EntityRecordSlot::kRowMember, kOwnedSlotRow))
            slot.properties.Set(binding);
        ElementDesc row =
            Element(kOwnedSlotRow, PlayerRecordRow::kClassId, 0, 0, GalleryPlace::kElementWidth, kOwnedSlotHeight);
        // One level further down: the record row is told which of its children is the icon frame.
        PropertyValue rowBinding(PlayerRecordRow::kChildBinding);
        if (PropertyCollection* fields = rowBinding.GetWritableSubCollection();
            fields != nullptr && fields->SetEnum(PlayerRecordRow::kIconFrame, kOwnedSlotIconFrame))
            row.properties.Set(rowBinding);
        ElementDesc frame =
            Element(kOwnedSlotIconFrame, kPanelType, 0, 0, GalleryPlace::kElementWidth, kOwnedSlotHeight);
        // The label carries PlayerRecordRow's own icon id rather than one of the gallery's, as no
        // binding here names it; only the frame around it is bound.
        frame.AddChild(
            Element(PlayerRecordRow::kIconId, kTooltipLabelClass, 0, 0, GalleryPlace::kElementWidth, kOwnedSlotHeight));
        row.AddChild(frame);
        slot.AddChild(row);
        element.AddChild(slot);
        PropertyValue slots(EntityPanel::kSlotList);
        // The same property id as in the slot's binding, in another role: there it names the
        // slot's row, here, as an item of the panel's slot list, it names the slot itself.
        PropertyValue item(EntityRecordSlot::kRowMember);
        if (item.SetEnum(kOwnedSlot) && slots.Append(item)) element.properties.Set(slots);
        constexpr std::uint32_t kListType = 7;
        // Starts where the slot ends and takes the rest of the element, so the rows made in it
        // cannot cover the slot's icon. The list is empty here; its rows come from the layout
        // written in AddGalleryOwnerDefinitions.
        element.AddChild(Element(EntityPanel::kEntriesListId, kListType, 0, kOwnedSlotHeight,
                                 GalleryPlace::kElementWidth, GalleryPlace::kElementHeight - kOwnedSlotHeight));
        return;
    }
    // The remaining settings belong to the record details list. The progress list and the request
    // list, though owners too, get nothing from this function.
    if (classId != RecordDetailsList::kClassId) return;
    element.properties.SetBool(RecordDetailsList::kShowHeader, false);
    element.properties.SetBool(RecordDetailsList::kShowSecondText, false);
    element.properties.SetEnum(RecordDetailsList::kViewKind, kOwnerEntriesViewKind);
    element.properties.SetUInt(RecordViewIds::kRecord, RecordDetailsPlace::kRecord);
}

// Builds the value from the inside out: number fields in a struct, the struct in an array of one.
// The letters 'u', 's' and 'a' go with the UInt32, Struct and Array types that
// AddGalleryOwnerDefinitions declares for the same ids.
GalleryAnswerValue GalleryEntityTasks()
{
    // Numbers pass through a double, which holds every 32-bit integer exactly, so the data
    // object's id (0x79007E9A, 2030075546) arrives unrounded along with the small counts.
    const auto number = [](PropertyID id, double value) { return GalleryAnswerValue{id, 'u', value, {}}; };
    GalleryAnswerValue task{kOwnedTask,
                            's',
                            0,
                            {number(kTaskId, kOwnedTaskData), number(kTaskDone, kOwnedTaskDone),
                             number(kTaskTargetPart1, kOwnedTaskTarget), number(kTaskGoal, kOwnedTaskGoal)}};
    return {kOwnedTaskList, 'a', 0, {task}};
}

// A definition is added only if the master table has none for the id, so ids that are already
// known are not defined twice. The PropertyID braces in the lists give the pairs one common type,
// without which the range loops could not deduce their list. Data objects, surfaces and the row
// layout go to separate lists of the client set, all stamped with the same data version.
void AddGalleryOwnerDefinitions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The entity panel's tasks: the task list's value, the task's data object with its icon, and
    // the panel's row layout.
    for (const auto& [id, type] :
         {std::pair{PropertyID{kOwnedTaskList}, PropertyType::Array},
          std::pair{PropertyID{kOwnedTask}, PropertyType::Struct}, std::pair{PropertyID{kTaskId}, PropertyType::UInt32},
          std::pair{PropertyID{kTaskDone}, PropertyType::UInt32},
          std::pair{PropertyID{kTaskTargetPart1}, PropertyType::UInt32},
          std::pair{PropertyID{kTaskGoal}, PropertyType::UInt32},
          std::pair{PropertyID{kTaskDataIcon}, PropertyType::UInt32},
          std::pair{PropertyID{TaskRow::kImageId}, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    {
        // The data object holds just the picture's id. Its own id goes both into the written bytes
        // and into the file entry, and the two have to agree.
        PropertyCollection task;
        task.SetUInt(kTaskDataIcon, kOwnedTaskIconPicture);
        datfiletest::BuildFile taskFile;
        taskFile.id = kOwnedTaskData;
        taskFile.version = dataVersion;
        taskFile.bytes = proptest::WriteDBProperties(kOwnedTaskData, task);
        layout.gameLogicFiles.push_back(std::move(taskFile));
        // A surface of one solid colour, so the task row's band can be recognised by that colour
        // alone.
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kOwnedTaskIconPicture, kOwnedTaskIconColour, 16, dataVersion));
        constexpr std::uint32_t kPanelType = 14;
        // Created by hand and given up with Release below, which has to come after WriteObject has
        // read it.
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(kGalleryTaskRowsLayout);
        // The panel's own row id marks this element as the template for a task, and the
        // placeholder id marks the other. Both are of the TaskRow class, but only this one has an
        // image child.
        ElementDesc row =
            Element(EntityPanel::kTaskRowId, TaskRow::kClassId, 0, 0, GalleryPlace::kElementWidth, kOwnedTaskRowHeight);
        row.properties.SetEnum(TaskRow::kImageId, kOwnedTaskIcon);
        row.AddChild(Element(kOwnedTaskIcon, kPanelType, 0, 0, GalleryPlace::kElementWidth, kOwnedTaskRowHeight));
        desc->AddElement(row);
        ElementDesc placeholder = Element(EntityPanel::kPlaceholderRowId, TaskRow::kClassId, 0, 0,
                                          GalleryPlace::kElementWidth, kOwnedPlaceholderHeight);
        // The placeholder has no icon, so it is given a fill to be visible. The fill differs from
        // the task's icon colour, which keeps the two kinds of row apart.
        auto* fill = new SetImageAction();
        fill->image = kGalleryPartFill;
        placeholder.actions.push_back(fill);
        desc->AddElement(placeholder);
        datfiletest::BuildFile file;
        file.id = kGalleryTaskRowsLayout;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*desc, dataVersion);
        desc->Release();
        // An EXPECT does not stop the function: if the layout could not be written, the running
        // test is marked failed and the empty file is still added.
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
    }

    // The entity panel's slot: its settings and bindings, and the data object of the record its slot
    // holds, with its icon.
    for (const auto& [id, type] : {std::pair{PropertyID{EntityRecordSlot::kSettings}, PropertyType::Struct},
                                   std::pair{PropertyID{EntityRecordSlot::kSlotIndex}, PropertyType::Int},
                                   std::pair{PropertyID{EntityRecordSlot::kBinding}, PropertyType::Struct},
                                   std::pair{PropertyID{EntityRecordSlot::kRowMember}, PropertyType::Enum},
                                   std::pair{PropertyID{PlayerRecordRow::kChildBinding}, PropertyType::Struct},
                                   std::pair{PropertyID{PlayerRecordRow::kIconFrame}, PropertyType::Enum},
                                   std::pair{PropertyID{EntityPanel::kSlotList}, PropertyType::Array},
                                   std::pair{PropertyID{kRecordIconLayerProperties[0].property}, PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // Only the first icon layer is given, the one whose definition the list above declares. The
    // slot reaches this object through the record the entity package reports for it.
    PropertyCollection held;
    held.SetUInt(kRecordIconLayerProperties[0].property, kSlotHeldRecordIcon);
    datfiletest::BuildFile heldFile;
    heldFile.id = kSlotHeldRecordData;
    heldFile.version = dataVersion;
    heldFile.bytes = proptest::WriteDBProperties(kSlotHeldRecordData, held);
    layout.gameLogicFiles.push_back(std::move(heldFile));
    // Filled with the colour kOwnedDrawings expects in the slot's band, rows 0 to 9 of the entity
    // panel.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kSlotHeldRecordIcon, kSlotHeldRecordColour, 16, dataVersion));

    // The four properties GiveGalleryOwnerParts sets on the record details list, declared with the
    // types its setters use: two Bool, one Enum and one UInt32.
    for (PropertyID id : {RecordDetailsList::kShowHeader, RecordDetailsList::kShowSecondText})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(RecordDetailsList::kViewKind) == nullptr)
        AddMasterDefinitions(layout, {{RecordDetailsList::kViewKind, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(RecordViewIds::kRecord) == nullptr)
        AddMasterDefinitions(layout, {{RecordViewIds::kRecord, PropertyType::UInt32}});
}

} // namespace testworld
