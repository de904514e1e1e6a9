/*
 * Applies the header's anchor rules to layout elements in place, and writes the preferences text
 * that sets the window size.
 */
#include "integration/support/panels/TestWorldHudAnchors.h"

#include <filesystem>
#include <fstream>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

void AnchorToNearestEdges(ElementDesc& element, int designWidth, int designHeight)
{
    const HudAnchors anchors =
        EdgeAnchorsFor(HudRect{element.x, element.y, element.width, element.height}, designWidth, designHeight);
    element.leftAnchor = anchors.left;
    element.topAnchor = anchors.top;
    element.rightAnchor = anchors.right;
    element.bottomAnchor = anchors.bottom;
}

void AnchorChildrenToEdges(ElementDesc& parent)
{
    parent.rightAnchor = kFollowFarEdge;
    parent.bottomAnchor = kFollowFarEdge;
    // Quarters are taken of the parent's own size: in a parent 400 wide, a child at x 300 follows
    // the right edge, one at 299 stays. Grandchildren are not touched.
    for (auto it = parent.children.Begin(); it != parent.children.End(); ++it)
        AnchorToNearestEdges(*it.GetNode()->value, parent.width, parent.height);
}

bool WriteWindowSizePreference(const std::string& preferencesFile, int width, int height)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(preferencesFile).parent_path(), error);
    std::ofstream file(preferencesFile, std::ios::binary | std::ios::trunc);
    file << "[Display]\r\nScreenMode=Windowed\r\nWindowedResolution=" << width << "x" << height << "\r\n";
    // A failure to create the directory or open the file also ends up here, since flushing a
    // failed stream leaves it failed.
    return static_cast<bool>(file.flush());
}

} // namespace testworld
