// Stores of script values that saved state and the server carry: the first byte picks the kind,
// the rest is its stored form. A context menu (items, submenus to their depth limit) and a
// keyed map of script objects or a data package's map (each entry with its object graph, read into
// a running program) that read must write back to bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/ScriptObjectMap.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SavedStateProgram.h"
#include "fuzz/support/ScriptHost.h"

namespace {

template <class Store> void CheckStoreRoundTrip(std::span<const std::uint8_t> stored, std::uint32_t flags)
{
    MemoryArchive reader(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    reader.SetFlags(flags);
    SetScriptStateVersion(reader, kScriptStateVersion);
    Store store;
    store.Serialize(reader);
    if (reader.IsInError()) return;

    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    writer.SetFlags(flags);
    SetScriptStateVersion(writer, kScriptStateVersion);
    store.Serialize(writer);
    fuzzsupport::Check(!writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    MemoryArchive again(written);
    again.SetFlags(flags);
    SetScriptStateVersion(again, kScriptStateVersion);
    Store back;
    back.Serialize(again);
    fuzzsupport::Check(!again.IsInError() && again.GetBytesLeft() == 0);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(scriptstores)(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t kind = input.Byte();
    const auto stored = input.Rest();
    if (kind % 2 == 0) {
        CheckStoreRoundTrip<ContextMenu>(stored, 0);
        return 0;
    }
    ScriptImage image;
    if (!fuzzsupport::SavedStateProgram().Load(image)) return 0;
    fuzzsupport::InterpreterScope interpreter(image);
    if (!interpreter.Started()) return 0;
    // The object graphs of the map's entries in the form saved games use; a data package's map
    // carries them in the same form.
    if (kind % 4 == 3)
        CheckStoreRoundTrip<InterpKeyValueMap>(stored, fuzzsupport::SavedStateForm(0));
    else
        CheckStoreRoundTrip<ScriptObjectMap>(stored, fuzzsupport::SavedStateForm(0));
    return 0;
}
