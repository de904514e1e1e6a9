// The program's map note store: made when the local player arrives, from the map note lists the
// database holds, and dropped with the player. Main thread only.
#pragma once

#include <memory>

class MapNoteManager;

class ProgramMapNotes {
public:
    ProgramMapNotes();
    ~ProgramMapNotes();
    ProgramMapNotes(const ProgramMapNotes&) = delete;
    ProgramMapNotes& operator=(const ProgramMapNotes&) = delete;

private:
    class Watcher;
    std::unique_ptr<Watcher> m_watcher;
};
