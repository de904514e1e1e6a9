// The animation components and story hooks behind the scripts' animation and story hook nodes.
#pragma once

// Installs them while the world manager exists; removing them logs what the action nodes did.
void InstallScriptActionServices();
void RemoveScriptActionServices();
