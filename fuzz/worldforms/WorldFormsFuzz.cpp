// Stored forms of world data that the cells and blocks carry: the first byte picks the reader
// (0-2 a BSP tree of kind 0, 1 or 2 with its leaves, 3 a landblock's saved state: instance
// properties, residency times and counts, attachment), the rest is what it reads. A tree that
// reads is written, read and written again: both writes must match. Property values bind
// through the synthetic master table of the property tests.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/serialize/Archive.h"
#include "engine/shared/cell/BspTree.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PropertyWorld.h"

namespace {

BufferSlice WorldFormWritten(BspTree& tree, MemoryArchive& writer)
{
    writer.InitForWrite();
    tree.Serialize(writer);
    return writer.GetWrittenSlice();
}

void ReadWorldTree(int kind, const BufferSlice& input)
{
    BspTree tree(kind);
    MemoryArchive reader(input);
    tree.Serialize(reader);
    if (reader.IsInError() || tree.root == nullptr) return;
    MemoryArchive writer;
    const BufferSlice written = WorldFormWritten(tree, writer);
    if (writer.IsInError()) return;
    BspTree back(kind);
    MemoryArchive again(written);
    back.Serialize(again);
    if (again.IsInError()) std::abort();
    MemoryArchive rewriter;
    const BufferSlice rewritten = WorldFormWritten(back, rewriter);
    if (rewritten.GetLength() != written.GetLength() ||
        std::memcmp(rewritten.GetData(), written.GetData(), written.GetLength()) != 0)
        std::abort();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(worldforms)(const uint8_t* data, size_t size)
{
    fuzzsupport::UsePropertyTestWorld();
    if (size < 1) return 0;
    const std::uint8_t kind = data[0] % 4;
    const BufferSlice input(data + 1, static_cast<std::uint32_t>(size - 1));
    if (kind < 3) {
        ReadWorldTree(kind, input);
        return 0;
    }
    auto block = std::make_unique<LandBlock>();
    MemoryArchive reader(input);
    block->Serialize(reader);
    if (!reader.IsInError()) {
        MemoryArchive writer;
        writer.InitForWrite();
        block->Serialize(writer);
    }
    return 0;
}
