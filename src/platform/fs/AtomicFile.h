// Whole-file replacement that never leaves a half-written file behind.
//
// The new contents go to a temporary file in the target's own folder, which is flushed to
// disk (fsync) and then renamed over the target; the rename is the commit point, after
// which the folder is flushed too. Until the commit, any failure removes the temporary
// file and leaves the old file exactly as it was; after it, readers see the complete new
// file. A crash at any moment leaves either the old or the new file, whole (at worst a
// stray temporary named ".<name>.tmp-XXXXXXXX" beside it).
//
// The target name is looked up ignoring case (ResolvePathCase), so "Prefs.ini" replaces an
// existing "prefs.ini" as it would on Windows. The replacement keeps the old file's
// permission bits unless a mode is given; a new file gets 0666 less the umask. A symbolic
// link at the target is replaced by the file, not followed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/base/Result.h"

namespace platform {

// S_OK, or HRESULT_FROM_WIN32 of the Win32 error (also set as the last error):
// ERROR_INVALID_PARAMETER for an empty path, ERROR_INVALID_NAME for a path without a file
// name, ERROR_PATH_NOT_FOUND when the folder does not exist, ERROR_DISK_FULL, ... A failure
// to flush the folder after the commit is not reported: the new file is already in place.
HRESULT WriteFileAtomically(std::string_view path, std::span<const std::uint8_t> data, int mode = -1);
HRESULT WriteFileAtomically(std::string_view path, std::string_view text, int mode = -1);

// Fault injection for tests: the hook is asked before each step and returns 0 to let it run
// or an errno value to make it fail with. Write is asked before every chunk of at most
// AtomicWriteChunkSize bytes, so a failure can land in the middle of the contents.
enum class AtomicWriteStep { CreateTemporary, Write, SyncFile, Rename };
inline constexpr std::size_t AtomicWriteChunkSize = 64 * 1024;
// An empty function removes the hook. Not for use while another thread writes a file.
void SetAtomicWriteFaultHook(std::function<int(AtomicWriteStep)> hook);

} // namespace platform
