/*
 * Holds the nodes that change data on objects: setting or removing a property, and adding ids to
 * or taking them out of an array of instance ids. The work is finished inside Activate and no
 * instance is left behind. An activation first passes CheckActivation, then resolves its ports
 * into object ids and writes through EntityProperties; set and remove send a world property to the
 * world's source instead. The two list nodes share one Activate, which reads an owner's array,
 * lets the subclass's Edit change that local value and stores it again.
 */
#include "engine/shared/script/node/logic/ScriptPropertyWriterNodes.h"

#include <new>
#include <string>

#include "core/reflect/ReflectStorageKind.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

using scriptnode::AddField;

constexpr auto kWriterBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kWriterNameType = static_cast<std::uint32_t>(PropertyType::PropertyName);
constexpr std::uint32_t kServerRoleBit = 0x2;
constexpr std::uint32_t kWorldSource = 3;
// The port whose objects a set or remove node writes to, and the one naming object ids.
constexpr std::uint32_t kWrittenObjectsPort = kScriptPortFlow;
constexpr std::uint32_t kObjectIdsPort = 23;

// The objects the port gives, or the run's object without such a port.
Buffer<InstanceID> PortObjectsOrRunObject(ScriptRunContext& run, const ScriptNodeContext& context,
                                          std::uint32_t portType)
{
    Buffer<InstanceID> ids;
    // Only a false return falls back to the run's object. A port that resolves to an empty list
    // stays empty, and the node then writes to no object. Clearing drops ids that a failed resolve
    // may have left.
    if (!ResolveScriptNodePortTargets(&run, context, portType, ids)) {
        ids.Clear();
        ids.Add(run.GetEntity());
    }
    return ids;
}

// There is no fallback here: a missing port gives an empty list, so a set node writes an invalid
// id or an empty array and an add node has nothing to append.
Buffer<InstanceID> PortObjects(ScriptRunContext& run, const ScriptNodeContext& context, std::uint32_t portType)
{
    Buffer<InstanceID> ids;
    if (!ResolveScriptNodePortTargets(&run, context, portType, ids)) ids.Clear();
    return ids;
}

bool IsWorldProperty(PropertyID id)
{
    std::uint32_t source = 0;
    return MasterProperty::GetSourceKindOf(id, source) && source == kWorldSource;
}

bool ElementHolds(const PropertyValue& element, InstanceID id)
{
    std::uint64_t held = 0;
    return element.GetType() == PropertyType::InstanceID && element.GetInstanceID(held) && held == id;
}

std::string PropertyNameText(PropertyID id)
{
    RefString name;
    if (id != 0 && MasterProperty::GetPropertyName(id, name)) return name.CStr();
    return "[Invalid Property]";
}

} // namespace

bool ScriptServerOnlyNodeMayAct()
{
    // Other bits in the mode word do not matter: 0x3 passes, 0x1 does not.
    return (GetProcessModeWord() & kServerRoleBit) != 0;
}

// Succeeds only when the array has at least one member and all of them are instance ids; with
// several, element ends as the last in map order. It is set while the loop runs, so after a false
// return it may still hold an id, as when an instance id member is followed by an integer one. Use
// it only on true.
bool GetInstanceIdElement(const PropertyDefinition& array, PropertyID& element)
{
    element = 0;
    if (array.HasFlag(PropertyDefinition::kFlagAllMembers)) return false;
    const MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return false;
    for (auto it = array.memberMap.Begin(); it != array.memberMap.End(); ++it) {
        const PropertyDefinition* member = table->FindDefinition(it->key);
        if (member == nullptr || member->type != PropertyType::InstanceID) return false;
        element = it->key;
    }
    return element != 0;
}

// ---- the shared shape

bool PropertyWriterScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

// The common gate of the writers. S_FALSE means the node was skipped in this process and is not a
// failure, so callers go on only with S_OK and not with just any success code. The arguments are
// checked before the role, so a bad run is also reported in a process that would skip the node.
HRESULT PropertyWriterScriptNode::CheckActivation(const ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                                  ScriptNodeInstance*& instance) const
{
    instance = nullptr;
    if (context.host == nullptr || !run || GetEntityByInstanceID(run->GetEntity()) == nullptr) return E_INVALIDARG;
    if (serverOnly && !ScriptServerOnlyNodeMayAct()) {
        ++GetScriptLogicNodeCounts().serverOnlySkips;
        return S_FALSE;
    }
    return S_OK;
}

// ---- set property

ReflectedClass* SetPropertyScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SetPropertyScriptNode");
        scriptnode::AddNodeBase<SetPropertyScriptNode>(builder);
        // The value carries its own property: PropertyName is that id, not a field of its own.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &SetPropertyScriptNode::value);
            SetPropertyValueFieldAccessors(*f, "PropertyValue");
            builder.EndField();
        }
        AddField(builder, ReflectStorageKind::kBool,
                 static_cast<bool SetPropertyScriptNode::*>(&SetPropertyScriptNode::serverOnly), &SetBoolFieldAccessors,
                 "ServerOnly", kServerOnlyProperty, kWriterBoolType);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* SetPropertyScriptNode::GetPortSlots() const
{
    // Activate reads the second port only when the value is an instance id or an array of them.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTarget, kWrittenObjectsPort, 1},
        {ScriptPortSlot::kTarget, kObjectIdsPort, 1},
    });
    return &slots;
}

void SetPropertyScriptNode::CollectDataIds(DataIDSet& out) const
{
    ScriptNode::CollectDataIds(out);
    value.CollectDependencies(out);
}

bool SetPropertyScriptNode::SetPropertyName(PropertyID id)
{
    // Naming the property the value already has keeps the value; building it afresh would lose
    // what was set.
    if (id == value.GetPropertyID()) return true;
    if (id == 0) {
        value = PropertyValue();
        return true;
    }
    // The new value is built aside, so an id that cannot be initialised leaves the old value in
    // place.
    PropertyValue fresh;
    if (!fresh.InitForProperty(id)) return false;
    value = fresh;
    return true;
}

// A value is accepted only for the property the node already names, so the name has to be applied
// first: while the node names A, a value for B goes to the base class. Instance ids are not taken
// as the value, since Activate reads them from a port. The value test comes first, so a node that
// writes the property-name property itself takes such input as its value.
bool SetPropertyScriptNode::ApplyProperty(const PropertyValue& incoming)
{
    if (incoming.IsBound() && incoming.GetType() != PropertyType::InstanceID &&
        incoming.GetPropertyID() == value.GetPropertyID()) {
        value = incoming;
        return true;
    }
    if (incoming.GetPropertyID() == kPropertyNameProperty) {
        std::uint32_t id = 0;
        return incoming.GetNameWord(id) && SetPropertyName(id);
    }
    return ScriptNode::ApplyProperty(incoming);
}

void SetPropertyScriptNode::GetDisplayText(RefString& out) const
{
    if (!value.IsBound()) {
        out = RefString("[Invalid Property]");
        return;
    }
    std::string text = PropertyNameText(value.GetPropertyID()) + " = ";
    RefString shown;
    if (value.GetType() == PropertyType::InstanceID)
        text += "[Object]";
    else if (value.GetValueText(shown, false) && !shown.IsEmpty())
        text += shown.CStr();
    else
        text += "[Invalid Value]";
    out = RefString(text.c_str());
}

void SetPropertyScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                     ScriptNodeInstance*& instance)
{
    result = CheckActivation(run, context, instance);
    if (result != S_OK) return;
    const Buffer<InstanceID> objects = PortObjectsOrRunObject(*run, context, kWrittenObjectsPort);
    // The node's value is the pattern for each activation. Ids from the port go only into this
    // copy, so one run does not leave its objects behind for the next.
    PropertyValue written = value;
    if (!written.IsBound()) {
        result = E_FAIL;
        return;
    }
    if (written.GetType() == PropertyType::InstanceID) {
        // The property holds a single id: with 7 and 9 on the port, 7 is written. An empty port
        // writes kInvalidEntityInstanceID instead of leaving the property alone.
        const Buffer<InstanceID> ids = PortObjects(*run, context, kObjectIdsPort);
        written.SetInstanceID(ids.IsEmpty() ? kInvalidEntityInstanceID : ids[0]);
    } else if (written.GetType() == PropertyType::Array) {
        const MasterProperty* table = MasterProperty::Get();
        if (table == nullptr) {
            result = E_UNEXPECTED;
            return;
        }
        const PropertyDefinition* definition = table->FindDefinition(written.GetPropertyID());
        PropertyID element = 0;
        // An array of instance ids is built anew from the port: elements in the node's own value
        // are dropped, and an empty port writes an empty array. Repeats are kept, so 7 and 7 give
        // two elements. Other arrays are written as the node holds them.
        if (definition != nullptr && GetInstanceIdElement(*definition, element)) {
            PropertyValue list;
            list.InitForProperty(written.GetPropertyID());
            for (const InstanceID id : PortObjects(*run, context, kObjectIdsPort)) {
                PropertyValue item(element);
                item.SetInstanceID(id);
                list.Append(item);
            }
            written = list;
        }
    }
    if (IsWorldProperty(written.GetPropertyID())) {
        // A world property is the world's, whatever the objects: set once, a refusal ignored.
        if (WorldPropertySource* world = GetWorldPropertySource()) world->Set(written);
    } else {
        // An object that refuses the write is not counted and does not stop the others; the result
        // is S_OK either way.
        for (const InstanceID id : objects)
            if (EntityProperties::SetByInstanceID(id, written)) ++GetScriptLogicNodeCounts().propertyWrites;
    }
    result = S_OK;
}

// ---- remove property

ReflectedClass* RemovePropertyScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RemovePropertyScriptNode");
        scriptnode::AddNodeBase<RemovePropertyScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kPropertyId, &RemovePropertyScriptNode::property,
                 &SetPropertyNameFieldAccessors, "PropertyName", kPropertyNameProperty, kWriterNameType, false);
        AddField(builder, ReflectStorageKind::kBool,
                 static_cast<bool RemovePropertyScriptNode::*>(&RemovePropertyScriptNode::serverOnly),
                 &SetBoolFieldAccessors, "ServerOnly", kServerOnlyProperty, kWriterBoolType);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* RemovePropertyScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots =
        scriptnode::MakePortSlots({{ScriptPortSlot::kTarget, kWrittenObjectsPort, 1}});
    return &slots;
}

void RemovePropertyScriptNode::GetDisplayText(RefString& out) const
{
    out = RefString(PropertyNameText(property).c_str());
}

void RemovePropertyScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                        const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    result = CheckActivation(run, context, instance);
    if (result != S_OK) return;
    const Buffer<InstanceID> objects = PortObjectsOrRunObject(*run, context, kWrittenObjectsPort);
    // A world property is removed once from the world's source; the resolved objects then play no
    // part.
    if (IsWorldProperty(property)) {
        if (WorldPropertySource* world = GetWorldPropertySource()) world->Remove(property);
    } else {
        for (const InstanceID id : objects)
            if (EntityProperties::RemoveByInstanceID(id, property)) ++GetScriptLogicNodeCounts().propertyRemovals;
    }
    result = S_OK;
}

// ---- object lists

template <class Node> ReflectedClass* ObjectListScriptNode::Describe(ReflectedClass& description, const char* name)
{
    // The caller passes the static description of its own class. The casts below are needed
    // because property and serverOnly are inherited: a pointer to such a member has the base
    // class's type until it is converted to Node's.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, name);
        scriptnode::AddNodeBase<Node>(builder);
        AddField(builder, ReflectStorageKind::kPropertyId, static_cast<PropertyID Node::*>(&Node::property),
                 &SetPropertyNameFieldAccessors, "PropertyName", kPropertyNameProperty, kWriterNameType, false);
        AddField(builder, ReflectStorageKind::kBool, static_cast<bool Node::*>(&Node::serverOnly),
                 &SetBoolFieldAccessors, "ServerOnly", kServerOnlyProperty, kWriterBoolType);
        builder.Finish();
    }
    return &description;
}

ReflectedClass* AddObjectsScriptNode::GetDescription()
{
    static ReflectedClass description;
    return Describe<AddObjectsScriptNode>(description, "AddObjectsScriptNode");
}

ReflectedClass* RemoveObjectsScriptNode::GetDescription()
{
    static ReflectedClass description;
    return Describe<RemoveObjectsScriptNode>(description, "RemoveObjectsScriptNode");
}

const Buffer<ScriptPortSlot>* ObjectListScriptNode::GetPortSlots() const
{
    // The owners come in through kScriptPortTarget, not through kWrittenObjectsPort as in the set
    // and remove nodes.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
        {ScriptPortSlot::kTarget, kObjectIdsPort, 1},
    });
    return &slots;
}

void ObjectListScriptNode::GetDisplayText(RefString& out) const
{
    if (property == 0) {
        out = RefString("[Please specify a property name]");
        return;
    }
    RefString name;
    MasterProperty::GetPropertyName(property, name);
    out = RefString((std::string(TextPrefix()) + name.CStr() + "]").c_str());
}

// All checks on the property come before the first write, so a refused activation leaves the
// owners' arrays as they were.
void ObjectListScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                    ScriptNodeInstance*& instance)
{
    result = CheckActivation(run, context, instance);
    if (result != S_OK) return;
    // Both kinds were written with the add node's words.
    if (property == 0) {
        ReportScriptNodeProblem("Did not specify property name to add to!");
        result = E_FAIL;
        return;
    }
    const MasterProperty* table = MasterProperty::Get();
    const PropertyDefinition* definition = table != nullptr ? table->FindDefinition(property) : nullptr;
    if (definition == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    Buffer<InstanceID> owners;
    Buffer<InstanceID> named;
    // Ids that name no existing object are dropped. If none remain, the node does not turn to the
    // run's object, which is used only when the port cannot be resolved; nothing is written and a
    // valid property still ends in S_OK.
    if (ResolveScriptNodePortTargets(run.Get(), context, kScriptPortTarget, named)) {
        for (const InstanceID id : named)
            if (id != kInvalidEntityInstanceID && GetEntityByInstanceID(id) != nullptr) owners.Add(id);
    } else {
        owners.Add(run->GetEntity());
    }
    if (definition->type != PropertyType::Array) {
        ReportScriptNodeProblem("Property is not an array property!");
        result = E_FAIL;
        return;
    }
    // GetInstanceIdElement refuses such arrays too; testing the flag first gives this case its own
    // message instead of the one about element types.
    if (definition->HasFlag(PropertyDefinition::kFlagAllMembers)) {
        ReportScriptNodeProblem("AllAvailable properties are not supported by AddObjects!");
        result = E_FAIL;
        return;
    }
    PropertyID element = 0;
    if (!GetInstanceIdElement(*definition, element)) {
        ReportScriptNodeProblem("Array should only contain InstanceID elements!");
        result = E_FAIL;
        return;
    }
    const Buffer<InstanceID> ids = PortObjects(*run, context, kObjectIdsPort);
    for (const InstanceID owner : owners) {
        WorldEntity* entity = GetEntityByInstanceID(owner);
        if (entity == nullptr) continue;
        PropertyValue array;
        // An owner without the property, or with something other than an array in it, starts from
        // an empty array.
        if (!EntityProperties::Inq(entity, property, array) || array.GetType() != PropertyType::Array) {
            array = PropertyValue();
            array.InitForProperty(property);
        }
        // Edit works on the local value, and nothing reaches the owner until Set. Set runs even if
        // Edit changed nothing, so adding an id that is already there can still count as a write.
        Edit(array, element, ids);
        if (EntityProperties::Set(entity, array)) ++GetScriptLogicNodeCounts().objectListWrites;
    }
    result = S_OK;
}

// Appends only ids the array does not hold yet. The size is read again for each id because Append
// makes the array grow, which also catches repeats within ids: an array of 7 given 7, 9, 9 ends as
// 7, 9.
void AddObjectsScriptNode::Edit(PropertyValue& array, PropertyID element, const Buffer<InstanceID>& ids) const
{
    for (const InstanceID id : ids) {
        bool present = false;
        std::uint32_t count = 0;
        array.GetArraySize(count);
        for (std::uint32_t i = 0; i < count && !present; ++i) {
            PropertyValue item;
            present = array.GetArrayElement(i, item) && ElementHolds(item, id);
        }
        if (present) continue;
        PropertyValue item(element);
        item.SetInstanceID(id);
        array.Append(item);
    }
}

void RemoveObjectsScriptNode::Edit(PropertyValue& array, PropertyID element, const Buffer<InstanceID>& ids) const
{
    (void)element;
    if (ids.IsEmpty()) return;
    // RemoveAt below changes the payload in place, so the array needs one of its own first;
    // otherwise other values sharing the payload would change with it.
    PropertyPayload* payload = array.MakePayloadUnique();
    Buffer<PropertyValue>* elements = payload != nullptr ? payload->GetElements() : nullptr;
    if (elements == nullptr) return;
    // Removes each occurrence of an id, walking from the end so that a removal shifts only
    // elements already checked. With 7, 9, 7 and id 7, index 2 goes, 1 stays and 0 goes, leaving
    // 9. The test-then-decrement form stops at 0 without wrapping the unsigned index and skips an
    // empty array.
    for (const InstanceID id : ids)
        for (std::uint32_t i = elements->Count(); i-- > 0;)
            if (ElementHolds((*elements)[i], id)) elements->RemoveAt(i);
}
