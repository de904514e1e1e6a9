// The debug render objects that travel between server and client (message 0xA1) and that
// physics and movement code builds: nine small reference-counted classes, each created by its
// class id, each answering its own interface id, the debug object interface, SerializableObject
// and the base id.
//
// Stored form of every class: its position in the compact form (flag byte first; the position
// list has none and the mesh writes its two lists before it), the class's fields in order with
// a colour as one packed 32-bit word, then the 32-bit float lifetime (the vector record also
// stores its 64-bit expiry). Lists are a 32-bit count and the elements; a count larger than the
// bytes left records E_FAIL and reads nothing more, so a damaged list stays empty.
//
// Lifetime: Start sets the expiry to the frame time plus the lifetime, or to -1 when the
// lifetime is exactly -1; IsExpired is true at an expiry of -1 (drawn once) or once the frame
// time has passed it.
//
// Draw hands the object to the debug shape routines in their own terms: a segment is a line, a
// vector shape a vector, a box the box between its corners, a vector record a capsule (its two
// words are height and radius), a vector count a box of half extents, a vector count with flag
// a sphere (the word is the radius, the flag the depth test), a point list a small sphere at
// each point, a position list a path, a mesh a mesh. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Color.h"
#include "core/object/InterfaceHolder.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/client/debugrender/DebugShapeDraw.h"
#include "net/message/NetMessage.h"

// The base of every class here (the lifetime, reference count and interface answers are
// DebugTimedObject's).
class DebugRenderWireObject : public DebugTimedObject {
protected:
    DebugRenderWireObject() = default;
    ~DebugRenderWireObject() override = default;
};

#define QORIN_DEBUG_WIRE_IDS(IID_VALUE, CLSID_VALUE)                                   \
    static constexpr IID InterfaceId = IID_VALUE;                                      \
    static constexpr CLSID ClassId = CLSID_VALUE;                                      \
    const GUID* GetClassID() override { return &ClassId; }                             \
    const IID& GetOwnInterfaceId() override { return InterfaceId; }

class DebugRenderSegment final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0x727F4406, 0x86A5, 0x46A6, 0xA24E, 0xE3DAA0342180ull),
                         MakeGuid(0x8D304DC0, 0x7925, 0x40A2, 0x8A93, 0x1CD10F3B29A6ull))
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    Position end;
    Color colour;
    std::uint8_t depthTest = 0;
};

class DebugRenderVectorShape final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0xC84BCCEF, 0xCBFB, 0x4823, 0x880A, 0xDD32D366A013ull),
                         MakeGuid(0x0A2DC1D0, 0x5FA0, 0x463B, 0xB730, 0x51591A8F1733ull))
    void Serialize(Archive& archive) override;
    void Draw() override;
    void Set(const Position& at, const Vec3& v, const DebugColour& c, float life);

    Position position;
    Vec3 vector;
    Color colour;
};

class DebugRenderBox final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0x7190A32B, 0x0BA6, 0x4D4A, 0x8D65, 0xA117D180B522ull),
                         MakeGuid(0xE81E0C43, 0xAA81, 0x4450, 0xB345, 0x09EDD4CDB663ull))
    void Serialize(Archive& archive) override;
    void Draw() override;
    // The four flags are left as they are.
    void Set(const Position& at, const Vec3& first, const Vec3& second, const DebugColour& c, float life);

    Position position;
    std::uint8_t flags[4] = {0, 0, 0, 0};
    Vec3 minimum;
    Vec3 maximum;
    Color colour;
};

class DebugRenderVectorRecord final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0x5EE4C1FB, 0x70EF, 0x4C60, 0xAB01, 0xC031AA5D865Bull),
                         MakeGuid(0x1EAA01B4, 0x785D, 0x45ED, 0x8C85, 0x39CB323D2362ull))
    // The expiry travels after the lifetime.
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    Vec3 vector;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    Color colour;
};

class DebugRenderVectorCount final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0xE99A3607, 0x4C15, 0x4E1F, 0x8320, 0xC3A1A84B314Cull),
                         MakeGuid(0x89B15D77, 0x1740, 0x4D78, 0xA08A, 0xD8450CB7E2DEull))
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    Vec3 vector;
    std::uint32_t word = 0;
    Color colour;
};

class DebugRenderVectorCountFlag final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0xAA4C97D7, 0xA1E8, 0x45C2, 0xB52A, 0x842738F96C25ull),
                         MakeGuid(0x630E0B19, 0x1B51, 0x4F5D, 0x837E, 0x30E366350BD3ull))
    void Serialize(Archive& archive) override;
    void Draw() override;
    void Set(const Position& at, const Vec3& v, std::uint32_t w, const DebugColour& c, std::uint32_t flagValue,
             float life);
    // The word read as a float: the sphere's radius.
    float Radius() const;

    Position position;
    Vec3 vector;
    std::uint32_t word = 0;
    Color colour;
    std::uint8_t flag = 0;
};

struct DebugRenderPoint {
    Position position;
    Color colour;
};

class DebugRenderPointList final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0xC58F98E9, 0xD71C, 0x43EF, 0xB2D1, 0xD3815148AABEull),
                         MakeGuid(0x8B6F4170, 0x596D, 0x40BA, 0x8455, 0xBFAC4AD168A6ull))
    static constexpr float kPointRadius = 0.1f;
    void Serialize(Archive& archive) override;
    void Draw() override;

    Position position;
    std::vector<DebugRenderPoint> points;
};

class DebugRenderPositionList final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0xF90CFEEB, 0xFA5A, 0x4BEE, 0x939C, 0x00493A3C0474ull),
                         MakeGuid(0x4B8A5C51, 0x38D3, 0x4113, 0x8D85, 0x062A8FC567BBull))
    void Serialize(Archive& archive) override;
    void Draw() override;

    std::vector<Position> positions;
    Color colour;
};

class DebugRenderMesh final : public DebugRenderWireObject {
public:
    QORIN_DEBUG_WIRE_IDS(MakeGuid(0x30A3DF65, 0xCA87, 0x4E3B, 0x8628, 0xD75187159E7Cull),
                         MakeGuid(0x6E6E6BF8, 0x3E69, 0x4795, 0xB432, 0xE2EB23289BFAull))
    // Vertices as three floats each, triangles as three 16-bit indices each, then the position.
    void Serialize(Archive& archive) override;
    void Draw() override;

    std::vector<Vec3> vertices;
    std::vector<DebugMeshFace> triangles;
    Position position;
    Color colour;
};

#undef QORIN_DEBUG_WIRE_IDS

DebugColour ToDebugColour(const Color& colour);
Color FromDebugColour(const DebugColour& colour);

// Whether a class id names one of the nine classes.
bool IsDebugShapeClass(REFCLSID classId);
// Registers the nine factories under their class ids and enters the classes for creation from
// data (an id already registered keeps its factory).
void RegisterDebugShapeFactories();

// Message 0xA1: a debug render object the server wants drawn, with the handle it is filed under.
class DebugRenderObjectMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xA1;
    DebugRenderObjectMessage() : NetMessage(kTypeId) {}
    // Hands the object, the handle and the InstanceID of the target (invalid without one) to
    // the queue's AddServerObject; E_FAIL without an object or a queue.
    HRESULT Execute(MessageTarget* target) override;
    // The base, the object by class id (a present byte, the 16-byte class id, its stored form),
    // then the 16-byte handle. A read that fails (unknown class, short or damaged data) records
    // kMsgDecodeFailed and leaves the message as it was.
    void Serialize(Archive& archive) override;

    InterfaceHolder<IDebugRenderObject> object;
    GUID handle{};

protected:
    ~DebugRenderObjectMessage() override = default;
};

// Registers type 0xA1 with the message factory (the first registration of an id wins).
void RegisterDebugRenderObjectMessage();
