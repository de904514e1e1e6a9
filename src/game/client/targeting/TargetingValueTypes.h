// The engine-held objects that game scripts hold by interface: the reach query request (398)
// and the five target filters (421, 464, 420, 417, 3906).
//
// RegisterTargetingValueTypes (start-up list, before the interpreter starts) files each
// class's factory, enters it on the interpreter's allow-list of classes a saved script value
// may create (and the filters on the filter interface's list), contributes the six
// interface-handle descriptors to the game value-type table and lets the filters ask the
// game scripts through the script call stubs. A second call adds nothing.
#pragma once

void RegisterTargetingValueTypes();
