// What the tests of bad input share.
#pragma once

#include <algorithm>
#include <string>

#include "support/Folders.h"

// What the tests of bad input (random_files, every_byte, number_forms) share: the
// command rows of the main screen and the log view as they show.
namespace tanvel::test {

// The set without the byte c.
inline std::string without(std::string set, char c) {
  set.erase(std::remove(set.begin(), set.end(), c), set.end());
  return set;
}

inline const std::string mainCommandRow23 = "      M = Main progrgam" + blanks(5) +
                                            "   A = Add new log" + blanks(10) +
                                            "I = Initialize logs" + blanks(5);
inline const std::string mainCommandRow24 =
    blanks(12) + "Q= quit program     D = Delete log" + blanks(34);
inline const std::string viewCommandRow23 =
    " N= next page   P= previous page   A= add new record   E= edit exsisting record ";
inline const std::string viewCommandRow24 =
    "    J= jump to record   U= utilities   X= exit to car list   Q= quit program" + blanks(4);

}  // namespace tanvel::test
