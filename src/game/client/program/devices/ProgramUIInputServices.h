// What the element manager asks of the input manager, as the program has it: the pointer's
// position, whether the mouse looks around (hover is then cleared), and forgetting an element
// that goes away as the owner of input maps and held controls. The element manager hears the
// input itself through the router the program connects to the input manager (UIInputConnection),
// so its own listener registration and per-frame step have nothing to add; the input manager is
// stepped by the client's frame loop. Stateless, so it outlives the element manager's shutdown.
#pragma once

#include "engine/client/ui/uielement/system/UIServices.h"

class ProgramUIInputServices final : public UIInputServices {
public:
    void AddListener(void*, std::uint32_t) override {}
    void RemoveListener(void*, std::uint32_t) override {}
    void ForgetOwner(const void* owner) override;
    void GetCursor(std::int32_t& x, std::int32_t& y) const override;
    bool IsMouseLook() const override;
    void Update() override {}
};

UIInputServices& GetProgramUIInputServices();
