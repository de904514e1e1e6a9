// ".plugin" description files: any bytes give a valid or an invalid description, and a valid
// one keeps every limit (a name, version and package of 1 to 120 characters, an author and
// image of at most 120, a description of at most 2048).
#include <cstdint>

#include "fuzz/support/FuzzTarget.h"
#include "plugin/bindings/host/PluginInfo.h"

extern "C" int QORIN_FUZZ_ENTRY(plugindesc)(const uint8_t* data, size_t size)
{
    auto* info = new PluginInfo();
    const bool valid = ReadPluginDescription(*info, data, size);
    fuzzsupport::Check(valid == info->valid);
    if (valid) {
        fuzzsupport::Check(!info->name.IsEmpty() && info->name.Length() <= PluginInfo::kNameLimit);
        fuzzsupport::Check(!info->package.IsEmpty() && info->package.Length() <= PluginInfo::kNameLimit);
        fuzzsupport::Check(info->version.Length() <= PluginInfo::kNameLimit);
        fuzzsupport::Check(info->author.Length() <= PluginInfo::kNameLimit);
        fuzzsupport::Check(info->image.Length() <= PluginInfo::kNameLimit);
        fuzzsupport::Check(info->description.Length() <= PluginInfo::kDescriptionLimit);
    }
    info->Release();
    return 0;
}
