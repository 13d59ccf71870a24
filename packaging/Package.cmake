# The Debian package: cpack -G DEB in the build folder, or the build's "package" target,
# makes tanvel_<version>_<arch>.deb of what the install rules install, under /usr.
# Included before the targets, so that the package's build flags reach all of them.

# An optimized build compiles and links as Debian builds its own packages, so that the
# package target of the build folder makes a hardened package: with the flags
# dpkg-buildflags gives when every hardening feature is asked for (fortified string
# and memory calls, the stack protector, read-only relocations bound at start, a
# position-independent program). Off by default for the debug, sanitizer and fuzzing
# builds: fortification needs an optimized build, would warn in a debug one, and gets in
# the sanitizers' way.
find_program(TANVEL_DPKG_BUILDFLAGS dpkg-buildflags)
set(debian_flags_default OFF)
if(TANVEL_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT TANVEL_FUZZ
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(debian_flags_default ON)
endif()
option(TANVEL_DEBIAN_FLAGS "Build with the flags of a hardened Debian package (dpkg-buildflags; default: on for an optimized build)"
       ${debian_flags_default})
if(TANVEL_DEBIAN_FLAGS)
  if(NOT TANVEL_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TANVEL_DEBIAN_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # From the source folder: the file-prefix map it gives then makes the paths in the
    # program's debugging information relative to it.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${TANVEL_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
  # PIE by name, not only through the compiler's default.
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
set(TANVEL_MAINTAINER "TANVEL developers <tanvel@example.org>" CACHE STRING
  "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tanvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TANVEL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service logs of up to fifteen vehicles")
set(CPACK_PACKAGE_DESCRIPTION "\
TANVEL is a full-screen program for a text terminal of 80 columns by 25 rows.
It keeps a directory of vehicle logs and, for each log, its service records:
the date, the mileage, the service performed and its cost. It tests which
recurring services are due, adds up the cost of a vehicle or of one calendar
year, works out the mileage driven in a year and prints a log.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees only the libraries the program links; those it loads when a command
# needs them (TANVEL_LOADED_LIBRARIES) are named here, as the packages that hold them
# declare themselves in their shlibs: "libarchive 13 libarchive13 (>= 3.6.2)".
find_program(TANVEL_DPKG_QUERY dpkg-query)
if(TANVEL_DPKG_QUERY)
  set(loaded_depends "")
  foreach(soname ${TANVEL_LOADED_LIBRARIES})
    execute_process(COMMAND ${TANVEL_DPKG_QUERY} -S "*/${soname}" OUTPUT_VARIABLE holder
                    RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "^[^:,]+(:[^:, ]+)?" holder "${holder}")
    if(NOT status EQUAL 0 OR holder STREQUAL "")
      message(FATAL_ERROR "no installed package holds ${soname}, which the package must depend on")
    endif()
    execute_process(COMMAND ${TANVEL_DPKG_QUERY} --control-show ${holder} shlibs OUTPUT_VARIABLE shlibs
                    ERROR_QUIET)
    string(REGEX REPLACE "^(.+)\\.so\\.(.+)$" "\\1 \\2 " library "${soname}")
    string(REPLACE "\n" ";" shlibs "${shlibs}")
    set(dependency "")
    foreach(line ${shlibs})
      string(FIND "${line}" "${library}" at)
      if(at EQUAL 0)
        string(LENGTH "${library}" length)
        string(SUBSTRING "${line}" ${length} -1 dependency)
      endif()
    endforeach()
    if(dependency STREQUAL "")
      string(REGEX REPLACE ":.*" "" dependency "${holder}")
    endif()
    list(APPEND loaded_depends "${dependency}")
  endforeach()
  list(JOIN loaded_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
# Printing runs lp; the PDF printer is the first queue the manual page sets up.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, printer-driver-cups-pdf")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The staged tree takes its modes from the umask of whoever packages; the package must not.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What Debian wants beside the installed files, added to the staged tree only, so that
# cmake --install stays the program, the presets and the manual page.
set(CPACK_TANVEL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_TANVEL_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)

include(CPack)
