// The ports of the game UI, the game state, the script glue, the shell and the engine UI as the
// program installs them, registered with the port registry so a run lists those still at their
// stand-in. Each probe reads what is installed when it is asked, so an owner installed (or taken
// away) after registration is seen.
#pragma once

void RegisterProgramPorts();
