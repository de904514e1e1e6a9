// The client's own folder among the user's documents: preferences, options profiles and chat
// logs live there. Not created here.
#pragma once

#include <string>

// The documents folder followed by "/Qorin" (UTF-8); empty when the system names no documents
// folder.
std::string GetUserDataFolder();
