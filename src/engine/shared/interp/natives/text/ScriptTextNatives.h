// Registration of the script text natives: strings (classes 225, 206, 221), localised string
// references and the name filter (199, 201), text-data nodes, saved-state blobs and the free
// text functions (70, 142, 171) and diagnostics (222).
#pragma once

// Contributes every handler to the engine native table (start-up list, before the
// interpreter registers its natives).
void RegisterScriptTextNatives();
