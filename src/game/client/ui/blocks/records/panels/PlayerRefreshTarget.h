// What a player refresh group asks of the elements it refreshes (the watched status elements of
// class 0x1000020F): to show the local player afresh. The group reaches them through this seam
// so that it works on whichever body that class is built on.
#pragma once

class WorldEntity;

class PlayerRefreshTarget {
public:
    virtual ~PlayerRefreshTarget() = default;
    virtual void RefreshForPlayer(WorldEntity* player) = 0;
};
