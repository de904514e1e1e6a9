// The database types of the material family: materials (81), material property sets (31)
// and material instances (54). RegisterMaterialTypes runs in the client's start-up list
// after the texture types and is idempotent.
#pragma once

bool RegisterMaterialTypes();
