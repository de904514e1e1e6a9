// NoticeDecoderRegistry: the process-wide table from game notice id to decoder factory.
//
// The server raises game notices by id with their arguments packed; the decoder that a
// factory makes reads them and fires the notice. Start-up registers the factories; the first
// registration of an id wins and later ones are ignored. The table lives until program exit.
//
// Main thread only.
#pragma once

#include <cstdint>

class NoticeDecoder;

// Makes a new decoder, or null.
using NoticeDecoderFactory = NoticeDecoder* (*)();

void RegisterNoticeDecoder(std::uint32_t noticeId, NoticeDecoderFactory factory);
// The factory registered for the id, or null when there is none.
NoticeDecoderFactory FindNoticeDecoder(std::uint32_t noticeId);
// Forgets every registration (tests).
void ResetNoticeDecodersForTests();
