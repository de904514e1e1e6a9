// The test world's building: a brick house in the player's block, its outside a placed object of
// the block and its inside one environment cell. The cell's structure (data type 82) holds, in
// one object, the doorway as its one opening, the walls, floor and roof as the collision mesh
// the player walks against, and the plastered inner faces as the render mesh the cell draws.
// The block's instance data places the house and the cell and links the cell's opening to the
// outdoors.
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "integration/support/content/TestWorldContent.h"

namespace testworld::content {

namespace {

// The house's outside, a placed object like the tree and the rock, and the cell's look (its
// description and visual ids are unused: the cell draws the structure's own mesh).
constexpr ContentObject kHouseObject{0x47000013, 0x1F000013, 0x06000013, 0x2B000113,
                                     0x31000113, 0x40000113, 0x41000123};
constexpr ContentObject kPlaster{InvalidDID, InvalidDID, 0x06000030, 0x2B000150, 0x31000150, 0x40000150, 0x41000150};
constexpr std::uint32_t kBrickTextureSize = 16;
// The placed instance of the house in its block's object list.
constexpr InstanceID kHouseInstance = (InstanceID{1} << 56) | (InstanceID{1} << 52) |
                                      (InstanceID{kBuildingBlockX} << 44) | (InstanceID{kBuildingBlockY} << 36) | 0x10;

// Brick rows: red-brown courses with pale mortar lines between them.
std::vector<std::uint8_t> BrickPixels()
{
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < kBrickTextureSize; ++y)
        for (std::uint32_t x = 0; x < kBrickTextureSize; ++x) {
            const bool mortar = y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 7;
            if (mortar)
                rows.insert(rows.end(), {0x80, 0x90, 0xA0, 0xFF});
            else
                rows.insert(rows.end(), {0x28, 0x3C, 0xB0, 0xFF}); // brick red (B, G, R, A)
        }
    return rows;
}

// Pale yellow plaster with faint specks.
std::vector<std::uint8_t> PlasterPixels()
{
    std::vector<std::uint8_t> rows;
    std::uint32_t seed = 0x2545F491u;
    for (std::uint32_t i = 0; i < kBrickTextureSize * kBrickTextureSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        const auto shade = static_cast<std::uint8_t>((seed >> 16) % 12);
        rows.insert(rows.end(), {static_cast<std::uint8_t>(0x70 + shade), static_cast<std::uint8_t>(0xD0 + shade),
                                 static_cast<std::uint8_t>(0xE8 + shade / 2), 0xFF});
    }
    return rows;
}

// A rectangle of two triangles, corners in order around it.
void AddQuad(std::vector<Face>& faces, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d)
{
    faces.push_back({{a, b, c}, {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}});
    faces.push_back({{a, c, d}, {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}});
}

// The house in the cell's own axes (z up, the origin at the floor's centre): four walls from
// below the ground to the eaves, the south one with the doorway, a floor and a flat roof. The
// inner faces stand `inset` inside the outer ones.
std::vector<Face> HouseFaces(float inset = 0.0f)
{
    const float w = kBuildingHalfWidth - inset, d = kBuildingHalfDepth - inset, h = kBuildingHeight - inset;
    const float low = -1.5f;
    const float door = kDoorHalfWidth, top = kDoorHeight;
    std::vector<Face> faces;
    AddQuad(faces, {-w, d, low}, {w, d, low}, {w, d, h}, {-w, d, h});    // north
    AddQuad(faces, {w, -d, low}, {w, d, low}, {w, d, h}, {w, -d, h});    // east
    AddQuad(faces, {-w, d, low}, {-w, -d, low}, {-w, -d, h}, {-w, d, h}); // west
    // South, around the doorway: the two sides and the lintel.
    AddQuad(faces, {-w, -d, low}, {-door, -d, low}, {-door, -d, h}, {-w, -d, h});
    AddQuad(faces, {door, -d, low}, {w, -d, low}, {w, -d, h}, {door, -d, h});
    AddQuad(faces, {-door, -d, top}, {door, -d, top}, {door, -d, h}, {-door, -d, h});
    AddQuad(faces, {-w, -d, 0.0f}, {w, -d, 0.0f}, {w, d, 0.0f}, {-w, d, 0.0f}); // floor
    AddQuad(faces, {-w, -d, h}, {w, -d, h}, {w, d, h}, {-w, d, h});             // roof
    return faces;
}

// The faces as the collision mesh of the structure.
CollisionMeshObject* HouseCollision(const std::vector<Face>& faces)
{
    auto* mesh = new CollisionMesh();
    mesh->SetSize(static_cast<std::uint32_t>(faces.size() * 3), static_cast<std::uint32_t>(faces.size()));
    std::uint32_t vertex = 0;
    for (std::uint32_t i = 0; i < faces.size(); ++i) {
        for (const Vec3& corner : faces[i].corner)
            mesh->SetVertex(vertex++, corner);
        EXPECT_TRUE(mesh->SetTriangle(i, static_cast<std::uint16_t>(3 * i), static_cast<std::uint16_t>(3 * i + 1),
                                      static_cast<std::uint16_t>(3 * i + 2)));
    }
    auto* object = new CollisionMeshObject();
    object->SetMesh(mesh);
    mesh->Release();
    return object;
}

// The polygon tree of the house's inside: a chain of its six walls' planes, each facing in, so
// a point in front of every one of them is inside.
std::unique_ptr<BspNode> HouseInsideTree()
{
    const float w = kBuildingHalfWidth, d = kBuildingHalfDepth, h = kBuildingHeight;
    const Plane planes[] = {{Vec3(1, 0, 0), w}, {Vec3(-1, 0, 0), w}, {Vec3(0, 1, 0), d},
                            {Vec3(0, -1, 0), d}, {Vec3(0, 0, 1), 0.0f}, {Vec3(0, 0, -1), h}};
    std::unique_ptr<BspNode> root;
    for (auto it = std::rbegin(planes); it != std::rend(planes); ++it) {
        auto node = std::make_unique<BspNode>();
        node->plane = *it;
        node->tag = root == nullptr ? kBspTagLeaf : kBspTagPositive;
        node->positive = std::move(root);
        root = std::move(node);
    }
    return root;
}

datfiletest::BuildFile HouseStructure()
{
    const std::vector<Face> faces = HouseFaces();
    auto* structure = new MeshCarryingDescription();
    structure->SetDID(kBuildingStructure);
    // Opening 0: the doorway, the polygon a portal passes through.
    TaggedPolygon doorway;
    doorway.id = 0;
    const float d = kBuildingHalfDepth, door = kDoorHalfWidth, top = kDoorHeight;
    for (const Vec3& corner : {Vec3{-door, -d, 0.0f}, Vec3{door, -d, 0.0f}, Vec3{door, -d, top}, Vec3{-door, -d, top}})
        doorway.polygon.Append(corner);
    doorway.polygon.ComputePlane();
    structure->records.push_back(doorway);
    structure->tree.root = HouseInsideTree();
    CollisionMeshObject* collision = HouseCollision(faces);
    structure->SetMeshObject(collision);
    collision->Release();
    structure->mesh = MakeFacetedMesh(kPlaster.mesh, kPlaster.materialInstance, HouseFaces(0.1f));
    datfiletest::BuildFile file = ContentObjectFile(*structure);
    structure->Release();
    return file;
}

// The block's instance data: no placed entities, one cell whose doorway leads outdoors.
datfiletest::BuildFile HouseBlock()
{
    const CellLocation block = integrationtest::Block(kBuildingBlockX, kBuildingBlockY);
    DID did = InvalidDID;
    EXPECT_TRUE(WorldCell::MakeCellDataID(LBI::kDataType, block, did));
    auto* lbi = new LBI();
    lbi->SetDID(did);
    auto record = std::make_shared<LBICellRecord>();
    record->position.CopyLocation(block);
    record->position.cell = kBuildingCell;
    record->position.frame.origin = Vec3(kBuildingPlace.x, kBuildingPlace.y,
                                         GroundHeightIn(block, kBuildingPlace.x, kBuildingPlace.y));
    record->structureDataID = kBuildingStructure;
    CellLink door;
    door.index = 0;
    door.cellID = CellOutside;
    record->links.push_back(door);
    if (lbi->sharedLists == nullptr) lbi->sharedLists = std::make_shared<LBISharedLists>();
    record->visibleCells.Set({}, lbi->sharedLists, 0xFFFF);
    lbi->cellRecords.Insert(kBuildingCell, record);
    lbi->cellIds = {kBuildingCell};
    // The house's outside stands where the cell is.
    EntityDesc house(7, kHouseObject.description);
    house.RTIID = kHouseInstance;
    house.frame.origin = record->position.frame.origin;
    lbi->entitySet->descs.push_back(house);
    datfiletest::BuildFile file = ContentFile(did, dbtest::WriteObject(*lbi, kDataVersion));
    lbi->Release();
    return file;
}

} // namespace

void AddContentBuilding(clcachetest::ClientSetLayout& layout)
{
    AddObjectMaterial(layout, kPlaster, PlasterPixels());
    RenderMesh* outside = MakeFacetedMesh(kHouseObject.mesh, kHouseObject.materialInstance, HouseFaces());
    AddObjectFiles(layout, kHouseObject, *outside, BrickPixels());
    outside->Release();
    PutFile(layout.generalFiles, HouseStructure());
    PutFile(layout.cellFiles, HouseBlock());
}

} // namespace testworld::content
