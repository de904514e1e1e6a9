// The factories of the built-in controls: list boxes, tab controls, tree views and meters, in
// the manager's start-up order.
#pragma once

#include <cstdint>
#include <vector>

class UIElementManager;

void RegisterControlElementClasses(UIElementManager& manager);
// The class numbers RegisterControlElementClasses registers, in its order.
const std::vector<std::uint32_t>& ControlElementClassNumbers();
