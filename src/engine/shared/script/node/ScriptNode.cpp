/*
 * Gives script nodes their common behaviour: the described fields, the applying and exporting of
 * properties, and the ids a node depends on. The two driver maps and the scriptlet parameter list
 * travel as array properties that are taken apart and built by hand, while other properties go to
 * the PropertyValidator base. That base works on the most derived object, so BindSelf has to run
 * before each call into it. When an object property changes, ApplyDrivingChange finds the node
 * properties it drives, converts the value and sends it through ApplyProperty. The report hook and
 * the data error count are shared by all nodes.
 */
#include "engine/shared/script/node/ScriptNode.h"

#include "core/log/Diagnostic.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/ScriptListFieldText.h"
#include "engine/shared/script/node/ScriptPropertyMaps.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

// While no hook is installed, reports are dropped.
ScriptNodeReportHook g_reportHook = nullptr;

constexpr auto kFloatType = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kTextType = static_cast<std::uint32_t>(PropertyType::String);

// DataIDSet's mark for ids worth loading ahead of use.
constexpr std::uint32_t kLoadAhead = 8;

// The driven-property maps are checked against the master table as they are read or written;
// the object a field routine gets is the node part the fields are bound to.
std::uint32_t NodeTypeOf(void* object)
{
    return object != nullptr ? static_cast<ScriptNode*>(object)->GetTypeId() : 0;
}

bool ReadDrivenMap(void* object, void* value, PFileNode* node, void* context, const std::uint8_t* data)
{
    if (!ReadPropertyIdMap(object, value, node, context, data)) return false;
    // Runs only on a map that was read in full. Its outcome does not change the answer, so the
    // read counts as done whatever the check finds.
    ValidateDrivenProperties(NodeTypeOf(object), *static_cast<ScriptNode::PropertyMap*>(value), node, false);
    return true;
}

bool WriteDrivenMap(void* object, const void* value, PFileNode* node)
{
    auto& map = *const_cast<ScriptNode::PropertyMap*>(static_cast<const ScriptNode::PropertyMap*>(value));
    // The check comes before the write, so what goes out is the map as the check leaves it.
    ValidateDrivenProperties(NodeTypeOf(object), map, node, false);
    return WritePropertyIdMap(object, value, node);
}

// Both driver maps use this, differing only in name. The read and write routines given here are
// the ones that add the check against the master table.
void SetDrivenMapFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<ScriptNode::PropertyMap>, &SerializeElementPropertyIdMap);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<ScriptNode::PropertyMap>,
                            &ReflectGetField<ScriptNode::PropertyMap>, &ReadDrivenMap, &WriteDrivenMap);
}

bool ReadParameterList(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadPropertyIdArray(*static_cast<Buffer<std::uint32_t>*>(value), node);
}

bool WriteParameterList(void*, const void* value, PFileNode* node)
{
    return WritePropertyIdArray(*static_cast<const Buffer<std::uint32_t>*>(value), node);
}

// The member values of a driven-property element may be enumerations or property names.
bool IsIdValueType(PropertyType type)
{
    return type == PropertyType::Enum || type == PropertyType::PropertyName;
}

// A present member must hold an id: absent gives 0 and true, a wrong type false.
bool ReadIdMember(const PropertyPayload& element, PropertyID member, std::uint32_t& out, bool& present)
{
    out = 0;
    present = element.HasMember(member);
    if (!present) return true;
    PropertyValue value;
    // A member of the wrong type leaves present true and out 0, so callers must look at the return
    // value before they use either.
    if (!element.GetMember(member, value) || !IsIdValueType(value.GetType())) return false;
    out = value.GetWord32();
    return true;
}

bool MakeIdValue(PropertyID id, std::uint32_t word, PropertyValue& out)
{
    // The value takes its type from the property id, so an id that binds to nothing, or to a type
    // that cannot hold an id, fails here before the word is stored.
    out = PropertyValue(id);
    return out.IsBound() && IsIdValueType(out.GetType()) && out.SetInlineWord(word);
}

// The key is the driven node property and the value its driver. A later entry replaces an earlier
// one: 7 driven by 100 and then 7 driven by 200 leaves 7 driven by 200.
void StoreEntry(ScriptNode::PropertyMap& map, std::uint32_t key, std::uint32_t value)
{
    if (std::uint32_t* existing = map.FindValue(key)) {
        *existing = value;
        return;
    }
    map.Insert(key, value);
}

} // namespace

void SetScriptNodeReportHook(ScriptNodeReportHook hook)
{
    g_reportHook = hook;
}

void ReportScriptNodeProblem(const char* text)
{
    if (g_reportHook != nullptr && text != nullptr) g_reportHook(text);
}

namespace {
// Grows by one for each recorded error and is not set back anywhere.
std::uint32_t g_dataErrors = 0;
} // namespace

void RecordScriptDataError(DID did, const char* source, std::int32_t line)
{
    const DataErrorRecord record(did, source, line);
    // Counted before the report goes out, so the count is right even when nobody listens to the
    // report.
    ++g_dataErrors;
    const RefString text = RefString::FromFormat("Script data 0x%08X did not load (%s:%d)", record.did,
                                                 record.sourcePath.CStr(), record.line);
    ReportDataError(text.CStr());
}

std::uint32_t CountScriptDataErrors()
{
    return g_dataErrors;
}

// Reaches the private members for the description.
struct ScriptNodeFields {
    // Each field is opened, bound to its member, given accessors and then ended, and a field that
    // cannot be opened is passed over whole. The three containers get no property id here, which
    // is why ApplyProperty and GetProperty handle them by hand.
    static void Build(DescribedClassBuilder& builder)
    {
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ScriptNode::m_drivenProperties);
            SetDrivenMapFieldAccessors(*f, "DrivenProperties");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ScriptNode::m_scriptletDrivenProperties);
            SetDrivenMapFieldAccessors(*f, "ScriptletDrivenProperties");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ScriptNode::m_scriptletParameters);
            f->SetAccessors(&ReflectTransferField<Buffer<std::uint32_t>>, &SerializeElementIdList);
            f->SetNamedAccessors(RefString("ScriptletParameters"), &ReflectSetField<Buffer<std::uint32_t>>,
                                 &ReflectGetField<Buffer<std::uint32_t>>, &ReadParameterList, &WriteParameterList);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool)) {
            BindMemberAddress(*f, &ScriptNode::m_useParentIntensity);
            SetBoolFieldAccessors(*f, "UseParentIntensity");
            Bind(builder, ScriptNode::kUseParentIntensityProperty, kBoolType);
        }
        AddFloat(builder, &ScriptNode::m_intensityMultiplier, "IntensityMultiplier",
                 ScriptNode::kIntensityMultiplierProperty);
        AddFloat(builder, &ScriptNode::m_intensityVariance, "IntensityMultiplierVariance",
                 ScriptNode::kIntensityVarianceProperty);
        AddFloat(builder, &ScriptNode::m_probability, "Probability", ScriptNode::kProbabilityProperty);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kString)) {
            BindMemberAddress(*f, &ScriptNode::m_comment);
            SetTextFieldAccessors(*f, "Comment");
            // Has to come before Bind, which ends the field.
            builder.AddOptions(DescribedClassBuilder::kOptionSkipFlagged);
            Bind(builder, ScriptNode::kCommentProperty, kTextType);
        }
        // Unlike the scalar fields above, the source line has no property id and is not marked
        // optional. CopyIdentityTo carries it from node to node.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kInt)) {
            BindMemberAddress(*f, &ScriptNode::m_sourceLine);
            SetSignedIntFieldAccessors(*f, "");
            builder.EndField();
        }
    }

    // Also ends the field, so callers must have set the accessors and any further options by then.
    static void Bind(DescribedClassBuilder& builder, PropertyID id, std::uint32_t type)
    {
        builder.BindProperty(id, type);
        builder.AddOptions(DescribedClassBuilder::kOptionOptional);
        builder.EndField();
    }

    static void AddFloat(DescribedClassBuilder& builder, float ScriptNode::*member, const char* name, PropertyID id)
    {
        ReflectedField* f = builder.BeginField(ReflectStorageKind::kFloat);
        if (f == nullptr) return;
        BindMemberAddress(*f, member);
        SetFloatFieldAccessors(*f, name);
        Bind(builder, id, kFloatType);
    }
};

ScriptNode::ScriptNode() = default;

ScriptNode::~ScriptNode() = default;

ReflectedClass* ScriptNode::GetScriptNodeDescription()
{
    static ReflectedClass description;
    // The static object is filled in on the first call, and later calls return the same one, so
    // callers may keep the pointer.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScriptNode");
        ScriptNodeFields::Build(builder);
        builder.Finish();
    }
    return &description;
}

const ReflectedClass* ScriptNode::GetClassDescription() const
{
    return GetScriptNodeDescription();
}

// The most derived object and its description are only known once construction is over,
// so the property base is bound on first use.
void ScriptNode::BindSelf()
{
    Bind(GetDescribedAddress(), GetClassDescription());
}

// One refused value does not stop the rest. The result is false if at least one was refused, and
// the others stay applied.
bool ScriptNode::ApplyProperties(const PropertyCollection& values)
{
    bool all = true;
    for (const auto& node : values.GetMap())
        if (!ApplyProperty(node.value)) all = false;
    return all;
}

bool ScriptNode::ApplyDrivenArray(const PropertyValue& value, PropertyMap& map, bool takesParameters)
{
    // Tested before the map is cleared, so a value that is not an array leaves the map as it was.
    // A failure further down keeps the entries stored up to that point.
    if (value.GetType() != PropertyType::Array) return false;
    map.Clear();
    std::uint32_t count = 0;
    value.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!value.GetArrayElement(i, element)) continue;
        if (takesParameters && element.GetPropertyID() == kScriptletParameterProperty) {
            // A parameter whose value is not an id is stored as 0 rather than dropped, so the ones
            // after it keep their positions. Duplicates are kept too.
            m_scriptletParameters.Add(IsIdValueType(element.GetType()) ? element.GetWord32() : 0u);
            continue;
        }
        const PropertyPayload* payload = element.GetType() == PropertyType::Struct ? element.GetPayload() : nullptr;
        // Elements that are not structs are passed over, while a struct with a member of the wrong
        // type fails the whole call below.
        if (payload == nullptr) continue;
        std::uint32_t driving = 0;
        std::uint32_t driven = 0;
        bool hasDriving = false;
        bool hasDriven = false;
        if (!ReadIdMember(*payload, kDrivingMemberProperty, driving, hasDriving)) return false;
        if (!ReadIdMember(*payload, kDrivenMemberProperty, driven, hasDriven)) return false;
        // Driven 7 with driving 100 stores 7 -> 100, and driven 7 with no driving member stores 7
        // -> 0. Driving 100 with no driven property goes under key 0, so a map holds at most one
        // such driver and the last one wins. An element with neither is ignored.
        if (hasDriven && driven != 0)
            StoreEntry(map, driven, driving);
        else if (hasDriving && driving != 0)
            StoreEntry(map, 0, driving);
    }
    return true;
}

bool ScriptNode::ApplyProperty(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kDrivenPropertiesProperty: return ApplyDrivenArray(value, m_drivenProperties, false);
    case kScriptletDrivenProperty:
        // Emptied here because ApplyDrivenArray clears only the map it is given and appends to the
        // parameter list.
        m_scriptletParameters.Resize(0);
        return ApplyDrivenArray(value, m_scriptletDrivenProperties, true);
    default: break;
    }
    BindSelf();
    // Only a refusal by the validator is reported. The two array cases above return their false
    // without a report.
    if (PropertyValidator::ApplyProperty(value)) return true;
    RefString name;
    // Name and value text each fall back to a placeholder, so the report can be written even for
    // an id the master table does not know.
    if (!MasterProperty::GetPropertyName(value.GetPropertyID(), name) || name.IsEmpty()) name = RefString("<unknown>");
    RefString text;
    if (!value.GetValueText(text, false) || text.IsEmpty()) text = RefString("<unknown>");
    RefString display;
    GetDisplayText(display);
    const RefString report =
        RefString::FromFormat("Could not apply property %s [0x%08X] [%s] to script node '%s'; property not accepted?",
                              name.CStr(), value.GetPropertyID(), text.CStr(), display.CStr());
    ReportScriptNodeProblem(report.CStr());
    return false;
}

bool ScriptNode::ListPropertyIds(PropertyIDMap& ids)
{
    // The description binds no property id to the driver map, so the validator cannot list this
    // one and it is put in by hand, unless it is already there.
    if (!ids.Contains(kDrivenPropertiesProperty)) ids.Insert(kDrivenPropertiesProperty, kDrivenPropertiesProperty);
    BindSelf();
    return PropertyValidator::CollectPropertyIDs(ids);
}

// The reverse of ApplyDrivenArray. An entry 0 -> 100 goes out with driven 0 and driving 100, and
// reading it back takes the branch for a missing driven property and stores 0 -> 100 again. On
// failure out may hold the elements appended so far.
bool ScriptNode::BuildDrivenArray(PropertyID id, const PropertyMap& map, const Buffer<std::uint32_t>* parameters,
                                  PropertyValue& out) const
{
    out = PropertyValue(id);
    if (out.GetType() != PropertyType::Array) return false;
    for (auto it = map.Begin(); it != map.End(); ++it) {
        PropertyValue element(kDrivenElementProperty);
        PropertyPayload* payload = element.GetType() == PropertyType::Struct ? element.MakePayloadUnique() : nullptr;
        PropertyValue driving;
        PropertyValue driven;
        if (payload == nullptr || !MakeIdValue(kDrivingMemberProperty, it->value, driving) ||
            !MakeIdValue(kDrivenMemberProperty, it->key, driven))
            return false;
        payload->SetMember(kDrivingMemberProperty, driving);
        payload->SetMember(kDrivenMemberProperty, driven);
        if (!out.Append(element)) return false;
    }
    // Parameters follow the structs in the same array. The reader tells them apart by their
    // property id, not by their position.
    if (parameters != nullptr) {
        for (std::uint32_t parameter : *parameters) {
            PropertyValue element;
            if (!MakeIdValue(kScriptletParameterProperty, parameter, element) || !out.Append(element)) return false;
        }
    }
    return true;
}

bool ScriptNode::GetProperty(PropertyID id, PropertyValue& out)
{
    switch (id) {
    case kDrivenPropertiesProperty: return BuildDrivenArray(id, m_drivenProperties, nullptr, out);
    case kScriptletDrivenProperty:
        return BuildDrivenArray(id, m_scriptletDrivenProperties, &m_scriptletParameters, out);
    default: break;
    }
    BindSelf();
    return PropertyValidator::ExportProperty(id, out);
}

bool ScriptNode::CollectProperties(PropertyCollection& out)
{
    PropertyValue driven;
    PropertyValue scriptlet;
    // Both arrays are built before anything is set, so a failure here leaves the caller's
    // collection untouched.
    if (!GetProperty(kDrivenPropertiesProperty, driven) || !GetProperty(kScriptletDrivenProperty, scriptlet))
        return false;
    out.Set(kDrivenPropertiesProperty, driven);
    out.Set(kScriptletDrivenProperty, scriptlet);
    BindSelf();
    return PropertyValidator::ExportProperties(out);
}

void ScriptNode::CollectDataIds(DataIDSet& out) const
{
    AddDataIdFields(out, kLoadAhead);
}

void ScriptNode::CollectDataIdsUnscoped(const void* context, DataIDSet& out) const
{
    // With a context this adds nothing. Without one it adds the same fields as CollectDataIds, but
    // with no load-ahead flag.
    if (context == nullptr) AddDataIdFields(out, 0);
}

void AddScriptDataIdOf(const ScriptDataIdContext* context, std::uint32_t scriptId, DataIDSet& out)
{
    DID table = InvalidDID;
    // Adds nothing without a context, for script id 0, when the lookup fails, or when it yields
    // the invalid id.
    if (context != nullptr && scriptId != 0 && context->FindScriptDataId(scriptId, table) && table != InvalidDID)
        out.Add(table, 0);
}

void ScriptNode::AddDataIdFields(DataIDSet& out, std::uint32_t flags) const
{
    // The virtual description is used, so data id fields of a derived class are found as well. It
    // must describe the object at the address fetched next, because the accessor reads members of
    // the one through the other.
    const ReflectedClass* description = GetClassDescription();
    if (description == nullptr) return;
    void* object = const_cast<ScriptNode*>(this)->GetDescribedAddress();
    for (MemberIteratorState it = description->GetStartState(); !it.IsAtEnd(); it.Next()) {
        const ReflectedField* field = it.GetField();
        if (field == nullptr || field->GetMemberKind() != ReflectStorageKind::kDataId) continue;
        std::uint32_t did = InvalidDID;
        if (ReflectedMemberAccessor::GetAccessor(object, it).GetWord(did) && did != InvalidDID) out.Add(did, flags);
    }
}

void ScriptNode::CopyIdentityTo(ScriptNodeDefinition& target) const
{
    // Only the script id and the source line are copied. A target that is not a ScriptNode is left
    // alone.
    if (auto* node = dynamic_cast<ScriptNode*>(&target)) {
        node->m_scriptId = m_scriptId;
        node->m_sourceLine = m_sourceLine;
    }
}

bool ScriptNode::CanRunOnSharedObject(const ScriptTreeNode& treeNode) const
{
    // Ports are counted, not children, so a port with nothing in it already makes the answer no.
    return treeNode.GetChildPorts().empty();
}

void ScriptNode::CollectPropertyIds(PropertyIDSet& out) const
{
    // A scriptlet's parameter drives a node as a property of the object does.
    for (const PropertyMap* drivers : {&m_drivenProperties, &m_scriptletDrivenProperties})
        for (auto it = drivers->Begin(); it != drivers->End(); ++it)
            out.Add(it->value);
}

const Buffer<std::uint32_t>* ScriptNode::GetWatchedProperties() const
{
    // The list is rebuilt in a member on each call, so the returned buffer belongs to the node and
    // its contents last only until the next call. A driver of two node properties appears twice.
    m_watched.Resize(0);
    for (const PropertyMap* drivers : {&m_drivenProperties, &m_scriptletDrivenProperties})
        for (auto it = drivers->Begin(); it != drivers->End(); ++it)
            if (it->value != 0) m_watched.Add(it->value);
    return m_watched.Count() != 0 ? &m_watched : nullptr;
}

bool ConvertDrivingValue(PropertyID nodeProperty, const PropertyValue& value, PropertyValue& out)
{
    out = PropertyValue(nodeProperty);
    if (!out.IsBound()) return false;
    // Equal types need no conversion, so this also serves types the switch below does not handle,
    // such as text to text.
    if (out.GetType() == value.GetType()) {
        const PropertyValue copy = value;
        out.SharePayload(copy);
        return true;
    }
    switch (out.GetType()) {
    case PropertyType::Float: return out.SetFloat(value.GetNumber());
    // The cast drops the fraction, so 2.7 becomes 2 and -2.7 becomes -2.
    case PropertyType::Int: return out.SetInt(static_cast<std::int32_t>(value.GetNumber()));
    // Any number other than zero counts as true, negative ones and fractions included.
    case PropertyType::Bool: return out.SetBool(value.GetNumber() != 0.0f);
    default: return false;
    }
}

// The map is keyed by driven property, so finding a driver means going through all entries. With 7
// -> 100 and 8 -> 100, a change of object property 100 sets both 7 and 8. The result is true if at
// least one of them took the value.
bool ScriptNode::ApplyDrivingChange(std::uint32_t objectProperty, const PropertyValue& value, bool& intensityChanged)
{
    intensityChanged = false;
    bool applied = false;
    for (auto it = m_drivenProperties.Begin(); it != m_drivenProperties.End(); ++it) {
        // Key 0 marks a driver with no node property to set.
        if (it->value != objectProperty || it->key == 0) continue;
        PropertyValue converted;
        // A value that cannot be converted or is refused skips this entry only. The intensity flag
        // below is therefore raised only when the multiplier really took the new value.
        if (!ConvertDrivingValue(it->key, value, converted) || !ApplyProperty(converted)) continue;
        applied = true;
        if (it->key == kIntensityMultiplierProperty) intensityChanged = true;
    }
    return applied;
}
