// A post-processing material built in code for the video post tests: one pass whose single
// stage modulates its texture by the vertex colour (what a data material's shader would do
// with its first sampler), so a pass over the stage draws a plain, filtered copy.
#pragma once

#include <memory>

#include "engine/client/render/material/Material.h"

namespace posttest {

inline Material* MakeCopyMaterial()
{
    constexpr std::uint32_t kModulate = 4, kArgDiffuse = 0, kArgTexture = 2;
    auto stage = std::make_unique<LayerStage>();
    stage->colorOp = kModulate;
    stage->colorArg1 = kArgTexture;
    stage->colorArg2 = kArgDiffuse;
    stage->alphaOp = kModulate;
    stage->alphaArg1 = kArgTexture;
    stage->alphaArg2 = kArgDiffuse;
    auto pass = std::make_unique<MaterialPass>();
    pass->stages.push_back(std::move(stage));
    auto* material = new Material();
    material->passes.push_back(std::move(pass));
    material->UpdateAnalysis();
    return material;
}

} // namespace posttest
