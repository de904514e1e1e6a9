// Finding the directory of a client data file: the user path, the current directory, the
// PROJECT_DAT environment variable and (when a caller names one) a configuration entry in
// place of the registry; a "gamedata.ini" in a directory redirects its data files
// ([datafiles] datfilePath) and overlay files (overlayPath).
//
// Paths are UTF-8 with "/" ("\" in ini values is accepted); an existing file is found
// whatever the case of its name.
#pragma once

#include <functional>
#include <string>

struct DataFileLocator {
    std::string foundDirectory;
    std::string registryKey;   // empty: the registry step is skipped
    std::string registryValue;
    std::string dataFileDirectory;
    std::string overlayDirectory;
};

// Tests one directory; sets the locator's directories on success.
bool Is_File_Here(DataFileLocator& locator, const std::string& name, const std::string& directory);
// (data-file directory, overlay directory) of a directory, from its gamedata.ini if any.
void ReadGameDataIni(const std::string& directory, std::string& dataFileDirectory, std::string& overlayDirectory);
bool LookForFile(DataFileLocator& locator, const std::string& fileName, const std::string& userPath,
                 bool tryEnvironment);

// The hook behind the registry step (key, value) -> directory; none by default.
void SetDataFileRegistryReader(std::function<bool(const std::string&, const std::string&, std::string&)> reader);

// Whether a file or directory exists (the exact name, else a case-insensitive match).
bool DataPathExists(const std::string& path);
