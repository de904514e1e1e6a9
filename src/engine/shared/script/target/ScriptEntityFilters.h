// What the two entity filters of scripts match. The flag filter: creation class 2, a bit of
// the mask in property 28, or property 895. The list filter excludes before it includes: an
// excluded entity never matches, whatever else it would match.
#pragma once

class ScriptEntityFlagFilter;
class ScriptEntityListFilter;
class WorldEntity;

bool MatchesEntityFilter(const ScriptEntityFlagFilter& filter, WorldEntity* entity);
// False for a null entity.
bool MatchesEntityFilter(const ScriptEntityListFilter& filter, WorldEntity* entity);
