// The database type of render meshes (56). RegisterMeshTypes runs in the client's start-up
// list after the material types and is idempotent.
#pragma once

bool RegisterMeshTypes();
