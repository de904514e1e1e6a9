// The game's compiled scripts in the program: the game's interpreter service starts the
// interpreter over the data set's program once the database is open, with the world's entity
// services installed, and stops it once the world's entities (whose runtimes it would
// otherwise outlive) are gone and before the database closes.
#pragma once

// True when the interpreter runs afterwards; the log says which program or why none.
bool StartGameInterpreter();
// True when an interpreter was running.
bool StopGameInterpreter();
