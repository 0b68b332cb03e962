#pragma once
// The framed-protocol transport: the same port, lock, line reader and drain as the line
// protocol, with exchanges that send one frame and parse reply frames.
#include "link/frame.h"
#include "link/serial_link.h"

namespace pavicom {

class NewProtocolLink : public SerialLink {
 public:
  NewProtocolLink(LogSink logger, const LinkSettings& settings, LinkDevices devices, int displayId);
  NewProtocolLink(LogSink logger, int displayId);

  // Sends a command (or, with keyCode, a remote-control key code in `data`, which is not
  // answered: 1 once it is written). 1 when the display answered OK. noIdMode sends the frame
  // to ID "0".
  int NpSend(std::string_view command, std::string_view data, int noIdMode, int& locked,
             int keyCode);
  // Sends a query (data "?" as a rule) with the handle's ID. 1 with the data of the OK frame in
  // `text`; with multiLine the data of the NEXT frames before the OK, joined by TABs.
  int NpQuery(std::string_view command, std::string_view data, std::string& text, int& locked,
              int multiLine);

  int displayId() const { return displayId_; }

 private:
  // Starts an exchange with the frame, or logs "Failed to send command." when it cannot be
  // built. False when nothing was sent.
  bool SendFrame(const FrameAddress& address, std::string_view command, std::string_view data,
                 bool keyCode);
  // The next reply frame, parsed against `command` (its data in `data`); false with the
  // exchange's result in `ended` when no line came.
  bool NextFrame(int attempts, std::string_view command, std::string& line, std::string& data,
                 int& parsed, int& locked, int& ended);
  // Records a reply frame that ends an exchange in failure.
  void RecordFrameFailure(int parsed, std::string_view line, int& locked);

  int displayId_;
};

}  // namespace pavicom
