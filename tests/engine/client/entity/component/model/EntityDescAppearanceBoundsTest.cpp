// A description's appearance entries change its visual parts before they are measured: a mesh
// replacement of every part gives the replacement's box.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/entity/component/model/EntityDescVisual.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshTypes.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/entity/component/model/EntityDescVisualBounds.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr DID kAppearanceVisual = 0x1F000070;
constexpr DID kAppearanceSetup = 0x04000030;
constexpr DID kAppearanceDesc = 0x47000070;
constexpr DID kTable = 0x20000005;
constexpr DID kBody = 0x0D000020;   // (0,0,0)-(1,1,1)
constexpr DID kHelmet = 0x0D000021; // (0,0,0)-(4,2,2)
// The struct element lists the first three properties below as its members. The last two are
// arrays of such elements, and the test fills only kBoundsEntries.
constexpr PropertyID kAppearanceElement = 0x70000001;
constexpr PropertyID kEntityDescDataID = 164, kBoundsValue = 10, kAppearanceWeight = 649, kBoundsEntries = 1731,
                     kBoundsMoreEntries = 1359;

// Holds one reference to each object it builds, in held, for the length of a test.
class AppearanceBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        PropertyDefinition* element = proptest::MakeDefinition(kAppearanceElement, PropertyType::Struct);
        for (PropertyID id : {kEntityDescDataID, kBoundsValue, kAppearanceWeight})
            element->memberList.Add(id);
        table->AddDefinition(element);
        table->AddDefinition(proptest::MakeDefinition(kEntityDescDataID, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kBoundsValue, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kAppearanceWeight, PropertyType::Float));
        table->AddDefinition(proptest::MakeDefinition(kBoundsEntries, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kBoundsMoreEntries, PropertyType::Array));
        // Registration has to come before the first Adopt() of a type, because Adopt() looks up
        // the type cache by the object's data type and expects to find one.
        ASSERT_TRUE(RegisterMeshTypes());
        ASSERT_TRUE(RegisterVisualDescType());
        ASSERT_TRUE(RegisterEntityDescType());
        ASSERT_TRUE(RegisterSkeletonDescType());
        AddSetup(kAppearanceSetup);
        ASSERT_TRUE(RegisterAppearanceTableType());
        AddMesh(kBody, {1, 1, 1});
        AddMesh(kHelmet, {4, 2, 2});
    }
    // Each entry of held gets exactly one Release(). The world is a member of the fixture, so it
    // is destroyed only after this has run.
    void TearDown() override
    {
        for (DBObject* object : held)
            object->Release();
    }
    // The smallest usable skeleton: one root bone. Bones, parent indices and reference pose run in
    // parallel, so each gets one entry, and parent -1 marks the bone as having no parent.
    void AddSetup(DID did)
    {
        animkit::Skeleton skeleton;
        skeleton.bones.push_back({"root", false});
        skeleton.parentIndices.push_back(-1);
        skeleton.referencePose.push_back(animkit::QsTransform());
        auto* setup = new SkeletonDesc();
        setup->SetSkeleton(&skeleton);
        Adopt(did, setup);
    }
    // Sets the DID before the cache takes the object. The checks are EXPECT and not ASSERT because
    // a fatal assertion can only stand in a function that returns void, hence also the explicit
    // null test.
    template <class T> T* Adopt(DID did, T* object)
    {
        object->SetDID(did);
        DBTypeCache* typeCache = GetTypeCacheOf(object->GetDataType());
        EXPECT_NE(nullptr, typeCache);
        if (typeCache != nullptr) {
            EXPECT_TRUE(typeCache->Adopt(object));
        }
        held.push_back(object);
        return object;
    }
    // Builds one flat triangle with corners at the origin, hi and the origin again, which is
    // enough to span the box from (0,0,0) to hi. A failed ASSERT here leaves only this helper, and
    // SetUp() goes on.
    void AddMesh(DID did, Vec3 hi)
    {
        auto* mesh = new RenderMesh();
        mesh->category = 5;
        MeshVertexBuffer* vb = nullptr;
        MeshIndexBuffer* ib = nullptr;
        ASSERT_TRUE(mesh->AddIndexedBatch(0, nullptr, 4, -1, 3, vertexflags::kPosition | vertexflags::kNormal, 0, 0, 0,
                                          -1, 3, 0, 0, &vb, &ib));
        const Vec3 corners[3] = {{0, 0, 0}, hi, {0, 0, 0}};
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Steps by the format's stride, since each vertex also has a normal, and writes the 12
            // bytes of three floats at the start of the vertex.
            std::memcpy(vb->data.data() + std::size_t{i} * vb->format.stride, &corners[i], 12);
            ib->indices[i] = static_cast<std::uint16_t>(i);
        }
        // The bounds are written by hand to agree with the corners; they have to change together
        // with them.
        vb->boundsMin = {0, 0, 0};
        vb->boundsMax = hi;
        ib->Unlock();
        ASSERT_TRUE(mesh->OnLoad());
        Adopt(did, mesh);
    }
    // Makes one appearance entry: which table, which key in it, and at what weight. The key is
    // stored as an enum, the table as an unsigned integer and the weight as a float, matching the
    // definitions made in SetUp().
    static PropertyValue Element(DID table, std::uint32_t key, float weight)
    {
        PropertyValue element(kAppearanceElement);
        EXPECT_TRUE(PropertyValueNested::SetObjectUInt(element, kEntityDescDataID, table));
        EXPECT_TRUE(PropertyValueNested::SetObjectEnum(element, kBoundsValue, key));
        EXPECT_TRUE(PropertyValueNested::SetObjectFloat(element, kAppearanceWeight, weight));
        return element;
    }

    proptest::PropertyTestWorld world;
    std::vector<DBObject*> held;
};

TEST_F(AppearanceBounds, aReplacementOfEveryPartGivesTheReplacementsBox)
{
    auto* table = new AppearanceTable();
    AppearanceChangeSet variant;
    // The entry made below carries weight 1.0 against this threshold of 0.5, and the box at the
    // end shows that the mesh override took effect.
    variant.threshold = 0.5f;
    variant.meshOverrides.push_back({1.0f, kHelmet, 2});
    table->entries.FindOrInsert(77)->variants.push_back(variant);
    Adopt(kTable, table);

    auto* visual = new VisualDesc();
    VisualPart top;
    top.id = 3;
    top.model = kAppearanceSetup;
    visual->AddPart(top);
    VisualPart body;
    body.id = 4;
    // Ties the body to the top part by its id, 3. The top part's model is the setup, so the body
    // is the part that brings a mesh.
    body.parentId = 3;
    body.kind = 4;
    body.model = kBody;
    visual->AddPart(body);
    Adopt(kAppearanceVisual, visual);

    auto* desc = new EntityDesc(7, kAppearanceVisual);
    PropertyValue list(kBoundsEntries);
    ASSERT_TRUE(list.Append(Element(kTable, 77, 1.0f)));
    // Key and weight equal those of the element before, so the invalid table alone accounts for
    // its absence from Entries().
    ASSERT_TRUE(list.Append(Element(InvalidDID, 77, 1.0f))); // no table: left out
    PropertyCollection properties;
    properties.Set(list);
    ASSERT_TRUE(desc->SetOwnProperties(properties));
    Adopt(kAppearanceDesc, desc);

    // Checks the entries on their own first, so that a wrong box further down can be told apart
    // from a wrongly read property list.
    const EntityDescVisual builder(*desc);
    ASSERT_EQ(1u, builder.Entries().size());
    EXPECT_EQ(kTable, builder.Entries()[0].appearance);
    EXPECT_EQ(77u, builder.Entries()[0].enumValue);
    EXPECT_EQ(1.0f, builder.Entries()[0].weight);

    // The body alone would give a largest corner of (1,1,1). With the helmet in its place x
    // reaches 4 and y 2, and the radius is half the longest side, 4 / 2 = 2.
    BoundingBox box;
    ASSERT_TRUE(GetEntityDescVisualBox(kAppearanceDesc, box));
    EXPECT_EQ(4.0f, box.max.x) << "the helmet replaced the body";
    EXPECT_EQ(2.0f, box.max.y);
    float radius = 0.0f;
    ASSERT_TRUE(GetEntityDescVisualRadius(kAppearanceDesc, radius));
    EXPECT_EQ(2.0f, radius);
}

} // namespace
