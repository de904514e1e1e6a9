// Player music in the game: the adapter through which the music natives reach the process's
// MusicManager, and through which the manager reaches the game's scripts and entities.
#pragma once

#include <cstdint>

// Installs the adapter for the music natives and hands it to the MusicManager (made now, on
// first use). Logs one line. Safe to call again.
void InstallGameMusic();
// Once per frame, beside the sound manager's update; the first frame logs the Music folder.
void GameMusicFrameStep();
// Logs the counts of the run and detaches the adapter.
void GameMusicShutdown();
std::uint64_t GameMusicFramesAdvanced();
