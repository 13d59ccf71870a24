// The scripted terminal's keys and the in-memory printer.
#include "support/ScriptedTerminal.h"

#include "core/Failure.h"

namespace tanvel::test {
namespace {
// Stands in the key script for a then() action; no key text is three characters long.
const std::string actionMark("\0\xff\xff", 3);
}  // namespace

ScriptedTerminal& ScriptedTerminal::type(std::string_view text) {
  for (char c : text) keys.emplace_back(1, c);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::press(const std::string& key) {
  keys.push_back(key);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::idle() {
  keys.emplace_back();
  return *this;
}

ScriptedTerminal& ScriptedTerminal::then(std::function<void()> action) {
  keys.push_back(actionMark);
  actions.push_back(std::move(action));
  return *this;
}

std::string ScriptedTerminal::readKey(bool wait) {
  while (!keys.empty()) {
    std::string key = keys.front();
    keys.pop_front();
    if (key == actionMark) {
      std::function<void()> action = std::move(actions.front());
      actions.pop_front();
      action();
      continue;
    }
    if (!key.empty()) return key;
    if (!wait) return key;
  }
  if (!wait) return {};
  throw ScriptEnded{};
}

void MemoryPrinter::send(std::string_view text, PrintWatch&) {
  if (failWith != 0) throw Failure{failWith, "printer"};
  current += text;
}

void MemoryPrinter::endLine(PrintWatch& watch) { send("\r\n", watch); }

void MemoryPrinter::endJob(PrintWatch& watch) {
  if (atJobEnd) atJobEnd(watch);
  if (!current.empty()) {
    jobs.push_back(current);
    titles.push_back(title);
  }
  current.clear();
}

std::string MemoryPrinter::all() const {
  std::string out;
  for (const std::string& job : jobs) out += job;
  return out + current;
}

}  // namespace tanvel::test
