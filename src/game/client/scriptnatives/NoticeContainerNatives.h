// The notice natives whose arguments include script containers: each converts its container
// arguments into local native containers (arrays and lists of records, word lists, maps) with
// the container converters, fires its notice with them in slot order and answers whether any
// listener ran. A handle argument that does not name a live object (or a container of the
// expected value type) fails the call with status 3 before anything is converted or fired; the
// stack is then as the call left it. Handles inside a container that name nothing usable are
// skipped. The local containers are destroyed when the call returns; a listener that keeps
// one copies it. Main thread only.
#pragma once

#include <span>

#include "game/client/scriptnatives/NoticeNatives.h"

// Their rows, by id (contributed with the other hand-written notice natives).
std::span<const NoticeNativeRow> GameContainerNoticeNativeRows();
