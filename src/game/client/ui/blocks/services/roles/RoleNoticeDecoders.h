// RoleNoticeDecoders: the server raises the role notices (ControlledRoleIds) by the ids the
// start-up table gives them, so their decoders can only be registered once the table is in place.
//
// Each role's block holds the fields its comment in ControlledRoleIds names, in that order:
// entity ids as 64-bit words, skill and value as 32-bit words, the measures (first, second,
// third) as doubles, the flag as one byte 0 or 1. Global roles fire on the global source, the
// launcher's and the player's on the addressed object (nowhere when the message addresses none).
// A short block or a bad flag byte fires nothing. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"

class Archive;
class Entity;

// Reads the role's block and fires it; false (nothing fired) when the block did not read cleanly.
bool DecodeRoleNotice(ControlledRole role, Entity* source, Archive& archive);

// Registers a decoder for every role the installed table gives an id: the number registered. The
// decoder table keeps the first registration of an id, so this runs once, after the table is set.
int RegisterRoleNoticeDecoders();
