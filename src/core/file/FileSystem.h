// The path routines that ask the file system: access tests, the current folder, full and
// canonical paths, creating folders, searching with wildcards, environment values and the
// program's own path.
//
// Narrow paths are UTF-8 (what Linux file names are); wide paths are UTF-16. Every path is
// handed to the system with "/" separators, and existing files and folders are found
// whatever the letter case of the name given (platform::ResolvePathCase), as on Windows.
// There is no 260-character limit. All routines report failure by their bool result and
// leave their outputs unchanged then (MakeDirectories keeps the folders it made).
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "core/string/RefString.h"

// The program file's full path; empty when the system does not tell.
RefString GetModulePath();

// mode: 0 existence, 2 write, 4 read, 6 read and write. False for any other mode.
bool CheckFileAccess(const RefString& path, std::int32_t mode);
bool CheckFileAccess(const RefWString& path, std::int32_t mode);

// The current folder. The flag asked Windows for "/" separators; Linux gives them anyway,
// and a "\" never goes into a path that may reach the system.
bool GetCurrentDirectoryPath(RefString& out, bool forwardSlashes);
bool GetCurrentDirectoryPath(RefWString& out, bool forwardSlashes);

// The absolute form of path with "/" separators: a relative path is joined to the current
// folder, and "." and ".." components and repeated separators are folded away as text
// (the path need not exist; ".." at the root stays at the root). False for an empty path or
// when the current folder cannot be read.
bool GetFullPath(const RefString& path, RefString& out);
bool GetFullPath(const RefWString& path, RefWString& out);

// The full path with every component spelled as it is stored on disk; false when any
// component does not exist.
bool GetCanonicalPath(const RefString& path, RefString& out);

// Creates every missing folder of path (mode 0755). A prefix that exists, also as a file,
// counts as existing. On a failure "Failed to create '<prefix>'...\n" goes to the debug
// trace and the result is false at once.
bool MakeDirectories(const RefString& path);
bool MakeDirectories(const RefWString& path);

// Lists the entries of the pattern's folder whose names match its file-name part ("*" and
// "?", ignoring case; see WildcardMatch, whose cost grows fast with the number of "*", so
// patterns come from program code) into files as folder + name; folders whose names match
// are listed there too. Folders also go to directories when it is given, and with recursive
// set their contents are searched the same way, depth-first as met. Entries come in name
// order (ignoring case), so results do not depend on the file system. Symbolic links to
// folders are listed but never entered, and the search goes no deeper than 64 levels.
// Always true (a folder that cannot be read adds nothing).
bool FindFiles(const RefString& pattern, List<RefString>& files, List<RefString>* directories, bool recursive);

// The environment variable's value; false when it is not set.
bool GetEnvironmentValue(const RefString& name, RefString& value);
bool GetEnvironmentValue(const RefWString& name, RefWString& value);

// Whether the file's version record says at least major.minor.build.revision. Only the
// program file carries a version record on Linux (it is compiled in); any other file
// answers false.
bool IsFileVersionAtLeast(const RefString& fileName, std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                          std::uint16_t revision);

// Narrow/wide path text to the UTF-8 path handed to the system, and back.
RefWString PathToWide(const RefString& path);
RefString PathToNarrow(const RefWString& path);
