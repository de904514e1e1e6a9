// Described script classes from outside data: the first byte picks the form (even: archive
// bytes, odd: a text tree), the second the node type number, which is created only through
// the node type registry (an unregistered number creates nothing; the test samples include a
// node with a keyframe list and a map of property ids, and the built node types: timers,
// labels, gotos, set-result, the camera, model, compositor and visual-effect nodes; numbers 0xF0 to 0xF2 stand for the
// particle system, emitter and keyframe descriptions, 0xF3 for a node's parameter mapping, 0xF4 to 0xFB for the ports a
// node's tree links its children with, and 0xFC for a stored script table). The object is read, then written both ways,
// copied and read back from its own archive form.
#include <cstdint>
#include <memory>
#include <string>

#include "core/pfile/PFileNode.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/desc/ParticleDescriptions.h"
#include "engine/shared/script/desc/support/SampleScriptNode.h"
#include "engine/shared/script/node/ScriptPropertyMaps.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "fuzz/scriptdesc/ScriptDescTypes.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

std::unique_ptr<ScriptNodeDefinition> Create(std::uint32_t type)
{
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(type, node)) return nullptr;
    return std::unique_ptr<ScriptNodeDefinition>(node);
}

PFileNode* ParseText(const uint8_t* data, size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    PFileNode* root = PFileNode::Create();
    PFileParser parser;
    if (!parser.GetReader().ParseString(root, RefString(source.c_str()), RefString("-fuzz-"), RefString())) {
        root->Release();
        return nullptr;
    }
    return root;
}

// The particle descriptions are plain records with a class description of their own.
template <class T, class Move> void RunDescription(bool text, const uint8_t* data, size_t size, Move&& move)
{
    const ReflectedClass* description = T::GetClassDescription();
    T value;
    if (text) {
        if (PFileNode* root = ParseText(data, size)) {
            ReadFieldsFromText(&value, description, root);
            root->Release();
        }
    } else {
        BufferArchive reader;
        reader.BeginRead(BufferSlice(data, static_cast<std::uint32_t>(size)));
        move(value, reader);
    }
    PFileNode* written = PFileNode::Create();
    WriteFieldsToText(&value, description, written);
    written->Release();
    BufferArchive writer;
    move(value, writer);
    T copy;
    CopyByDescription(&value, &copy, description);
    BufferArchive again;
    again.BeginRead(writer.GetWrittenSlice());
    T back;
    move(back, again);
}

// A port is read the way its node's tree reads it (its own description), then written both
// ways, copied and read back.
template <class Port> void RunPort(bool text, const uint8_t* data, size_t size)
{
    const auto make = [] { return new Port(); };
    Port* port = make();
    if (text) {
        if (PFileNode* root = ParseText(data, size)) {
            ReadFieldsFromText(dynamic_cast<void*>(port), port->GetDescription(), root);
            root->Release();
        }
    } else {
        BufferArchive reader;
        reader.BeginRead(BufferSlice(data, static_cast<std::uint32_t>(size)));
        port->Serialize(reader);
    }
    PFileNode* written = PFileNode::Create();
    WriteFieldsToText(dynamic_cast<void*>(port), port->GetDescription(), written);
    written->Release();
    BufferArchive writer;
    port->Serialize(writer);
    Port* copy = make();
    port->CopyTo(*copy);
    BufferArchive again;
    again.BeginRead(writer.GetWrittenSlice());
    Port* back = make();
    back->Serialize(again);
    back->Release();
    copy->Release();
    port->Release();
}

// A stored script table: its maps keyed by script name from text, or its own stored form; then
// written both ways, copied through its description and read back.
void RunScriptTable(bool text, const uint8_t* data, size_t size)
{
    auto* table = new DBScriptTable();
    if (text) {
        if (PFileNode* root = ParseText(data, size)) {
            ReadFieldsFromText(table, DBScriptTable::GetClassDescription(), root);
            root->Release();
        }
    } else {
        BufferArchive reader;
        reader.BeginRead(BufferSlice(data, static_cast<std::uint32_t>(size)));
        table->Serialize(reader);
    }
    PFileNode* written = PFileNode::Create();
    WriteFieldsToText(table, DBScriptTable::GetClassDescription(), written);
    written->Release();
    BufferArchive writer;
    table->Serialize(writer);
    auto* copy = new DBScriptTable();
    table->CopyTo(*copy);
    BufferArchive again;
    again.BeginRead(writer.GetWrittenSlice());
    auto* back = new DBScriptTable();
    back->Serialize(again);
    back->Release();
    copy->Release();
    table->Release();
}

bool RunParticleDescription(std::uint8_t type, bool text, const uint8_t* data, size_t size)
{
    switch (type) {
    case 0xF0:
        RunDescription<PSDesc>(text, data, size, [](PSDesc& d, Archive& a) {
            std::uint32_t material = d.ResolvedMaterial;
            d.Serialize(a, material);
        });
        return true;
    case 0xF1:
        RunDescription<PEmitterDesc>(text, data, size, [](PEmitterDesc& d, Archive& a) { d.Serialize(a); });
        return true;
    case 0xF2:
        RunDescription<PEKeyframeDesc>(text, data, size, [](PEKeyframeDesc& d, Archive& a) { d.Serialize(a); });
        return true;
    case 0xF3:
        RunDescription<ParameterMapping>(text, data, size, [](ParameterMapping& d, Archive& a) { d.Serialize(a); });
        return true;
    case 0xF4: RunPort<MoveToStateScriptPort>(text, data, size); return true;
    case 0xF5: RunPort<GameCallbackTargetPort>(text, data, size); return true;
    case 0xF6: RunPort<ExecuteTargetPort>(text, data, size); return true;
    case 0xF7: RunPort<RandomScriptPort>(text, data, size); return true;
    case 0xF8: RunPort<TimerScriptPort>(text, data, size); return true;
    case 0xF9: RunPort<SequenceScriptPort>(text, data, size); return true;
    case 0xFA: RunPort<DistanceCheckScriptPort>(text, data, size); return true;
    case 0xFB: RunPort<HeadingCheckScriptPort>(text, data, size); return true;
    case 0xFC: RunScriptTable(text, data, size); return true;
    default: return false;
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(scriptdesc)(const uint8_t* data, size_t size)
{
    static const bool ready = scriptdesc_types::RegisterDescTypes();
    (void)ready;
    if (size < 2) return 0;
    const bool text = (data[0] & 1) != 0;
    if (RunParticleDescription(data[1], text, data + 2, size - 2)) return 0;
    std::unique_ptr<ScriptNodeDefinition> node = Create(data[1]);
    if (node == nullptr) return 0;
    if (text) {
        const std::string source(reinterpret_cast<const char*>(data + 2), size - 2);
        PFileNode* root = PFileNode::Create();
        PFileParser parser;
        if (parser.GetReader().ParseString(root, RefString(source.c_str()), RefString("-fuzz-"), RefString()))
            ReadDescribedText(*node, root);
        root->Release();
    } else {
        BufferArchive reader;
        reader.BeginRead(BufferSlice(data + 2, static_cast<std::uint32_t>(size - 2)));
        node->Serialize(reader);
    }
    PFileNode* written = PFileNode::Create();
    WriteDescribedText(*node, written);
    written->Release();

    BufferArchive writer;
    node->Serialize(writer);
    std::unique_ptr<ScriptNodeDefinition> copy = Create(data[1]);
    if (copy != nullptr) node->CopyTo(copy.get());
    BufferArchive again;
    again.BeginRead(writer.GetWrittenSlice());
    std::unique_ptr<ScriptNodeDefinition> back = Create(data[1]);
    if (back != nullptr) back->Serialize(again);
    return 0;
}
