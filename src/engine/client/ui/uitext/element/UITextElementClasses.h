// The factories of the text element classes: the text element (16), the scroll bar (5) and the
// button (9), in the manager's start-up order.
#pragma once

class UIElementManager;

void RegisterTextElementClasses(UIElementManager& manager);
