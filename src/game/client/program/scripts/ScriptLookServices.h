// The camera, user interface, model and entity visual effects behind the scripts' camera,
// appearance, material, compositor and visual-effect nodes.
#pragma once

// Installs them while the world manager exists; removing them logs what the nodes did.
void InstallScriptLookServices();
void RemoveScriptLookServices();
