// Compiled script images and the program linker: the stored image read as the database
// hands it over; an image that reads through is built into a program and linked against the
// engine's natives and value types by starting the interpreter over it.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ScriptHost.h"

extern "C" int QORIN_FUZZ_ENTRY(scriptimage)(const uint8_t* data, size_t size)
{
    ScriptImage image;
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    image.Read(archive);
    if (archive.IsInError()) return 0;
    fuzzsupport::InterpreterScope interpreter(image, 64);
    return 0;
}
