// The window stack and input router behind the element manager, for controls that activate
// pop-ups, take the focus or capture the pointer; null without a manager or a router.
#pragma once

class UIInputRouter;
class UIWindowStack;

UIInputRouter* GetUIInputRouter();
UIWindowStack* GetUIWindowStack();
