/*
 * Implements the nodes that carry a physics controller's type, priority and properties. The shared
 * base keeps the controller's properties in a collection of its own, fills it with defaults when
 * the type changes and puts it ahead of the base node in property lookups. Activating the player
 * node checks the entity and the running script, creates a controller, configures it and adds it
 * to the entity's controller stack, together with a callback that finishes the node instance when
 * the controller is removed. The AI node only acknowledges its activation.
 */
#include "engine/shared/script/node/movement/ScriptPhysicsControllerNodes.h"

#include <new>

#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/physics/movement/PhysicsControllerRegistry.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

PlayerPhysicsNodeCounts g_controllerCounts;

constexpr auto kControllerEnumType = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kControllerFloatType = static_cast<std::uint32_t>(PropertyType::Float);

// The controller's properties travel in the archive only. Read values are stored one by one
// over what the collection holds, so a copy keeps the new type's defaults the source lacks.
void SerializeControllerProperties(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto* properties = static_cast<PropertyCollection*>(value);
    if (!archive.IsReading()) {
        properties->Serialize(archive);
        return;
    }
    // Reading goes into a separate collection first, so an archive error leaves the node's
    // properties as they were. If the node holds A=1 and B=2 and the archive brings A=5, the
    // result is A=5 and B=2.
    PropertyCollection read;
    read.Serialize(archive);
    if (archive.IsInError()) return;
    Buffer<PropertyValue> values;
    read.GetValues(values);
    for (const PropertyValue& entry : values)
        properties->Set(entry);
}

void SerializeUniqueId(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    SerializeGuidRecord(archive, *static_cast<GUID*>(value));
}

// The fields added by AddArchiveOnlyField have no text form, so both the text reader here and the
// text writer below answer false.
bool RefuseText(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    return false;
}
bool RefuseWrite(void*, const void*, PFileNode*)
{
    return false;
}

// The caller supplies the archive serializer; the transfer, set and get functions come from the
// member's type T. If the builder gives no field, nothing is added and the description goes on
// without it.
template <class T>
void AddArchiveOnlyField(DescribedClassBuilder& builder, T PhysicsControllerScriptNode::*member, const char* name,
                         ReflectElementSerializer serializer)
{
    ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite);
    if (f == nullptr) return;
    BindMemberAddress(*f, member);
    f->SetAccessors(&ReflectTransferField<T>, serializer);
    f->SetNamedAccessors(RefString(name), &ReflectSetField<T>, &ReflectGetField<T>, &RefuseText, &RefuseWrite);
    builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}

// The four fields both controller nodes describe, after the node base.
template <class Node> void AddControllerFields(DescribedClassBuilder& builder)
{
    // The fields belong to the shared base class, so both nodes describe them identically, and
    // only the node base depends on Node. Finish is called at the end, so a field that just one of
    // the nodes needs has to be added before that.
    scriptnode::AddNodeBase<Node>(builder);
    if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kEnum)) {
        SetEnumFieldAccessors<PhysicsControllerScriptNode::kControllerTypeEnum>(*f, "ControllerType");
        // The controller type is bound through its getter and setter instead of its address, so a
        // write through the description calls the setter and does not go straight into the member.
        BindGetter<std::int32_t>(*f, &PhysicsControllerScriptNode::GetControllerTypeWord);
        BindSetter<std::int32_t>(*f, &PhysicsControllerScriptNode::SetControllerTypeWord, 1);
        builder.BindProperty(PhysicsControllerScriptNode::kControllerTypeProperty, kControllerEnumType);
        builder.EndField();
    }
    scriptnode::AddField(builder, ReflectStorageKind::kFloat, &PhysicsControllerScriptNode::priority,
                         &SetFloatFieldAccessors, "Priority", PhysicsControllerScriptNode::kPriorityProperty,
                         kControllerFloatType, false);
    AddArchiveOnlyField(builder, &PhysicsControllerScriptNode::controllerProperties, "ControllerProperties",
                        &SerializeControllerProperties);
    AddArchiveOnlyField(builder, &PhysicsControllerScriptNode::uniqueId, "UNIQUEID", &SerializeUniqueId);
    builder.Finish();
}

WorldEntity* RunEntity(const ScriptRunContext::Holder& run)
{
    return run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
}

// Without a host the id is 0, and this 0 is compared with the expected script id like any other
// value.
std::uint32_t RunningScriptId(const ScriptNodeContext& context)
{
    return context.host != nullptr ? context.host->GetRunningScriptId() : 0;
}

void TraceController(const char* text)
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem(text);
}

} // namespace

PlayerPhysicsNodeCounts& GetPlayerPhysicsNodeCounts()
{
    return g_controllerCounts;
}

// ---- the shared part

bool PhysicsControllerScriptNode::SetControllerType(std::uint32_t type)
{
    // Defaults are loaded only for a real change of type outside serialization. Setting type 2 on
    // a node of type 2 keeps its edited properties, while going from 2 to 3 replaces them with the
    // defaults of 3. Type 0, or any type while the lock is held, is just recorded and leaves the
    // collection alone.
    if (m_lock == 0 && type != 0 && type != m_controllerType) {
        controllerProperties.Clear();
        const DID defaults = PhysicsControllerRegistry::Get().GetDefaultPropertiesId(type);
        // The type is recorded last, so each false return leaves the previous type in place, with
        // the collection already emptied.
        if (defaults == InvalidDID) return false;
        DBObject* loaded = GetDBObject(defaults, kDefaultPropertiesType);
        // The cast gives null both for an object that did not load and for one of another class;
        // only the second holds a reference that must be released.
        auto* properties = dynamic_cast<DBProperties*>(loaded);
        if (properties == nullptr) {
            if (loaded != nullptr) loaded->Release();
            return false;
        }
        // properties and loaded are the same object, so the defaults are taken over before the
        // reference is given up.
        controllerProperties.AddMissingFrom(*properties);
        loaded->Release();
    }
    m_controllerType = type;
    return true;
}

bool PhysicsControllerScriptNode::ApplyProperty(const PropertyValue& value)
{
    // Only a property that the collection already holds is stored there; anything else goes to the
    // base node. The controller type therefore has to be set first, because its defaults decide
    // which ids are accepted here.
    if (controllerProperties.Contains(value.GetPropertyID())) return controllerProperties.Set(value);
    return ScriptNode::ApplyProperty(value);
}

bool PhysicsControllerScriptNode::CollectPropertyIDs(PropertyIDMap& ids)
{
    // The base node's ids come first, and if listing them fails the controller's ids are not
    // added.
    if (!ScriptNode::ListPropertyIds(ids)) return false;
    Buffer<std::uint32_t> own;
    controllerProperties.GetPropertyIDs(own);
    // Each id serves as its own key, and an id the base node has already listed is skipped, so
    // none is inserted twice.
    for (const std::uint32_t id : own)
        if (!ids.Contains(id)) ids.Insert(id, id);
    return true;
}

bool PhysicsControllerScriptNode::ExportProperties(PropertyCollection& out)
{
    out.CopyValuesFrom(controllerProperties, true);
    return ScriptNode::CollectProperties(out);
}

bool PhysicsControllerScriptNode::ExportProperty(PropertyID id, PropertyValue& out)
{
    // The controller's collection is asked first, so when both know an id its value hides the one
    // of the base node. ApplyProperty follows the same order, so a value is read back from where
    // it was written.
    if (controllerProperties.Get(id, out)) return true;
    return ScriptNode::GetProperty(id, out);
}

void PhysicsControllerScriptNode::CollectDataIds(DataIDSet& out) const
{
    // The defaults object is reported as data this node depends on, since SetControllerType loads
    // it. Type 0 and a type without defaults add nothing, but the base node's ids are collected in
    // every case.
    if (m_controllerType != 0) {
        const DID defaults = PhysicsControllerRegistry::Get().GetDefaultPropertiesId(m_controllerType);
        if (defaults != InvalidDID) out.Add(DataID(defaults, kDefaultPropertiesType), 0);
    }
    ScriptNode::CollectDataIds(out);
}

void PhysicsControllerScriptNode::Serialize(Archive& archive)
{
    // While the lock is 1, SetControllerType records the type without clearing the properties or
    // loading defaults, so it cannot disturb values being transferred. The earlier value is put
    // back instead of 0, so a lock that was already held on entry is still held afterwards.
    const std::uint8_t held = m_lock;
    m_lock = 1;
    ScriptNode::Serialize(archive);
    m_lock = held;
}

void PhysicsControllerScriptNode::DisplayWithPrefix(const char* prefix, RefString& out) const
{
    // A type without a name in the enumeration leaves the brackets empty: the prefix is followed
    // by "[]".
    const RefString name = EnumMapper::LookupNameOrEmpty(kControllerTypeEnum, m_controllerType);
    out = RefString::FromFormat("%s[%s]", prefix, name.CStr());
}

// ---- player physics

ReflectedClass* PlayerPhysicsScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "PlayerPhysicsScriptNode");
        AddControllerFields<PlayerPhysicsScriptNode>(builder);
    }
    return &description;
}

// The property may be stored as an unsigned integer or as an enumeration value; both are accepted.
// A null entity, a missing property or a value of another type gives the default script.
std::uint32_t GetPlayerPhysicsScriptId(WorldEntity* entity)
{
    PropertyValue value;
    std::uint32_t id = 0;
    if (entity != nullptr &&
        EntityProperties::Inq(entity, PlayerPhysicsScriptNode::kPlayerPhysicsScriptProperty, value) &&
        (value.GetUInt(id) || value.GetEnum(id)))
        return id;
    return PlayerPhysicsScriptNode::kDefaultPlayerPhysicsScript;
}

namespace {

// Makes the controller, gives it the node's settings and pushes it; the instance keeps the id.
HRESULT AttachController(const PlayerPhysicsScriptNode& node, PlayerPhysicsNodeInstance& instance, WorldEntity* entity,
                         std::uint32_t runningScript)
{
    MovementController* controller = nullptr;
    const HRESULT made = PhysicsControllerRegistry::Get().CreateController(node.GetControllerType(), controller);
    if (FAILED(made)) {
        TraceController("Failed to create physics controller.");
        return made;
    }
    InterfaceHolder<MovementController> held;
    // The holder takes over the reference from CreateController, so the returns below need no
    // release of their own.
    held.Attach(controller);
    // Properties and weight are set before AddController, so the controller is fully configured
    // when it enters the stack, and refused properties keep it from getting there.
    const HRESULT set = controller->SetMovementProperties(node.controllerProperties);
    if (FAILED(set)) {
        TraceController("Failed to set controller movement properties.");
        return set;
    }
    controller->SetWeight(node.priority);
    const std::uint32_t expected = GetPlayerPhysicsScriptId(entity);
    if (expected != runningScript) {
        if (IsScriptDebugEnabled()) {
            const RefString want = EnumMapper::LookupNameOrEmpty(PlayerPhysicsScriptNode::kScriptNameEnum, expected);
            const RefString have =
                EnumMapper::LookupNameOrEmpty(PlayerPhysicsScriptNode::kScriptNameEnum, runningScript);
            ReportScriptNodeProblem(RefString::FromFormat("Non-external player physics controllers can only be used "
                                                          "inside the [%s] script! (ScriptID: %s)",
                                                          want.CStr(), have.CStr())
                                        .CStr());
        }
        instance.FinishWithController();
        return E_FAIL;
    }
    MovementControllerComponent* stack = GetMovementControllerComponent(entity);
    if (stack == nullptr) return E_UNEXPECTED;
    auto* callback = new (std::nothrow) PlayerPhysicsCallback(&instance);
    if (callback == nullptr) return E_OUTOFMEMORY;
    // The instance stores the controller's id, not a pointer. The callback in turn holds a
    // reference to the instance, which is how a removal finds its way back to the node.
    instance.controllerId = stack->AddController(controller, callback, 0, instance.GetTime());
    // Gives up this function's own reference; from here on the callback lives as long as others
    // hold it.
    callback->Release();
    // An id of 0 means that the controller was not added. The failure code makes Activate stop and
    // release the instance.
    return instance.controllerId != 0 ? S_OK : E_FAIL;
}

} // namespace

void PlayerPhysicsScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                       ScriptNodeInstance*& instance)
{
    // Cleared before any check, so every early return leaves the caller without an instance.
    instance = nullptr;
    TraceController("Activated.");
    WorldEntity* entity = RunEntity(run);
    if (entity == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    // An entity without this flag is no error: the node does nothing and answers S_FALSE, which
    // FAILED does not catch.
    if ((entity->stateFlags & kPlayerPhysicsEntityFlag) == 0) {
        ++g_controllerCounts.notDriven;
        result = S_FALSE;
        return;
    }
    const std::uint32_t runningScript = RunningScriptId(context);
    // Checked before anything is allocated, so a node in the wrong script fails without creating
    // an instance or a controller.
    if (GetPlayerPhysicsScriptId(entity) != runningScript) {
        ++g_controllerCounts.wrongScript;
        result = E_FAIL;
        return;
    }
    auto* made = new (std::nothrow) PlayerPhysicsNodeInstance(run, context);
    if (made == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = AttachController(*this, *made, entity, runningScript);
    if (FAILED(result)) {
        ++g_controllerCounts.failed;
        // The instance has not been handed out yet, so it is stopped and released here; the caller
        // gets one only when its controller is on the stack.
        StopAndReleaseInstance(made);
        return;
    }
    ++g_controllerCounts.pushed;
    instance = made;
}

// ---- AI physics

ReflectedClass* AIPhysicsScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "AIPhysicsScriptNode");
        AddControllerFields<AIPhysicsScriptNode>(builder);
    }
    return &description;
}

// Looks at neither the run nor the context, so it answers S_OK even for a run without an entity,
// and it creates no controller.
void AIPhysicsScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder&, const ScriptNodeContext&,
                                   ScriptNodeInstance*& instance)
{
    TraceController("Activated.");
    instance = nullptr;
    result = S_OK;
}

// ---- the callback

PlayerPhysicsCallback::PlayerPhysicsCallback(PlayerPhysicsNodeInstance* instance)
{
    // The callback holds the instance by reference, so the instance cannot disappear while a
    // removal may still be reported.
    m_instance.Assign(instance);
}

HRESULT PlayerPhysicsCallback::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == MovementControllerCallback::InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<MovementControllerCallback*>(this);
        // The caller receives a reference of its own and has to release it.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t PlayerPhysicsCallback::Release()
{
    // The new count is kept in a local variable because the member can no longer be read after
    // delete this.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

// Moving the reference into a local variable empties the member, so a second call finds no
// instance and returns. The local also keeps the instance alive until FinishWithController has
// returned.
void PlayerPhysicsCallback::OnControllerRemoved(WorldEntity*)
{
    // The instance goes at most once; a stopped one has let go of its controller already.
    ScriptRef<PlayerPhysicsNodeInstance> instance = std::move(m_instance);
    if (!instance || instance->IsStopped()) return;
    // Counts only removals that end a running instance; one that was already stopped returns above
    // and is not counted.
    ++g_controllerCounts.ended;
    instance->FinishWithController();
}
