// SharedLibrary: the libraries only a few commands need, loaded when they run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The libraries only a few commands use (archives, digests, the import's patterns) are
// loaded when the first of them runs, so that every other start binds none of them and
// what they bring with them. The package still depends on each; the program declares
// each in an ELF note of its own (TANVEL_DLOPEN_NOTE), for the tools that read them.
namespace tanvel {

// A library that cannot be loaded, or lacks a function: what the command line says in
// one line, status 1.
struct LibraryUnavailable {
  std::string message;
};

class SharedLibrary {
 public:
  // Loads `soname` now, with every symbol bound; `feature` names what needs it in the
  // message when it cannot be loaded ("backup archives").
  SharedLibrary(const char* soname, const char* feature);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The library's function `name`, of the type its header declares.
  template <typename Function>
  Function* function(const char* name) const {
    return reinterpret_cast<Function*>(symbol(name));
  }

 private:
  void* symbol(const char* name) const;

  // Never closed: the functions taken from it live as long as the program.
  void* handle_;
  const char* soname_;
  const char* feature_;
};

// The payload of an ELF note of the kind "FDO" 0x407c0c0a: a JSON list of the libraries
// the program loads itself, padded to four bytes.
template <std::size_t Size>
struct DlopenNote {
  static constexpr std::uint32_t padded = (Size + 3) & ~std::uint32_t{3};
  std::uint32_t nameSize = 4;
  std::uint32_t descriptionSize = Size;
  std::uint32_t type = 0x407c0c0a;
  char name[4] = {'F', 'D', 'O', '\0'};
  char description[padded] = {};
};

template <std::size_t Size>
constexpr DlopenNote<Size> dlopenNote(const char (&json)[Size]) {
  DlopenNote<Size> note;
  for (std::size_t i = 0; i < Size; ++i) note.description[i] = json[i];
  return note;
}

}  // namespace tanvel

// A member of a library's struct of functions (beside its `SharedLibrary library`), named
// and typed as the library's header declares the function, after the header's own
// renaming (PCRE2's pcre2_compile is pcre2_compile_8).
#define TANVEL_LIBRARY_FUNCTION(name) \
  decltype(&::name) name = library.function<decltype(::name)>(TANVEL_LIBRARY_NAME(name));
#define TANVEL_LIBRARY_NAME(name) #name

// The note of one library, in the object that loads it, so that the program holds it
// whenever it holds the code.
#define TANVEL_DLOPEN_NOTE(id, soname, feature, description)                                         \
  [[gnu::used, gnu::section(".note.dlopen")]] alignas(4) constexpr auto id = ::tanvel::dlopenNote( \
      "[{\"soname\":[\"" soname "\"],\"feature\":\"" feature "\",\"description\":\"" description   \
      "\",\"priority\":\"recommended\"}]")
