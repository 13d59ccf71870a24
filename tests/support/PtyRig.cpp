#include "support/PtyRig.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tanvel::test {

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
