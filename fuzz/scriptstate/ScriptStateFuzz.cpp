// Archived script state from outside data: the first byte picks what is read (a port of each
// kind, a node group, a list of word pairs, an interface holder of script state objects,
// which creates only allow-listed classes, a list of property values, or a value port). What
// was read is written again and read back, and must come back the same. 15 reads a
// reference list, 16 a script tree in the reference form (resolved afterwards by a lookup
// that knows no node). 17 reads a node instance's saved state, 18 a running script's, 19 a
// channel manager's and 20 a list of bit-set records; 21 reads a conversation's response port.
// 24 reads a monitor objects instance's saved state, 25 a listener instance's.
// Property values bind through the synthetic master table of the property tests.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptValueTests.h"
#include "engine/shared/script/node/control/ScriptConversationNode.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/node/run/ScriptMonitorObjectsNode.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/run/ScriptChannelManager.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptReferenceList.h"
#include "engine/shared/script/runtime/ScriptStateArchive.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

bool RegisterStateTypes()
{
    RegisterScriptStateClasses();
    RegisterScriptFlowNodeTypes();
    RegisterScriptLogicNodeTypes();
    RegisterScriptMonitorObjectsNodeTypes();
    RegisterScriptListenerNodeTypes();
    RegisterScriptActionNodeTypes();
    RegisterScriptMovementNodeTypes();
    RegisterScriptNodeTypes();
    InstallScriptNodeRuntime();
    CreateScriptTimerQueue();
    static proptest::PropertyTestWorld* world = new proptest::PropertyTestWorld();
    (void)world;
    MasterProperty::Get();
    return true;
}

ScriptPort* MakePort(std::uint8_t kind)
{
    switch (kind) {
    case 0: return new RandomScriptPort;
    case 1: return new TimerScriptPort;
    case 2: return new SequenceScriptPort;
    case 3: return new DistanceCheckScriptPort;
    case 4: return new HeadingCheckScriptPort;
    case 5: return new ScriptletScriptPort(kScriptPortFlow);
    case 6: return new GameCallbackTargetPort;
    case 7: return new PropertyCheckScriptPort(kScriptPortFlow);
    case 8: return new PropertyCheckTransitionScriptPort(28);
    case 9: return new MoveToStateScriptPort;
    case 21: return new ResponseScriptPort;
    case 22: return new SwitchScriptValuePort;
    case 23: return new SwitchScriptTransitionPort;
    default: return nullptr;
    }
}

// A switch port's text prints its values, and a position offset of -0 prints as "-0.00" but is
// stored as no offset at all and comes back as +0: the same value. Where the texts differ, its
// values are compared by value: positions number by number (-0 equals +0, a NaN equals a NaN,
// as the text saw them; two locations of no place are one), any other value by its own
// equality.
bool SameSwitchNumber(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameSwitchValue(const PropertyValue& a, const PropertyValue& b)
{
    Position p, q;
    if (a.GetPropertyID() != b.GetPropertyID()) return false;
    if (!a.GetPosition(p) || !b.GetPosition(q)) return a.Equals(b);
    const Vec3 &o = p.frame.origin, &r = q.frame.origin;
    const Quaternion &h = p.frame.rotation, &k = q.frame.rotation;
    // Two locations that are no place at all ("<none>") are the same whatever their fields hold.
    const bool samePlace = (!p.IsValid() && !q.IsValid()) ||
                           (p.region == q.region && p.blockX == q.blockX && p.blockY == q.blockY &&
                            p.cell == q.cell && p.instance == q.instance);
    return samePlace && SameSwitchNumber(o.x, r.x) && SameSwitchNumber(o.y, r.y) &&
           SameSwitchNumber(o.z, r.z) && SameSwitchNumber(h.w, k.w) && SameSwitchNumber(h.x, k.x) &&
           SameSwitchNumber(h.y, k.y) && SameSwitchNumber(h.z, k.z);
}

bool SameSwitchValues(std::uint8_t kind, const ScriptPort& first, const ScriptPort& back)
{
    if (kind != 22) return false;
    const auto& a = static_cast<const SwitchScriptValuePort&>(first);
    const auto& b = static_cast<const SwitchScriptValuePort&>(back);
    if (a.op != b.op || a.names.Count() != b.names.Count() || a.values.Count() != b.values.Count()) return false;
    for (std::uint32_t i = 0; i < a.names.Count(); ++i)
        if (a.names[i] != b.names[i]) return false;
    for (std::uint32_t i = 0; i < a.values.Count(); ++i)
        if (!SameSwitchValue(a.values[i], b.values[i])) return false;
    return true;
}

// Sequence-node instances park freed blocks for reuse until the client's shutdown empties the
// list; each input empties it, or what one input parked looks leaked at exit.
struct SequenceBlocksReleased {
    ~SequenceBlocksReleased() { SequenceInstance::ReleaseFreeBlocks(); }
};

// Reads a list, writes it and reads it back: the count must survive. Where the reader
// promises it, a failed first read keeps nothing.
template <class T, class Serialize>
void RoundTripList(const BufferSlice& input, Serialize serialize, bool failedReadKeepsNothing)
{
    Buffer<T> list;
    MemoryArchive reader(input);
    serialize(reader, list);
    if (reader.IsInError()) {
        if (failedReadKeepsNothing && list.Count() != 0) std::abort();
        return;
    }
    MemoryArchive writer;
    writer.InitForWrite();
    serialize(writer, list);
    Buffer<T> back;
    MemoryArchive again(writer.GetWrittenSlice());
    serialize(again, back);
    if (again.IsInError() || back.Count() != list.Count()) std::abort();
}

class NoNodes final : public ScriptTreeReferenceResolver {
public:
    ScriptTreeNode* ResolveTreeReference(const ScriptTreeReference&) override { return nullptr; }
};

void ReadReferenceList(const BufferSlice& input)
{
    ScriptReferenceList list;
    MemoryArchive reader(input);
    list.Serialize(reader);
    if (reader.IsInError()) {
        if (list.HasPendingIds()) std::abort();
        return;
    }
    MemoryArchive writer;
    writer.InitForWrite();
    list.Serialize(writer);
    ScriptReferenceList back;
    MemoryArchive again(writer.GetWrittenSlice());
    back.Serialize(again);
    if (again.IsInError() || back.closed != list.closed || back.byte != list.byte || back.word != list.word)
        std::abort();
}

void ReadReferenceTree(const BufferSlice& input)
{
    ScriptRef<ScriptTreeNode> tree;
    tree.Adopt(new ScriptTreeNode());
    MemoryArchive reader(input);
    reader.SetFlags(kArchiveTreeReferences);
    tree->Serialize(reader);
    if (reader.IsInError()) return;
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(kArchiveTreeReferences);
    tree->Serialize(writer);
    ScriptRef<ScriptTreeNode> back;
    back.Adopt(new ScriptTreeNode());
    MemoryArchive again(writer.GetWrittenSlice());
    again.SetFlags(kArchiveTreeReferences);
    back->Serialize(again);
    if (again.IsInError() || back->GetChildPorts().size() != tree->GetChildPorts().size()) std::abort();
    NoNodes resolver;
    tree->ResolveReferences(resolver);
}

// Reads saved state into a fresh object, writes it and reads that back: the second write must
// give the same bytes as the first.
template <class Make, class Serialize> void RoundTripState(const BufferSlice& input, Make make, Serialize serialize)
{
    auto first = make();
    MemoryArchive reader(input);
    serialize(reader, *first);
    if (reader.IsInError()) return;
    MemoryArchive writer;
    writer.InitForWrite();
    serialize(writer, *first);
    if (writer.IsInError()) return; // a state that cannot be saved (an unsaveable listener)
    const BufferSlice written = writer.GetWrittenSlice();
    auto second = make();
    MemoryArchive again(written);
    serialize(again, *second);
    if (again.IsInError()) std::abort();
    MemoryArchive rewriter;
    rewriter.InitForWrite();
    serialize(rewriter, *second);
    const BufferSlice rewritten = rewriter.GetWrittenSlice();
    if (rewritten.GetLength() != written.GetLength() ||
        std::memcmp(rewritten.GetData(), written.GetData(), written.GetLength()) != 0)
        std::abort();
}

struct InstanceHolder {
    ScriptNodeInstance* instance = nullptr;
    ~InstanceHolder()
    {
        if (instance != nullptr) instance->Release();
    }
};
struct RunHolder {
    RunningScript* run = RunningScript::Create(nullptr, 0);
    ~RunHolder()
    {
        if (run != nullptr) run->Release();
    }
};

// A node instance of the type, read from its saved state and round-tripped.
void ReadInstanceState(std::uint32_t type, const BufferSlice& input)
{
    RoundTripState(
        input,
        [type] {
            auto holder = std::make_unique<InstanceHolder>();
            CreateScriptNodeInstance(type, holder->instance);
            if (holder->instance == nullptr) std::abort();
            holder->instance->archivedType = type;
            return holder;
        },
        [](Archive& archive, InstanceHolder& holder) { holder.instance->Serialize(archive); });
}

void ReadSavedState(std::uint8_t what, const BufferSlice& input)
{
    if (what == 17) {
        ReadInstanceState(kTimerNodeType, input);
    } else if (what == 24) {
        ReadInstanceState(MonitorObjectsScriptNode::kTypeId, input);
    } else if (what == 25) {
        ReadInstanceState(ListenerScriptNode::kTypeId, input);
    } else if (what == 18) {
        RoundTripState(
            input, [] { return std::make_unique<RunHolder>(); },
            [](Archive& archive, RunHolder& holder) { holder.run->Serialize(archive); });
    } else if (what == 19) {
        // Restored states name runs by key; none is live here, so applying drops them all.
        ScriptChannelManager manager;
        manager.SetChannels(nullptr);
        MemoryArchive reader(input);
        manager.Serialize(reader);
        if (reader.IsInError()) {
            if (manager.HasSavedState()) std::abort();
            return;
        }
        manager.ApplySavedState([](std::uint32_t) -> RunningScript* { return nullptr; });
    } else if (what == 20) {
        std::vector<ScriptBitsRecord> records;
        MemoryArchive reader(input);
        SerializeBitsRecords(reader, records);
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(scriptstate)(const uint8_t* data, size_t size)
{
    static const bool ready = RegisterStateTypes();
    (void)ready;
    const SequenceBlocksReleased released;
    if (size < 1) return 0;
    const std::uint8_t what = data[0];
    const BufferSlice input(data + 1, static_cast<std::uint32_t>(size - 1));
    if (what < 10 || (what >= 21 && what <= 23)) {
        ScriptRef<ScriptPort> port;
        port.Adopt(MakePort(what));
        MemoryArchive reader(input);
        port->Serialize(reader);
        if (reader.IsInError()) return 0;
        MemoryArchive writer;
        writer.InitForWrite();
        port->Serialize(writer);
        ScriptRef<ScriptPort> copy;
        copy.Adopt(MakePort(what));
        MemoryArchive again(writer.GetWrittenSlice());
        copy->Serialize(again);
        if (again.IsInError() || copy->GetSequenceNumber() != port->GetSequenceNumber() ||
            (copy->GetDisplayText() != port->GetDisplayText() && !SameSwitchValues(what, *port, *copy)))
            std::abort();
        Buffer<RefString> errors;
        port->Validate(errors);
        return 0;
    }
    if (what == 10) {
        ScriptNodeGroup group;
        MemoryArchive reader(input);
        group.Serialize(reader);
        return 0;
    }
    if (what == 11) {
        RoundTripList<ScriptWordPair>(
            input, [](Archive& archive, Buffer<ScriptWordPair>& list) { SerializeWordPairs(archive, list); }, false);
        return 0;
    }
    if (what == 13) {
        RoundTripList<PropertyValue>(
            input, [](Archive& archive, Buffer<PropertyValue>& list) { SerializePropertyValueList(archive, list); },
            true);
        return 0;
    }
    if (what == 14) {
        ScriptRef<GameCallbackScriptPort> port;
        port.Adopt(new GameCallbackScriptPort(nullptr));
        MemoryArchive reader(input);
        port->Serialize(reader);
        if (reader.IsInError()) return 0;
        MemoryArchive writer;
        writer.InitForWrite();
        port->Serialize(writer);
        ScriptRef<GameCallbackScriptPort> copy;
        copy.Adopt(new GameCallbackScriptPort(nullptr));
        MemoryArchive again(writer.GetWrittenSlice());
        copy->Serialize(again);
        if (again.IsInError() || copy->value.GetPropertyID() != port->value.GetPropertyID()) std::abort();
        return 0;
    }
    if (what == 15) {
        ReadReferenceList(input);
        return 0;
    }
    if (what == 16) {
        ReadReferenceTree(input);
        return 0;
    }
    if (what >= 17) {
        ReadSavedState(what, input);
        return 0;
    }
    if (what != 12) return 0;
    InterfaceHolder<ScriptStateObject> holder;
    MemoryArchive reader(input);
    SerializeInterface(reader, holder);
    if (reader.IsInError() || !holder) return 0;
    MemoryArchive writer;
    writer.InitForWrite();
    SerializeInterface(writer, holder);
    InterfaceHolder<ScriptStateObject> back;
    MemoryArchive again(writer.GetWrittenSlice());
    SerializeInterface(again, back);
    if (again.IsInError() || !back || *back->GetClassID() != *holder->GetClassID()) std::abort();
    return 0;
}
