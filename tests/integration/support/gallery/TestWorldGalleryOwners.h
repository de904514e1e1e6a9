// The gallery's owner cells: a class that only an owner makes and fills (a section of a record's
// details, a row of a list) has nothing to show in a bare cell of its own, so the cell of its
// owner holds the owner as the owner's window would, naming what the owner shows from the test
// world's own data, and the owner makes the class inside its frame. Each owned class must draw
// there, in its own rows of the owner's element, as the owner's page shows.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/gallery/TestWorldGalleryQueryLists.h"

namespace testworld {

struct GalleryOwnedDrawing {
    std::uint32_t classId;      // the class the owner makes and fills
    std::uint32_t ownerClassId; // the class whose cell holds the owner
    // The owned element's rows within the owner's element (from its top) and a colour of what it
    // draws there, which nothing else of the owner's cell shows in those rows.
    int top, height;
    std::uint32_t colour;
    const char* draws;
    // Drawn only once the owner's page's commands brought the owner its data (read then, not as
    // the page opens), and the registered game class elements the owner's cell holds for it.
    bool fed = false;
    std::size_t parts = 1;
};
const std::vector<GalleryOwnedDrawing>& GalleryOwnedDrawings();
// The owned class's drawing, null for a class no owner cell makes.
const GalleryOwnedDrawing* FindGalleryOwnedDrawing(std::uint32_t classId);
// Whether the class's cell holds an owner that fills what it makes as its page opens: its own area
// draws as its page shows.
bool GalleryOwnerDraws(std::uint32_t classId);
// The rows of the grid an owner's cell stands over.
int GalleryOwnerCellGridRows(std::uint32_t classId);
// The registered game class elements the owner makes inside its cell as its page opens.
std::size_t GalleryOwnerCellGameParts(std::uint32_t classId);
// The classes that draw where their owner puts them in a window of the test world that another
// scenario opens: that scenario has the owner fill them from the test world's data and reads
// them in their own frame, failing with their name; their bare cells stay blank.
struct GalleryOwnerWindowDrawing {
    std::uint32_t classId;
    const char* suite; // the scenario's test suite and case that read it
    const char* test;
    const char* draws;
};
const std::vector<GalleryOwnerWindowDrawing>& GalleryOwnerWindowDrawings();
const GalleryOwnerWindowDrawing* FindGalleryOwnerWindowDrawing(std::uint32_t classId);
// The entity panel's cell serves the kind the entity package names the player for, who runs
// tasks (bool 0x100060B5, given on its page): "/entity" gives the panel the player, and the
// panel lists its tasks in its entries list, rows of its row layout (the layout map's key
// 0x100000B3): a row for the one task the package's task list (0x084A00B6) gives any entity, whose
// data object names its icon, and below it a placeholder row for each of the other seven places.
inline constexpr std::int32_t kGalleryTaskEntityKind = 0x7E0C;
inline constexpr std::uint32_t kGalleryTaskRowsLayoutKey = 0x100000B3;
inline constexpr DID kGalleryTaskRowsLayout = 0x22007EF9;
GalleryAnswerValue GalleryEntityTasks();
// What an owner's cell names for it to show.
void GiveGalleryOwnerParts(ElementDesc& element, std::uint32_t classId);
void AddGalleryOwnerDefinitions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
