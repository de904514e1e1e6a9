// Scripts delivered by the server as the value of property 1072: a property collection in its
// plain stored form, each value taken in by a merged script table and built as a tree node in
// the property form.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "fuzz/deliveredscripts/DeliveredScriptsWorld.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(deliveredscripts)(const uint8_t* data, size_t size)
{
    static proptest::PropertyTestWorld* world = [] {
        auto* w = new proptest::PropertyTestWorld();
        deliveredscripts::DefineProperties();
        return w;
    }();
    (void)world;
    PropertyCollection collection;
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    collection.Serialize(archive);
    auto* table = new MergedScriptTable();
    for (auto it = collection.GetMap().Begin(); it != collection.GetMap().End(); ++it) {
        table->ApplyScriptsProperty(it->value);
        ScriptTreeNode* tree = nullptr;
        if (SUCCEEDED(ScriptTreeNode::BuildFromProperty(it->value, tree))) tree->Release();
    }
    for (std::uint32_t id = 0; id < 8; ++id)
        if (MergedScriptRecord* record = table->GetScript(id)) record->Release();
    table->Release();
    PendingScriptTableChanges().clear();
    return 0;
}
