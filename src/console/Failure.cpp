#include "console/Failure.h"

namespace tanvel {

const char* failureMessage(int code) {
  switch (code) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 14: return "Out of string space";
    case 24: return "Device Timeout";
    case 25: return "Device Fault";
    case 27: return "Out of Paper";
    case 52: return "Bad file number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O Error";
    case 61: return "Disk full";
    case 62: return "Input past end";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device Unavailable";
    case 70: return "Disk Write Protect";
    case 71: return "Disk not Ready";
    case 72: return "Disk Media Error";
    default: return "Unprintable error";
  }
}

}  // namespace tanvel
