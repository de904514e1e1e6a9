/*
 * Keeps the single shared set of service slots, initially all null.
 */
#include "shell/device/DeviceNeighbours.h"

DeviceNeighbours& GetDeviceNeighbours()
{
    static DeviceNeighbours neighbours;
    return neighbours;
}
