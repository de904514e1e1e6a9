/*
 * Builds a path under the documents folder, never a bare "/Qorin".
 */
#include "shell/prefs/UserDataFolder.h"

#include "platform/fs/KnownFolders.h"

std::string GetUserDataFolder()
{
    const std::string documents = platform::GetDocumentsFolder();
    return documents.empty() ? std::string() : documents + "/Qorin";
}
