/*
 * Describes five after-effect node types to the reflection system and starts their effects through
 * one manager pointer shared by the whole process. Activation runs in the common base class: it
 * filters by run flags, entity and player, then calls the node type's own Start, which forwards to
 * the matching manager method. For a persistent node the returned handle moves into an instance,
 * whose OnStop gives it back to the manager; for a transient node the handle is dropped. The
 * manager therefore has to be installed before nodes activate and still be there when held effects
 * stop. The custom lighting node also carries a colour map by group, which has binary, text and
 * property-array forms that must agree on the same keys and colours.
 */
#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

namespace {

// Borrowed pointer, null until SetScriptAfterEffects runs. The interface's destructor is
// protected, so nothing here can delete the manager through it; whoever installs it keeps it alive
// and clears or replaces the pointer before destroying it.
ScriptAfterEffects* g_afterEffects = nullptr;

// Property types as the plain 32-bit words that AddField and BindProperty take. Data ids have no
// type of their own in this list and are bound as UInt32.
constexpr auto kAeBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kAeFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kAeColor = static_cast<std::uint32_t>(PropertyType::Color);
constexpr auto kAeWave = static_cast<std::uint32_t>(PropertyType::Waveform);
constexpr auto kAeDataId = static_cast<std::uint32_t>(PropertyType::UInt32);
constexpr auto kAeEnum = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kAeInt = static_cast<std::uint32_t>(PropertyType::Int);

// The seven fields every after-effect node describes first.
template <class N> void AddEnvelopeFields(DescribedClassBuilder& builder)
{
    using B = AfterEffectScriptNode;
    // The members belong to the base class, so &B::persistent has the type bool B::*. The cast
    // turns it into a member pointer of the concrete node N, which lets the field be described
    // against the class whose description is being built.
    AddField(builder, ReflectStorageKind::kBool, static_cast<bool N::*>(&B::persistent), &SetBoolFieldAccessors,
             "Persistent", B::kPersistentProperty, kAeBool);
    AddField(builder, ReflectStorageKind::kFloat, static_cast<float N::*>(&B::rampInTime), &SetFloatFieldAccessors,
             "RampInTime", 386, kAeFloat);
    AddField(builder, ReflectStorageKind::kFloat, static_cast<float N::*>(&B::sustainTime), &SetFloatFieldAccessors,
             "SustainTime", 1329, kAeFloat);
    AddField(builder, ReflectStorageKind::kFloat, static_cast<float N::*>(&B::rampOutTime), &SetFloatFieldAccessors,
             "RampOutTime", 692, kAeFloat);
    AddField(builder, ReflectStorageKind::kBool, static_cast<bool N::*>(&B::useLocalTiming), &SetBoolFieldAccessors,
             "UseLocalTiming", 914, kAeBool);
    AddField(builder, ReflectStorageKind::kBool, static_cast<bool N::*>(&B::runOnLocalPlayerOnly),
             &SetBoolFieldAccessors, "RunOnLocalPlayerOnly", 1328, kAeBool);
    AddField(builder, ReflectStorageKind::kInt, static_cast<std::int32_t N::*>(&B::priority),
             &SetSignedIntFieldAccessors, "Priority", 130, kAeInt);
}

// Returns 1 or 0 so that the caller can add the results up.
template <class Node> std::uint32_t IsAfterEffectTypeBuilt()
{
    // Makes a real node through the registry instead of only looking the id up. The dynamic_cast
    // then tells a node of the expected class from some other class made under the same type id,
    // which counts as 0. The probe node is owned here and deleted before returning.
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(Node::kTypeId, node) || node == nullptr) return 0;
    const bool own = dynamic_cast<Node*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}

// The value handler of a lighting member: its address inside the node's lighting block.
template <auto Member> void* LightingMember(void* object, const std::uint8_t*)
{
    // The cast from void* adjusts nothing, so the object must be passed as a pointer to the custom
    // lighting node itself, not to one of its bases. A null object gives null instead of a small
    // bogus address made of the member's offset.
    return object != nullptr ? &(static_cast<CustomLightingAfterEffectScriptNode*>(object)->lighting.*Member) : nullptr;
}

// Describes a field that sits one level down, inside the node's lighting block. A pointer to a
// member of the node cannot name such a field, so each one gets its own LightingMember
// instantiation that computes the address. Calls must fall between the builder's construction and
// its Finish.
template <auto Member>
void AddLightingField(DescribedClassBuilder& builder, std::uint32_t kind, void (*install)(ReflectedField&, const char*),
                      const char* name, PropertyID property, std::uint32_t type)
{
    ReflectedField* f = builder.BeginField(kind);
    // Without a field there is nothing to end, so the function leaves before EndField and the
    // description simply lacks this entry.
    if (f == nullptr) return;
    const std::uint8_t unused = 0;
    // LightingMember ignores its second argument, so the value of this byte has no influence on
    // the address it returns.
    f->SetDefault(&unused, 1, &LightingMember<Member>);
    install(*f, name);
    // Property id 0 means that the field is described but not bound to a property; the group map
    // uses this.
    if (property != 0) builder.BindProperty(property, type);
    builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}

// Binary accessor of the group map, installed by the custom lighting description.
void SerializeGroupsValue(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& map = *static_cast<EnumColorMap*>(value);
    // Reading replaces the map, so groups the node held before do not mix with the loaded ones.
    // Writing must leave the map alone, hence the check of the direction.
    if (!archive.IsWriting()) map.Clear();
    SerializeEnumColorMap(map, archive);
}

bool ReadGroupsText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    // The text form is given the enumeration id along with the map, unlike the binary form.
    // WriteGroupsText has to pass the same id, or text written by one could not be matched by the
    // other.
    return ReadEnumColorMap(*static_cast<EnumColorMap*>(value), node, CustomLightingAfterEffectScriptNode::kGroupEnum);
}

bool WriteGroupsText(void*, const void* value, PFileNode* node)
{
    return WriteEnumColorMap(*static_cast<const EnumColorMap*>(value), node,
                             CustomLightingAfterEffectScriptNode::kGroupEnum);
}

} // namespace

void SetScriptAfterEffects(ScriptAfterEffects* effects)
{
    // Replacing the manager does not touch effects already running.
    // AfterEffectNodeInstance::OnStop looks the manager up again, so a handle goes to whichever
    // manager is installed at that moment; stop held effects before switching.
    g_afterEffects = effects;
}

ScriptAfterEffects* GetScriptAfterEffects()
{
    return g_afterEffects;
}

std::uint32_t CountBuiltScriptAfterEffectNodeTypes()
{
    // The sum runs from 0 to 5. Every call creates and deletes one node per type the registry can
    // make, so this is a check to run occasionally rather than a cheap getter. A new after-effect
    // type has to be added here by hand.
    return IsAfterEffectTypeBuilt<BloomAfterEffectScriptNode>() +
           IsAfterEffectTypeBuilt<OverlayAfterEffectScriptNode>() +
           IsAfterEffectTypeBuilt<MotionBlurAfterEffectScriptNode>() +
           IsAfterEffectTypeBuilt<DepthFogAfterEffectScriptNode>() +
           IsAfterEffectTypeBuilt<CustomLightingAfterEffectScriptNode>();
}

void SerializeEnumColorMap(EnumColorMap& map, Archive& archive)
{
    // Each entry is its key and one packed colour word.
    SerializeHashMapPrimeIndexed(
        archive, map,
        [](Archive& a, EnumColorMap::NodeType& node) {
            // The callback handles only the value part of an entry. It returns true in all cases,
            // so trouble while transferring the colour is not signalled through this return value.
            SerializeElementColor(nullptr, &node.value, a, nullptr, nullptr);
            return true;
        },
        4);
}

// ---- activation

void AfterEffectScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                     ScriptNodeInstance*& instance)
{
    // Cleared first so that the early returns below leave the caller with no instance. Only the
    // persistent path at the end can set one.
    instance = nullptr;
    // Runs that leave persistent subtrees out skip a transient effect, before anything is looked up.
    if (!persistent && run && (run->GetParams().flags & kRunFlagNoPersistentSubtrees) != 0) {
        // S_FALSE is still a success code, so a FAILED check passes it, yet it can be told apart
        // from the S_OK of an effect that ran. For example, flags 0x60 contain 0x40 and skip a
        // transient node, while flags 0x20 let it continue.
        result = S_FALSE;
        return;
    }
    const float strength = run ? run->GetParams().intensity : 1.0f;
    // The entity is looked up by id at activation, so one that no longer resolves is noticed here.
    // A missing run also ends up as a null entity and is answered with E_UNEXPECTED.
    WorldEntity* entity = run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
    if (entity == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    // This process is always a client, so the placement and local-player checks always apply.
    const bool ok = GetEntityPhysicsFlag(entity) && (!runOnLocalPlayerOnly || IsLocalPlayer(entity));
    // An effect that is not meant for this entity is no error: the node reports S_OK and starts
    // nothing. With runOnLocalPlayerOnly off, IsLocalPlayer is not even asked, but the physics
    // flag is still required.
    if (!ok) {
        result = S_OK;
        return;
    }
    // The manager is fetched only after the entity checks, so a node that would not have played
    // here returns S_OK even when no manager is installed.
    ScriptAfterEffects* effects = GetScriptAfterEffects();
    if (effects == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    ScriptAfterEffects::Handle handle = 0;
    // Start is the concrete node's override. It passes !persistent as the manager's transient
    // argument, so the manager and the code below agree on who ends the effect.
    const HRESULT started = Start(*effects, strength, handle);
    if (FAILED(started)) {
        result = started;
        return;
    }
    if (!persistent) {
        // The manager plays the envelope and drops the effect on its own.
        result = S_OK;
        return;
    }
    // From here the effect needs an owner that will remove it. The callback undoes the start, and
    // it captures the local variables effects and handle by reference, so it may only be called
    // before Activate returns and must not be stored. The trailing arguments match the instance
    // constructor that takes a handle and marks the effect as held.
    scriptnode::HoldEffect<AfterEffectNodeInstance>(
        result, instance, [&] { effects->Remove(handle); }, run, context, handle);
}

void AfterEffectNodeInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // The base class stops first. Its result does not survive, because each path below assigns
    // result again.
    ScriptNodeInstance::OnStop(result, reason);
    // False for an instance restored from saved state and for one that has already given its
    // effect back. Handle 0 is not used as the test, since the flag alone decides.
    if (!m_holdsEffect) {
        result = S_OK;
        return;
    }
    // Cleared before Remove is called, so a second stop, even one triggered from inside Remove,
    // cannot remove the same handle twice. It also means that a failed removal is not tried again.
    m_holdsEffect = false;
    ScriptAfterEffects* effects = GetScriptAfterEffects();
    const HRESULT removed = effects != nullptr ? effects->Remove(m_handle) : E_UNEXPECTED;
    // Any success code, S_FALSE included, is reduced to S_OK; failures are passed on unchanged,
    // including E_UNEXPECTED when the manager is gone.
    result = FAILED(removed) ? removed : S_OK;
}

// ---- bloom

ReflectedClass* BloomAfterEffectScriptNode::GetDescription()
{
    // One description exists per class and lives until the process ends, so callers may keep the
    // pointer. The first call fills it and later calls find it finalized. The other node types
    // below follow the same pattern.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = BloomAfterEffectScriptNode;
        DescribedClassBuilder builder(description, "BloomAfterEffectScriptNode");
        // The order is the common node fields, then the envelope fields, then the type's own. The
        // envelope helper has to run before the type's fields to keep its seven entries in front.
        AddNodeBase<N>(builder);
        AddEnvelopeFields<N>(builder);
        AddField(builder, ReflectStorageKind::kWaveform, &N::bloomAmount, &SetWaveformFieldAccessors, "BloomAmount",
                 1089, kAeWave);
        AddField(builder, ReflectStorageKind::kColor, &N::bloomColor, &SetColorFieldAccessors, "BloomColor", 1158,
                 kAeColor);
        builder.Finish();
    }
    return &description;
}

void BloomAfterEffectScriptNode::GetDisplayText(RefString& out) const
{
    // Shows only the waveform's type and base value, not its other parameters. A node with default
    // values prints an amount of 0.850 and four colour parts of 1.000, preceded by "[P] " when it
    // is persistent.
    out = RefString::FromFormat("%sAmount [%s: %.3f] R[%.3f] G[%.3f] B[%.3f] A[%.3f]", Prefix(),
                                Waveform::TypeName(bloomAmount.type), static_cast<double>(bloomAmount.base),
                                static_cast<double>(bloomColor.r), static_cast<double>(bloomColor.g),
                                static_cast<double>(bloomColor.b), static_cast<double>(bloomColor.a));
}

// ---- overlay

ReflectedClass* OverlayAfterEffectScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = OverlayAfterEffectScriptNode;
        DescribedClassBuilder builder(description, "OverlayAfterEffectScriptNode");
        AddNodeBase<N>(builder);
        AddEnvelopeFields<N>(builder);
        // Shortens the five waveform entries, which differ only in member, name and property id.
        // It captures the builder by reference and is used only before Finish.
        const auto wave = [&](Waveform N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kWaveform, member, &SetWaveformFieldAccessors, name, id, kAeWave);
        };
        // Both data ids get the accessor set without text and are bound with the UInt32 property
        // type.
        AddField(builder, ReflectStorageKind::kDataId, &N::overlayTexture, &SetNoTextFieldAccessors, "OverlayTexture",
                 129, kAeDataId);
        AddField(builder, ReflectStorageKind::kDataId, &N::overlayMaterial, &SetNoTextFieldAccessors, "OverlayMaterial",
                 1327, kAeDataId);
        AddField(builder, ReflectStorageKind::kBool, &N::overlayUseTextureAlpha, &SetBoolFieldAccessors,
                 "OverlayUseTextureAlpha", 54, kAeBool);
        wave(&N::overlayOpacity, "OverlayOpacity", 306);
        AddField(builder, ReflectStorageKind::kColor, &N::overlayColor, &SetColorFieldAccessors, "OverlayColor", 1088,
                 kAeColor);
        // The enum accessors are instantiated for one enumeration id, so this field is tied to
        // kBlendEnum at compile time.
        AddField(builder, ReflectStorageKind::kEnum, &N::overlayBlend, &SetEnumFieldAccessors<kBlendEnum>,
                 "OverlayBlend", 913, kAeEnum, false);
        wave(&N::overlayUTranslate, "OverlayUTranslate", 859);
        wave(&N::overlayVTranslate, "OverlayVTranslate", 992);
        wave(&N::overlayUScale, "OverlayUScale", 218);
        wave(&N::overlayVScale, "OverlayVScale", 691);
        AddField(builder, ReflectStorageKind::kBool, &N::overlayOpacityBlendsColorFromBlack, &SetBoolFieldAccessors,
                 "OverlayOpacityBlendsColorFromBlack", 1808, kAeBool);
        builder.Finish();
    }
    return &description;
}

void OverlayAfterEffectScriptNode::GetDisplayText(RefString& out) const
{
    // One valid id is enough for a normal text; the message appears only when both are missing,
    // and then without the persistent prefix.
    if (overlayMaterial == InvalidDID && overlayTexture == InvalidDID) {
        out = "[Invalid File]";
        return;
    }
    // The material wins when both are set. With material 0x11 and texture 0x22 the text ends in
    // 0x00000011.
    const DID shown = overlayMaterial != InvalidDID ? overlayMaterial : overlayTexture;
    out = RefString::FromFormat("%s0x%08X", Prefix(), shown);
}

// ---- motion blur

ReflectedClass* MotionBlurAfterEffectScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = MotionBlurAfterEffectScriptNode;
        DescribedClassBuilder builder(description, "MotionBlurAfterEffectScriptNode");
        AddNodeBase<N>(builder);
        AddEnvelopeFields<N>(builder);
        // The three motion blur waveforms use the same storage kind and accessors and differ only
        // in member, name and property id.
        AddField(builder, ReflectStorageKind::kWaveform, &N::motionBlurAmount, &SetWaveformFieldAccessors,
                 "MotionBlurAmount", 55, kAeWave);
        AddField(builder, ReflectStorageKind::kWaveform, &N::motionBlurHorizontalScaleSpeed, &SetWaveformFieldAccessors,
                 "MotionBlurHorizontalScaleSpeed", 860, kAeWave);
        AddField(builder, ReflectStorageKind::kWaveform, &N::motionBlurVerticalScaleSpeed, &SetWaveformFieldAccessors,
                 "MotionBlurVerticalScaleSpeed", 528, kAeWave);
        builder.Finish();
    }
    return &description;
}

void MotionBlurAfterEffectScriptNode::GetDisplayText(RefString& out) const
{
    // Only the amount is shown; the horizontal and vertical scale speeds do not appear in the
    // text.
    out = RefString::FromFormat("%sAmount [%s: %.3f]", Prefix(), Waveform::TypeName(motionBlurAmount.type),
                                static_cast<double>(motionBlurAmount.base));
}

// ---- depth fog

ReflectedClass* DepthFogAfterEffectScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = DepthFogAfterEffectScriptNode;
        DescribedClassBuilder builder(description, "DepthFogAfterEffectScriptNode");
        AddNodeBase<N>(builder);
        AddEnvelopeFields<N>(builder);
        // The fog's distances and sky amount are plain floats, so unlike the bloom or blur amounts
        // they carry no waveform.
        AddField(builder, ReflectStorageKind::kColor, &N::depthFogColor, &SetColorFieldAccessors, "DepthFogColor", 1087,
                 kAeColor);
        AddField(builder, ReflectStorageKind::kFloat, &N::depthFogNearDistance, &SetFloatFieldAccessors,
                 "DepthFogNearDistance", 1631, kAeFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::depthFogFarDistance, &SetFloatFieldAccessors,
                 "DepthFogFarDistance", 1630, kAeFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::depthFogSkyAmount, &SetFloatFieldAccessors,
                 "DepthFogSkyAmount", 453, kAeFloat);
        builder.Finish();
    }
    return &description;
}

void DepthFogAfterEffectScriptNode::GetDisplayText(RefString& out) const
{
    // Default distances give "Range: 10.00 - 60.00". The values are printed as stored, without
    // sorting near and far.
    out = RefString::FromFormat("%sRange: %.2f - %.2f", Prefix(), static_cast<double>(depthFogNearDistance),
                                static_cast<double>(depthFogFarDistance));
}

// ---- custom lighting

ReflectedClass* CustomLightingAfterEffectScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = CustomLightingAfterEffectScriptNode;
        using P = CustomLightingParams;
        DescribedClassBuilder builder(description, "CustomLightingAfterEffectScriptNode");
        AddNodeBase<N>(builder);
        AddEnvelopeFields<N>(builder);
        constexpr auto kFloat = ReflectStorageKind::kFloat;
        constexpr auto kColor = ReflectStorageKind::kColor;
        // The lighting values are members of the nested parameter block, so they go through
        // AddLightingField instead of AddField. The member in the template argument, the storage
        // kind and the accessor must fit together: the compiler does not check the kind against
        // the member's type, because the address travels as void*.
        AddLightingField<&P::replaceSceneLighting>(builder, ReflectStorageKind::kBool, &SetBoolFieldAccessors,
                                                   "ReplaceSceneLighting", 2676, kAeBool);
        AddLightingField<&P::brightLightRimAboveDistance>(builder, kFloat, &SetFloatFieldAccessors,
                                                          "BrightLight_Rim_AboveDistance", 2682, kAeFloat);
        AddLightingField<&P::brightLightFrontRange>(builder, kFloat, &SetFloatFieldAccessors, "BrightLight_Front_Range",
                                                    2689, kAeFloat);
        AddLightingField<&P::brightLightRimRange>(builder, kFloat, &SetFloatFieldAccessors, "BrightLight_Rim_Range",
                                                  2674, kAeFloat);
        AddLightingField<&P::brightLightFrontColor>(builder, kColor, &SetColorFieldAccessors, "BrightLight_Front_Color",
                                                    2690, kAeColor);
        AddLightingField<&P::brightLightRimBehindDistance>(builder, kFloat, &SetFloatFieldAccessors,
                                                           "BrightLight_Rim_BehindDistance", 2688, kAeFloat);
        AddLightingField<&P::darkLightFrontFalloff>(builder, kFloat, &SetFloatFieldAccessors, "DarkLight_Front_Falloff",
                                                    2678, kAeFloat);
        AddLightingField<&P::darkLightTopColor>(builder, kColor, &SetColorFieldAccessors, "DarkLight_Top_Color", 2672,
                                                kAeColor);
        AddLightingField<&P::brightLightRimSideDistance>(builder, kFloat, &SetFloatFieldAccessors,
                                                         "BrightLight_Rim_SideDistance", 2686, kAeFloat);
        AddLightingField<&P::lowerAmbientLight>(builder, kColor, &SetColorFieldAccessors, "LowerAmbientLight", 2684,
                                                kAeColor);
        AddLightingField<&P::brightLightFrontFalloff>(builder, kFloat, &SetFloatFieldAccessors,
                                                      "BrightLight_Front_Falloff", 2680, kAeFloat);
        AddLightingField<&P::darkLightFrontRange>(builder, kFloat, &SetFloatFieldAccessors, "DarkLight_Front_Range",
                                                  2687, kAeFloat);
        AddLightingField<&P::upperAmbientLight>(builder, kColor, &SetColorFieldAccessors, "UpperAmbientLight", 2677,
                                                kAeColor);
        AddLightingField<&P::darkLightFrontColor>(builder, kColor, &SetColorFieldAccessors, "DarkLight_Front_Color",
                                                  2683, kAeColor);
        // The group map is no property field: it is reached as property 2673 by the node itself.
        AddLightingField<&P::groups>(
            builder, ReflectStorageKind::kComposite,
            [](ReflectedField& field, const char* name) {
                // This lambda captures nothing and so converts to the plain function pointer that
                // AddLightingField expects; adding a capture would stop it compiling. It installs
                // the map's binary accessor and its text reader and writer in one step.
                field.SetAccessors(&TransferFieldValue16, &SerializeGroupsValue);
                field.SetNamedAccessors(RefString(name), &SetFieldValue16, &GetFieldValue16, &ReadGroupsText,
                                        &WriteGroupsText);
            },
            "CustomLighting_Groups", 0, 0);
        builder.Finish();
    }
    return &description;
}

void CustomLightingAfterEffectScriptNode::GetDisplayText(RefString& out) const
{
    // A fixed label, since the lighting has too many values for one line; only the persistent
    // prefix varies.
    out = RefString::FromFormat("%sCustomLighting", Prefix());
}

bool CustomLightingAfterEffectScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() != kGroupsProperty) return ScriptNode::ApplyProperty(value);
    // The old groups go before the new value is examined. A value with this id that is not an
    // array, or an empty array, therefore leaves the map empty.
    lighting.groups.Clear();
    std::uint32_t count = 0;
    if (value.GetType() == PropertyType::Array) value.GetArraySize(count);
    // For example, {5, red}, {5, blue} and a structure with neither member give two entries: group
    // 5 in red and group 0 in opaque black.
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be fetched is passed over, and the ones after it are still read.
        if (!value.GetArrayElement(i, element)) continue;
        // An element that is not a structure has no payload here. It is not skipped: the defaults
        // below, group 0 and opaque black, are used for it.
        const PropertyPayload* payload = element.GetType() == PropertyType::Struct ? element.GetPayload() : nullptr;
        std::uint32_t group = 0;
        Color color{0.0f, 0.0f, 0.0f, 1.0f};
        // Reused for both lookups below. Each lookup checks the type before reading the value, so
        // a member of another type leaves the default in place.
        PropertyValue member;
        if (payload != nullptr && payload->GetMember(kGroupProperty, member) &&
            (member.GetType() == PropertyType::Enum || member.GetType() == PropertyType::PropertyName))
            group = member.GetWord32();
        if (payload != nullptr && payload->GetMember(kGroupColorProperty, member) &&
            member.GetType() == PropertyType::Color)
            member.GetVector4(color);
        // A group given twice keeps its first colour.
        if (lighting.groups.FindValue(group) == nullptr) lighting.groups.Insert(group, color);
    }
    // The property counts as handled even if the value held no usable group.
    return true;
}

bool CustomLightingAfterEffectScriptNode::CollectPropertyIDs(PropertyIDMap& ids)
{
    // The id serves as both key and value. The check keeps an entry that is already in the map
    // from being inserted again.
    if (!ids.Contains(kGroupsProperty)) ids.Insert(kGroupsProperty, kGroupsProperty);
    return ScriptNode::CollectPropertyIDs(ids);
}

bool CustomLightingAfterEffectScriptNode::BuildGroups(PropertyValue& out) const
{
    // The value is made from the property id, and its type must turn out to be Array before
    // elements can be appended. An empty map still succeeds and gives an empty array.
    out = PropertyValue(kGroupsProperty);
    if (out.GetType() != PropertyType::Array) return false;
    for (auto it = lighting.groups.Begin(); it != lighting.groups.End(); ++it) {
        PropertyValue element(kGroupElementProperty);
        // The payload is requested as a unique one because its members are about to be written.
        PropertyPayload* payload = element.GetType() == PropertyType::Struct ? element.MakePayloadUnique() : nullptr;
        PropertyValue group(kGroupProperty);
        PropertyValue color(kGroupColorProperty);
        // The tests run from left to right, so the group is known to be bound before its word is
        // set. One failure gives up the whole export, and out may then already hold earlier
        // elements; callers must use it only when the result is true.
        if (payload == nullptr || !group.IsBound() || !group.SetInlineWord(it->key) || !color.SetVector4(it->value))
            return false;
        payload->SetMember(kGroupProperty, group);
        payload->SetMember(kGroupColorProperty, color);
        // Appended only after both members are set, so the array does not receive a half-filled
        // structure.
        if (!out.Append(element)) return false;
    }
    return true;
}

bool CustomLightingAfterEffectScriptNode::ExportProperty(PropertyID id, PropertyValue& out)
{
    if (id == kGroupsProperty) return BuildGroups(out);
    return ScriptNode::ExportProperty(id, out);
}

bool CustomLightingAfterEffectScriptNode::ExportProperties(PropertyCollection& out)
{
    PropertyValue groups;
    // A groups value already present in the collection is kept. If building the array fails, the
    // groups are left out and the remaining properties are still exported by the base class.
    if (ExportProperty(kGroupsProperty, groups) && out.Find(kGroupsProperty) == nullptr)
        out.Set(kGroupsProperty, groups);
    return ScriptNode::ExportProperties(out);
}
