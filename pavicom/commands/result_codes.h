#pragma once
// The codes a command ends with, as the API's set, get and framed-query calls return them.
namespace pavicom {

enum ResultCode : int {
  kResultSuccess = 0,
  kResultFailed = 1,          // failed without a more specific cause
  kResultInvalidHandle = 4,
  kResultUnknownCommand = 5,  // unknown or unsupported command name (or direction)
  kResultBadOption = 6,       // command option out of range or not recognised
  kResultCannotOpen = 7,      // the COM port cannot be opened
  kResultNoReply = 8,         // no reply from the display (time-out)
  kResultErrorReply = 9,      // the display answered with an error
  kResultLocked = 10,         // the display answered LOCKED
  kResultCancelled = 11,      // cancelled through the cancel flag
  kResultUnselected = 14,     // the display answered UNSELECTED
};

}  // namespace pavicom
