// A scripted stand-in for spotread's dialogue on a terminal: it prints the prompts, result
// lines and failure texts of spotread 2.3.1 for a script of events and reads one key per
// prompt, as spotread does. The script is the environment variable SPOTREAD_STANDIN_SCRIPT,
// events separated by ';':
//   calibrate        the calibration-position prompt; waits for a key (q: gives up, ends 1)
//   calfail          a failed calibration and its retry prompt; waits for a key
//   result X Y Z     waits at the reading prompt for a trigger, then prints the result line
//   panel N          N readings (0: without end) of the simulated display of PVS_SIM_DIR: at
//                    each trigger, the XYZ it emits for the patch it shows
//   misread          waits for a trigger, then a misread and the retry prompt
//   unplug           waits for a trigger, then a communication failure and the retry prompt
//   needcal          waits for a trigger, then asks for calibration again (as calibrate)
//   garbled          waits for a trigger, then a result line without numbers
//   noinstrument     prints spotread's no-instrument text and ends 1
//   silent           says nothing more and waits for ever
//   stubborn         as silent, and ignores SIGTERM
//   exit N           ends with status N
// After the script it shows the reading prompt until it gets q, and ends 0. A retry prompt's
// key is the next event's trigger. SPOTREAD_STANDIN_LOG, if set, names a file that gets the
// arguments, the process id and every key read.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/display_state.h"

namespace {

std::ofstream log_file;

void say(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

char key() {
  char c = 0;
  if (::read(STDIN_FILENO, &c, 1) != 1) std::exit(3);
  if (log_file) log_file << "key " << (c == ' ' ? std::string("space") : std::string(1, c))
                         << std::endl;
  return c;
}

bool quit(char c) { return c == 'q' || c == 'Q' || c == 27; }

const char kReadingPrompt[] =
    "\nPlace instrument on spot to be measured,\n"
    "and hit [A-Z] to read white and setup FWA compensation (keyed to letter)\n"
    "[a-z] to read and make FWA compensated reading from keyed reference\n"
    "'r' to set reference, 's' to save spectrum,\n"
    "'f' to report cal. refresh rate, 'F' to measure refresh rate\n"
    "Hit ESC or Q to exit, instrument switch or any other key to take a reading: ";

// Waits at the reading prompt; a retry prompt's key already was the trigger.
bool triggered = false;
void wait_for_trigger() {
  if (triggered) {
    triggered = false;
    return;
  }
  say(kReadingPrompt);
  if (quit(key())) std::exit(0);
}

void retry_prompt(const std::string& why) {
  say("\n" + why + "\nHit Esc or Q to give up, any other key to retry: ");
  if (quit(key())) std::exit(0);
  triggered = true;
}

// The result line of a reading of the simulated display; a state that cannot be read is a
// misread, as an instrument that cannot make sense of what it sees.
void read_simulated_display() {
  wait_for_trigger();
  sim::DisplayState state;
  std::string error;
  if (!sim::read_display_state(sim::display_state_dir(), &state, &error)) {
    retry_prompt("Spot read failed due to misread (" + error + ")");
    return;
  }
  const lutcore::Xyz xyz = sim::display_emission(state);
  char line[160];
  std::snprintf(line, sizeof line, "\n Result is XYZ: %.6f %.6f %.6f, D50 Lab: 0.000000 0.000000 0.000000\n\n",
                xyz.X, xyz.Y, xyz.Z);
  say(line);
}

void calibrate() {
  say("\nSet instrument sensor to calibration position,\n and then hit any key to continue,\n"
      " or hit Esc or Q to abort: ");
  if (quit(key())) {
    say("\nSpot read got abort or error from calibration\n");
    std::exit(1);
  }
  say("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* path = std::getenv("SPOTREAD_STANDIN_LOG")) {
    log_file.open(path);
    log_file << "pid " << ::getpid() << "\nargs";
    for (int i = 1; i < argc; ++i) log_file << ' ' << argv[i];
    log_file << std::endl;
  }
  const char* script = std::getenv("SPOTREAD_STANDIN_SCRIPT");
  std::stringstream events(script ? script : "");
  std::string event;
  while (std::getline(events, event, ';')) {
    std::istringstream words(event);
    std::string what;
    words >> what;
    if (what == "calibrate") {
      calibrate();
    } else if (what == "calfail") {
      say("\nCalibration failed with 'Instrument reading failed' (Reading is too bright)\n"
          "Hit any key to retry, or Esc or Q to abort: ");
      key();
    } else if (what == "result") {
      std::string x, y, z;
      words >> x >> y >> z;
      wait_for_trigger();
      say("\n Result is XYZ: " + x + " " + y + " " + z + ", D50 Lab: 100.000000 0.000000 0.000000\n\n");
    } else if (what == "panel") {
      long count = 0;
      words >> count;
      for (long k = 0; count == 0 || k < count; ++k) read_simulated_display();
    } else if (what == "misread") {
      wait_for_trigger();
      retry_prompt("Spot read failed due to misread (Reading is inconsistent)");
    } else if (what == "unplug") {
      wait_for_trigger();
      retry_prompt("Spot read failed due to communication problem.");
    } else if (what == "needcal") {
      wait_for_trigger();
      say("\nSpot read failed because instruments needs calibration.\n");
      calibrate();
    } else if (what == "garbled") {
      wait_for_trigger();
      say("\n Result is XYZ: nan-ish, D50 Lab: 0 0 0\n\n");
    } else if (what == "noinstrument") {
      say("Unknown, inappropriate or no instrument detected\n");
      return 1;
    } else if (what == "silent" || what == "stubborn") {
      if (what == "stubborn") ::signal(SIGTERM, SIG_IGN);
      for (;;) ::pause();
    } else if (what == "exit") {
      int code = 0;
      words >> code;
      return code;
    }
  }
  for (;;) wait_for_trigger();
}
