// The stencil shadow passes of the scene frame: the frame's queued shadow volumes are drawn
// into the stencil buffer by the stencil volume renderer (the debug geometry flush: front
// faces count up, back faces count down), the marked area is then applied to the image with
// the ambient colour, and the alpha-masked decals mark their own stencil area.
//
// The stencil-dirty flag is the scene's SceneStencilWritten: set whenever these passes leave
// marks, cleared by whoever clears the stencil buffer. Works headless (without a device only
// the queues are emptied). Main thread only.
#pragma once

#include <array>

#include "core/container/Buffer.h"

class SceneObject;

// Draws the frame's shadow volume batches into the stencil buffer and empties the frame
// queue; false (nothing drawn, nothing changed) when nothing was queued.
bool DrawQueuedShadowVolumes();

// The entities of a list that were drawn in this frame's view queue their shadow volumes
// for the frame's key light, and the volumes are drawn into the (cleared) stencil buffer;
// true when any was drawn. Nothing without a key light.
bool PrepareStencilShadows(const Buffer<SceneObject*>& objects);

// Queues the cached volumes of a light's shadow objects for the volume renderer; false when
// none has one (nothing queued).
bool QueueShadowObjectVolumes(const Buffer<SceneObject*>& objects);
// Draws the queued volumes into the stencil buffer; true when any was drawn.
bool DrawQueuedStencilVolumes();

// The cached volumes of a shadow list, then those of every shadow-casting light of the
// lights list, drawn into the stencil buffer; true when any was drawn. Nothing while the
// frame's params draw the marked objects first or do not enable stencil shadows.
bool RenderStencilShadowLists(const Buffer<SceneObject*>& lights, const Buffer<SceneObject*>* list);

// Darkens (or, with alphaOnly, masks in alpha) the pixels the shadow volumes marked.
//  - alphaOnly: alpha = clamp(1 - 0.9 × max(r, g, b)), colour writes alpha only;
//  - soft: the ambient colour × 0.025 blended by destination alpha, no stencil test;
//  - otherwise the image is multiplied by the ambient colour where the stencil is marked.
void ApplyStencilShadows(const std::array<float, 4>& ambientColour, bool alphaOnly, bool soft);
// While set, ApplyStencilShadows draws nothing (tool views that show the raw scene).
bool& StencilShadowApplySuppressed();

// The decals of pass 5 mask the alpha channel and mark their area in the stencil buffer
// (reference 127), through the scene's decal service; without a volume material the passes
// run plain.
void RenderAlphaMaskedDecals();
