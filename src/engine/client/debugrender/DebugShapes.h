// The debug shape kinds of the client: their fields and stored forms, their lifetimes over
// frame time, and their drawing through the DrawDebug* routines.
//
// Every kind starts with lifetime -1 and expiry -1: Start sets the expiry to the frame time
// plus the lifetime (or leaves -1 when the lifetime is -1) and IsExpired is true when the
// expiry is -1 or the frame time is past it, so a shape whose lifetime was not set is drawn
// once. Stored forms are little-endian: positions in their compact form (flag byte first),
// colours as four floats (r, g, b, a), lists as a 32-bit count and then the items. Reading
// checks every count against the bytes left before allocating; a failed read records the
// error on the archive, and the reader drops the shape.
//
// These kinds are the drawing side's own layout, made in the client (map markers, tests). The
// class ids they report are those of the debug render objects that travel in messages
// (DebugRenderWireObjects.h), which own the ids in the ServiceRegistry and in creation from
// data. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/ClassFactory.h"
#include "core/object/InterfaceHolder.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/client/debugrender/DebugShapeDraw.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "net/message/NetMessage.h"

class RenderMesh;

// The base of every kind (the lifetime and reference counting are DebugTimedObject's); a kind
// answers its class id as its own interface id.
class DebugShapeObject : public DebugTimedObject {
public:
    const IID& GetOwnInterfaceId() override { return *GetClassID(); }

protected:
    DebugShapeObject() = default;
    ~DebugShapeObject() override = default;
};

class DebugLineObject final : public DebugShapeObject {
public:
    // {8D304DC0-7925-40A2-8A93-1CD10F3B29A6}
    static constexpr CLSID ClassId = MakeGuid(0x8D304DC0, 0x7925, 0x40A2, 0x8A93, 0x1CD10F3B29A6ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position from;
    Position to;
    DebugColour colour{};
    std::uint8_t depthTest = 0;
};

class DebugVectorObject final : public DebugShapeObject {
public:
    // {0A2DC1D0-5FA0-463B-B730-51591A8F1733}
    static constexpr CLSID ClassId = MakeGuid(0x0A2DC1D0, 0x5FA0, 0x463B, 0xB730, 0x51591A8F1733ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    Vec3 direction;
    DebugColour colour{};
};

class DebugSegmentObject final : public DebugShapeObject {
public:
    // {E81E0C43-AA81-4450-B345-09EDD4CDB663}
    static constexpr CLSID ClassId = MakeGuid(0xE81E0C43, 0xAA81, 0x4450, 0xB345, 0x09EDD4CDB663ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    std::uint8_t depthTest = 0;
    std::uint8_t reserved = 1; // stored, not drawn
    std::uint8_t arrow = 0;
    std::uint8_t localFrame = 0;
    Vec3 start;
    Vec3 end;
    DebugColour colour{};
};

class DebugSphereObject final : public DebugShapeObject {
public:
    // {630E0B19-1B51-4F5D-837E-30E366350BD3}
    static constexpr CLSID ClassId = MakeGuid(0x630E0B19, 0x1B51, 0x4F5D, 0x837E, 0x30E366350BD3ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    Vec3 offset;
    float radius = 0.0f;
    DebugColour colour{};
    std::uint8_t depthTest = 0;
};

class DebugCapsuleObject final : public DebugShapeObject {
public:
    // {1EAA01B4-785D-45ED-8C85-39CB323D2362}
    static constexpr CLSID ClassId = MakeGuid(0x1EAA01B4, 0x785D, 0x45ED, 0x8C85, 0x39CB323D2362ull);
    const GUID* GetClassID() override { return &ClassId; }
    // The expiry travels after the lifetime.
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    Vec3 base;
    float height = 0.0f;
    float radius = 0.0f;
    DebugColour colour{};
};

class DebugBoxObject final : public DebugShapeObject {
public:
    // {89B15D77-1740-4D78-A08A-D8450CB7E2DE}
    static constexpr CLSID ClassId = MakeGuid(0x89B15D77, 0x1740, 0x4D78, 0xA08A, 0xD8450CB7E2DEull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    Vec3 size;
    std::uint32_t boxValue = 0; // stored, not drawn
    DebugColour colour{};
};

class DebugPathObject final : public DebugShapeObject {
public:
    // {4B8A5C51-38D3-4113-8D85-062A8FC567BB}
    static constexpr CLSID ClassId = MakeGuid(0x4B8A5C51, 0x38D3, 0x4113, 0x8D85, 0x062A8FC567BBull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void Draw() override;

    std::vector<Position> positions;
    DebugColour colour{};
};

class DebugMeshObject final : public DebugShapeObject {
public:
    // {6E6E6BF8-3E69-4795-B432-E2EB23289BFA}
    static constexpr CLSID ClassId = MakeGuid(0x6E6E6BF8, 0x3E69, 0x4795, 0xB432, 0xE2EB23289BFAull);
    const GUID* GetClassID() override { return &ClassId; }
    // Vertices as three floats each, faces as three 16-bit indices each.
    void Serialize(Archive& archive) override;
    void Draw() override;

    std::vector<Vec3> vertices;
    std::vector<DebugMeshFace> faces;
    Position position;
    DebugColour colour{};
};

class DebugTriangleListObject final : public DebugShapeObject {
public:
    // {8B6F4170-596D-40BA-8455-BFAC4AD168A6}
    static constexpr CLSID ClassId = MakeGuid(0x8B6F4170, 0x596D, 0x40BA, 0x8455, 0xBFAC4AD168A6ull);
    const GUID* GetClassID() override { return &ClassId; }
    // Each triangle as its three corners (three floats each) and its colour.
    void Serialize(Archive& archive) override;
    // Builds the mesh on the first draw (again on the next one when that fails); this client
    // has no routine that draws it.
    void Draw() override;
    RenderMesh* GetMesh() const { return m_mesh; }

    Position position;
    std::vector<ColouredTriangle> triangles;

private:
    ~DebugTriangleListObject() override;
    RenderMesh* m_mesh = nullptr;
};
