// Resolving a name from outside data to a file that must lie inside one folder: symbolic links
// and letter case are resolved by the file system first, so a name can neither leave the folder
// through a link nor reach a device, a folder or a socket.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when folder/relative (UTF-8, "/" separators) names an existing regular file whose real
// path lies below the real path of folder; out receives that real path.
bool ResolveRegularFileUnder(std::string_view folder, std::string_view relative, std::string& out);

} // namespace platform
