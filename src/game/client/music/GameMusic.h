// Player music in the game: the adapter through which the music natives reach the process's
// MusicManager, and through which the manager reaches the game's scripts and entities.
#pragma once

#include <cstdint>

// Installs the adapter for the music natives and hands it to the MusicManager (made now, on
// first use). Logs one line. Safe to call again.
void InstallGameMusic();
// Starts listening for the local player's stop notices, the reset on leaving the world and the
// live-note keys (the input manager must exist). Logs one line.
void AttachGameMusicEvents();
// Once per frame, beside the sound manager's update; the first frame logs the Music folder and
// attaches the events (AttachGameMusicEvents).
void GameMusicFrameStep();
// Logs the counts of the run and detaches the adapter.
void GameMusicShutdown();
// A key command pressed or released: the stop key (0x100000EF) ends the local song; a command
// the scripts map to a note slot plays or ends a live note.
void GameMusicKeyCommand(std::uint32_t command, bool pressed);
std::uint64_t GameMusicFramesAdvanced();
