// The database types of the material family: materials (81), material property sets (31)
// and material instances (54). RegisterMaterialTypes runs in the client's start-up list
// after the texture types and is idempotent; it also installs the bound-material factory
// the UI and font drawing use.
#pragma once

bool RegisterMaterialTypes();
