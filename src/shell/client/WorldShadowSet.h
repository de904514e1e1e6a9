// WorldShadowSet: the world manager's shadow set. The set owns the world scene (the scene the
// culling system resolves and the world renderer draws), so the culling start-up makes it once
// the culling system runs and takes its scene; it goes after the scene render stopped. Each scene frame
// asks, through the scene render services, whether the set should refresh its cached shadow
// volumes: always for the current camera, with the sun when the world renderer's sky light is
// directional and the camera stands outdoors; the set itself keeps to its few refreshes a
// minute. Main thread only.
#pragma once

#include "core/math/Vec3.h"
#include "engine/shared/position/Position.h"

class Scene;
class SceneShadowSet;

// Makes the set and its scene (null when either cannot be made); false when one runs already.
bool StartWorldShadowSet();
// Removes the cached volumes and drops the set's hold on the scene.
void StopWorldShadowSet();
SceneShadowSet* GetWorldShadowSet();
// The set's scene (null without a set): the world scene.
Scene* GetWorldShadowSetScene();

// What the next refresh is for: the camera and whether and where the sun casts. Null without a
// set.
SceneShadowSet* WorldShadowSetToRefresh(Position& camera, bool& force, bool& withSun, Vec3& sunDirection);
