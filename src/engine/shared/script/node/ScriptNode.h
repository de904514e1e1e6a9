// ScriptNode: the base of every node definition of a script. It carries the fields every
// node has (which object properties drive it, how strongly and how likely it runs, a
// comment, where it came from), binds its fields to property ids so that a node can be read,
// written and changed as a property collection, and gives the operations through which the
// run-time, the script tree and the readers use any node type.
//
// Two properties are the node's own rather than a field's: 544, the driven properties as an
// array of {1641 driving object property, 1497 node property} structures (element 792), and
// 708, the same for the values a scriptlet passes in followed by one element 142 per
// scriptlet parameter the node uses.
//
// Definitions are built, changed and run on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "platform/base/Result.h"

class DataIDSet;
class PropertyCollection;
class PropertyValue;
class ReflectedClass;
class ScriptNodeContext;
class ScriptNodeInstance;
class ScriptTreeNode;

// Adds the table the context names for the script; nothing without a context or for key 0.
void AddScriptDataIdOf(const ScriptDataIdContext* context, std::uint32_t scriptId, DataIDSet& out);

// Where the node's refusals and the run-time's complaints about nodes go. Nothing is
// installed in the client, so they are dropped; tests install a collector.
using ScriptNodeReportHook = void (*)(const char* text);
void SetScriptNodeReportHook(ScriptNodeReportHook hook);
void ReportScriptNodeProblem(const char* text);

// A data id a script's node named (from outside data) that did not load: a data error record
// for the id, reported on the data channel and counted. The adapters report what they could
// not load.
void RecordScriptDataError(DID did, const char* source, std::int32_t line);
std::uint32_t CountScriptDataErrors();

// A value of the node property holding what the driving value says (numbers convert between
// float, integer and bool); false when the property is unknown or the kinds do not convert.
bool ConvertDrivingValue(PropertyID nodeProperty, const PropertyValue& value, PropertyValue& out);

class ScriptNode : public ScriptNodeDefinition, public PropertyValidator {
public:
    // The node's own properties and the members of their elements.
    static constexpr PropertyID kDrivenPropertiesProperty = 544;
    static constexpr PropertyID kScriptletDrivenProperty = 708;
    static constexpr PropertyID kDrivenElementProperty = 792;
    static constexpr PropertyID kDrivingMemberProperty = 1641;
    static constexpr PropertyID kDrivenMemberProperty = 1497;
    static constexpr PropertyID kScriptletParameterProperty = 142;
    // The bound base fields.
    static constexpr PropertyID kUseParentIntensityProperty = 1568;
    static constexpr PropertyID kIntensityMultiplierProperty = 931;
    static constexpr PropertyID kIntensityVarianceProperty = 141;
    static constexpr PropertyID kProbabilityProperty = 627;
    static constexpr PropertyID kCommentProperty = 237;

    using PropertyMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    ScriptNode();
    ~ScriptNode() override;

    // The "ScriptNode" description; every node type's description names it as its base.
    static ReflectedClass* GetScriptNodeDescription();
    const ReflectedClass* GetClassDescription() const override;

    // ---- the property operations
    bool ApplyProperties(const PropertyCollection& values) override;
    bool ApplyProperty(const PropertyValue& value) override;
    // 544, then the id of every bound field.
    bool ListPropertyIds(PropertyIDMap& ids);
    bool CollectPropertyIDs(PropertyIDMap& ids) override { return ListPropertyIds(ids); }
    // 544 and 708 (false when either cannot be read), then every bound field.
    bool CollectProperties(PropertyCollection& out);
    bool ExportProperties(PropertyCollection& out) override { return CollectProperties(out); }
    bool GetProperty(PropertyID id, PropertyValue& out);
    bool ExportProperty(PropertyID id, PropertyValue& out) override { return GetProperty(id, out); }

    // ---- what the run-time asks of every node
    // Creates and starts the node's instance; the common entry (ActivateScriptNode) decides
    // first whether the node runs at all and with what intensity.
    virtual void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                          ScriptNodeInstance*& instance) = 0;
    virtual DataID GetReferencedDataId() const { return DataID(); }
    bool ReleaseReferences() override { return true; }
    // The tree entries the node links to besides its ports' children (a jump's labels, an
    // embedded script's roots), or null; walks in tree order visit them after the children.
    virtual const std::vector<ScriptTreeNode*>* ResolveLinks() { return nullptr; }
    // Every valid data id field, flagged to load ahead (8); the unscoped form adds them with
    // no flag and only without a context. A context, when given, is a ScriptDataIdContext:
    // node types that start scripts by key add the tables holding them.
    void CollectDataIds(DataIDSet& out) const override;
    void CollectDataIdsUnscoped(const void* context, DataIDSet& out) const override;
    // A root may run for a shared object only when its tree node has no child ports.
    virtual bool CanRunOnSharedObject(const ScriptTreeNode& treeNode) const;
    // The driving object properties (the values of DrivenProperties).
    void CollectPropertyIds(PropertyIDSet& out) const override;

    // ---- what the node instances read
    bool UsesParentIntensity() const override { return m_useParentIntensity; }
    float GetIntensity() const override { return m_intensityMultiplier; }
    float GetIntensityVariance() const override { return m_intensityVariance; }
    // The driving object properties an instance subscribes to; null when none drive the node.
    const Buffer<std::uint32_t>* GetWatchedProperties() const override;
    bool ApplyDrivingChange(std::uint32_t objectProperty, const PropertyValue& value, bool& intensityChanged) override;

    // ---- the fields
    bool GetUseParentIntensity() const { return m_useParentIntensity; }
    void SetUseParentIntensity(bool value) { m_useParentIntensity = value; }
    float GetIntensityMultiplier() const { return m_intensityMultiplier; }
    void SetIntensityMultiplier(float value) { m_intensityMultiplier = value; }
    float GetIntensityMultiplierVariance() const { return m_intensityVariance; }
    void SetIntensityMultiplierVariance(float value) { m_intensityVariance = value; }
    float GetProbability() const { return m_probability; }
    void SetProbability(float value) { m_probability = value; }
    const RefString& GetComment() const { return m_comment; }
    void SetComment(const RefString& value) { m_comment = value; }
    // node property -> driving object property
    PropertyMap& DrivenProperties() { return m_drivenProperties; }
    const PropertyMap& DrivenProperties() const { return m_drivenProperties; }
    PropertyMap& ScriptletDrivenProperties() { return m_scriptletDrivenProperties; }
    const PropertyMap& ScriptletDrivenProperties() const { return m_scriptletDrivenProperties; }
    Buffer<std::uint32_t>& ScriptletParameters() { return m_scriptletParameters; }
    const Buffer<std::uint32_t>& ScriptletParameters() const { return m_scriptletParameters; }
    bool IsDriven() const { return m_drivenProperties.Count() != 0 || m_scriptletDrivenProperties.Count() != 0; }

    // The script holding the node (a script table or a scriptlet description), set by the
    // holder after a read or copy, and the node's line in the script's text form.
    DID GetScriptId() const { return m_scriptId; }
    void SetScriptId(DID id) { m_scriptId = id; }
    void SetHoldingScriptId(std::uint32_t id) override { m_scriptId = id; }
    std::uint32_t GetHoldingScriptId() const override { return m_scriptId; }
    std::int32_t GetTextLine() const override { return m_sourceLine; }
    std::int32_t GetSourceLine() const { return m_sourceLine; }
    void SetSourceLine(std::int32_t line) { m_sourceLine = line; }
    void CopyIdentityTo(ScriptNodeDefinition& target) const override;

private:
    void BindSelf();
    void AddDataIdFields(DataIDSet& out, std::uint32_t flags) const;
    bool ApplyDrivenArray(const PropertyValue& value, PropertyMap& map, bool takesParameters);
    bool BuildDrivenArray(PropertyID id, const PropertyMap& map, const Buffer<std::uint32_t>* parameters,
                          PropertyValue& out) const;

    // Description order: the three containers, the four floats and bool, the comment, the line.
    PropertyMap m_drivenProperties{23};
    PropertyMap m_scriptletDrivenProperties{23};
    Buffer<std::uint32_t> m_scriptletParameters;
    bool m_useParentIntensity = true;
    float m_intensityMultiplier = 1.0f;
    float m_intensityVariance = 0.0f;
    float m_probability = 1.0f;
    RefString m_comment;
    DID m_scriptId = InvalidDID;
    std::int32_t m_sourceLine = -1;
    mutable Buffer<std::uint32_t> m_watched;

    friend struct ScriptNodeFields;
};
