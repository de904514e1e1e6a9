// The database types of render meshes (56) and mesh-carrying descriptions (82). RegisterMeshTypes runs in the client's
// start-up list after the material types and is idempotent.
#pragma once

bool RegisterMeshTypes();
