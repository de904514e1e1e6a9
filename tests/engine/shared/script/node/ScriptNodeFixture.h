// A node type over the node base for the tests, a world whose master table defines the
// base's properties, and the helpers that build script trees from definitions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptNodeActivation.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace nodetest {

// Files an enumeration's names in the property world: its mapper under key in map 7, beside the
// world's own two mappers.
inline void PutEnumNames(proptest::PropertyTestWorld& world, std::uint32_t key, DID mapper,
                         std::vector<std::pair<std::uint32_t, std::string>> names)
{
    dbtest::DIDMapContent map7;
    map7.dids1 = {{MasterProperty::kTypeNameMapperKey, proptest::kTypeNamesDID},
                  {MasterProperty::kGroupNameMapperKey, proptest::kGroupNamesDID},
                  {key, mapper}};
    world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
    dbtest::EnumMapperContent content;
    content.names = std::move(names);
    world.store.Put(mapper, dbtest::WriteEnumMapper(mapper, content));
}

inline constexpr std::uint32_t kTestNodeType = 99;

class TestNode final : public ScriptNode {
public:
    static ReflectedClass* Description()
    {
        static ReflectedClass description;
        if (!description.IsFinalized()) {
            DescribedClassBuilder builder(description, "TestScriptNode");
            if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kDataId)) {
                BindMemberAddress(*f, &TestNode::file);
                SetNoTextFieldAccessors(*f, "File");
                builder.BindProperty(proptest::kFile, 20);
                builder.AddOptions(DescribedClassBuilder::kOptionOptional);
                builder.EndField();
            }
            builder.AddBase(&ScriptNode::GetScriptNodeDescription, ReflectBaseOffset<TestNode, ScriptNode>());
            builder.Finish();
        }
        return &description;
    }
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::uint32_t GetTypeId() const override { return typeId; }
    bool IsPersistent() const override { return persistent; }
    bool RunsLocally() const override { return local; }
    std::int32_t GetRunMode() const override { return runMode; }
    bool ReleaseReferences() override
    {
        ++releases;
        return releaseResult;
    }
    bool LoadReferences() override
    {
        ++loads;
        return referencesLoad;
    }
    bool HasReferences() const override
    {
        ++referenceQuestions;
        return referencesLoad;
    }

    const std::vector<ScriptTreeNode*>* ResolveLinks() override { return links.empty() ? nullptr : &links; }

    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override
    {
        ++activations;
        seenIntensity = run->GetIntensity();
        if (onActivate) {
            onActivate(result, run, context, instance);
            return;
        }
        instance = new ScriptNodeInstance(run, context);
        result = S_OK;
    }

    std::uint32_t file = 0;
    // The type number the node answers (a message that checks node kinds sees this one).
    std::uint32_t typeId = kTestNodeType;
    bool persistent = false;
    bool local = true;
    std::int32_t runMode = kRunUntilStopped;
    int activations = 0;
    int releases = 0;
    bool releaseResult = true;
    int loads = 0;
    mutable int referenceQuestions = 0;
    bool referencesLoad = true;
    float seenIntensity = -1.0f;
    // Entries the node links to (not held).
    std::vector<ScriptTreeNode*> links;
    void (*onActivate)(HRESULT&, ScriptRunContext::Holder&, const ScriptNodeContext&, ScriptNodeInstance*&) = nullptr;
};

// Puts the test type into the node registry (creation by type number); false when it is
// there already.
inline bool RegisterTestNodeType()
{
    static const ScriptNodeTypeRow row{kTestNodeType,
                                       "TestScriptNode",
                                       ScriptInstanceKind::Plain,
                                       0,
                                       0,
                                       &CreateDescribed<TestNode, ScriptNodeDefinition>};
    return GetScriptNodeTypeRegistry().Register(kTestNodeType, std::make_unique<ScriptNodeFactory>(row));
}

// A tree node of the definition (which it takes over).
inline ScriptTreeNode* Node(ScriptNode* definition)
{
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(definition);
    return tree;
}

// A flow port made by the tree node's own definition, holding the children.
inline ScriptPort* AddPort(ScriptTreeNode* tree, std::vector<ScriptTreeNode*> children)
{
    ScriptPort* port = nullptr;
    EXPECT_TRUE(tree->GetDefinition()->CreateTransitionPort(kScriptPortFlow, port));
    EXPECT_NE(nullptr, port);
    EXPECT_TRUE(tree->AddChildPort(kScriptPortFlow, port, std::move(children)));
    return port;
}

// A test node on its source line whose activation is the one given.
inline ScriptTreeNode* Leaf(int line, decltype(TestNode::onActivate) activate)
{
    auto* node = new TestNode();
    node->SetSourceLine(line);
    node->onActivate = activate;
    return Node(node);
}

// Releases the tree it was given when it goes.
struct Held {
    explicit Held(ScriptTreeNode* node) : node(node) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { node->Release(); }
    ScriptTreeNode* node;
};

// Stops and releases a held instance; the slot is empty afterwards.
inline void StopHeld(ScriptNodeInstance*& held)
{
    if (held != nullptr) StopAndReleaseInstance(held);
    held = nullptr;
}

// Activates the tree's definition as a root with the tree in its context, after stopping
// whatever `instance` held.
inline HRESULT ActivateTree(ScriptTreeNode* tree, ScriptNodeHost* host, ScriptRunContext::Holder& run,
                            ScriptNodeInstance*& instance)
{
    ScriptNodeContext context(nullptr, 0, nullptr, host);
    context.treeNode.Assign(tree);
    context.definition = tree->GetDefinition();
    HRESULT result = E_FAIL;
    StopHeld(instance);
    ActivateScriptNode(*dynamic_cast<ScriptNode*>(tree->GetDefinition()), result, run, context, instance);
    return result;
}

// The base's properties as the archives define them.
class NodeWorld : public testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        Define(ScriptNode::kDrivenPropertiesProperty, PropertyType::Array, "DrivenProperties");
        Define(ScriptNode::kScriptletDrivenProperty, PropertyType::Array, "ScriptletDrivenProperties");
        Define(ScriptNode::kDrivenElementProperty, PropertyType::Struct, "DrivenProperty");
        Define(ScriptNode::kDrivingMemberProperty, PropertyType::PropertyName, "DrivingProperty");
        Define(ScriptNode::kDrivenMemberProperty, PropertyType::PropertyName, "DrivenNodeProperty");
        Define(ScriptNode::kScriptletParameterProperty, PropertyType::PropertyName, "ScriptletParameter");
        Define(ScriptNode::kUseParentIntensityProperty, PropertyType::Bool, "UseParentIntensity");
        Define(ScriptNode::kIntensityMultiplierProperty, PropertyType::Float, "IntensityMultiplier");
        Define(ScriptNode::kIntensityVarianceProperty, PropertyType::Float, "IntensityMultiplierVariance");
        Define(ScriptNode::kProbabilityProperty, PropertyType::Float, "Probability");
        Define(ScriptNode::kCommentProperty, PropertyType::String, "Comment");
        SetScriptNodeReportHook(&Collect);
        Reports().clear();
    }
    void TearDown() override { SetScriptNodeReportHook(nullptr); }

    static void Define(PropertyID id, PropertyType type, const char* name)
    {
        MasterProperty* table = MasterProperty::Get();
        table->AddDefinition(proptest::MakeDefinition(id, type));
        table->Names().SetName(id, RefString(name));
    }
    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> reports;
        return reports;
    }
    static void Collect(const char* text) { Reports().emplace_back(text); }

    // One driven-property element; a member id of 0 leaves the member out.
    static PropertyValue Element(std::uint32_t driving, std::uint32_t driven)
    {
        PropertyValue element(ScriptNode::kDrivenElementProperty);
        PropertyPayload* payload = element.MakePayloadUnique();
        EXPECT_NE(nullptr, payload);
        if (driving != 0)
            payload->SetMember(ScriptNode::kDrivingMemberProperty, Id(ScriptNode::kDrivingMemberProperty, driving));
        if (driven != 0)
            payload->SetMember(ScriptNode::kDrivenMemberProperty, Id(ScriptNode::kDrivenMemberProperty, driven));
        return element;
    }
    static PropertyValue Id(PropertyID id, std::uint32_t word)
    {
        PropertyValue value(id);
        value.SetInlineWord(word);
        return value;
    }
    static PropertyValue Array(PropertyID id, const std::vector<PropertyValue>& elements)
    {
        PropertyValue array(id);
        for (const PropertyValue& element : elements)
            EXPECT_TRUE(array.Append(element));
        return array;
    }

    proptest::PropertyTestWorld world;
};

} // namespace nodetest
