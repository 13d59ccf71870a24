// ScriptedTerminal and MemoryPrinter: the console driven by a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Terminal.h"

namespace tanvel::test {

// Thrown when a screen waits for a key after the script has run out, so a test that
// forgot a key ends instead of hanging.
struct ScriptEnded {};

// A terminal whose keys come from a script. The screen is read from the console's
// model directly; pauses take no time; the date is fixed.
class ScriptedTerminal final : public Terminal {
 public:
  // Keys still to come; an empty entry means "no key waiting" at that poll.
  std::deque<std::string> keys;
  std::vector<Sound> sounds;
  std::vector<int> pauses;
  std::vector<int> timedWaits;  // the time of each readKeyFor
  int presents = 0;
  ScreenBuffer presented;                  // the screen as last presented
  std::vector<ScreenBuffer> pauseScreens;  // the screen as each pause showed it
  Date date{1985, 3, 7};
  std::deque<std::function<void()>> actions;  // the then() actions still to run
  std::function<void()> duringPause;          // run in each pause, as a look from outside

  // Each character of the text as one key.
  ScriptedTerminal& type(std::string_view text);
  // One key text (a character, or character 0 and a scan code, e.g. keys::f(1)).
  ScriptedTerminal& press(const std::string& key);
  // Nothing waiting at the next poll (wait-for-key calls skip it).
  ScriptedTerminal& idle();
  // Runs the action when the key reads reach this point of the script, as something
  // done outside the program while it waits (a file removed, say).
  ScriptedTerminal& then(std::function<void()> action);

  void present(const ScreenBuffer& screen) override {
    presented = screen;
    ++presents;
  }
  std::string readKey(bool wait) override;
  // As a poll: the time passes at once when no key is waiting.
  std::string readKeyFor(int milliseconds) override {
    timedWaits.push_back(milliseconds);
    return readKey(false);
  }
  void sound(Sound s) override { sounds.push_back(s); }
  void pause(int milliseconds) override {
    pauses.push_back(milliseconds);
    pauseScreens.push_back(presented);
    if (duringPause) duringPause();
  }
  Date today() override { return date; }
};

// A printer that keeps what it was sent, one string per job, line ends as CR LF.
class MemoryPrinter final : public PrinterPort {
 public:
  std::string current;             // the job being printed
  std::vector<std::string> jobs;   // finished jobs
  std::vector<std::string> titles; // each finished job's title
  std::string title;               // the title of the jobs to come
  int failWith = 0;                // a failure code to raise on the next send
  // Run at endJob with the console's watch, as a spooler slow to finish the job.
  std::function<void(PrintWatch&)> atJobEnd;

  void titleJobs(std::string_view text) override { title = text; }
  void send(std::string_view text, PrintWatch& watch) override;
  void endLine(PrintWatch& watch) override;
  void endJob(PrintWatch& watch) override;
  // Everything sent, finished jobs and the current one.
  std::string all() const;
};

}  // namespace tanvel::test
