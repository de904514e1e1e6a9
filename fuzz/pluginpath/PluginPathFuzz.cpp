// Names from plug-ins and the server that become paths: a package name (valid names map to a
// path below the root; every relative path stays below it), a data key and a folder name. The
// input is split at its first zero byte: a package name or relative path, then a name.
#include <cstdint>
#include <cctype>
#include <cstring>
#include <string>

#include "core/string/RefString.h"
#include "fuzz/support/FuzzTarget.h"
#include "plugin/bindings/host/PackageLoader.h"
#include "plugin/bindings/host/PluginData.h"

extern "C" int QORIN_FUZZ_ENTRY(pluginpath)(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const std::size_t first = strnlen(text, size);
    const std::string path(text, first);
    const std::string rest = first < size ? std::string(text + first + 1, size - first - 1) : std::string();
    const RefString relative(path.c_str());
    const std::string root = "/plugins/root";
    const RefString built = BuildPackagePath(RefString(root.c_str()), relative);
    const std::string full(built.CStr());
    // Below the root, and no part of it climbs or names a drive.
    fuzzsupport::Check(full.compare(0, root.size(), root) == 0);
    fuzzsupport::Check(full.find("/../") == std::string::npos && full.find(':') == std::string::npos);
    fuzzsupport::Check(full.size() < root.size() + 3 || full.substr(full.size() - 3) != "/..");
    if (IsValidPackageName(relative)) {
        for (char c : path) fuzzsupport::Check(c == '.' || c == '_' || std::isalnum(static_cast<unsigned char>(c)));
    }
    RefWString name;
    RefWString::ConvertFromNarrow(rest.c_str(), name, 65001);
    if (CheckDataKey(name) == nullptr) {
        fuzzsupport::Check(name.Length() >= 1 && name.Length() <= 64);
        for (const char16_t* p = name.CStr(); *p != 0; ++p) fuzzsupport::Check(*p < 0x80 && *p != u'.' && *p != u'/');
    }
    if (IsPlainFolderName(name)) {
        for (const char16_t* p = name.CStr(); *p != 0; ++p)
            fuzzsupport::Check(*p != u'/' && *p != u'\\' && *p != u':' && !(p[0] == u'.' && p[1] == u'.'));
    }
    return 0;
}
