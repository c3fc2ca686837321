// Numbered messages shared by every program, the way screens show them, and
// the report of a run-time error.
#pragma once

#include <string>

// Catalogue text of a message number; "" for 0 and for numbers not in the
// catalogue. A two-line text holds its lines joined by a carriage return.
std::string GetMsgText(int number);

// Shows message `number` with an extra line and returns the button pressed as
// the classic result codes (1 OK, 2 Cancel, 6 Yes, 7 No). Buttons, icon,
// default button and title follow from the number. The text is the
// catalogue text, "\r" and the trimmed extra text; a number without a text
// shows the trimmed extra text alone.
int ShowMsg(int number, const std::string& extra = {});

// The current run-time error: what the last failing service call left
// behind for ShowErrMsg. Number 0 means no error.
struct RuntimeError {
    int number = 0;
    std::string description;
};

// Numbers our own services raise.
inline constexpr int kErrInvalidCall = 5;
inline constexpr int kErrUserInterrupt = 18;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIO = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;
inline constexpr int kErrInvalidUseOfNull = 94;

// Standard description of an error number ("" when we have none).
std::string RuntimeErrorText(int number);
// Sets the current error; an empty description takes the standard one.
void SetRuntimeError(int number, const std::string& description = {});
// Sets the current error from an errno value of a failed file or process
// call on `path`. ENOENT is "path not found" when the folder of `path` is
// missing, "file not found" otherwise.
void SetRuntimeErrorFromErrno(int err, const std::string& path = {});
// The description that error would have, in the user's words, leaving the
// current error as it is: the reason a box gives for a failed call.
std::string ErrnoText(int err, const std::string& path = {});
const RuntimeError& CurrentRuntimeError();
void ClearRuntimeError();

// Reports the current run-time error: a system-modal box with the critical
// icon and OK, titled `title`, reading
// "ｴﾗｰｺｰﾄﾞ：<number>\r\nｴﾗｰ内容：<description>\r\n<detail>".
void ShowErrMsg(const std::string& title, const std::string& detail);
