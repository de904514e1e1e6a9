// The program's session ticket refresh: one GLSTicketHandler over the account properties
// (the ticket in 0x18a, the label text of 0x747) that announces a new ticket with client
// notice 0x1e. The application creates it when the command line gives a ticket and the
// authentication server, configures it at the end of start-up, updates it every frame and
// releases it with its services. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class GLSTicketHandler;

// False when it exists already.
bool CreateProgramTicketHandler();
// Stores the command-line ticket, sets the service address and starts the schedule.
void ConfigureProgramTicketHandler(const RefString& ticket, const RefWString& serviceUrl, std::uint32_t lifetime);
void UpdateProgramTicketHandler();
void ReleaseProgramTicketHandler();
// The handler (no reference added), or null.
GLSTicketHandler* GetProgramTicketHandler();
