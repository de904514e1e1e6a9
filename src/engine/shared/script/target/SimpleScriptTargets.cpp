/*
 * Resolves a script target to instance ids by asking the run's world, the script's parameters or
 * the calling scriptlet, and appends what it finds to the caller's buffer. Evaluation does not
 * clear that buffer first, so ids from earlier targets stay in front of the new ones. A failed
 * HRESULT means the question could not be asked, while a valid question with no answer usually
 * succeeds and adds nothing. Each class also has one static description, filled on first use,
 * through which its stored field, if it has one, is bound to a property.
 */
#include "engine/shared/script/target/SimpleScriptTargets.h"

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/target/ScriptTargetClass.h"

namespace {

// Shared by the targets that store nothing of their own: the description gets a name and the
// script target base, but no fields. The finalized check makes repeated calls return the
// description as first built instead of adding the base again.
template <class C> ReflectedClass* DescribeWithoutFields(ReflectedClass& description, const char* name)
{
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, name);
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        builder.Finish();
    }
    return &description;
}

// An instance id value may still hold the invalid id, which stands for no object, so both the read
// and the id are checked before anything is added.
void AppendValidId(const PropertyValue& value, Buffer<InstanceID>& out)
{
    InstanceID id = kInvalidEntityInstanceID;
    if (value.GetInstanceID(id) && id != kInvalidEntityInstanceID) out.Add(id);
}

} // namespace

// The type is tested before the value is read, so a property of another type leaves out alone.
// Callers here use that to supply a default: they set the variable to 0 and ignore the result,
// which makes a missing property count as 0.
bool GetIntProperty(ScriptTargetWorld& world, InstanceID entity, PropertyID id, std::int32_t& out)
{
    PropertyValue value;
    if (!world.GetProperty(entity, id, value) || value.GetType() != PropertyType::Int) return false;
    return value.GetInt(out);
}

// --- The player, the initiator and the object itself -------------------------------------------

ReflectedClass* ThePlayerScriptTarget::GetDescription()
{
    static ReflectedClass description;
    return DescribeWithoutFields<ThePlayerScriptTarget>(description, "ThePlayerScriptTarget");
}

HRESULT ThePlayerScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext&,
                                        Buffer<InstanceID>& out) const
{
    // The run's owner plays no part here, so there is no HasOwner test as in the link, property
    // and monitor targets.
    out.Add(run.World().GetLocalPlayer());
    return S_OK;
}

void ThePlayerScriptTarget::GetDisplayText(RefString& out) const
{
    out = RefString("ThePlayer (client-only)");
}

ReflectedClass* InitiatorScriptTarget::GetDescription()
{
    static ReflectedClass description;
    return DescribeWithoutFields<InitiatorScriptTarget>(description, "InitiatorScriptTarget");
}

HRESULT InitiatorScriptTarget::Evaluate(const ScriptTargetRun&, const TargetEvalContext& context,
                                        Buffer<InstanceID>& out) const
{
    // No initiator source in the context is a failure, whereas a source that reports the invalid
    // id succeeds below with nothing added.
    if (context.initiator == nullptr) return E_FAIL;
    const InstanceID id = context.initiator->GetInitiator();
    if (id != kInvalidEntityInstanceID) out.Add(id);
    return S_OK;
}

void InitiatorScriptTarget::GetDisplayText(RefString& out) const
{
    out = RefString("[Initiator]");
}

ReflectedClass* ThisScriptTarget::GetDescription()
{
    static ReflectedClass description;
    return DescribeWithoutFields<ThisScriptTarget>(description, "ThisScriptTarget");
}

HRESULT ThisScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext&, Buffer<InstanceID>& out) const
{
    out.Add(run.self);
    return S_OK;
}

// --- Links -------------------------------------------------------------------------------------

ReflectedClass* LinkScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "LinkScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        // Ties the name member to property 1097 as a string, so the accessors and the binding
        // describe the same member. Fields have to be added before Finish closes the description.
        AddTargetField(builder, ReflectStorageKind::kString, &LinkScriptTarget::name, &SetTextFieldAccessors, "Name",
                       1097, PropertyType::String);
        builder.Finish();
    }
    return &description;
}

HRESULT LinkScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext&, Buffer<InstanceID>& out) const
{
    // Links are looked up from the object the script runs on, so without an owner there is nothing
    // to start from.
    if (!run.HasOwner()) return E_UNEXPECTED;
    ScriptTargetWorld& world = run.World();
    std::vector<ScriptTargetWorld::Link> links;
    world.GetLinks(run.self, links);
    for (const ScriptTargetWorld::Link& link : links) {
        if (!link.name.Equals(name, false)) continue;
        // A link may be recorded against the id of the owner's description instead of the owner
        // itself. When the owner's own id gives no far end, the description's id is tried.
        InstanceID other = link.OtherEnd(run.self);
        if (other == kInvalidEntityInstanceID && run.self != kInvalidEntityInstanceID)
            other = link.OtherEnd(world.GetDescriptionInstanceID(run.self));
        // Stays 0 when the owner lacks the property, and members are read the same way. With no
        // value on the owner, a member without one is kept (0 equals 0) and a member holding 2 is
        // left out.
        std::int32_t ownValue = 0;
        GetIntProperty(world, run.self, kGroupMatchProperty, ownValue);
        Buffer<InstanceID> members;
        // A false result means the far end is not a group: it is then taken as a single object,
        // and only if the world has an entity for it.
        if (!world.ExpandGroup(other, members)) {
            if (world.HasEntity(other)) out.Add(other);
            continue;
        }
        for (std::uint32_t i = 0; i < members.Count(); ++i) {
            const InstanceID member = members[i];
            // Only members with an entity can be compared by property. A member the world has no
            // entity for is added without the comparison, unlike a single far end, which is
            // dropped in that case.
            if (world.HasEntity(member)) {
                std::int32_t value = 0;
                GetIntProperty(world, member, kGroupMatchProperty, value);
                if (value != ownValue) continue;
            }
            out.Add(member);
        }
    }
    return S_OK;
}

void LinkScriptTarget::GetDisplayText(RefString& out) const
{
    out = name.IsEmpty() ? RefString("Link: [Invalid]") : RefString::FromFormat("Link: %s", name.CStr());
}

// --- Scriptlet parameters ----------------------------------------------------------------------

ReflectedClass* ParameterScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ParameterScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kString, &ParameterScriptTarget::parameterName,
                       &SetTextFieldAccessors, "ParameterName", 133, PropertyType::String);
        builder.Finish();
    }
    return &description;
}

HRESULT ParameterScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                        Buffer<InstanceID>& out) const
{
    // Scriptlets can be nested, so the search starts at the innermost caller and moves outward
    // through the parents until it meets the scriptlet whose data id equals this target's
    // descriptionId. Callers that report no scriptlet are passed over.
    ScriptTargetCaller* scriptlet = context.caller;
    for (; scriptlet != nullptr; scriptlet = scriptlet->GetParent()) {
        std::uint32_t dataId = 0;
        if (scriptlet->GetScriptlet(dataId) && dataId == descriptionId) break;
    }
    // S_FALSE tells that no enclosing scriptlet matched. A scriptlet that matches but has no port
    // of this name ends in S_OK with nothing added.
    if (scriptlet == nullptr) return S_FALSE;
    for (const ScriptTargetPort* port : scriptlet->GetParameterPorts()) {
        if (!port->parameterName.Equals(parameterName, false)) continue;
        // The port is evaluated with the matched scriptlet as caller, so a parameter target inside
        // it starts its own search there and not at the inner scriptlet. The caller's context is
        // left unchanged because a copy is altered.
        TargetEvalContext outer = context;
        outer.caller = scriptlet;
        EvaluatePortTarget(run, outer, *port, out);
        // The whole list, as the scriptlet's own port evaluation leaves it.
        InstanceIDSet seen;
        // Compacts the buffer in place, keeping the first occurrence of each id in order. If out
        // held 5 on entry and the port added 7 and 5, the list 5, 7, 5 becomes 5, 7. Since kept
        // never passes i, no unread id is overwritten.
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < out.Count(); ++i)
            if (seen.InsertKey(out[i])) out[kept++] = out[i];
        out.Resize(kept);
        return S_OK;
    }
    return S_OK;
}

void ParameterScriptTarget::GetDisplayText(RefString& out) const
{
    out = parameterName.IsEmpty() ? RefString("[Please specify a parameter name.")
                                  : RefString::FromFormat("Parameter : [%s]", parameterName.CStr());
}

// --- Properties --------------------------------------------------------------------------------

ReflectedClass* PropertyScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "PropertyScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kPropertyId, &PropertyScriptTarget::name,
                       &SetPropertyNameFieldAccessors, "Name", 782, PropertyType::PropertyName);
        builder.Finish();
    }
    return &description;
}

HRESULT PropertyScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext&,
                                       Buffer<InstanceID>& out) const
{
    if (!run.HasOwner()) return E_UNEXPECTED;
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return E_FAIL;
    const PropertyDefinition* definition = table->FindDefinition(name);
    if (definition == nullptr) return E_INVALIDARG;
    PropertyValue value;
    // The definition decides where the value lives: source kind 6 is read from the running
    // script's parameters, and any other kind from the owner's entity. A run without parameters
    // counts as not found.
    const bool found = definition->sourceKind == kScriptSourceKind
                           ? run.params != nullptr && run.params->properties.Get(name, value)
                           : run.World().GetProperty(run.self, name, value);
    // A known property that has no value here is an empty answer, unlike an id without a
    // definition, which gives E_INVALIDARG above.
    if (!found) return S_OK;
    // An array can yield several ids and a single instance id at most one. A value of any other
    // type adds nothing and still succeeds.
    if (value.GetType() == PropertyType::Array) {
        std::uint32_t count = 0;
        value.GetArraySize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            // Elements of other types are skipped.
            if (value.GetArrayElement(i, element) && element.GetType() == PropertyType::InstanceID)
                AppendValidId(element, out);
        }
    } else if (value.GetType() == PropertyType::InstanceID) {
        AppendValidId(value, out);
    }
    return S_OK;
}

void PropertyScriptTarget::GetDisplayText(RefString& out) const
{
    RefString propertyName;
    // Id 0 means that no property was chosen, and the test comes first so that it is never looked
    // up. An id that is set but has no known name shows as empty brackets instead.
    if (name == 0 || !MasterProperty::GetPropertyName(name, propertyName)) {
        out = name == 0 ? RefString("[Invalid Property]") : RefString("Property []");
        return;
    }
    out = RefString::FromFormat("Property [%s]", propertyName.CStr());
}

void PropertyScriptTarget::CollectPropertyIds(PropertyIDSet& out) const
{
    // Reports the property this target reads; 0 is the unset default and is left out.
    if (name != 0) out.Add(name);
}

// --- Monitors ----------------------------------------------------------------------------------

ReflectedClass* MonitorScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "MonitorScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kEnum, &MonitorScriptTarget::monitorName,
                       &SetEnumFieldAccessors<kMonitorNameEnum>, "MonitorName", 134, PropertyType::Enum);
        builder.Finish();
    }
    return &description;
}

HRESULT MonitorScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                      Buffer<InstanceID>& out) const
{
    if (!run.HasOwner()) return E_UNEXPECTED;
    // Results are gathered in a separate buffer, so a failed query leaves the caller's list as it
    // was.
    Buffer<InstanceID> held;
    const HRESULT found = run.World().GetMonitorEntities(run.self, monitorName, held);
    // S_FALSE is the world's answer for a monitor the object does not have. It becomes a failure
    // for the caller, and the message is built only while script debugging is on.
    if (found == S_FALSE) {
        if (IsScriptDebugEnabled()) ReportScriptError(run, context, 3, RefString("Monitor does not exist on object!"));
        return E_FAIL;
    }
    if (found != S_OK) return E_FAIL;
    // Entries of the monitor can hold the invalid id, and those are not passed on.
    for (std::uint32_t i = 0; i < held.Count(); ++i)
        if (held[i] != kInvalidEntityInstanceID) out.Add(held[i]);
    return S_OK;
}

void MonitorScriptTarget::GetDisplayText(RefString& out) const
{
    if (monitorName == 0) {
        out = RefString("[Please specify a monitor name.");
        return;
    }
    out = RefString::FromFormat("Monitor: [%s]", EnumMapper::LookupNameOrEmpty(kMonitorNameEnum, monitorName).CStr());
}
