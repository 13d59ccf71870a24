// The real terminal backend on a pseudo-terminal: the processor time it uses while it
// waits for a key (target: under 10 ms for a 3 second wait), the bytes one typed
// character costs (under 32) and what a full redraw of a framed screen costs, in UTF-8
// and on a Latin-1 terminal.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/tty/TtyTerminal.h"
#include "support/PtyRig.h"

namespace {

using namespace tanvel;

// Every benchmark draws on the same terminal type, in UTF-8 unless it says otherwise.
struct Rig : test::PtyRig {
  explicit Rig(const char* codeset = "UTF-8") : PtyRig("xterm-256color", 25, 80, codeset) {}
  std::size_t drain() { return output().size(); }
};

// The shared log view, with an entry field at the bottom and the cursor in it.
ScreenBuffer framedScreen() {
  ScreenBuffer s = test::framedScreen();
  for (int c = 20; c < 50; ++c) s.cell(24, c) = Cell{' ', 0x70};
  s.setCursor(24, 20);
  s.setCursorShape(CursorShape::underline);
  return s;
}

void IdleWaitForAKey(benchmark::State& state) {
  Rig rig;
  rig.terminal().present(framedScreen());
  for (auto _ : state) {
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      [[maybe_unused]] auto n = ::write(rig.master(), "k", 1);
    });
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    benchmark::DoNotOptimize(rig.terminal().readKey(true));
    ::getrusage(RUSAGE_SELF, &after);
    typist.join();
    auto micros = [](const rusage& u) {
      return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + u.ru_utime.tv_usec +
             u.ru_stime.tv_usec;
    };
    state.counters["cpu_ms"] = (micros(after) - micros(before)) / 1000.0;
  }
}
BENCHMARK(IdleWaitForAKey)->Iterations(1)->Unit(benchmark::kMillisecond);

void OneCharacterTyped(benchmark::State& state) {
  Rig rig;
  ScreenBuffer screen = framedScreen();
  rig.terminal().present(screen);
  rig.drain();
  std::size_t total = 0, largest = 0, keys = 0;
  char next = 'A';
  for (auto _ : state) {
    if (screen.cursorColumn() >= 49) {
      state.PauseTiming();
      for (int c = 20; c < 50; ++c) screen.cell(24, c) = Cell{' ', 0x70};
      screen.setCursor(24, 20);
      rig.terminal().present(screen);
      rig.drain();
      state.ResumeTiming();
    }
    screen.put(static_cast<std::uint8_t>(next), 0x70);
    next = next == 'Z' ? 'A' : static_cast<char>(next + 1);
    rig.terminal().present(screen);
    const std::size_t bytes = rig.drain();
    total += bytes;
    largest = std::max(largest, bytes);
    ++keys;
  }
  state.counters["bytes_per_key"] = static_cast<double>(total) / static_cast<double>(keys);
  state.counters["bytes_max"] = static_cast<double>(largest);
}
BENCHMARK(OneCharacterTyped);

// The first character after something else on the screen changed: the cursor has to be
// brought back and the attribute set again.
void OneCharacterAfterAStatusChange(benchmark::State& state) {
  Rig rig;
  ScreenBuffer screen = framedScreen();
  rig.terminal().present(screen);
  rig.drain();
  std::size_t total = 0, largest = 0, keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    screen.cell(25, 70) = Cell{static_cast<std::uint8_t>('0' + keys % 10), 0x4E};
    rig.terminal().present(screen);
    rig.drain();
    if (screen.cursorColumn() >= 49) {
      for (int c = 20; c < 50; ++c) screen.cell(24, c) = Cell{' ', 0x70};
      screen.setCursor(24, 20);
      rig.terminal().present(screen);
      rig.drain();
    }
    state.ResumeTiming();
    screen.put('X', 0x70);
    rig.terminal().present(screen);
    const std::size_t bytes = rig.drain();
    total += bytes;
    largest = std::max(largest, bytes);
    ++keys;
  }
  state.counters["bytes_per_key"] = static_cast<double>(total) / static_cast<double>(keys);
  state.counters["bytes_max"] = static_cast<double>(largest);
}
BENCHMARK(OneCharacterAfterAStatusChange);

// Argument 1: a Latin-1 terminal, whose frames come from the line-drawing set.
void FullRedrawOfAFramedScreen(benchmark::State& state) {
  Rig rig(state.range(0) == 0 ? "UTF-8" : "ISO-8859-1");
  const ScreenBuffer screen = framedScreen();
  rig.terminal().present(screen);
  rig.drain();
  std::size_t bytes = 0;
  for (auto _ : state) {
    ::raise(SIGWINCH);  // a resize: everything again, after a clear
    rig.terminal().present(screen);
    bytes = rig.drain();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FullRedrawOfAFramedScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
