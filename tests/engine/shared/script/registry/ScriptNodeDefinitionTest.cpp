/*
 * Checks how a node definition names itself in validation lines and how it is cloned. FileNode
 * describes one required data file field, and the fixture's property world holds the enumerations
 * that a type name is read from, so the same node is called Color or FileNode depending on whether
 * LoadTypeNames ran first. The clone test needs no property world: it works on the shared type
 * registries and resets them before and after itself.
 */
#include "engine/shared/script/registry/ScriptTypeRows.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

namespace {

constexpr std::uint32_t kScriptNodeColorType = 39;

// A node with one required data file field.
class FileNode final : public ScriptNodeDefinition {
public:
    static const ReflectedClass* Description()
    {
        // One description serves all FileNode objects. The finalized check keeps a second call
        // from describing the File field again.
        static ReflectedClass description;
        if (!description.IsFinalized()) {
            DescribedClassBuilder builder(description, "FileNode");
            ReflectedField* f = builder.BeginField(ReflectStorageKind::kDataId);
            BindMemberAddress(*f, &FileNode::file);
            SetNoTextFieldAccessors(*f, "File");
            builder.BindProperty(proptest::kFile, 20);
            builder.EndField();
            builder.Finish();
        }
        return &description;
    }
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::uint32_t GetTypeId() const override { return kScriptNodeColorType; }
    std::uint32_t file = 0;
};

class ScriptNodeDefinitionTest : public testing::Test {
protected:
    // The node type names join the world's enumerations.
    void LoadTypeNames()
    {
        constexpr DID kNodeTypeNames = 0x23000500u;
        dbtest::DIDMapContent map7;
        map7.dids1 = {{MasterProperty::kTypeNameMapperKey, proptest::kTypeNamesDID},
                      {MasterProperty::kGroupNameMapperKey, proptest::kGroupNamesDID},
                      {ScriptNodeDefinition::kTypeNameEnum, kNodeTypeNames}};
        // Two records make up the chain from number to name: the master map leads from the type
        // name enumeration to the mapper, and the mapper turns 39 into Color.
        world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
        dbtest::EnumMapperContent names;
        names.names = {{kScriptNodeColorType, "Color"}};
        world.store.Put(kNodeTypeNames, dbtest::WriteEnumMapper(kNodeTypeNames, names));
    }

    proptest::PropertyTestWorld world;
};

TEST_F(ScriptNodeDefinitionTest, validationLinesNameTheNodeByItsTypeName)
{
    LoadTypeNames();
    FileNode node;
    EXPECT_STREQ(node.GetTypeName().CStr(), "Color");
    Buffer<RefString> messages;
    // Validate answers true when it has something to report. The file field is still 0, so the
    // required field yields exactly one line.
    EXPECT_TRUE(node.Validate(messages));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_STREQ(messages[0].CStr(), "   ... [Color] [File] valid DataFile required.");
}

TEST_F(ScriptNodeDefinitionTest, withoutTheTypeNamesTheClassNameStandsIn)
{
    FileNode node;
    EXPECT_STREQ(node.GetTypeName().CStr(), "FileNode");
    Buffer<RefString> messages;
    EXPECT_TRUE(node.Validate(messages));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_STREQ(messages[0].CStr(), "   ... [FileNode] [File] valid DataFile required.");
    node.file = 0x0A000001u;
    messages.Clear();
    EXPECT_FALSE(node.Validate(messages));
}

TEST(ScriptNodeClone, aCloneIsANewDefinitionOfTheSourcesTypeWithItsFields)
{
    ResetScriptTypeRegistries();
    // Static storage keeps the row valid for any factory that still refers to it.
    static const ScriptNodeTypeRow row{kScriptNodeColorType, "FileNode", ScriptInstanceKind::Plain,
                                       3,          3,          &CreateDescribed<FileNode, ScriptNodeDefinition>};
    FileNode source;
    source.file = 0x0A000007u;
    // The sentinel is only compared and never dereferenced. A failed clone must leave this
    // non-null address in copy, so a write of null would show up too.
    alignas(ScriptNodeDefinition) unsigned char marker[sizeof(void*)] = {};
    auto* const sentinel = reinterpret_cast<ScriptNodeDefinition*>(marker);
    ScriptNodeDefinition* copy = sentinel;
    EXPECT_FALSE(CloneScriptNode(source, copy)) << "no factory for the type yet";
    EXPECT_EQ(copy, sentinel);

    // The registry takes ownership of the factory, and the call that failed above now succeeds
    // with the same arguments.
    GetScriptNodeTypeRegistry().Register(kScriptNodeColorType, std::make_unique<ScriptNodeFactory>(row));
    ASSERT_TRUE(CloneScriptNode(source, copy));
    ASSERT_NE(copy, &source);
    EXPECT_EQ(copy->GetTypeId(), kScriptNodeColorType);
    EXPECT_EQ(static_cast<FileNode*>(copy)->file, 0x0A000007u);
    // The caller owns the clone and deletes it.
    delete copy;
    ResetScriptTypeRegistries();
}

} // namespace
