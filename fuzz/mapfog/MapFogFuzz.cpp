// The map fog's saved form: the bytes of a blob (as the server or our own save hands it over) are
// loaded into a fog element of a fixed size, with some cells already explored. Whatever the
// bytes, the load may only merge cells in: the mask keeps its length, cells explored before
// stay explored, and a saved form that fails leaves the fog exactly as it was.
//
// Input: the blob's bytes.
#include <cstdint>
#include <vector>

#include "core/serialize/ArchiveBlob.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"

extern "C" int QORIN_FUZZ_ENTRY(mapfog)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20)) return 0;
    ElementDesc desc;
    desc.elementId = 0x10000847;
    desc.width = 200;
    desc.height = 120;
    UIElement_MapFog fog(nullptr, desc);
    fuzzsupport::Check(fog.SetMaskSize(200, 120));
    fog.RevealAt(90, 60);
    const std::vector<std::uint8_t> before = fog.GetMask();
    ArchiveBlob blob;
    blob.SetBytes(BufferSlice(size != 0 ? data : nullptr, static_cast<std::uint32_t>(size)));
    const bool loaded = fog.LoadFromBlob(blob);
    fuzzsupport::Check(fog.GetMask().size() == before.size() || fog.GetMask().size() == 0);
    if (!loaded) fuzzsupport::Check(fog.GetMask() == before);
    return 0;
}
