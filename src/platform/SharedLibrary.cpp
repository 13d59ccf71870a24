// Optional libraries loaded by soname through the seam.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include "platform/Sys.h"

namespace tanvel {
namespace {

// The loader's own reason; none when the call failed without reaching it (a test's
// table).
std::string reason() {
  const char* text = ::dlerror();
  return text ? std::string(": ") + text : std::string();
}

}  // namespace

SharedLibrary::SharedLibrary(const char* soname, const char* feature)
    : handle_(sys::calls().dlopen(soname, RTLD_NOW | RTLD_LOCAL)), soname_(soname), feature_(feature) {
  if (!handle_) throw LibraryUnavailable{std::string("cannot load ") + soname + ", which " + feature + " need" + reason()};
}

void* SharedLibrary::symbol(const char* name) const {
  ::dlerror();
  void* found = sys::calls().dlsym(handle_, name);
  if (!found) {
    throw LibraryUnavailable{std::string(soname_) + " has no " + name + ", which " + feature_ + " need" + reason()};
  }
  return found;
}

}  // namespace tanvel
