// The effect nodes that change how the script's entity looks. The colour node tints the
// entity: its four colour properties move to the node's colour over the ramp time (the
// entity's float blender, component type 5, does the ramping) and the node finishes at once.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "engine/shared/script/node/ScriptNode.h"

class ColorScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 39;
    static constexpr PropertyID kPropagateProperty = 1793;
    static constexpr PropertyID kColorProperty = 1638;
    static constexpr PropertyID kRampTimeProperty = 925;
    // The entity's colour channels, red, green, blue and alpha.
    static constexpr PropertyID kRedProperty = 1052;
    static constexpr PropertyID kGreenProperty = 26;
    static constexpr PropertyID kBlueProperty = 1219;
    static constexpr PropertyID kAlphaProperty = 893;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    // Propagate is carried with the other fields but the activation does not read it.
    bool propagate = false;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    float rampTime = 0.0f;
};
