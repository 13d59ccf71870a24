// A TtyTerminal on a fresh pseudo-terminal.
#include "support/PtyRig.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tanvel::test {

ScreenBuffer framedScreen() {
  ScreenBuffer screen;
  screen.clear(0x1F);
  for (int c = 2; c < 80; ++c) screen.cell(1, c) = screen.cell(23, c) = Cell{205, 0x1F};
  for (int r = 2; r < 23; ++r) screen.cell(r, 1) = screen.cell(r, 80) = Cell{186, 0x1F};
  screen.cell(1, 1) = {201, 0x1F};
  screen.cell(1, 80) = {187, 0x1F};
  screen.cell(23, 1) = {200, 0x1F};
  screen.cell(23, 80) = {188, 0x1F};
  const std::string title = " SERVICE LOG ";
  for (std::size_t i = 0; i < title.size(); ++i) {
    screen.cell(1, 34 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(title[i]), 0x70};
  }
  const std::string record = " 12/03/85   45,120   OIL AND FILTER CHANGE        $   24.95";
  for (int r = 3; r < 21; ++r) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      screen.cell(r, 3 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(record[i]), 0x1F};
    }
  }
  screen.fillRow(25, ' ', 0x70);
  return screen;
}

PtyRig::PtyRig(const char* term, int rows, int columns, const char* codeset) {
  ::setenv("TERM", term, 1);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("pty");
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  read_ = out[0];
  write_ = out[1];
  ::fcntl(read_, F_SETFL, O_NONBLOCK);
  // Room for the largest redraw, so present() never waits for the reader.
  ::fcntl(write_, F_SETPIPE_SZ, 1 << 20);
  terminal_ = std::make_unique<TtyTerminal>(slave_, write_, codeset);
}

PtyRig::~PtyRig() {
  terminal_.reset();
  for (int fd : {master_, slave_, read_, write_}) ::close(fd);
}

std::string PtyRig::output() {
  std::string all;
  char chunk[65536];
  for (ssize_t n; (n = ::read(read_, chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<std::size_t>(n));
  return all;
}

}  // namespace tanvel::test
