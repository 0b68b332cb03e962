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
  // answered: ok once it is written). ok when the display answered OK. noIdMode sends the frame
  // to ID "0".
  ExchangeOutcome NpSend(std::string_view command, std::string_view data, int noIdMode,
                         int keyCode);
  // Sends a query (data "?" as a rule) with the handle's ID. ok with the data of the OK frame in
  // `text`; with multiLine the data of the NEXT frames before the OK, joined by TABs.
  ExchangeOutcome NpQuery(std::string_view command, std::string_view data, int multiLine);

  // The framed protocol's side of DisplayProtocol: the command and its data.
  bool framed() const override { return true; }
  ExchangeOutcome Query(const CommandText& command, int expectedReplies, int classify) override;
  ExchangeOutcome Send(const CommandText& command, int expectedReplies, bool noIdFrame) override;
  ExchangeOutcome QueryLines(const CommandText& command) override;
  ExchangeOutcome SendKeyCode(std::string_view code, bool noIdMode) override;

  int displayId() const { return displayId_; }

 private:
  // Starts an exchange with the frame, or logs "Failed to send command." when it cannot be
  // built. False when nothing was sent.
  bool SendFrame(const FrameAddress& address, std::string_view command, std::string_view data,
                 bool keyCode);
  // A reply line and what it parsed to.
  struct FrameReply {
    std::string line;
    std::string data;
    int parsed = kFrameUnparseable;
    bool overlong = false;  // longer than its buffer: unparseable
  };
  // The next reply frame, parsed against `command`; false when no line came.
  bool NextFrame(int attempts, std::string_view command, FrameReply& reply,
                 ExchangeOutcome& outcome);
  // Records a reply frame that ends an exchange in failure.
  void RecordFrameFailure(const FrameReply& reply, ExchangeOutcome& outcome);

  int displayId_;
};

}  // namespace pavicom
