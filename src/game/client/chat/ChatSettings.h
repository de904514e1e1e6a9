// The profile reads of the chat service's start-up, over the INI reader: the names of a
// file's sections the way the profile function for section names gives them.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

// Writes the section names of the file, each ended by NUL and the list by one more NUL, into
// the buffer. The result is the number of characters written without the last NUL; when the
// list does not fit it is cut, ended by two NULs, and the result is size - 2. 0 for a file
// without sections (or one that cannot be read) and for a buffer of fewer than 2 bytes.
std::uint32_t ReadProfileSectionNames(const RefString& path, char* buffer, std::uint32_t size);
