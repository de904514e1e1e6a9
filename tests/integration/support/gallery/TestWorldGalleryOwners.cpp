#include "integration/support/gallery/TestWorldGalleryOwners.h"

#include <algorithm>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/records/TestWorldRecordDetails.h"

namespace testworld {

namespace {

// The record details list's cell names the test world's trial, as the game panel's rewards list
// does, without its header and second text: its first section is then the trial's reward list,
// whose two choice sections (the standing gain over the loss) the record scripts' reward
// description gives.
const GalleryOwnedDrawing kOwnedDrawings[] = {
    {RewardList::kClassId, RecordDetailsList::kClassId, 0, GalleryPlace::kElementHeight,
     RecordRewardsPlace::kGainColour,
     "RewardList: the trial's standing gain, the first choice section it made for the record its record details "
     "list names"},
};

const GalleryOwnerWindowDrawing kOwnerWindowDrawings[] = {
    {0x10000074, "TestWorldBlocksScenario", "theRecordLogsDetailsShouldShowAPressedRecordsTitleStepsCounterAndRewards",
     "RecordDetailsView: the trial's title, steps, progress counter, values and item reward, once the record log "
     "panel that holds it, its record store, has it show the trial whose entry the player pressed"},
    {0x100000E1, "TestWorldReachScenario", "theOfferWindowShouldStayWhileThePlayerIsNearAndCloseOnceThePlayerWalksAway",
     "RecordCountText: its text about the offered record, which the offer window has it watch"},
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
    element.properties.SetUInt(RecordViewIds::kRecord, RecordDetailsPlace::kRecord);
}

void AddGalleryOwnerDefinitions(clcachetest::ClientSetLayout& layout)
{
    for (PropertyID id : {RecordDetailsList::kShowHeader, RecordDetailsList::kShowSecondText})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(RecordViewIds::kRecord) == nullptr)
        AddMasterDefinitions(layout, {{RecordViewIds::kRecord, PropertyType::UInt32}});
}

} // namespace testworld
