// Registry values, read from the file-backed settings store that stands in for the Windows
// registry.
//
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/Qorin/registry.ini (default ~/.config), mode 0600
//   HKEY_LOCAL_MACHINE  /etc/qorin/registry.ini, read only
//
// Each key path is one section, named as the key ("[Software\Morvane\Qorin]"); each value
// one line. Key paths and value names are matched ignoring case, as in the registry. A
// value's type follows the .reg notation:
//   Name="text"           REG_SZ (the quotes are optional for text that cannot be taken
//                         for one of the forms below)
//   Name=dword:0000000a   REG_DWORD, eight hexadecimal digits at most
//   Name=hex:01,02,ff     REG_BINARY
// The files are read again on every query, so a launcher may rewrite a value (the session
// ticket) while the client runs. Text is UTF-8 in the file; the narrow reads hand it out in
// the ANSI code page (Windows-1252), the wide reads as UTF-16.
#pragma once

#include <cstdint>
#include <string>

#include "core/string/RefString.h"

enum RegistryRootKey : std::uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
};

enum RegistryValueType : std::uint32_t {
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

// Reads the value's bytes (text with its terminator) into buffer. True only when the key
// and value exist and the bytes fit; the last error tells why not (ERROR_FILE_NOT_FOUND,
// ERROR_MORE_DATA). Roots other than the two above have no store and answer false.
bool ReadRegistryValueA(const char* subKey, const char* valueName, void* buffer, std::uint32_t bufferBytes,
                        RegistryRootKey root);
// The same with UTF-16 names and text; the size is in characters (twice as many bytes).
bool ReadRegistryValueW(const char16_t* subKey, const char16_t* valueName, void* buffer, std::uint32_t bufferCharacters,
                        RegistryRootKey root);
// A text value of at most 2,047 characters (a buffer of 2,048 with the terminator).
bool ReadRegistryString(const char16_t* subKey, const char16_t* valueName, RefWString& out, RegistryRootKey root);

constexpr std::uint32_t kRegistryStringCharacters = 2048;

// Writes a value into the user's store (HKEY_CURRENT_USER only), creating the folder
// (0700) and the file (0600) as needed; the file is replaced atomically. False for another
// root, a name or text with a line break, or a failed write.
bool WriteRegistryString(const char16_t* subKey, const char16_t* valueName, const RefWString& text);
bool WriteRegistryDword(const char16_t* subKey, const char16_t* valueName, std::uint32_t value);

// The store files. The system file's path can be changed for tests (empty: the default).
std::string GetUserRegistryPath();
std::string GetSystemRegistryPath();
void SetSystemRegistryPathForTest(const std::string& path);
