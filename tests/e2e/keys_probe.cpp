// Drives the real terminal backend alone for terminal_keys.sh, in the locale's
// character set as the program does: glyphs in three attributes, then every key read
// shown as hex, one key per row. 'q' ends it; a
// signal ends it the way it ends the program. An optional argument names a file
// that gets the process id.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/tty/TtyTerminal.h"

namespace {

using tanvel::Cell;
using tanvel::ScreenBuffer;

void text(ScreenBuffer& screen, int row, int column, std::string_view s, std::uint8_t attr) {
  for (char c : s) screen.cell(row, column++) = Cell{static_cast<std::uint8_t>(c), attr};
}

std::string hex(const std::string& key) {
  std::string out;
  char byte[4];
  for (unsigned char c : key) {
    std::snprintf(byte, sizeof byte, "%s%02X", out.empty() ? "" : " ", c);
    out += byte;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::FILE* f = std::fopen(argv[1], "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
      std::fclose(f);
    }
  }
  std::setlocale(LC_ALL, "");
  try {
    auto owned = tanvel::TtyTerminal::onStandardStreams();
    tanvel::TtyTerminal& terminal = *owned;
    ScreenBuffer screen;
    text(screen, 1, 1, "keys probe: q ends", 7);
    const std::uint8_t glyphs[] = {201, 205, 187, 186, 200, 188, 251, 22};
    const std::uint8_t attrs[] = {7, 112, 135};
    for (int line = 0; line < 3; ++line) {
      text(screen, 3 + line, 1, "attr " + std::to_string(attrs[line]) + ":", 7);
      for (int i = 0; i < 8; ++i) screen.cell(3 + line, 11 + i) = Cell{glyphs[i], attrs[line]};
    }
    text(screen, 25, 1, "bottom row", 7);
    screen.setCursor(22, 1);
    screen.setCursorShape(tanvel::CursorShape::underline);
    int status = 0;
    try {
      for (int count = 1;; ++count) {
        terminal.present(screen);
        const std::string key = terminal.readKey(true);
        const int row = 8 + (count - 1) % 14;
        screen.fillRow(row, ' ', 7);
        text(screen, row, 1, "key " + std::to_string(count) + ": " + hex(key), 7);
        if (key == "q") break;
      }
    } catch (const tanvel::TerminalClosed& closed) {
      status = 128 + closed.signal;
    }
    terminal.present(screen);
    terminal.restore();
    return status;
  } catch (const tanvel::TerminalUnavailable& unavailable) {
    std::fprintf(stderr, "keys_probe: %s\n", unavailable.message.c_str());
    return 4;
  }
}
