// Saved interpreter state: an object graph read in the form the first byte chooses (plain,
// database 0x2000 or natives' 0x4000; the second byte keeps the current version when even,
// else the third byte is the version) into a running program with classes of every member
// kind (SavedStateProgram), then written back in the same form and cloned. A database-form
// graph at the current version is also read the way a script data object's payload is.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/SavedState.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SavedStateProgram.h"
#include "fuzz/support/ScriptHost.h"

extern "C" int QORIN_FUZZ_ENTRY(savedstate)(const uint8_t* data, size_t size)
{
    ScriptImage image;
    if (!fuzzsupport::SavedStateProgram().Load(image)) return 0;
    fuzzsupport::InterpreterScope interpreter(image);
    if (!interpreter.Started()) return 0;

    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t form = fuzzsupport::SavedStateForm(input.Byte());
    const std::uint32_t version = input.Byte() % 2 == 0 ? kScriptStateVersion : input.Byte();
    const auto saved = input.Rest();
    MemoryArchive archive(BufferSlice(saved.data(), static_cast<std::uint32_t>(saved.size())));
    archive.SetFlags(form);
    SetScriptStateVersion(archive, version);
    const ScriptHandle root = LoadObjectGraph(archive);
    if (root != kNullScriptHandle && !archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        out.SetFlags(form);
        SetScriptStateVersion(out, kScriptStateVersion);
        SaveObjectGraph(root, out);
        CloneObjectGraph(root);
    }
    // A script data object's payload: the database form at the current version.
    if (form == 0x2000 && version == kScriptStateVersion)
        LoadFromDatabaseObject(BufferSlice(saved.data(), static_cast<std::uint32_t>(saved.size())), nullptr);
    return 0;
}
