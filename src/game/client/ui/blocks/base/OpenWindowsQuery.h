// A controller that owns windows of its own answers whether any of them counts as open, so that
// Escape closes them before it runs its own action. The controller itself stays shown while the
// game is played, which says nothing of its windows.
#pragma once

class OpenWindowsQuery {
public:
    virtual bool AnyWindowOpen() const = 0;

protected:
    ~OpenWindowsQuery() = default;
};
