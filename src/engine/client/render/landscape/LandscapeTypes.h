// The database types of the landscape unit (landscape texture tables, distant landscape
// chunks), registered in the ordered start-up list. True when registered now or before.
#pragma once

bool RegisterLandscapeTypes();
