// A decal volume description in text data: each top-level node names a field of the
// "DecalVolume" description and is read into a volume; a failing field leaves the volume
// as it was and only reports. Enumeration names come from no mapper here, so every
// enumeration field takes the number and error paths.
#include <cstdint>
#include <string>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"

namespace {

void QuietDecalReports(const PFileReport&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetPFileReportSink(&QuietDecalReports);
    const std::string text(reinterpret_cast<const char*>(data), size);
    PFileNode* root = PFileNode::Create();
    PFileParser parser;
    if (parser.GetReader().ParseString(root, RefString(text.c_str()), RefString("-fuzz-"), RefString())) {
        DecalVolume volume;
        const ReflectedClass* description = GetDecalVolumeDescription();
        for (std::uint32_t i = 0; i < root->GetChildCount(); ++i) {
            PFileNode* node = root->GetChild(i);
            RefString name;
            if (node == nullptr || !node->GetText(name)) continue;
            for (std::uint32_t f = 0; description->GetField(f) != nullptr; ++f) {
                const ReflectedField* field = description->GetField(f);
                if (field->GetName() == name) field->ReadFromNode(&volume, node);
            }
        }
    }
    root->Release();
    SetPFileReportSink(nullptr);
    return 0;
}
