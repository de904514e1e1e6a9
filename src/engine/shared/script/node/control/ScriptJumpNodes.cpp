/*
 * Implements the label, goto, set-result and test nodes and registers them together with the other
 * control and effect nodes. A goto finds its label by name on first use, remembers it, and on each
 * activation runs it as a child of a new parent instance. A set-result node writes to the host and
 * finishes at once without an instance. RegisterScriptControlNodeTypes connects the type ids to
 * the table that creates node definitions and to the factories that create instances for restored
 * state.
 */
#include "engine/shared/script/node/control/ScriptJumpNodes.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/control/ScriptConditionNode.h"
#include "engine/shared/script/node/control/ScriptConversationNode.h"
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"
#include "engine/shared/script/node/control/ScriptExecuteNode.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"

namespace {

using scriptnode::AddField;
using scriptnode::AddNodeBase;

constexpr auto kStringType = static_cast<std::uint32_t>(PropertyType::String);

} // namespace

// ---- label

ReflectedClass* LabelScriptNode::GetDescription()
{
    // One description serves the whole program; it is filled on the first call, and later calls
    // find it finalized and return it unchanged.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "LabelScriptNode");
        // Names the collection as base instead of calling AddNodeBase as the other nodes here do,
        // because a label is itself a collection with children. The offset locates the
        // CollectionScriptNode part inside a label.
        builder.AddBase(&CollectionScriptNode::GetDescription,
                        ReflectBaseOffset<LabelScriptNode, CollectionScriptNode>());
        // Text written through the description also gets the lower-case accessors, matching what
        // ApplyProperty does, so both ways of loading give names that compare equal.
        AddField(builder, ReflectStorageKind::kString, &LabelScriptNode::name, &SetLowerCaseTextFieldAccessors, "Name",
                 kNameProperty, kStringType);
        builder.Finish();
    }
    return &description;
}

void LabelScriptNode::GetDisplayText(RefString& out) const
{
    out = RefString::FromFormat("[%s]", name.CStr());
}

// The base stores the value first and the stored name is then lower-cased in place: "Retry"
// becomes "retry". For a name the outcome of LowerCaseText is the return value; for other
// properties the base's success is enough.
bool LabelScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (!CollectionScriptNode::ApplyProperty(value)) return false;
    return value.GetPropertyID() != kNameProperty || LowerCaseText(name);
}

// ---- goto

GotoScriptNode::~GotoScriptNode() = default;

ReflectedClass* GotoScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "GotoScriptNode");
        AddNodeBase<GotoScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kString, &GotoScriptNode::name, &SetLowerCaseTextFieldAccessors, "Name",
                 kNameProperty, kStringType);
        builder.Finish();
    }
    return &description;
}

void GotoScriptNode::GetDisplayText(RefString& out) const
{
    out = RefString::FromFormat("goto [%s]", name.CStr());
}

// Applies the same lower-casing as the label. ResolveLinks compares the two names exactly, so
// changing the rule on one side alone would stop gotos from finding their labels.
bool GotoScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (!ScriptNode::ApplyProperty(value)) return false;
    return value.GetPropertyID() != kNameProperty || LowerCaseText(name);
}

// Finds the labels this goto can jump to and caches them for the life of the node. The returned
// pointer refers to the member list, so the caller must not free it. Name and script id are read
// on the first call only; changing either afterwards does not change the target.
const std::vector<ScriptTreeNode*>* GotoScriptNode::ResolveLinks()
{
    if (m_labelsResolved) return &m_labels;
    // Set before the search, so a holder that fails to load or a name without a match is
    // remembered as well: later calls return the empty list without loading or reporting again.
    m_labelsResolved = true;
    const DID script = GetScriptId();
    // Only the table or scriptlet holding the goto is searched: a label of an included table
    // carries that table's id and so never matches.
    const auto isLabel = [&](const ScriptNodeDefinition& definition) {
        // The predicate sees every kind of node definition, so the cast filters out those that are
        // not labels before script id and name are compared.
        const auto* label = dynamic_cast<const LabelScriptNode*>(&definition);
        return label != nullptr && label->GetScriptId() == script && label->name == name;
    };
    // The type of the holder is derived from its id and decides which of the two searches runs. An
    // invalid id is not looked up; if neither type matches, the list stays empty and is reported
    // below as a missing label.
    const std::uint32_t holder = script != InvalidDID ? DataTypeRegistry::GetTypeOfDID(script) : 0;
    DBObject* held = nullptr;
    if (holder == DBScriptTable::kDataType) {
        if (DBScriptTable* table = GetDBObjectAs<DBScriptTable>(script)) {
            table->CollectMatchingEverywhere(isLabel, m_labels);
            held = table;
        }
    } else if (holder == DBScriptlet::kDataType) {
        if (DBScriptlet* scriptlet = GetDBObjectAs<DBScriptlet>(script)) {
            // A scriptlet has a list of root nodes and each is searched with its subtree, so
            // matches from different roots collect in one list, in root order.
            for (ScriptTreeNode* root : scriptlet->roots)
                root->CollectMatching(isLabel, m_labels);
            held = scriptlet;
        }
    }
    if (held != nullptr) {
        // The labels live in the script that holds this goto, as long as the goto does; a
        // counted hold would keep a label whose subtree jumps back to it alive for ever.
        for (ScriptTreeNode* label : m_labels)
            label->Release();
        // Comes after the labels are released, so the holder still keeps its tree loaded while
        // their references are given back.
        held->Release();
    }
    if (m_labels.empty()) {
        ReportScriptNodeProblem(RefString::FromFormat("Goto: could not find label [%s]", name.CStr()).CStr());
    } else if (m_labels.size() > 1) {
        // This is a report only and the list keeps its entries. With two labels named "retry" the
        // text says [2], and Activate jumps to the first one collected.
        ReportScriptNodeProblem(RefString::FromFormat("Goto: [%d] labels named [%s]; only one is supported",
                                                      static_cast<int>(m_labels.size()), name.CStr())
                                    .CStr());
    }
    return &m_labels;
}

// Runs the label's subtree below this goto: the label becomes the child of a fresh parent instance
// made in the goto's own context. A missing host or run context gives E_UNEXPECTED, before any
// label is searched.
void GotoScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                              ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (context.host == nullptr || !run) {
        result = E_UNEXPECTED;
        return;
    }
    const std::vector<ScriptTreeNode*>& labels = *ResolveLinks();
    if (labels.empty()) {
        // A missing label is not a failure code: S_FALSE passes a FAILED check, and instance stays
        // null because there is nothing to run.
        result = S_FALSE;
        return;
    }
    auto* parent = new (std::nothrow) ScriptParentInstance(run, context);
    if (parent == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    HRESULT childResult = S_OK;
    // The label's own result is dropped on purpose of the call shape: once a label is found and
    // the parent exists, the goto reports S_OK even if the label fails to start.
    ActivateChild(*labels.front(), childResult, run, *parent, nullptr, false);
    result = S_OK;
    // The new parent is handed over here, after the child was started, and instance is filled
    // through this call; until then it is null.
    FinishParentActivation(parent, instance);
}

// ---- set result

ReflectedClass* SetResultScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SetResultScriptNode");
        AddNodeBase<SetResultScriptNode>(builder);
        // The accessors are bound to kResultEnum, the same enum GetDisplayText uses to turn the
        // value back into a name.
        AddField(builder, ReflectStorageKind::kEnum, &SetResultScriptNode::result, &SetEnumFieldAccessors<kResultEnum>,
                 "Result", kResultProperty, static_cast<std::uint32_t>(PropertyType::Enum), false);
        builder.Finish();
    }
    return &description;
}

void SetResultScriptNode::GetDisplayText(RefString& out) const
{
    RefString text;
    EnumMapper::LookupName(kResultEnum, result, text);
    out = RefString::FromFormat("SetResult: %s", text.CStr());
}

// The status parameter is called outcome because result is the node's own field, the value to set.
// The node finishes immediately: on success the caller gets S_OK and a null instance.
void SetResultScriptNode::Activate(HRESULT& outcome, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                   ScriptNodeInstance*& instance)
{
    instance = nullptr;
    // The result belongs to a script that runs on an object here.
    if (context.host == nullptr || !run || GetEntityByInstanceID(run->GetEntity()) == nullptr) {
        outcome = E_INVALIDARG;
        return;
    }
    // Both arguments are the configured field; the activation status goes out through outcome
    // alone.
    context.host->SetScriptResult(result, result);
    outcome = S_OK;
}

// ---- test crash

ReflectedClass* TestCrashScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "TestCrashScriptNode");
        AddNodeBase<TestCrashScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

// Creates a basic ScriptNodeInstance and does nothing else. A null from the non-throwing new
// becomes E_OUTOFMEMORY, so S_OK here always comes with an instance.
void TestCrashScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                   ScriptNodeInstance*& instance)
{
    instance = new (std::nothrow) ScriptNodeInstance(run, context);
    result = instance != nullptr ? S_OK : E_OUTOFMEMORY;
}

// ---- registration

namespace {

// Each row ties a type id to a class name, an instance kind and the function that creates the
// definition. The id, the name and the class in the template argument must agree, or data with
// that id would build a different node. A node type added to this group needs a row here to be
// registered by the function below.
const ScriptNodeTypeRow kControlNodeRows[] = {
    {LabelScriptNode::kTypeId, "LabelScriptNode", ScriptInstanceKind::Plain, 7, 6,
     &CreateDescribed<LabelScriptNode, ScriptNodeDefinition>},
    {SetResultScriptNode::kTypeId, "SetResultScriptNode", ScriptInstanceKind::Plain, 7, 6,
     &CreateDescribed<SetResultScriptNode, ScriptNodeDefinition>},
    {GotoScriptNode::kTypeId, "GotoScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<GotoScriptNode, ScriptNodeDefinition>},
    {TimerScriptNode::kTypeId, "TimerScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<TimerScriptNode, ScriptNodeDefinition>},
    {ExecuteScriptNode::kTypeId, "ExecuteScriptNode", ScriptInstanceKind::Plain, 7, 4,
     &CreateDescribed<ExecuteScriptNode, ScriptNodeDefinition>},
    {TestCrashScriptNode::kTypeId, "TestCrashScriptNode", ScriptInstanceKind::Own, 7, 4,
     &CreateDescribed<TestCrashScriptNode, ScriptNodeDefinition>},
    {GameCallbackScriptNode::kTypeId, "GameCallbackScriptNode", ScriptInstanceKind::Own, 7, 4,
     &CreateDescribed<GameCallbackScriptNode, ScriptNodeDefinition>},
    {WhenScriptNode::kTypeId, "WhenScriptNode", ScriptInstanceKind::Plain, 7, 4,
     &CreateDescribed<WhenScriptNode, ScriptNodeDefinition>},
    {SwitchScriptNode::kTypeId, "SwitchScriptNode", ScriptInstanceKind::Plain, 7, 4,
     &CreateDescribed<SwitchScriptNode, ScriptNodeDefinition>},
    {ColorScriptNode::kTypeId, "ColorScriptNode", ScriptInstanceKind::Plain, 3, 3, &CreateDescribed<ColorScriptNode, ScriptNodeDefinition>},
    {LightScriptNode::kTypeId, "LightScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<LightScriptNode, ScriptNodeDefinition>},
    {StreakInfoScriptNode::kTypeId, "StreakInfoScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<StreakInfoScriptNode, ScriptNodeDefinition>},
    {StreakScriptNode::kTypeId, "StreakScriptNode", ScriptInstanceKind::Plain, 3, 3, &CreateDescribed<StreakScriptNode, ScriptNodeDefinition>},
    {DecalScriptNode::kTypeId, "DecalScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<DecalScriptNode, ScriptNodeDefinition>},
    {ConversationScriptNode::kTypeId, "ConversationScriptNode", ScriptInstanceKind::Own, 7, 4, &CreateDescribed<ConversationScriptNode, ScriptNodeDefinition>},
    {ScriptletScriptNode::kTypeId, "ScriptletScriptNode", ScriptInstanceKind::Own, 7, 4, &CreateDescribed<ScriptletScriptNode, ScriptNodeDefinition>},
    {ScriptletParameterScriptNode::kTypeId, "ScriptletParameterScriptNode", ScriptInstanceKind::Own, 7, 4, &CreateDescribed<ScriptletParameterScriptNode, ScriptNodeDefinition>},
    {BloomAfterEffectScriptNode::kTypeId, "BloomAfterEffectScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<BloomAfterEffectScriptNode, ScriptNodeDefinition>},
    {OverlayAfterEffectScriptNode::kTypeId, "OverlayAfterEffectScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<OverlayAfterEffectScriptNode, ScriptNodeDefinition>},
    {MotionBlurAfterEffectScriptNode::kTypeId, "MotionBlurAfterEffectScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<MotionBlurAfterEffectScriptNode, ScriptNodeDefinition>},
    {DepthFogAfterEffectScriptNode::kTypeId, "DepthFogAfterEffectScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<DepthFogAfterEffectScriptNode, ScriptNodeDefinition>},
    {CustomLightingAfterEffectScriptNode::kTypeId, "CustomLightingAfterEffectScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<CustomLightingAfterEffectScriptNode, ScriptNodeDefinition>},
    {BeamScriptNode::kTypeId, "BeamScriptNode", ScriptInstanceKind::Own, 3, 3, &CreateDescribed<BeamScriptNode, ScriptNodeDefinition>},
};

// One template serves the effect instances whose constructors take a third argument; the 0 passed
// for it stands for having no live effect. Returns null when memory runs out.
template <class Instance>
ScriptNodeInstance* RestoredEffectInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
{
    return new (std::nothrow) Instance(run, node, 0);
}

} // namespace

// Installs the factories for node types whose instances need their own class, then registers the
// table of definitions. Factories are keyed by the same kTypeId constants the rows use, so both
// halves refer to the same node type.
std::uint32_t RegisterScriptControlNodeTypes()
{
    SetScriptNodeInstanceFactory(
        TimerScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            // A timer has its own instance class, built from run context and node context alone,
            // so it cannot use the effect template with its extra argument.
            return new (std::nothrow) TimerScriptInstance(run, node);
        });
    // Effects are not saved: an effect node's instance read back from saved state holds none.
    SetScriptNodeInstanceFactory(LightScriptNode::kTypeId, &RestoredEffectInstance<LightScriptInstance>);
    SetScriptNodeInstanceFactory(StreakInfoScriptNode::kTypeId, &RestoredEffectInstance<StreakInfoScriptInstance>);
    SetScriptNodeInstanceFactory(DecalScriptNode::kTypeId, &RestoredEffectInstance<DecalScriptInstance>);
    SetScriptNodeInstanceFactory(BeamScriptNode::kTypeId, &RestoredEffectInstance<BeamScriptInstance>);
    // Five after-effect node types share one instance class, so the loop gives each id the same
    // factory; a new after-effect type has to be added to this list as well as to the table.
    for (const std::uint32_t afterEffect :
         {BloomAfterEffectScriptNode::kTypeId, OverlayAfterEffectScriptNode::kTypeId,
          MotionBlurAfterEffectScriptNode::kTypeId, DepthFogAfterEffectScriptNode::kTypeId,
          CustomLightingAfterEffectScriptNode::kTypeId})
        SetScriptNodeInstanceFactory(
            afterEffect, [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
                // This constructor takes no effect argument, which is why these types do not go
                // through RestoredEffectInstance.
                return new (std::nothrow) AfterEffectNodeInstance(run, node);
            });
    // The caller receives whatever RegisterBuilt returns for the table; the factories set above do
    // not affect this value.
    return GetScriptNodeTypeRegistry().RegisterBuilt(kControlNodeRows);
}
