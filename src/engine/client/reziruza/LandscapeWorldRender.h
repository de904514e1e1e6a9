// LandscapeWorldRender: the world renderer the client runs with until the full world
// renderer is built — it owns the landscape block grid the block loader fills and draws
// nothing of its own (the render device's frame goes on as before). Registered under
// CLSID_WorldRender only when no other class is.
#pragma once

void RegisterLandscapeWorldRender();
