// The plug-in layer's ports, registered with the port registry beside the program's.
#pragma once

void RegisterPluginPorts();
