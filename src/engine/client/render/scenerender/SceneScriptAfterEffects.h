// The scene's after-effect list as the script's after-effect nodes start effects on it: each
// node's envelope, priority and fields become an effect of the list's kinds, and a handle is
// the effect's id. Installed by SceneRender::Startup over the scene's list and removed before
// the list goes.
#pragma once

#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"

class AfterEffectList;

class AfterEffectListScriptAdapter final : public ScriptAfterEffects {
public:
    // list: the list effects go to (null: every start fails with E_UNEXPECTED).
    explicit AfterEffectListScriptAdapter(AfterEffectList* (*list)()) : m_list(list) {}

    // Bloom: a curve and a colour; motion blur: three curves; depth fog: the fog tint (colour,
    // near, far, sky amount); overlay: texture, material, opacity curve, colour and the four
    // translate and scale curves; custom lighting: an environment override of the lighting
    // block with the groups' colours.
    HRESULT StartBloom(const BloomAfterEffectScriptNode& node, bool transient, float strength, Handle& handle) override;
    HRESULT StartOverlay(const OverlayAfterEffectScriptNode& node, bool transient, float strength,
                         Handle& handle) override;
    HRESULT StartMotionBlur(const MotionBlurAfterEffectScriptNode& node, bool transient, float strength,
                            Handle& handle) override;
    HRESULT StartDepthFog(const DepthFogAfterEffectScriptNode& node, bool transient, float strength,
                          Handle& handle) override;
    HRESULT StartCustomLighting(const CustomLightingAfterEffectScriptNode& node, bool transient, float strength,
                                Handle& handle) override;
    // The effect ramps out; E_FAIL when the list no longer has it.
    HRESULT Remove(Handle handle) override;

private:
    AfterEffectList* (*m_list)();
};

// Installs (or with false removes) the adapter over the scene's list for the script nodes.
void InstallSceneScriptAfterEffects(bool install);
