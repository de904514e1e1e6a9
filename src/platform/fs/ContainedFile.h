// Resolving a name from outside data to a file that must lie inside one folder: symbolic links
// and letter case are resolved by the file system first, so a name can neither leave the folder
// through a link nor reach a device, a folder or a socket. Files that outside parties wrote are
// read whole only when they are regular files within a size, and without ever blocking.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True when folder/relative (UTF-8, "/" separators) names an existing regular file whose real
// path lies below the real path of folder; out receives that real path.
bool ResolveRegularFileUnder(std::string_view folder, std::string_view relative, std::string& out);

// True when path (as the program names it) is an existing regular file whose real path lies
// below the real path of folder.
bool IsRegularFileUnder(std::string_view folder, std::string_view path);

// True when the real path of the deepest existing folder of path (path itself when it exists)
// is the real path of folder or lies below it: a folder made there stays inside folder.
bool IsFolderUnder(std::string_view folder, std::string_view path);

enum class FileReadResult { kRead, kMissing, kNotRegular, kTooLarge, kFailed };

// Reads the whole file at osPath into out when it is a regular file of at most maxBytes. It is
// opened without blocking (a FIFO or a terminal is refused, not waited for).
FileReadResult ReadRegularFile(const std::string& osPath, std::size_t maxBytes, std::string& out);

} // namespace platform
