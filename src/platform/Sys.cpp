#include "platform/Sys.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace tanvel::sys {
namespace {

int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

const Calls real{openFile, ::close, ::pread, ::pwrite, ::write, ::fsync, ::rename, ::unlink, ::flock};
Calls current = real;

}  // namespace

Calls& calls() { return current; }
const Calls& realCalls() { return real; }

}  // namespace tanvel::sys
