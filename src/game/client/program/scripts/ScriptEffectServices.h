// The particle systems of the scripts' particle nodes, started through the effects component
// (type 4) of the object they run on.
#pragma once

// Installs the effects behind the particle nodes while the world manager exists; removing
// them logs what the nodes started.
void InstallScriptParticleEffects();
void RemoveScriptParticleEffects();
