/*
 * Carries script events from an entity to the entities that have it inside one of their monitors.
 * A running listener subscribes to its entity's monitor, and the subscription's callback puts that
 * entity on the link set of the objects that enter. A listener event node run on such an object
 * walks the object's link set and dispatches to the linked entities, directly when they are here
 * and by message otherwise. At the receiving entity the listener set is walked, and a listener
 * waiting for that event starts its children with the event's parameters. Registration has to come
 * before nodes or saved listener instances can be created by type.
 */
#include "engine/shared/script/node/run/ScriptListenerNodes.h"

#include <cmath>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptLinkSets.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "net/message/MessageDispatcher.h"

namespace {

using scriptnode::AddField;
using scriptnode::AddNodeBase;

constexpr auto kListenerEnumType = static_cast<std::uint32_t>(PropertyType::Enum);

// Running totals: events counts dispatches from a source that has a link set, sentAway the
// messages sent for entities not here, delivered the times a listener started its children. One
// event heard by three local listeners adds 1 to events and 3 to delivered.
ListenerNodeCounts g_listenerCounts;

// Null for a null entity as well as for one without a monitor component, so callers can pass a
// lookup result straight in and test once.
MonitorComponent* ListenerMonitors(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<MonitorComponent*>(entity->GetComponent(MonitorComponent::kComponentType))
                             : nullptr;
}

// Finds a set component by the type id the set class itself declares; null when the entity is null
// or carries no such set.
template <class Set> Set* FindScriptSet(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<Set*>(entity->GetComponent(Set::kComponentType)) : nullptr;
}

// The key under which a listener joins its entity's listener set. Attaching and detaching must
// build it the same way, and DispatchListenerEvent splits it into its low and high 32 bits to find
// the instance again.
ScriptInstanceKey KeyOf(const ScriptNodeInstance& instance)
{
    return MakeScriptInstanceKey(instance.id, instance.idWord);
}

// True just when the value has a non-empty name in the enum. Zero means unset and is refused
// before the lookup, so callers test for zero first to tell an unset value from an unknown one.
bool NamedValue(std::uint32_t key, std::uint32_t value, RefString& out)
{
    return value != 0 && EnumMapper::LookupName(key, value, out) && !out.IsEmpty();
}

// Declared ahead because the map below holds pointers to callbacks while the class itself uses the
// map.
class ListenerCallback;

// The callbacks of each listening entity: one per running listener. Two listeners of one
// entity may both see an object (one monitor, or two that overlap), and the object keeps the
// entity on its link set until the last of them sees it leave.
std::unordered_multimap<InstanceID, const ListenerCallback*>& CallbacksByListeningEntity()
{
    // Never destroyed: a callback may go with its monitor component after statics are gone.
    static auto* callbacks = new std::unordered_multimap<InstanceID, const ListenerCallback*>();
    return *callbacks;
}

// Keeps the listening entity on the link set of every object inside its monitor.
class ListenerCallback final : public MonitorListener {
public:
    explicit ListenerCallback(InstanceID listening) : m_listening(listening)
    {
        // Joins the map for the callback's whole life; the destructor takes the entry out again,
        // so the map's plain pointers need no references of their own.
        CallbacksByListeningEntity().emplace(listening, this);
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid != MonitorListener::InterfaceId && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<MonitorListener*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    // The destructor is private, so a callback can end only here, when its last reference goes.
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    void EnterMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t) override
    {
        // The listening entity is not linked to itself, so it does not hear its own events by
        // standing in its own monitor. A repeated enter finds the id already in m_linked and stops
        // here as well.
        if (object.instanceID == m_listening || !m_linked.insert(object.instanceID).second) return;
        AttachLink(GetEntityByInstanceID(object.instanceID), m_listening);
    }
    void LeaveMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t) override
    {
        // An object this callback never linked is ignored. The id is erased even when another
        // callback keeps the link, so that the last one out finds nobody left: with callbacks A
        // and B both holding object 7, A's leave keeps the link and B's leave detaches it.
        if (m_linked.erase(object.instanceID) == 0 || LinkedByAnother(object.instanceID)) return;
        DetachLink(GetEntityByInstanceID(object.instanceID), m_listening);
    }

private:
    ~ListenerCallback() override
    {
        // Several callbacks can share one listening entity, so the entry is found by pointer;
        // erasing by key would drop the others too. The loop ends right after the erase because
        // the iterator is no longer valid.
        auto [first, last] = CallbacksByListeningEntity().equal_range(m_listening);
        for (auto it = first; it != last; ++it)
            if (it->second == this) {
                CallbacksByListeningEntity().erase(it);
                break;
            }
    }
    bool LinkedByAnother(InstanceID object) const
    {
        auto [first, last] = CallbacksByListeningEntity().equal_range(m_listening);
        for (auto it = first; it != last; ++it)
            if (it->second != this && it->second->m_linked.count(object) != 0) return true;
        return false;
    }

    InstanceID m_listening;
    // The objects this listener put the entity's link on.
    std::unordered_set<InstanceID> m_linked;
    std::uint32_t m_refs = 1;
};

} // namespace

const ListenerNodeCounts& GetListenerNodeCounts()
{
    return g_listenerCounts;
}

// ---- the listener

ReflectedClass* ListenerScriptNode::GetDescription()
{
    static ReflectedClass description;
    // The description is filled on the first call and finalized by Finish; later calls return the
    // same object.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ListenerScriptNode");
        AddNodeBase<ListenerScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kEnum, &ListenerScriptNode::monitorName,
                 &SetEnumFieldAccessors<kMonitorNameEnum>, "MonitorName", kMonitorNameProperty, kListenerEnumType,
                 false);
        AddField(builder, ReflectStorageKind::kEnum, &ListenerScriptNode::listenerEvent,
                 &SetEnumFieldAccessors<kEventEnum>, "ListenerEvent", kListenerEventProperty, kListenerEnumType, false);
        builder.Finish();
    }
    return &description;
}

// An event named Hit on a monitor named Near reads "[P] Hit: Near"; with both unset it reads
// "[Invalid Event] [Invalid MonitorID]".
void ListenerScriptNode::GetDisplayText(RefString& out) const
{
    RefString event;
    std::string text;
    if (listenerEvent == 0)
        text = "[Invalid Event]";
    else if (NamedValue(kEventEnum, listenerEvent, event))
        text = std::string("[P] ") + event.CStr();
    else
        text = "[P] [Unknown EventID]";
    RefString monitor;
    if (monitorName == 0)
        text += " [Invalid MonitorID]";
    else if (NamedValue(kMonitorNameEnum, monitorName, monitor))
        text += std::string(": ") + monitor.CStr();
    else
        text += " [Unknown MonitorID]";
    out = RefString(text.c_str());
}

const Buffer<ScriptPortSlot>* ListenerScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots =
        scriptnode::MakePortSlots({{ScriptPortSlot::kTransition, kScriptPortFlow, 1}});
    return &slots;
}

// Answers true for any type, so the caller has to look at out: it is null for a type other than
// flow and also when the allocation fails.
bool ListenerScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = type == kScriptPortFlow ? new (std::nothrow) ScriptPort(type) : nullptr;
    return true;
}

// On success the caller receives the instance with the reference it was created with. On failure
// instance stays null and result tells why.
void ListenerScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                  ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (!run) {
        result = E_INVALIDARG;
        return;
    }
    auto* listener = new (std::nothrow) ListenerScriptInstance(run, context);
    if (listener == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = listener->Attach();
    if (FAILED(result)) {
        // Drops the creation reference, since the caller is given no instance to release.
        listener->Release();
        return;
    }
    instance = listener;
}

const ListenerScriptNode* ListenerScriptInstance::Node() const
{
    return dynamic_cast<const ListenerScriptNode*>(GetDescription());
}

// The first start of a listener, from Activate. E_UNEXPECTED means the node or the run's entity
// was not found, E_FAIL that the entity has no monitor component to listen on.
HRESULT ListenerScriptInstance::Attach()
{
    const ListenerScriptNode* node = Node();
    const InstanceID own = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
    WorldEntity* entity = GetEntityByInstanceID(own);
    if (node == nullptr || entity == nullptr) return E_UNEXPECTED;
    MonitorComponent* monitors = ListenerMonitors(entity);
    if (monitors == nullptr) return E_FAIL;
    return Listen(entity, *monitors);
}

// Subscribes to the monitor and joins the entity's listener set. Both are needed: the subscription
// gets the entity linked to objects, the set lets a dispatched event find this instance. Attach
// calls it for a new listener, OnTreeEntryBound for one not yet attached.
HRESULT ListenerScriptInstance::Listen(WorldEntity* entity, MonitorComponent& monitors)
{
    const ListenerScriptNode* node = Node();
    auto* callback = new (std::nothrow) ListenerCallback(entity->instanceID);
    if (callback == nullptr) return E_OUTOFMEMORY;
    // Copied because m_subscription is overwritten below while the old id is still passed in. It
    // is empty for a new listener; a restored one brings its saved id and subscribes again under
    // it.
    const GUID saved = m_subscription;
    // A subscription left under the saved id belongs to no running listener.
    if (saved != GUID{}) monitors.Contacts().RemoveMonitorListener(node->monitorName, saved, false);
    m_subscription =
        monitors.Contacts().AddMonitorListener(node->monitorName, callback, true, saved != GUID{} ? &saved : nullptr);
    // Gives up the creation reference; from here the callback lives by the references taken on it
    // by the subscription.
    callback->Release();
    const HRESULT joined = AttachListener(entity, KeyOf(*this));
    m_attached = SUCCEEDED(joined);
    return joined;
}

// Resumes a listener restored from saved state. m_attached is not serialized, so such an instance
// arrives here unattached and subscribes now; one that Activate already attached returns at the
// first test.
void ListenerScriptInstance::OnTreeEntryBound()
{
    if (Node() == nullptr || IsStopped() || m_attached || !GetRunContext()) return;
    WorldEntity* entity = GetEntityByInstanceID(GetRunContext()->GetEntity());
    if (MonitorComponent* monitors = ListenerMonitors(entity)) Listen(entity, *monitors);
}

// Of the listener's own fields just the subscription id is stored. Membership in the listener set
// and the callback are rebuilt by Listen. The base record comes first, and that order is part of
// the saved format.
void ListenerScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (!archive.IsInError()) SerializeGuidRecord(archive, m_subscription);
}

// Starts the children of the first flow port when the event matches the node's. A listener stays
// running afterwards, so it can deliver again for later events.
void ListenerScriptInstance::Deliver(const ScriptRunParams& params, std::uint32_t event)
{
    const ListenerScriptNode* node = Node();
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (node == nullptr || tree == nullptr || IsStopped() || event != node->listenerEvent) return;
    const ScriptTreeNode::ChildPort* port = nullptr;
    for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts())
        if (record.port != nullptr && record.port->GetType() == kScriptPortFlow) {
            port = &record;
            break;
        }
    if (port == nullptr) return;
    // The children may stop this listener while they start; the reference keeps the instance alive
    // until the function returns.
    ScriptRef<ScriptNodeInstance> hold(this);
    // The children run with the event's parameters; the listener keeps its own.
    ScriptRunContext::Holder run = GetRunContext();
    // The holder still shares the listener's own context at this point. It must be made unique
    // before the parameters are written, or the event would replace the listener's parameters as
    // well.
    ScriptRunContext::MakeUnique(run);
    run->GetParams() = params;
    ++g_listenerCounts.delivered;
    HRESULT result = S_OK;
    StartPortChildren(*port, result, run, *this, nullptr, false);
}

// Reason 2 leaves the subscription, its id and the set membership in place, so the id can still be
// serialized. For other reasons the listener unsubscribes with the id, then clears it, and leaves
// the listener set if it had joined. The base class is told in both cases.
void ListenerScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    constexpr std::uint32_t kReasonKeepsChanges = 2;
    const ListenerScriptNode* node = Node();
    if (reason != kReasonKeepsChanges && node != nullptr && GetRunContext()) {
        WorldEntity* entity = GetEntityByInstanceID(GetRunContext()->GetEntity());
        if (MonitorComponent* monitors = ListenerMonitors(entity); monitors != nullptr && m_subscription != GUID{})
            monitors->Contacts().RemoveMonitorListener(node->monitorName, m_subscription, true);
        m_subscription = GUID{};
        if (m_attached) DetachListener(entity, KeyOf(*this));
        m_attached = false;
    }
    ScriptNodeInstance::OnStop(result, reason);
}

// ---- dispatch

void DispatchListenerEvent(WorldEntity* listening, const ScriptRunParams& params, std::uint32_t event)
{
    auto* listeners = FindScriptSet<EntityScriptListenerSet>(listening);
    const ScriptComponent* scripts = ScriptComponent::Of(listening);
    if (listeners == nullptr || scripts == nullptr) return;
    // Held because detaching the set from its entity below may drop the reference that kept it
    // alive.
    listeners->AddRef();
    listeners->Walk([&](ScriptInstanceKey key) {
        ScriptNodeInstance* found =
            scripts->FindNodeInstance(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32));
        // A key whose instance is gone, or is not a listener, gives null here and is passed over.
        if (auto* listener = dynamic_cast<ListenerScriptInstance*>(found)) listener->Deliver(params, event);
    });
    // A listener that stopped during the walk left only once it ended.
    if (listeners->Members().Count() == 0 &&
        listening->GetComponent(EntityScriptListenerSet::kComponentType) == listeners)
        listening->DetachComponent(EntityScriptListenerSet::kComponentType);
    listeners->Release();
}

// Sends an event from the object to the entities that have it in a monitor. A source without a
// link set is inside no listened monitor, so nothing happens and the event is not counted.
void DispatchFromSource(WorldEntity* source, const ScriptRunParams& params, std::uint32_t event)
{
    auto* links = FindScriptSet<EntityLinkSet>(source);
    if (links == nullptr) return;
    ++g_listenerCounts.events;
    links->AddRef();
    links->Walk([&](InstanceID id) {
        if (WorldEntity* listening = GetEntityByInstanceID(id)) {
            DispatchListenerEvent(listening, params, event);
            return;
        }
        // A listening entity that is not here hears the event where it lives.
        auto* message = new (std::nothrow) ListenerEventMessage();
        // Leaves just this one entity out; the walk goes on with the next.
        if (message == nullptr) return;
        message->params = params;
        message->event = event;
        MessageSendOptions options;
        options.destination = MessageAddress::Single(id);
        // Since the send consumes the reference, a new message is built for each distant entity
        // instead of one being shared.
        SendNetMessage(message, options); // takes our reference
        ++g_listenerCounts.sentAway;
    });
    // A listening entity that went during the walk left only once it ended.
    if (links->Members().Count() == 0 && source->GetComponent(EntityLinkSet::kComponentType) == links)
        source->DetachComponent(EntityLinkSet::kComponentType);
    links->Release();
}

// ---- the listener event

ReflectedClass* ListenerEventScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ListenerEventScriptNode");
        AddNodeBase<ListenerEventScriptNode>(builder);
        AddParameterMapField(builder, &ListenerEventScriptNode::parameters);
        AddField(builder, ReflectStorageKind::kEnum, &ListenerEventScriptNode::listenerEvent,
                 &SetEnumFieldAccessors<ListenerScriptNode::kEventEnum>, "ListenerEvent", kListenerEventProperty,
                 kListenerEnumType, false);
        builder.Finish();
    }
    return &description;
}

void ListenerEventScriptNode::GetDisplayText(RefString& out) const
{
    RefString name;
    if (listenerEvent == 0)
        out = RefString("[Invalid Event]");
    else if (NamedValue(ListenerScriptNode::kEventEnum, listenerEvent, name))
        out = name;
    else
        out = RefString("[Unknown ID]");
    // The parameters follow whatever text was chosen above, even the invalid or unknown one.
    if (!parameters.IsEmpty()) out = RefString((std::string(out.CStr()) + " " + parameters.Describe()).c_str());
}

// Parameters can depend on data of their own, so their ids are added to those the base node
// reports.
void ListenerEventScriptNode::CollectDataIds(DataIDSet& out) const
{
    ScriptNode::CollectDataIds(out);
    parameters.CollectDependencies(out);
}

// The parameter map applies its own property; the rest, the event field among them, goes through
// the base class.
bool ListenerEventScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() == kParametersProperty) return parameters.Apply(value);
    return ScriptNode::ApplyProperty(value);
}

// Fires the event once and leaves no instance, so instance is null on success too. The receiving
// listeners run their children under their own instances.
void ListenerEventScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext&,
                                       ScriptNodeInstance*& instance)
{
    instance = nullptr;
    result = S_OK;
    // A missing or silent run is a success that sends nothing. The magnitude is compared, so a run
    // at -1 counts as much as one at 1.
    if (!run || std::fabs(run->GetIntensity()) <= kSilentIntensity) return;
    WorldEntity* source = GetEntityByInstanceID(run->GetEntity());
    if (source == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    ScriptRunParams params = run->GetParams();
    // Works on a copy, so the run's own parameters stay as they are. The event goes out at full
    // intensity whatever the run had: a run at 0.5 that passes the test above still sends 1.
    params.Reset();
    params.intensity = 1.0f;
    // Evaluated here, against the firing run, because the listeners may live elsewhere and receive
    // finished values.
    parameters.Evaluate(*run, params.properties);
    // Tells the listeners which object fired. It is written after the evaluated parameters.
    PropertyValue sender(kSenderProperty);
    if (sender.SetInstanceID(source->instanceID)) params.properties.Set(sender);
    DispatchFromSource(source, params, listenerEvent);
}

// ---- registration

namespace {

// The listener is of kind Own since its Activate hands back its own instance class; the event node
// is Plain and creates none.
const ScriptNodeTypeRow kListenerNodeRows[] = {
    {ListenerScriptNode::kTypeId, "ListenerScriptNode", ScriptInstanceKind::Own, 7, 2,
     &CreateDescribed<ListenerScriptNode, ScriptNodeDefinition>},
    {ListenerEventScriptNode::kTypeId, "ListenerEventScriptNode", ScriptInstanceKind::Plain, 7, 2,
     &CreateDescribed<ListenerEventScriptNode, ScriptNodeDefinition>},
};

// Creates a node through the registry and checks its class, so 1 means the type id really yields
// this class and not some other definition. The trial node is deleted again. Before registration
// the answer says nothing about the rows above.
template <class Node> std::uint32_t IsListenerTypeBuilt()
{
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(Node::kTypeId, node) || node == nullptr) return 0;
    const bool own = dynamic_cast<Node*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}

} // namespace

// Only the listener gets an instance factory, because the event node never leaves an instance to
// save. The factory does not attach: the restored instance first reads its subscription id and
// starts listening in OnTreeEntryBound.
std::uint32_t RegisterScriptListenerNodeTypes()
{
    // Saved state names the instance by its type.
    SetScriptNodeInstanceFactory(
        ListenerScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) ListenerScriptInstance(run, node);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kListenerNodeRows);
}

// Gives 0 to 2; 2 after a registration in which both types took their own class.
std::uint32_t CountBuiltScriptListenerNodeTypes()
{
    return IsListenerTypeBuilt<ListenerScriptNode>() + IsListenerTypeBuilt<ListenerEventScriptNode>();
}
