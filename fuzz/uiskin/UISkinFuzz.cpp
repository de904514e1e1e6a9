// User skin definition files: bytes read by the skin reader from a memory source, then every
// mapping looked up and every override walked; the same bytes are then loaded as the skin's
// file, and as the one skin of a user's skins folder the skin manager finds and activates.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/serialize/SharedBuffer.h"
#include "engine/client/ui/uiskin/UISkin.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/xml/XmlPlatform.h"

namespace {

std::size_t Walk(const UISkinOverride& entry, int depth)
{
    std::size_t count = 1;
    if (depth > 300) return count;
    for (const auto& [id, child] : entry.children) count += Walk(*child, depth + 1);
    return count;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(uiskin)(const uint8_t* data, size_t size)
{
    if (!InitializeXmlPlatform()) return 0;
    UIUserSkin skin;
    XMLInputSource source;
    source.Reset();
    source.SetDataBuffer(BufferSlice(data, static_cast<std::uint32_t>(size)).Clone());
    skin.ParseXMLSkinSource(source, RefString("SkinDefinition.xml"));
    volatile std::size_t seen = 0;
    RefString path;
    for (const auto& [asset, file] : skin.GetFileMappings()) seen = seen + (skin.LookupFile(asset, path) ? 1 : 0);
    for (const auto& panel : skin.GetPanels()) seen = seen + Walk(*panel, 0);
    (void)seen;
    const fuzzsupport::ScratchFolder scratch;
    const std::string file = scratch.Write("SkinDefinition.xml", std::span<const std::uint8_t>(data, size));
    UIUserSkin fromFile;
    fromFile.LoadFromFile(RefString(file.c_str()), 1);

    std::filesystem::create_directories(scratch.Path() + "/ui/skins");
    scratch.Write("ui/skins/SkinDefinition.xml", std::span<const std::uint8_t>(data, size));
    UISkinManager manager;
    manager.SetUserFolder(RefString((scratch.Path() + "/").c_str()));
    manager.LoadUserSkins();
    manager.ActivateUserSkin(fromFile.GetName(), true);
    manager.DeactivateAllUserSkins();
    return 0;
}
