// What the gallery's query panels draw from: these classes of the query family show nothing of
// their own and spread the scripts' late answer over the children their display names (texts of
// the number texts' table, a label filled from its template). Their cells hold those children, the
// answer carries the members they read, and the tables hold the texts they show, so each cell is
// blank while it waits and shows its texts once "/lateanswer" came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/TestWorldTexts.h"

namespace testworld {

// The panels whose children show the late answer in their cells.
const std::vector<std::uint32_t>& GalleryQueryPanelClasses();
// The registered game class elements a panel's cell holds (the pip panel's pip list).
std::size_t GalleryQueryPanelCellGameParts(std::uint32_t classId);
// The children a panel's cell holds, with the label templates.
void GiveGalleryQueryPanelParts(ElementDesc& element, std::uint32_t classId);
// The panels' kinds, structures that carry the answer's members, and the pip panel's pip layout.
void AddGalleryQueryPanelDefinitions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The texts of the number texts' table the panels show, and their labels' templates.
std::vector<TestWorldText> GalleryQueryPanelTexts();

} // namespace testworld
