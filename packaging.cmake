# The Debian package: `cpack -G DEB` in a build directory (tests/package/check_package.sh
# builds it, checks it with lintian and runs the installed programs).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME random-samples)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Random Samples Maintainers <maintainers@random-samples.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs for teaching the statistics of random samples")
set(CPACK_PACKAGE_DESCRIPTION
    "A teaching suite in ten small console programs with Russian dialogues. Five
generators draw up to 500 values from the uniform, exponential, approximately
normal or a five-point discrete law and store them in a sample file of
six-byte reals; a histogram program in four builds summarises a stored sample,
prints a table of bins and relative frequencies and draws a bar chart in an
SDL window; chisq_normal tests the normal law on twenty equiprobable
intervals.

The same answers give the same digits and the same files on every machine.
sample_text prints sample files as text for R, NumPy or a spreadsheet, and
writes them from text. sample_study draws the samples of many seeds at once
on every core: a teacher's answer key, and the histogram of a statistic with
the density that theory gives.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The histograms load libpng only to write a picture (screen/png_library.cc), and every
# program libedit only to edit on a terminal (lib/system_console_posix.cc), where the scan
# of linked libraries cannot see them.
find_package(PNG QUIET)
set(samples_loaded "")
if(PNG_FOUND)
  list(APPEND samples_loaded "libpng16-16 (>= 1.6.2-1)")
endif()
if(SAMPLES_LINE_EDITOR)
  list(APPEND samples_loaded "libedit2 (>= 3.1)")
endif()
list(JOIN samples_loaded ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
if(NOT SAMPLES_GRAPHICS)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "

This build has no chart window: the histograms print their tables, and their
chart takes the path of a machine without a display.")
endif()
# A cross build packages for its target: the architecture is the compiler's, and the
# libraries the programs link are those of Debian's cross packages for that target.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                  OUTPUT_VARIABLE samples_target OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND dpkg-architecture -t ${samples_target} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_SAMPLES_BINARY_DIR ${CMAKE_BINARY_DIR})
  set(CPACK_SAMPLES_TARGET_LIBRARIES ${CMAKE_FIND_ROOT_PATH}/lib)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cross_depends.cmake)
endif()
# What tests/package/check_package.sh must know of the build: the launcher of its
# programs (a cross build's emulator) and what the package holds.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " samples_launcher)
file(WRITE ${CMAKE_BINARY_DIR}/package_build.txt
     "launcher=${samples_launcher}\ngraphics=${SAMPLES_GRAPHICS}\npng=${PNG_FOUND}\nline_editor=${SAMPLES_LINE_EDITOR}\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The Windows build's zip for a lab, random-samples-VERSION-win64.zip in the build
# directory: `cmake --build B --target windows_package` (cmake/windows_package.cmake).
# It takes every program the build installs, so whatever the install builds comes first.
if(WIN32)
  find_program(SAMPLES_ZIP zip)
  if(PANDOC AND SAMPLES_ZIP)
    add_custom_target(windows_package
      COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
              -DVERSION=${PROJECT_VERSION} -DPANDOC=${PANDOC} -DZIP=${SAMPLES_ZIP}
              -P ${PROJECT_SOURCE_DIR}/cmake/windows_package.cmake
      VERBATIM)
    add_dependencies(windows_package programs)
    foreach(installed manuals changelog)
      if(TARGET ${installed})
        add_dependencies(windows_package ${installed})
      endif()
    endforeach()
  else()
    message(STATUS "Windows package: off (it needs pandoc and zip)")
  endif()
endif()
