// Key maps from outside: the first byte picks the reader. Even: the rest is a "qorin.keymap"
// text, read through the four-part reader with fixed enumeration names; a key map that reads
// is written back as text and read again; the input manager then loads the text as a file and
// as console text into its own key map. Odd: the rest is the archive form (data type 44);
// a key map that reads is merged into one with the built-in devices and written again.
#include <cstdint>
#include <string>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/cinputmap/KeyMapFile.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

class FixedNames final : public KeyMapNames {
public:
    bool ActionName(std::uint32_t action, RefString& out) override { return Name(kActions, action, out); }
    bool ActionValue(const RefString& name, std::uint32_t& out) override { return Value(kActions, name, out); }
    bool InputMapName(std::uint32_t id, RefString& out) override { return Name(kMaps, id, out); }
    bool InputMapValue(const RefString& name, std::uint32_t& out) override { return Value(kMaps, name, out); }
    std::uint32_t ToggleType(std::uint32_t action) override { return action % 7; }

private:
    static constexpr const char* kActions[4] = {"Jump", "Walk", "Use", "Chat"};
    static constexpr const char* kMaps[3] = {"Game", "Chat", "Keys"};
    template <std::size_t N> static bool Name(const char* const (&names)[N], std::uint32_t v, RefString& out)
    {
        if (v < 1 || v > N) return false;
        out = RefString(names[v - 1]);
        return true;
    }
    template <std::size_t N> static bool Value(const char* const (&names)[N], const RefString& name, std::uint32_t& out)
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (name == RefString(names[i])) {
                out = static_cast<std::uint32_t>(i + 1);
                return true;
            }
        }
        return false;
    }
};

void QuietReports(const PFileReport&) {}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(keymap)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const auto rest = input.Rest();
    SetPFileReportSink(&QuietReports);
    FixedNames names;
    if ((mode & 1) == 0) {
        const std::string text(reinterpret_cast<const char*>(rest.data()), rest.size());
        KeyMap map;
        if (ReadKeyMapText(RefString(text.c_str()), map, names)) {
            RefString written;
            WriteKeyMapText(written, map, names);
            KeyMap again;
            ReadKeyMapText(written, again, names);
        }
        // The input manager's entry points, with its own names: the file as the client opens
        // it, and the text as the console hands it over, each merged into its key map.
        static CInputManager* manager = new CInputManager();
        manager->ClearKeymap();
        const fuzzsupport::ScratchFolder scratch;
        const std::string path = scratch.Write("qorin.keymap", rest);
        manager->LoadKeymapFile(RefString(path.c_str()));
        manager->LoadKeymapText(RefString(text.c_str()));
        KeyMap* copy = nullptr;
        if (manager->CloneKeymap(copy)) copy->Release();
    } else {
        MemoryArchive archive(BufferSlice(rest.data(), static_cast<std::uint32_t>(rest.size())));
        KeyMap map;
        map.Serialize(archive);
        if (!archive.IsInError()) {
            KeyMap merged;
            merged.AddBuiltInDevices();
            merged.Merge(map, true);
            MemoryArchive out;
            out.InitForWrite();
            merged.Serialize(out);
            RefString text;
            WriteKeyMapText(text, merged, names);
        }
    }
    SetPFileReportSink(nullptr);
    return 0;
}
