// The user's and the program's folders, in place of SHGetFolderPath and GetModuleFileName.
//
//   documents (CSIDL_PERSONAL)        $XDG_DATA_HOME   or ~/.local/share
//   local app data (CSIDL_LOCAL_APPDATA) $XDG_STATE_HOME or ~/.local/state
//   settings (the registry's file)    $XDG_CONFIG_HOME or ~/.config
//   temporary and runtime files       $TMPDIR          or /tmp
//   the program's folder              the folder of /proc/self/exe
//
// As the XDG rules say, a variable that is unset, empty or not an absolute path is ignored
// and the default is used. The home folder is $HOME, or the account's home from the user
// database when HOME is unusable. Results are absolute, use "/", and have no trailing "/"
// (except the root itself). The folders are not created here; they are read from the
// environment on every call, so tests may point them elsewhere.
#pragma once

#include <string>

namespace platform {

std::string GetHomeFolder();
std::string GetDocumentsFolder();
std::string GetLocalAppDataFolder();
std::string GetConfigFolder();
std::string GetTempFolder();

// The program file's full path, and its folder; empty when the system does not tell.
std::string GetProgramPath();
std::string GetProgramFolder();

} // namespace platform
