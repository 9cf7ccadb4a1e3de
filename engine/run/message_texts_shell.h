// Texts of the desktop shell's own services: batch files run from the Batch menu and the Initial
// Settings dialog.
// Part of the one message table: include engine/run/message_texts.h.
#pragma once

namespace korvelan::msg {

// Batch files run from the Batch menu; each ending is followed by the batch file.
inline constexpr const char* kBatchEnded = "Batch file ended, exit status 0: ";
inline constexpr const char* kBatchFailed = "Batch file failed, exit status ";  // then the status, ": "
inline constexpr const char* kBatchStopped = "Batch file was stopped by a signal: ";
inline constexpr const char* kBatchLog = "Batch file started; its output and how it ends go to ";
inline constexpr const char* kBatchLogNotWritable = "Batch file not started: no log can be written for it: ";

// Initial Settings: a box whose text does not fit its setting keeps the old value.
inline constexpr const char* kSettingTooLong = ": longer than ";
inline constexpr const char* kSettingTooLongTail = " characters, not taken; the old value is kept.";

}  // namespace korvelan::msg
