// The calling thread's scheduling priority under the normal policy (its nice value).
//
// Only nice values are ever set: a busy measurement loop under a real-time policy could
// starve the machine, so no real-time policy is offered here.
#pragma once

namespace platform {

// False when the priority cannot be read.
bool GetThreadNice(int& nice);
// False when the system refuses (an unprivileged raise, for instance).
bool SetThreadNice(int nice);

} // namespace platform
