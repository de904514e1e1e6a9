// SingleBlockRequests: the loads the client landblock manager starts for one block that it
// does not hold yet. Each is a single-block landscape request over the process's world data
// cache; when the cache completes it, the block is made resident and the caller's listener
// hears status 0 with the block (2 and none when the block cannot be made resident). A
// request cancelled before it completes tells its listener status 1 and never completes.
//
// The world manager installs the form at Init and cancels what is left at shutdown. Main
// thread only.
#pragma once

#include <cstddef>

// Installs the single-block form as the client landblock manager's request starter.
void InstallSingleBlockRequests();
// Cancels every outstanding request (status 1 to its listener) and removes the starter.
void ShutdownSingleBlockRequests();
// Requests started and not yet completed or cancelled.
std::size_t CountSingleBlockRequests();
