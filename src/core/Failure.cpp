// The message of each failure code, as the error screen and the fatal report show it.
#include "core/Failure.h"

namespace tanvel {

const char* failureMessage(int code) {
  switch (code) {
    case Failure::illegalFunctionCall: return "Illegal function call";
    case Failure::overflow: return "Overflow";
    case Failure::outOfMemory: return "Out of memory";
    case Failure::outOfStringSpace: return "Out of string space";
    case Failure::deviceTimeout: return "Device Timeout";
    case Failure::deviceFault: return "Device Fault";
    case Failure::outOfPaper: return "Out of Paper";
    case Failure::badFileNumber: return "Bad file number";
    case Failure::fileNotFound: return "File not found";
    case Failure::badFileMode: return "Bad file mode";
    case Failure::fileAlreadyOpen: return "File already open";
    case Failure::deviceIoError: return "Device I/O Error";
    case Failure::diskFull: return "Disk full";
    case Failure::inputPastEnd: return "Input past end";
    case Failure::badRecordNumber: return "Bad record number";
    case Failure::badFileName: return "Bad file name";
    case Failure::tooManyFiles: return "Too many files";
    case Failure::deviceUnavailable: return "Device Unavailable";
    case Failure::diskWriteProtect: return "Disk Write Protect";
    case Failure::diskNotReady: return "Disk not Ready";
    case Failure::diskMediaError: return "Disk Media Error";
    default: return "Unprintable error";
  }
}

std::string whyOf(const Failure& f, const std::string& path) {
  return f.detail.compare(0, path.size() + 2, path + ": ") == 0 ? f.detail.substr(path.size() + 2) : f.detail;
}

std::string failureText(const Failure& failure) {
  std::string text = "error " + std::to_string(failure.code) + " (" + failureMessage(failure.code) + ")";
  if (failure.where && *failure.where) text += std::string(" in ") + failure.where;
  if (!failure.detail.empty()) text += ": " + failure.detail;
  return text;
}

}  // namespace tanvel
