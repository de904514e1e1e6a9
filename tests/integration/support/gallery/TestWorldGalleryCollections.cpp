#include "integration/support/gallery/TestWorldGalleryCollections.h"

#include <algorithm>

#include "game/client/ui/items/storage/CollectionPanels.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/records/TestWorldCollection.h"

namespace testworld {

namespace {

// A grid under the id each panel's class looks for (the command panel's is the one the test
// world's collection window holds too).
constexpr std::uint32_t kGridType = 10;
constexpr UIElementID kScriptedGrid = 0x10004076;

} // namespace

const std::vector<std::uint32_t>& GalleryCollectionDrawingClasses()
{
    static const std::vector<std::uint32_t> classes = {CommandCollectionPanel::kClassId,
                                                       ScriptedCollectionPanel::kClassId};
    return classes;
}

void GiveGalleryCollectionParts(ElementDesc& element, std::uint32_t classId)
{
    if (std::ranges::count(GalleryCollectionDrawingClasses(), classId) == 0) return;
    using P = GalleryPlace;
    const UIElementID grid = classId == CommandCollectionPanel::kClassId ? CollectionWindowFrame::kGrid : kScriptedGrid;
    element.AddChild(Element(grid, kGridType, 0, 0, P::kElementWidth, P::kElementHeight));
}

} // namespace testworld
