// The program's side of the radar: the local player and entity positions from the entity
// service, landblock loads completed through the trigger scheduler (the radar sees them arrive
// after the request, as from the database loader), and the entities the game UI's census hears
// of, which the radar marks as tracked objects. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

class RadarElement;
class RadarServices;
struct PortMethods;

// Installs the program's radar services (idempotent).
void InstallProgramRadarServices();
// Whether these are the program's radar services.
bool IsProgramRadarServices(const RadarServices& services);
// The methods of RadarServices the installed object leaves to the interface's stand-in bodies.
PortMethods ProgramRadarServicesMethods(RadarServices& installed);
// The census: an entity arrived in or left the world.
void NoteRadarEntityArrived(InstanceID id);
void NoteRadarEntityGone(InstanceID id);
// Binds a radar the first screen made: attaches it to the player and marks every tracked object
// heard of so far; returns the markers it holds.
std::size_t AdoptProgramRadar(RadarElement& radar);
void ReleaseProgramRadar(RadarElement& radar);
// Marks the world's tracked objects again; the number of objects there are.
std::size_t ReportProgramRadar(RadarElement& radar);
