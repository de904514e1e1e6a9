// Every family of script node types, registered in the order stored scripts need them: the node
// types already built first, then the generated table's rows for the rest. A number whose family
// was left out would create the table's placeholder class, which reads nothing.
#pragma once

void RegisterScriptNodeFamilies();
