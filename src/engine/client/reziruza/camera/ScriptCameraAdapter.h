// The camera nodes' view of the camera, over the camera set (CameraSet::Get) and the
// process's shake list (CameraEffects): shakes go on the list, cinematic camera states are
// pushed onto and taken off the set.
#pragma once

#include "engine/shared/script/node/effects/ScriptCameraNodes.h"

// The adapter the program installs with SetScriptCameraSet.
ScriptCameraSet& GetCameraSetScriptCameras();
