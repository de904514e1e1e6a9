// A drop-down of a setting only the Direct3D 11 core supports: enabled at binding while that
// core runs, and afterwards while "Render.GraphicsCore" chooses it (the core of the next start).
// Whichever of the two ran last decides.
#pragma once

#include "game/client/ui/options/widgets/gmOptionDropDown.h"

class gmDirect3D11DropDown final : public gmOptionDropDown {
public:
    static constexpr int kDirect3D11CoreType = 5;
    static constexpr std::int32_t kDirect3D11Choice = 2;

    explicit gmDirect3D11DropDown(UIMessageHandlerBase* host);
    bool BindToPreference(const RefString& name) override;
    void OnRenderOptionChanged(const RefString& name) override;
};
