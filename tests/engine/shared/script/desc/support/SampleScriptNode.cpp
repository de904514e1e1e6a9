#include "SampleScriptNode.h"

#include <cstring>
#include <memory>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

namespace scriptdesc_sample {

namespace {

using Node = SampleScriptNode;

template <class M> ReflectedField* MemberField(DescribedClassBuilder& b, std::uint32_t kind, M Node::*member)
{
    ReflectedField* f = b.BeginField(kind);
    if (f != nullptr) BindMemberAddress(*f, member);
    return f;
}

} // namespace

const ReflectedClass* SampleScriptNode::Description()
{
    static ReflectedClass description;
    if (description.IsFinalized()) return &description;
    namespace K = ReflectStorageKind;
    DescribedClassBuilder b(description, "SampleScriptNode");
    SetBoolFieldAccessors(*MemberField(b, K::kBool, &Node::persistent), "Persistent");
    b.BindProperty(1392, K::TypeCode(K::kBool));
    b.EndField();
    SetIntFieldAccessors(*MemberField(b, K::kUInt, &Node::count), "Count");
    b.EndField();
    SetSignedIntFieldAccessors(*MemberField(b, K::kInt, &Node::priority), "Priority");
    b.BindProperty(130, K::TypeCode(K::kInt));
    b.EndField();
    ReflectedField* f = b.BeginField(K::kFloat);
    BindGetter<float>(*f, &Node::GetRadius);
    BindSetter<float>(*f, &Node::SetRadius, 1);
    SetFloatFieldAccessors(*f, "Radius");
    b.EndField();
    SetEnumFieldAccessors<kMoveKey>(*MemberField(b, K::kEnum, &Node::mode), "Mode");
    b.EndField();
    SetPropertyNameFieldAccessors(*MemberField(b, K::kPropertyId, &Node::property), "Property");
    b.EndField();
    SetNoTextFieldAccessors(*MemberField(b, K::kDataId, &Node::file), "File");
    b.AddOptions(DescribedClassBuilder::kOptionSkipFlagged);
    b.EndField();
    f = b.BeginField(K::kVector3);
    BindOutGetter<ReflectValue16>(*f, &Node::ReadOffset);
    BindSetter<ReflectValue16>(*f, &Node::SetOffset);
    SetVector3FieldAccessors(*f, "Offset");
    b.EndField();
    SetColorFieldAccessors(*MemberField(b, K::kColor, &Node::tint), "Tint");
    b.EndField();
    SetWaveformFieldAccessors(*MemberField(b, K::kWaveform, &Node::amount), "Amount");
    b.EndField();
    SetTextFieldAccessors(*MemberField(b, K::kString, &Node::label), "Label");
    b.EndField();
    SetBoolTripleFieldAccessors(*MemberField(b, K::kComposite, &Node::constraints), "Constraints");
    b.EndField();
    SetBitSetFieldAccessors(*MemberField(b, K::kBitField, &Node::ethereal), "EtherealTo");
    b.EndField();
    SetIncludeListFieldAccessors(*MemberField(b, K::kComposite, &Node::includes));
    b.EndField();
    b.Finish();
    return &description;
}

const ReflectedClass* SampleWideNode::Description()
{
    static ReflectedClass description;
    if (description.IsFinalized()) return &description;
    DescribedClassBuilder b(description, "SampleWideNode");
    // Offsets of array elements: the handler data carries a 32-bit byte offset.
    static const SampleWideNode probe;
    const auto offsetOf = [](const void* member) {
        return static_cast<std::uint32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(&probe));
    };
    for (std::uint32_t i = 0; i < 20; ++i) {
        ReflectedField* f = b.BeginField(ReflectStorageKind::kUInt);
        const std::uint32_t offset = offsetOf(&probe.words[i]);
        f->SetDefault(&offset, 4, &ReflectMemberAtOffset);
        SetIntFieldAccessors(*f, "Word");
        b.EndField();
        f = b.BeginField(ReflectStorageKind::kFloat);
        const std::uint32_t floatOffset = offsetOf(&probe.floats[i]);
        f->SetDefault(&floatOffset, 4, &ReflectMemberAtOffset);
        SetFloatFieldAccessors(*f, "Float");
        b.EndField();
    }
    ReflectedField* f = b.BeginField(ReflectStorageKind::kBool);
    BindMemberAddress(*f, &SampleWideNode::flag);
    SetBoolFieldAccessors(*f, "Flag");
    b.EndField();
    b.Finish();
    return &description;
}

void SampleFrame::Serialize(Archive& archive)
{
    archive.SerializeUInt32(flags);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &time, 4);
    archive.SerializeUInt32(bits);
    std::memcpy(&time, &bits, 4);
}

const ReflectedClass* SampleContainerNode::Description()
{
    static ReflectedClass description;
    if (description.IsFinalized()) return &description;
    DescribedClassBuilder b(description, "SampleContainerNode");
    ReflectedField* f = b.BeginField(ReflectStorageKind::kComposite);
    BindMemberAddress(*f, &SampleContainerNode::frames);
    SetKeyframeListFieldAccessors<SampleFrameList, kFrameBytes>(*f, "Keyframes");
    b.EndField();
    f = b.BeginField(ReflectStorageKind::kComposite);
    BindMemberAddress(*f, &SampleContainerNode::driven);
    SetPropertyIdMapFieldAccessors(*f, "DrivenProperties");
    b.EndField();
    f = b.BeginField(ReflectStorageKind::kUInt);
    BindMemberAddress(*f, &SampleContainerNode::after);
    SetIntFieldAccessors(*f, "After");
    b.EndField();
    b.Finish();
    return &description;
}

void SampleWideNode::CopyFieldsTo(SampleWideNode& target) const
{
    for (std::uint32_t i = 0; i < 20; ++i) {
        target.words[i] = words[i];
        target.floats[i] = floats[i];
    }
    target.flag = flag;
}

void FillSample(SampleScriptNode& node)
{
    node.persistent = 1;
    node.count = 12;
    node.priority = -4;
    node.radius = 2.5f;
    node.mode = 2;
    node.property = 0x10000003;
    node.file = 0x0A000001;
    node.offset = Vec3{1.0f, 2.0f, 3.0f};
    node.tint = Color(1.0f, 0.5f, 0.25f, 1.0f);
    node.amount.Set(Waveform::Sine, 0.5f, 1.0f, 0.0f, 2.0f);
    node.label = RefString("sample");
    node.constraints[0] = 1;
    node.constraints[2] = 1;
    node.ethereal = 0x5;
    node.includes.Add(0x2A000001);
    node.includes.Add(0x2A000002);
}

void RegisterSampleNodes()
{
    static const ScriptNodeTypeRow sample{kSampleTypeId, "SampleScriptNode", ScriptInstanceKind::Own, 3, 3,
                                          &CreateDescribed<SampleScriptNode, ScriptNodeDefinition>};
    static const ScriptNodeTypeRow wide{kWideTypeId, "SampleWideNode", ScriptInstanceKind::Plain, 7, 6,
                                        &CreateDescribed<SampleWideNode, ScriptNodeDefinition>};
    static const ScriptNodeTypeRow container{kContainerTypeId, "SampleContainerNode", ScriptInstanceKind::Plain, 7, 6,
                                             &CreateDescribed<SampleContainerNode, ScriptNodeDefinition>};
    ScriptNodeTypeRegistry& registry = GetScriptNodeTypeRegistry();
    if (registry.Find(kSampleTypeId) == nullptr) registry.Register(kSampleTypeId, std::make_unique<ScriptNodeFactory>(sample));
    if (registry.Find(kWideTypeId) == nullptr) registry.Register(kWideTypeId, std::make_unique<ScriptNodeFactory>(wide));
    if (registry.Find(kContainerTypeId) == nullptr)
        registry.Register(kContainerTypeId, std::make_unique<ScriptNodeFactory>(container));
}

} // namespace scriptdesc_sample
