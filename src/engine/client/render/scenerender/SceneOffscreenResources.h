// The scene renderer's one off-screen surface set, video post stage and shadow map
// renderer, made by the
// scene render start-up once a render device exists and released by its shutdown. Either
// is null outside that span; the stage is also null when the data lacks the materials of
// its passes, which leaves post-processing off rather than the client without a picture.
#pragma once

class SceneRenderTarget;
class ShadowMapRenderer;
class VideoPost;

SceneRenderTarget* GetSceneRenderTarget();
VideoPost* GetVideoPost();
ShadowMapRenderer* GetShadowMapRenderer();
// False when the device cannot give the surface set; without a device nothing is made.
bool CreateSceneOffscreenResources();
// Also releases the shared render targets made on demand.
void ReleaseSceneOffscreenResources();
