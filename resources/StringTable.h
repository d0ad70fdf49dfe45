#pragma once

// The program's string table: every message, caption and title it shows, and
// the names of the built-in clocks, each under its fixed id.

#include <string>

namespace horalux {

// Message texts.
inline constexpr int IDS_MISSING_CLOCK_FILE = 4;
inline constexpr int IDS_CORRECTION_SET = 5;  // begins with a space: follows the day count
inline constexpr int IDS_SET_AGAIN = 6;
inline constexpr int IDS_INVALID_CLOCK_FILE = 7;
inline constexpr int IDS_DAYS_ELAPSED = 9;
inline constexpr int IDS_EMPTY_QUEUE = 13;
inline constexpr int IDS_INVALID_HOUR = 16;
inline constexpr int IDS_INVALID_MINUTES = 17;
inline constexpr int IDS_INVALID_SECONDS = 18;
inline constexpr int IDS_INVALID_BEEPS = 19;
inline constexpr int IDS_INVALID_INTERVAL = 20;
inline constexpr int IDS_INVALID_DELAY = 21;
inline constexpr int IDS_INVALID_CHANGE_TIME = 22;

// Message box captions.
inline constexpr int IDS_CAPTION_ERROR = 8;
inline constexpr int IDS_CAPTION_WARNING = 12;

// Title strings, loaded at start.
inline constexpr int IDS_TITLE = 128;  // "HORALUX": application name, window class, first caption
inline constexpr int IDS_TITLE_CLOCK = 129;    // prefix of the normal window caption
inline constexpr int IDS_TITLE_SPARE1 = 130;   // loaded at start, not shown
inline constexpr int IDS_CAPTION_CLOCK = 131;  // caption of the drift-correction messages
inline constexpr int IDS_TITLE_SPARE2 = 132;   // loaded at start, not shown
inline constexpr int kTitleCount = IDS_TITLE_SPARE2 - IDS_TITLE + 1;

// Names of the built-in clocks, without extension: one id each, no gaps.
inline constexpr int IDS_FIRST_CLOCK_NAME = 32;
inline constexpr int IDS_LAST_CLOCK_NAME = 86;
inline constexpr int BUILTIN_CLOCK_COUNT = IDS_LAST_CLOCK_NAME - IDS_FIRST_CLOCK_NAME + 1;

// The text of string `id`, cut to at most limit - 1 characters, as if copied
// into a buffer of `limit` bytes with room for the terminator. Empty when the
// table has no string under `id` or when limit is 1 or less.
std::string LoadString(int id, int limit);

// The limits the strings are loaded with, the room of the buffers they are
// shown from: a message, caption or clock name is loaded into 140 bytes at
// the moment it is needed, each title string into 30 at start. A string
// longer than its room shows cut, as it always has.
inline constexpr int kMessageLimit = 140;
inline constexpr int kTitleLimit = 30;

}  // namespace horalux
