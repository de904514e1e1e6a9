// Submission of debug shapes by physics and movement code: each function builds one shape of
// its kind (created by class id), hands it to the debug render queue and returns the handle
// the queue filed it under — all zero when the shape or the queue is missing. The owned
// forms tie the shape to an entity. Message 0x59 removes a shape by handle. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/debugrender/DebugRenderWireObjects.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "platform/physkit/PhysKit.h"

using DebugObjectHandle = GUID;

DebugObjectHandle AddDebugVectorShape(const Position& at, const Vec3& vector, const DebugColour& colour,
                                      float lifetime);
DebugObjectHandle AddOwnedDebugVectorShape(InstanceID owner, const Position& at, const Vec3& vector,
                                           const DebugColour& colour, float lifetime);
// The word travels as it is (a sphere's radius bits when drawn); a non-zero flag is stored as 1.
DebugObjectHandle AddDebugVectorCountFlag(const Position& at, const Vec3& vector, std::uint32_t word,
                                          const DebugColour& colour, std::uint32_t flag, float lifetime);
DebugObjectHandle AddOwnedDebugVectorCountFlag(InstanceID owner, const Position& at, const Vec3& vector,
                                               std::uint32_t word, const DebugColour& colour, std::uint32_t flag,
                                               float lifetime);
DebugObjectHandle AddOwnedDebugPointList(InstanceID owner, const Position& at,
                                         const std::vector<DebugRenderPoint>& points, float lifetime);
DebugObjectHandle AddOwnedDebugPositionList(InstanceID owner, const std::vector<Position>& positions,
                                            const DebugColour& colour, float lifetime);
DebugObjectHandle AddDebugShapeMesh(const Position& at, const platform::physkit::KitShape& shape,
                                    const DebugColour& colour, float lifetime);
// A zero handle goes to the queue unchanged (it removes nothing there).
void RemoveDebugObject(const DebugObjectHandle& handle);

// Appends the geometries to the mesh: vertices in order, each geometry's triangle indices
// moved past the vertices of the geometries before it (kept to 16 bits).
void AppendDebugMeshGeometry(DebugRenderMesh& mesh, const std::vector<platform::physkit::KitDisplayGeometry>& geometries);

class DebugRenderRemoveMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x59;
    DebugRenderRemoveMessage() : NetMessage(kTypeId) {}
    // RemoveDebugObject with the handle; 0.
    HRESULT Execute(MessageTarget* target) override;
    // The base, then the 16-byte handle.
    void Serialize(Archive& archive) override;

    DebugObjectHandle handle{};

private:
    ~DebugRenderRemoveMessage() override = default;
};

// The monitor box drawing of shared physics: a DebugRenderBox at the cell with the identity
// frame, the box's corners, grey at alpha 0.13, flags 1, 0, 1, kept until removed.
bool DrawMonitorDebugBox(const CellLocation& cell, const MonitorBox& box, GUID& handle);
// Hands DrawMonitorDebugBox and RemoveDebugObject to the monitor system.
void InstallMonitorBoxDrawing();
// Draws the AI moves and paths of movement code: a line is a vector shape from its start to its
// end, a sphere a vector-count-flag shape carrying its radius, depth-tested; removal by handle.
// Install makes it the movement code's drawer (a process-wide object that outlives every user).
void InstallMoveDebugDrawing();
// Draws the detect queries' boxes and shapes as debug render boxes and meshes; Install makes it
// the detect code's drawer.
void InstallDetectDebugDrawing();

// Registers type 0x59 with the message factory (the first registration of an id wins).
void RegisterDebugRenderRemoveMessage();
