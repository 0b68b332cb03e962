/*
 * Keeps one spotread process running and turns its dialogue into readings. A session collects the
 * terminal output, takes events from it and answers with single keys until the goal is reached:
 * the first reading prompt for open(), a finite result for measure(). What the session knows
 * between calls, above all whether spotread is waiting at its reading prompt, decides whether the
 * next call may send a key at once. The session reports failures without ending the process itself
 * in most cases; open() and measure() then stop it and leave the instrument closed.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <utility>

#include "argyll/spotread.h"
#include "dialogue.h"
#include "pty_process.h"

namespace argyll {
namespace {

using std::chrono::milliseconds;

constexpr char kTriggerKey = ' ';  // "any other key": triggers, retries, continues
constexpr char kQuitKey = 'q';
// Reads wait in short slices, so the loops around them get to check their deadline even while
// spotread is silent.
constexpr milliseconds kPollSlice{50};
constexpr std::size_t kHeardTail = 2000;  // what is kept of spotread's output for messages

// What drive() is to reach: spotread's reading prompt (open), or a reading (measure).
enum class Goal { reading_prompt, reading };

// 20000 ms reads "20 s", while 1500 ms stays "1500 ms" so that no fraction is lost.
std::string seconds_text(milliseconds d) {
  const long long ms = d.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// A result line that could not be parsed arrives as NaN values, and this is where it is told from
// a real reading.
bool finite(const Xyz& xyz) {
  return std::isfinite(xyz.x) && std::isfinite(xyz.y) && std::isfinite(xyz.z);
}

}  // namespace

// One running spotread and what has been read from it.
class SpotreadInstrument::Session {
 public:
  // Options and clock are kept by reference, so both must outlive the session. The options belong
  // to the instrument that owns the session.
  Session(const SpotreadOptions& options, platform::Clock& clock, PtyProcess process)
      : options_(options), clock_(clock), process_(std::move(process)) {}

  // Runs the dialogue until the goal is reached. The status is the failure, if any; spotread
  // is then still running and the caller stops it.
  Status drive(Goal goal, Xyz* xyz);
  // Asks spotread to quit at its prompt, waits up to the grace for it, then stops it.
  void quit();
  // Stops spotread and returns how it ended.
  std::string stop() { return process_.stop(clock_, options_.stop_grace); }
  std::string who() const {
    return "spotread (instrument " + std::to_string(options_.instrument) + ")";
  }

 private:
  enum class Wait { event, ended, timed_out };
  Wait next_event(milliseconds timeout, Event* event);
  void read_some();
  bool send(char key);
  Status failure(Failure kind, const std::string& what);
  Status wait_failure(Wait wait, milliseconds timeout, const char* waiting_for);
  Status on_calibration_prompt(const Event& event, Goal goal);
  bool ask_user(UserStep step, const std::string& text);

  const SpotreadOptions& options_;
  platform::Clock& clock_;
  PtyProcess process_;
  std::string pending_;  // output not yet taken as an event
  std::string heard_;    // the tail of everything spotread printed
  // Set once the terminal fails or reaches its end, and not cleared again: a session cannot be
  // restarted.
  bool ended_ = false;
  bool started_ = false;          // spotread has said something we understood
  // Set when the prompt is seen and cleared when the trigger key is sent. It survives between
  // calls: open() leaves it set, so the first measure() triggers at once, while after a result the
  // next call first waits for the new prompt.
  bool at_reading_prompt_ = false;
  bool calibrated_ = false;       // the instrument has left the patch for a calibration
};

SpotreadInstrument::Session::Wait SpotreadInstrument::Session::next_event(milliseconds timeout,
                                                                          Event* event) {
  // The time-out covers one event. Output that does not complete an event does not extend it.
  const auto deadline = clock_.now() + timeout;
  for (;;) {
    // Buffered text comes before the end and the deadline, so an event that arrived just before
    // spotread ended is still delivered.
    if (std::optional<Event> e = take_event(pending_)) {
      *event = std::move(*e);
      started_ = true;
      return Wait::event;
    }
    if (ended_) return Wait::ended;
    if (clock_.now() >= deadline) return Wait::timed_out;
    read_some();
  }
}

void SpotreadInstrument::Session::read_some() {
  pollfd p{process_.master(), POLLIN, 0};
  const int r = ::poll(&p, 1, static_cast<int>(kPollSlice.count()));
  // Silence or an interrupting signal is no failure; the caller's loop decides whether to wait on.
  if (r == 0 || (r < 0 && errno == EINTR)) return;
  if (r < 0) {
    ended_ = true;
    return;
  }
  char buffer[1024];
  // poll also wakes when the other side hangs up, and the read then tells remaining output from
  // the end.
  const ssize_t n = ::read(process_.master(), buffer, sizeof buffer);
  if (n > 0) {
    pending_.append(buffer, static_cast<std::size_t>(n));
    heard_.append(buffer, static_cast<std::size_t>(n));
    // Only the oldest text is dropped, since messages quote the last line.
    if (heard_.size() > kHeardTail) heard_.erase(0, heard_.size() - kHeardTail);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    ended_ = true;  // EIO: the slave side is closed, spotread has ended
  }
}

// A failed write marks the session as ended, so callers may ignore the result and let the next
// wait report it.
bool SpotreadInstrument::Session::send(char key) {
  for (;;) {
    const ssize_t n = ::write(process_.master(), &key, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    ended_ = true;
    return false;
  }
}

Status SpotreadInstrument::Session::failure(Failure kind, const std::string& what) {
  return {kind, who() + ": " + what};
}

Status SpotreadInstrument::Session::wait_failure(Wait wait, milliseconds timeout,
                                                 const char* waiting_for) {
  if (wait == Wait::timed_out)
    return failure(Failure::timed_out,
                   "said nothing for " + seconds_text(timeout) + " while " + waiting_for);
  // Stopping first collects the process, which is what makes its exit status or signal available
  // for the message.
  const std::string how = stop();
  const std::string said = last_line(heard_);
  return failure(Failure::spotread_ended, "ended (" + how + ") while " + waiting_for +
                                              (said.empty() ? "" : "; it last said: " + said));
}

bool SpotreadInstrument::Session::ask_user(UserStep step, const std::string& text) {
  // Without a prompt function the answer is no, so a calibration request ends the run instead of
  // waiting for nobody.
  return options_.user_prompt && options_.user_prompt(step, text);
}

Status SpotreadInstrument::Session::on_calibration_prompt(const Event& event, Goal goal) {
  if (!ask_user(UserStep::calibration_position, event.text)) {
    send(kQuitKey);
    return failure(Failure::calibration_needed,
                   std::string("the instrument needs calibrating") +
                       (goal == Goal::reading ? " again" : "") +
                       " and the user did not go on: " + first_line(event.text));
  }
  // From here on the instrument is off the patch. The next reading prompt must not be answered
  // until the user has put it back.
  calibrated_ = true;
  send(kTriggerKey);
  return {};
}

// Each pass sends a trigger if one is due, waits for one event and acts on it. An event that
// neither reaches the goal nor fails leads to another pass.
Status SpotreadInstrument::Session::drive(Goal goal, Xyz* xyz) {
  // The count starts at zero for each call. With 3 attempts, the reading prompt gets the first
  // trigger and two retry prompts get the second and third; a third retry prompt ends the call as
  // reading_failed.
  int triggers = 0;
  std::string last_failure;
  for (;;) {
    if (goal == Goal::reading && at_reading_prompt_) {
      // This limit is met when results were unreadable: spotread then returns to its reading
      // prompt without a retry prompt, so the check below is not reached.
      if (triggers == options_.reading_attempts)
        return failure(Failure::reading_failed, "no reading after " + std::to_string(triggers) +
                                                    " triggers: " + last_failure);
      // Cleared before sending, so the same prompt is not answered twice.
      at_reading_prompt_ = false;
      if (!send(kTriggerKey)) continue;  // the next wait reports the end
      ++triggers;
    }
    // Until spotread first says something we understand, the start time-out applies: a
    // machine without instruments may leave it probing in silence.
    const milliseconds timeout = started_ ? options_.answer_timeout : options_.start_timeout;
    Event event;
    const Wait wait = next_event(timeout, &event);
    // Must come before the general wait failure, which would report this silence as timed_out
    // instead of no_instrument.
    if (wait == Wait::timed_out && !started_)
      return failure(Failure::no_instrument,
                     "no instrument found or none answered within " + seconds_text(timeout));
    if (wait != Wait::event)
      return wait_failure(wait, timeout,
                          goal == Goal::reading ? "taking a reading"
                                                : "waiting for the instrument to be ready");

    switch (event.kind) {
      case EventKind::reading_prompt:
        // After a calibration the user is asked to move the instrument back before any trigger, as
        // a reading taken now would not be of the patch.
        if (calibrated_) {
          if (!ask_user(UserStep::measurement_position, event.text))
            return failure(Failure::calibration_needed,
                           "the user did not put the instrument back on the patch");
          calibrated_ = false;
        }
        at_reading_prompt_ = true;
        // open() stops here with the prompt unanswered, ready for the first measure().
        if (goal == Goal::reading_prompt) return {};
        break;
      case EventKind::result:
        // An unreadable result falls through to another trigger at the next prompt, within the
        // same limit.
        if (goal == Goal::reading && finite(event.xyz)) {
          *xyz = event.xyz;
          return {};
        }
        last_failure = "unreadable result line: " + event.text;
        break;
      case EventKind::retry_prompt:
        // A communication failure is not retried, whatever attempts are left.
        if (event.read_failure == ReadFailure::communication)
          return failure(Failure::instrument_lost,
                         "the instrument stopped answering (unplugged?): " +
                             last_line(event.text));
        last_failure = last_line(event.text);
        // While opening, no reading was asked for, so a retry prompt is answered with quit.
        if (goal == Goal::reading && triggers < options_.reading_attempts) {
          if (send(kTriggerKey)) ++triggers;
        } else {
          send(kQuitKey);
          return failure(Failure::reading_failed, "no reading after " +
                                                      std::to_string(triggers) +
                                                      " triggers: " + last_failure);
        }
        break;
      case EventKind::calibration_prompt:
        if (Status s = on_calibration_prompt(event, goal); !s.ok()) return s;
        break;
      case EventKind::calibration_failed:
        send(kQuitKey);
        return failure(Failure::calibration_needed,
                       "the instrument's calibration failed: " + event.text);
      case EventKind::no_instrument:
        // The same text means a lost instrument in mid-run but a missing one while opening.
        return goal == Goal::reading
                   ? failure(Failure::instrument_lost,
                             "the instrument stopped answering (unplugged?): " + event.text)
                   : failure(Failure::no_instrument, "no instrument found: " + event.text);
    }
  }
}

void SpotreadInstrument::Session::quit() {
  // After a result spotread shows its reading prompt again; q is its answer to quit.
  Event event;
  // After a successful reading the prompt has usually not been taken yet, so it is awaited here.
  // If something else comes, or nothing, no q is sent and the process is simply stopped.
  if (!at_reading_prompt_ && next_event(options_.stop_grace, &event) == Wait::event)
    at_reading_prompt_ = event.kind == EventKind::reading_prompt;
  if (at_reading_prompt_ && send(kQuitKey)) {
    // spotread ends on its own; its end closes the terminal (end of input) within the grace.
    const auto deadline = clock_.now() + options_.stop_grace;
    while (!ended_ && clock_.now() < deadline) read_some();
  }
  // Runs even after a willing quit, to collect the process. With the default grace of 2 s, the
  // waits for the prompt, for the end and for SIGTERM can add up to about 6 s.
  stop();
}

SpotreadInstrument::SpotreadInstrument(SpotreadOptions options) : options_(std::move(options)) {}

SpotreadInstrument::~SpotreadInstrument() { close(); }

bool SpotreadInstrument::is_open() const { return session_ != nullptr; }

Status SpotreadInstrument::open() {
  // Opening again ends the earlier run first, so two spotread processes do not compete for the
  // instrument.
  close();
  platform::Clock& clock = options_.clock ? *options_.clock : platform::system_clock();
  std::vector<std::string> argv{options_.program, "-e", "-c",
                                std::to_string(options_.instrument)};
  if (!options_.display_type.empty()) {
    argv.push_back("-y");
    argv.push_back(options_.display_type);
  }
  std::string error;
  PtyProcess process = PtyProcess::start(argv, &error);
  if (!process.running())
    return {Failure::cannot_start,
            "spotread could not be started (" + error + "); is ArgyllCMS installed?"};

  auto session = std::make_unique<Session>(options_, clock, std::move(process));
  Xyz unused;
  Status status = session->drive(Goal::reading_prompt, &unused);
  if (!status.ok()) {
    // The session is still local at this point, so a failed open leaves the instrument closed.
    session->stop();
    status.message += "; spotread stopped";
    return status;
  }
  session_ = std::move(session);
  return {};
}

Reading SpotreadInstrument::measure() {
  if (!session_)
    return {{Failure::not_open, "spotread is not running: open the instrument first"}, {}};
  Reading reading;
  reading.status = session_->drive(Goal::reading, &reading.xyz);
  if (!reading.status.ok()) {
    // After a failure spotread may not be at a prompt, so it is stopped without the wait and the q
    // that close() uses.
    session_->stop();
    session_.reset();
    reading.status.message += "; spotread stopped";
  }
  return reading;
}

void SpotreadInstrument::close() {
  // Makes a second close harmless, including the one from the destructor after a failed reading.
  if (!session_) return;
  session_->quit();
  session_.reset();
}

}  // namespace argyll
