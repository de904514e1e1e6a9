/*
 * Turns the lines of each visualisation part into debug paths and files them with the debug render
 * queue under the player's entity. The GUIDs the queue returns gather in one list over all parts,
 * and Clear uses that list to take the paths out again. The queue is fetched anew for each
 * operation and released at its end.
 */
#include "engine/client/debugrender/MapVisualization.h"

#include <cstdio>

#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/client/debugrender/DebugShapes.h"
#include "engine/client/objmaint/EntityOperations.h"
#include "engine/shared/position/Position.h"

namespace {

DebugColour UnpackMarkerColour(std::uint32_t argb)
{
    // 0xFF804020 gives red 128/255 = 0.502, green 64/255 = 0.251, blue 32/255 = 0.125 and alpha 1.
    // Alpha is the top byte when packed but the last float here.
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return DebugColour{channel(16), channel(8), channel(0), channel(24)};
}

// The service with one reference; released when the holder goes.
struct MarkerService {
    MarkerService() : queue(GetDebugRenderObjects()) {}
    ~MarkerService()
    {
        if (queue != nullptr) queue->Release();
    }
    // A copy would release the same single reference a second time.
    MarkerService(const MarkerService&) = delete;
    MarkerService& operator=(const MarkerService&) = delete;
    DebugRenderObjects* queue;
};

} // namespace

void MapVisualization::AddPart(const Position& location, std::span<const Line> lines, InstanceID player,
                               std::uint32_t part, std::uint32_t total)
{
    // The longest text is 33 + 10 + 4 + 10 = 57 characters and the terminator, so it fits.
    char text[80];
    std::snprintf(text, sizeof text, "Rendering map visualization part %u of %u", part, total);
    ShowSystemText(text);

    MarkerService service;
    if (service.queue != nullptr) {
        for (const Line& line : lines) {
            DebugPathObject* path = MakeMarker(location, line);
            m_markers.push_back(service.queue->AddEntityObject(path, player, nullptr));
            // Gives back the reference MakeMarker returned, after the queue has been handed the
            // path.
            path->Release();
        }
    }

    if (part == total) ShowSystemText("Done");
}

DebugPathObject* MapVisualization::MakeMarker(const Position& location, const Line& line)
{
    auto* path = new DebugPathObject;
    path->lifetime = kMarkerLifetimeSeconds;
    path->colour = UnpackMarkerColour(line.colour);
    path->positions.reserve(line.points.size());
    for (const Vec3& point : line.points) {
        // Copying the location keeps its block and orientation; the point is added to the origin
        // without being rotated.
        Position at = location;
        at.frame.origin = location.frame.origin + point;
        path->positions.push_back(at);
    }
    return path;
}

void MapVisualization::Clear()
{
    MarkerService service;
    // With no queue the GUIDs are kept, so a later Clear can still use them.
    if (service.queue == nullptr) return;
    for (const GUID& marker : m_markers) service.queue->RemoveByGUID(marker);
    m_markers.clear();
}
