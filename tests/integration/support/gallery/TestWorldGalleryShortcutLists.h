// What the gallery's property shortcut list draws from: its cell names a player property, a list
// of data ids, and holds its shortcut list. While its page shows the server gives the player that
// list (the first screen's shortcut action alone); the scripts make a skill shortcut of each
// entry, and the list shows it as the first screen's shortcut bar does, through the skill view's
// content under the layout map's key 0x10000059. The cell hides until the list holds an item.
// The record shortcut list's cell holds the same list; of the player's records "/records"
// announces, the first alone qualifies (its data's flag) and passes the scripts' check, and the
// list shows its shortcut the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/gallery/TestWorldGalleryListeners.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// What the list draws once its page's list came.
const std::vector<GalleryListenerFed>& GalleryShortcutListFedDrawings();
// The property and the list its cell holds.
void GiveGalleryShortcutListParts(ElementDesc& element, std::uint32_t classId);
// The definitions those need and the list's item layout.
void AddGalleryShortcutListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// Whether the class's page has the server give the player its list; the server's value.
bool GalleryShortcutListFed(std::uint32_t classId);
void SendGalleryShortcutEntries(testsupport::TestWorldServer& server);

} // namespace testworld
