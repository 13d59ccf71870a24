// The real terminal: raw mode, the key wait and what the signals ask of it. The
// handlers, the unblocking writes and the terminfo capabilities are units of their own.
#include "platform/tty/TtyTerminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/tty/Capabilities.h"
#include "platform/Clock.h"
#include "platform/tty/Charset.h"
#include "platform/tty/Glyphs.h"
#include "platform/tty/KeyDecoder.h"
#include "platform/tty/ScreenPainter.h"
#include "platform/tty/Signals.h"
#include "platform/tty/TerminalOutput.h"
#include "platform/tty/Terminfo.h"

namespace tanvel {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for the rest of a key's sequence to arrive over ssh, short enough that
// Esc alone feels immediate.
constexpr auto escapeDelay = std::chrono::milliseconds(50);
// A held key that is refused over and over rings once, not thirty times a second.
constexpr auto bellGap = std::chrono::milliseconds(150);

// A terminal that has stopped reading gets this long to take the last bytes once the
// program has been told to end; then they are dropped.
constexpr auto lastWriteGrace = std::chrono::seconds(1);

int millisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

std::pair<int, int> measure(int in, int out) {
  winsize size{};
  if ((::ioctl(out, TIOCGWINSZ, &size) == 0 || ::ioctl(in, TIOCGWINSZ, &size) == 0) &&
      size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {0, 0};  // unknown, as on some serial lines: take it as large enough
}

termios rawModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// The byte the shell's terminal modes name for suspending a job, when it has one and
// it is a key of its own here (not Backspace, Enter or Esc).
int suspendByteOf(const termios& modes) {
  if ((modes.c_lflag & ISIG) == 0) return -1;
  const auto b = static_cast<unsigned char>(modes.c_cc[VSUSP]);
  if (b == _POSIX_VDISABLE || b >= 0x7F || b == 8 || b == 10 || b == 13 || b == 0x1B) return -1;
  return b;
}

}  // namespace

struct TtyTerminal::State {
  State(int inFd, int outFd, OutputCaps caps, const std::string& codeset)
      : in(inFd),
        out(outFd),
        output(tty::openOutput(outFd)),
        charset(codeset),
        painter(caps, glyphTable(charset, caps.enterAcs.empty() ? "" : terminfo::text("acsc"))),
        decoder(&charset) {}
  ~State() {
    if (!output.shared) ::close(output.fd);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  int in;
  int out;
  tty::Output output;
  Charset charset;
  termios saved{};
  termios raw{};
  int suspendByte = -1;
  ScreenPainter painter;
  KeyDecoder decoder;
  ScreenBuffer model;
  bool hasModel = false;
  bool restored = false;
  bool inputEnded = false;
  int closedBy = 0;
  std::optional<Clock::time_point> giveUpAt;
  Clock::time_point lastByte{};
  Clock::time_point lastBell{};

  void send(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
      if (!tty::endingPending() && !inputEnded) {
        if (!tty::writeSome(output.fd, output.shared, data, size, -1, tty::endingPending)) return;
        continue;
      }
      // Ending: a terminal that takes nothing more within the grace is left as it is.
      if (!giveUpAt) giveUpAt = Clock::now() + lastWriteGrace;
      const int left = millisecondsUntil(*giveUpAt);
      if (!tty::writeSome(output.fd, output.shared, data, size, left, nullptr) || left == 0) return;
    }
  }

  void bell() {
    const auto now = Clock::now();
    if (now - lastBell < bellGap) return;
    lastBell = now;
    send(painter.caps().bell);
  }

  void repaint() {
    if (!hasModel) return;
    std::string bytes;
    painter.paint(model, bytes);
    send(bytes);
  }

  void remeasure() {
    auto [rows, columns] = measure(in, out);
    painter.resize(rows, columns);
  }

  std::string startBytes() const {
    const OutputCaps& c = painter.caps();
    return c.keypadOn + (painter.usesAlternateSet() ? c.enableAcs : std::string());
  }

  // Raw mode again after the shell had the terminal (SIGCONT).
  void reenter() {
    if (restored) return;
    ::tcsetattr(in, TCSANOW, &raw);
    tty::rawActive = true;
    send(startBytes());
    remeasure();
    repaint();
  }

  // The suspend key, or SIGTSTP: the terminal as the shell had it, then stopped as the
  // terminal's own suspend key would stop the job (its whole process group, and not
  // at all in a group no shell is left to continue), then raw mode and a redraw.
  void suspend() {
    if (restored) return;
    std::string bytes;
    painter.finish(hasModel ? &model : nullptr, bytes);
    send(bytes);
    tty::rawActive = false;
    ::tcsetattr(in, TCSANOW, &saved);
    struct sigaction stop {}, ours {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    ::kill(0, SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
    tty::continued = false;  // this wake-up is handled right here
    reenter();
  }

  // Acts on the signals that came since the last look; an ending one throws.
  void serviceSignals() {
    tty::drainWakePipe();
    if (int signal = tty::endingSignal.exchange(0); signal != 0 && closedBy == 0) {
      closedBy = signal;
      tty::endingSeen = true;
    }
    if (closedBy != 0) throw TerminalClosed{closedBy};
    if (tty::stopAsked.exchange(false)) suspend();
    if (tty::continued.exchange(false)) reenter();
    if (tty::resized.exchange(false)) {
      remeasure();
      repaint();
    }
  }

  void readInput() {
    char bytes[256];
    const ssize_t n = ::read(in, bytes, sizeof bytes);
    if (n > 0) {
      decoder.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
      lastByte = Clock::now();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputEnded = true;
    }
  }

  // A decoded key as the screens get it: none for the suspend key, which suspends, nor
  // for any key while the size notice hides the screen (the user cannot see what it
  // would do), which rings the bell instead.
  std::optional<std::string> deliver(std::string key) {
    if (suspendByte >= 0 && key.size() == 1 && static_cast<unsigned char>(key[0]) == suspendByte) {
      suspend();
      return std::nullopt;
    }
    if (!painter.fits()) {
      bell();
      return std::nullopt;
    }
    return key;
  }

  // Keys typed while the notice is shown go nowhere, even when the terminal is enlarged
  // before they are read.
  void dropWhileTooSmall() {
    while (!painter.fits()) {
      auto key = decoder.next();
      if (!key) return;
      deliver(std::move(*key));
    }
  }
};

TtyTerminal::TtyTerminal(int inFd, int outFd, const std::string& codeset) {
  if (::isatty(inFd) == 0) throw TerminalUnavailable{"standard input is not a terminal"};
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    throw TerminalUnavailable{"TERM is not set, so the terminal type is unknown"};
  }
  std::string error;
  if (!terminfo::load(term, outFd, error)) {
    throw TerminalUnavailable{"TERM=" + std::string(term) + ": " + error};
  }
  OutputCaps caps = tty::loadCaps(term);
  termios saved{};
  if (caps.cursorAddress.empty() || caps.clear.empty() || ::tcgetattr(inFd, &saved) != 0) {
    terminfo::unload();
    throw TerminalUnavailable{"the terminal (TERM=" + std::string(term) +
                              ") cannot address its cursor or clear its screen"};
  }
  state_ = std::make_unique<State>(inFd, outFd, std::move(caps), codeset);
  State& s = *state_;
  tty::addTerminfoKeys(s.decoder);
  s.saved = saved;
  s.raw = rawModes(saved);
  s.suspendByte = suspendByteOf(saved);

  const OutputCaps& c = s.painter.caps();
  std::string reset = c.attributesOff;
  if (s.painter.usesAlternateSet() && !s.painter.attributesOffEndAlternateSet()) reset += c.exitAcs;
  reset += c.normalCursor;
  if (!c.cursorStyle.empty()) reset += terminfo::fill(c.cursorStyle, 0);
  reset += c.keypadOff;
  // A fault ends the program too: the cursor goes below the frame (row 25, which a
  // smaller terminal takes as its last) on a line of its own.
  reset += terminfo::fill(c.cursorAddress, ScreenBuffer::rows - 1, 0) + "\r\n";
  tty::keepForRestore(inFd, s.output.fd, s.output.shared, saved, reset);

  tty::installHandlers();
  ::tcsetattr(inFd, TCSANOW, &s.raw);
  tty::rawActive = true;
  s.remeasure();
  s.send(s.startBytes() + c.attributesOff + c.hideCursor + c.clear);
  s.painter.cleared();
  s.painter.cursorHidden();
}

std::unique_ptr<TtyTerminal> TtyTerminal::onStandardStreams() {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  if (::isatty(STDIN_FILENO) == 0) throw TerminalUnavailable{"standard input is not a terminal"};
  // The screen would go into a file or a pipe while the keys still acted on the data.
  if (::isatty(STDOUT_FILENO) == 0) throw TerminalUnavailable{"standard output is not a terminal"};
  return std::make_unique<TtyTerminal>(STDIN_FILENO, STDOUT_FILENO, Charset::ofLocale());
}

TtyTerminal::~TtyTerminal() {
  restore();
  tty::removeHandlers();
  terminfo::unload();
}

void TtyTerminal::present(const ScreenBuffer& screen) {
  State& s = *state_;
  if (s.restored) return;
  if (tty::resized.exchange(false)) s.remeasure();
  s.model = screen;
  s.hasModel = true;
  s.repaint();
}

std::string TtyTerminal::readKey(bool wait) {
  if (wait) return nextKey(std::nullopt);
  return nextKey(Clock::now());
}

std::string TtyTerminal::readKeyFor(int milliseconds) {
  return nextKey(Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0)));
}

std::string TtyTerminal::nextKey(std::optional<Clock::time_point> until) {
  State& s = *state_;
  for (;;) {
    s.serviceSignals();
    if (auto key = s.decoder.next()) {
      if (auto delivered = s.deliver(std::move(*key))) return *delivered;
      continue;
    }
    if (s.inputEnded) {
      if (auto key = s.decoder.expire()) {
        if (auto delivered = s.deliver(std::move(*key))) return *delivered;
        continue;
      }
      s.closedBy = SIGHUP;
      tty::endingSeen = true;
      throw TerminalClosed{SIGHUP};
    }
    int timeout = until ? millisecondsUntil(*until) : -1;
    if (s.decoder.waiting()) timeout = millisecondsUntil(s.lastByte + escapeDelay);
    pollfd fds[2] = {{s.in, POLLIN, 0}, {tty::wakeFd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      s.inputEnded = true;
      continue;
    }
    if (ready == 0) {
      if (!s.decoder.waiting()) return {};
      if (auto key = s.decoder.expire()) {
        if (auto delivered = s.deliver(std::move(*key))) return *delivered;
      }
      continue;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      s.readInput();
      s.dropWhileTooSmall();
    }
  }
}

void TtyTerminal::sound(Sound) { state_->bell(); }

void TtyTerminal::pause(int milliseconds) {
  State& s = *state_;
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (;;) {
    s.serviceSignals();
    const int left = millisecondsUntil(until);
    if (left <= 0) return;
    // Only the signal pipe: keys typed now stay in the terminal's queue, in order;
    // but while the notice hides the screen they are read, to be dropped.
    const bool hidden = !s.painter.fits() && !s.inputEnded;
    pollfd fds[2] = {{tty::wakeFd(), POLLIN, 0}, {s.in, POLLIN, 0}};
    const int ready = ::poll(fds, hidden ? 2 : 1, left);
    if (hidden && ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      s.readInput();
      s.dropWhileTooSmall();
    }
  }
}

Date TtyTerminal::today() { return systemToday(); }

void TtyTerminal::restore() {
  if (!state_ || state_->restored) return;
  State& s = *state_;
  s.restored = true;
  tty::rawActive = false;
  std::string bytes;
  // Ended by a signal (or the terminal gone, as SIGHUP): the screen is left as it was,
  // and the shell's prompt goes below it.
  s.painter.finish(s.hasModel ? &s.model : nullptr, bytes, s.closedBy != 0);
  s.send(bytes);
  ::tcsetattr(s.in, TCSANOW, &s.saved);
}

void TtyTerminal::restoreFromSignal() { tty::restoreFromSignal(); }

}  // namespace tanvel
