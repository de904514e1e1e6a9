// Paths between the program's Windows-shaped names and the Linux file system.
//
// Inside the program paths use "/"; names from data files and command lines may still
// carry "\", which ToOsPath turns into "/". Windows finds an existing file whatever the
// case of the name it is given; ResolvePathCase gives the same effect on a case-sensitive
// file system by looking each component up in its folder. Paths are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every "\" becomes "/". Nothing else changes (no folding of "//", "." or "..").
std::string ToOsPath(std::string_view path);
// The same for a UTF-16 path; a unit that is no valid UTF-16 (an unpaired surrogate)
// becomes U+FFFD, so such a name can be looked for but never matches an existing file.
std::string ToOsPath(std::u16string_view path);

// The existing path that the given one names when case is ignored.
//
// The path is converted with ToOsPath and then walked component by component from the
// root (absolute paths) or the current folder (relative ones). A component that exists as
// written is kept (an exact match always wins over a name that differs only in case);
// otherwise the folder is searched for a name equal to it ignoring case (ASCII letters and,
// for UTF-8 names, the letters of the fixed case table), and when several names qualify the
// one first in byte order is taken, so the result does not depend on the folder's order.
// From the first component that matches nothing, the rest is kept as written: the result
// is then a path that does not exist yet (to create) whose existing folders have their real
// names. "." and ".." and empty components are kept as they are.
std::string ResolvePathCase(std::string_view path);
std::string ResolvePathCase(std::u16string_view path);

// True when two single file names are equal ignoring case: ASCII letters fold; names that
// are valid UTF-8 compare by the fixed UTF-16 case table (platform/crt); in names that are
// not, bytes above 0x7F must be equal.
bool FileNamesEqualIgnoringCase(std::string_view a, std::string_view b);

} // namespace platform
