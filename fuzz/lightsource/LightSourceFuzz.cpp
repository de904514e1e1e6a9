// A light source description in text data: each top-level node names a field of the
// "LightSource" description and is read into a light; a failing field leaves the light
// as it was and only reports. Enumeration names come from no mapper here, so "LODClass"
// takes the number and error paths; the light then answers its
// questions, whose results must stay within [0, 1].
#include <cstdint>
#include <string>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/client/entity/LightSource.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"

namespace {

void QuietLightReports(const PFileReport&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetPFileReportSink(&QuietLightReports);
    const std::string text(reinterpret_cast<const char*>(data), size);
    PFileNode* root = PFileNode::Create();
    PFileParser parser;
    if (parser.GetReader().ParseString(root, RefString(text.c_str()), RefString("-fuzz-"), RefString())) {
        LightSource light;
        const ReflectedClass* description = GetLightSourceDescription();
        for (std::uint32_t i = 0; i < root->GetChildCount(); ++i) {
            PFileNode* node = root->GetChild(i);
            RefString name;
            if (node == nullptr || !node->GetText(name)) continue;
            for (std::uint32_t f = 0; description->GetField(f) != nullptr; ++f) {
                const ReflectedField* field = description->GetField(f);
                if (field->GetName() == name) field->ReadFromNode(&light, node);
            }
        }
        // Whatever was read, the light's answers stay finite and in range.
        light.ComputeRenderLight(light.worldPosition, 1.0);
        const float importance = light.GetImportance(5.0f);
        const float intensity = light.GetAttenuatedIntensity(5.0f, 1.0);
        if (!(importance >= 0.0f && importance <= 1.0f) || !(intensity >= 0.0f && intensity <= 1.0f)) __builtin_trap();
    }
    root->Release();
    SetPFileReportSink(nullptr);
    return 0;
}
