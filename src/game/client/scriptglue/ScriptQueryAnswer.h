// AnswerPendingScriptQuery: how game-state code answers a question a script put to the game
// layer through native 0x0D3D0001, whose call then waits. The answer completes that native as
// its own epilogue would (arguments dropped, the answer pushed as a bool, its frame popped);
// a call that is no longer inside the native is queued to resume.
#pragma once

#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/NativeHandler.h"

inline constexpr NativeId kScriptQueryNative = 0x0D3D0001;

// False when no open call has that id or the call does not wait in that native.
bool AnswerPendingScriptQuery(const InterpCallId& callId, bool answer);
