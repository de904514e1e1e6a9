#include "integration/support/gallery/TestWorldGalleryOwners.h"

#include <algorithm>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/TextList.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/records/TestWorldRecordDetails.h"

namespace testworld {

namespace {

// The record details list's cell names the test world's trial, without its header and second
// text, in a view kind that lists the record's entries (1): its sections are then the trial's
// text list, whose one line is the description the record scripts give the trial, and below it
// the trial's reward list, whose two choice sections (the standing gain over the loss) the record
// scripts' reward description gives. Its cell is two rows of the grid high, room for both.
constexpr std::uint32_t kOwnerEntriesViewKind = 1;
constexpr int kOwnerGridRows = 2;
const GalleryOwnedDrawing kOwnedDrawings[] = {
    {TextList::kClassId, RecordDetailsList::kClassId, 0, RecordTextListSection::kLineHeight,
     RecordTextListSection::kColour,
     "TextList: the trial's description, the line it made for the record its record details list names"},
    {RewardList::kClassId, RecordDetailsList::kClassId, RecordTextListSection::kLineHeight,
     RecordRewardsPlace::kEntryHeight, RecordRewardsPlace::kGainColour,
     "RewardList: the trial's standing gain, the first choice section it made for the record its record details "
     "list names"},
};

const GalleryOwnerWindowDrawing kOwnerWindowDrawings[] = {
    {0x10000074, "TestWorldBlocksScenario", "theRecordLogsDetailsShouldShowAPressedRecordsTitleStepsCounterAndRewards",
     "RecordDetailsView: the trial's title, steps, progress counter, values and item reward, once the record log "
     "panel that holds it, its record store, has it show the trial whose entry the player pressed"},
    {0x100000E1, "TestWorldReachScenario", "theOfferWindowShouldStayWhileThePlayerIsNearAndCloseOnceThePlayerWalksAway",
     "RecordCountText: its text about the offered record, which the offer window has it watch"},
    {0x10000172, "TestWorldScreenshot", "theRecordsCommandShouldListTheRecordOfThePanelsKind",
     "recordpanels::RecordListEntry: its strip and the listed record's name, once the first screen's record list "
     "panel has its record list make it for the record \"/records\" lists"},
};

} // namespace

const std::vector<GalleryOwnerWindowDrawing>& GalleryOwnerWindowDrawings()
{
    static const std::vector<GalleryOwnerWindowDrawing> all(std::begin(kOwnerWindowDrawings),
                                                            std::end(kOwnerWindowDrawings));
    return all;
}

const GalleryOwnerWindowDrawing* FindGalleryOwnerWindowDrawing(std::uint32_t classId)
{
    for (const GalleryOwnerWindowDrawing& drawing : GalleryOwnerWindowDrawings())
        if (drawing.classId == classId) return &drawing;
    return nullptr;
}

const std::vector<GalleryOwnedDrawing>& GalleryOwnedDrawings()
{
    static const std::vector<GalleryOwnedDrawing> all(std::begin(kOwnedDrawings), std::end(kOwnedDrawings));
    return all;
}

const GalleryOwnedDrawing* FindGalleryOwnedDrawing(std::uint32_t classId)
{
    for (const GalleryOwnedDrawing& owned : GalleryOwnedDrawings())
        if (owned.classId == classId) return &owned;
    return nullptr;
}

bool GalleryOwnerDraws(std::uint32_t classId)
{
    return std::ranges::any_of(GalleryOwnedDrawings(),
                               [classId](const GalleryOwnedDrawing& owned) { return owned.ownerClassId == classId; });
}

int GalleryOwnerCellGridRows(std::uint32_t classId)
{
    return GalleryOwnerDraws(classId) ? kOwnerGridRows : 1;
}

std::size_t GalleryOwnerCellGameParts(std::uint32_t classId)
{
    return static_cast<std::size_t>(std::ranges::count_if(
        GalleryOwnedDrawings(), [classId](const GalleryOwnedDrawing& owned) { return owned.ownerClassId == classId; }));
}

void GiveGalleryOwnerParts(ElementDesc& element, std::uint32_t classId)
{
    if (classId != RecordDetailsList::kClassId) return;
    element.properties.SetBool(RecordDetailsList::kShowHeader, false);
    element.properties.SetBool(RecordDetailsList::kShowSecondText, false);
    element.properties.SetEnum(RecordDetailsList::kViewKind, kOwnerEntriesViewKind);
    element.properties.SetUInt(RecordViewIds::kRecord, RecordDetailsPlace::kRecord);
}

void AddGalleryOwnerDefinitions(clcachetest::ClientSetLayout& layout)
{
    for (PropertyID id : {RecordDetailsList::kShowHeader, RecordDetailsList::kShowSecondText})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(RecordDetailsList::kViewKind) == nullptr)
        AddMasterDefinitions(layout, {{RecordDetailsList::kViewKind, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(RecordViewIds::kRecord) == nullptr)
        AddMasterDefinitions(layout, {{RecordViewIds::kRecord, PropertyType::UInt32}});
}

} // namespace testworld
