# The one list of the programs a user runs. Each folder adds its programs here, and every
# other list is read from what was added: the `programs` target, the install, the manual
# pages (docs/), the package, the browser build and its page's list (web/), the test
# dependencies, and BUILD/programs.txt for the package scripts.
#
#   samples_add_program(NAME SOURCES file... LIBRARIES library... [DEFINITIONS def...]
#                       MAN page SUMMARY "one line" [FILE sample_file]
#                       [NOT_IN_BROWSER | NOT_ON_PAGE])
#
# MAN names the manual page that covers the program: its own, or the page whose name
# becomes a link to it (one page covers the five generators). SUMMARY is the line the
# page shows; FILE the sample file it writes or reads, which the page names with it.
# NOT_IN_BROWSER leaves the program out of the browser build's module;
# NOT_ON_PAGE keeps it in the module but off the page's list and the runner's (the page
# runs it itself, as the study panel runs sample_study).
# A scripted run lasts a few milliseconds, and loading the shared C++ runtime was a third
# of it: where SAMPLES_STATIC_RUNTIME says so, a program (or a helper a program starts,
# such as the chart viewer) links it in.
function(samples_link_runtime target)
  if(SAMPLES_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

function(samples_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NOT_IN_BROWSER;NOT_ON_PAGE" "MAN;SUMMARY;FILE"
                        "SOURCES;LIBRARIES;DEFINITIONS")
  if(NOT arg_SOURCES OR NOT arg_MAN OR NOT arg_SUMMARY)
    message(FATAL_ERROR "samples_add_program(${name}): SOURCES, MAN and SUMMARY are needed")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  samples_link_runtime(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set_property(GLOBAL APPEND PROPERTY SAMPLES_PROGRAMS ${name})
  set_property(GLOBAL APPEND PROPERTY SAMPLES_MAN_PAGES ${arg_MAN})
  if(NOT arg_MAN STREQUAL name)
    set_property(GLOBAL APPEND PROPERTY SAMPLES_MAN_LINKS ${arg_MAN}:${name})
  endif()
  if(NOT arg_NOT_IN_BROWSER)
    # The browser build links every program into one module (web/CMakeLists.txt).
    list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    set_property(GLOBAL APPEND PROPERTY SAMPLES_BROWSER_PROGRAMS ${name})
    set_property(GLOBAL PROPERTY SAMPLES_SOURCES_${name} ${sources})
    set_property(GLOBAL PROPERTY SAMPLES_LIBRARIES_${name} ${arg_LIBRARIES})
    set_property(GLOBAL PROPERTY SAMPLES_DEFINITIONS_${name} ${arg_DEFINITIONS})
    set_property(GLOBAL PROPERTY SAMPLES_SUMMARY_${name} "${arg_SUMMARY}")
    set_property(GLOBAL PROPERTY SAMPLES_FILE_${name} "${arg_FILE}")
    if(NOT arg_NOT_ON_PAGE)
      set_property(GLOBAL PROPERTY SAMPLES_ON_PAGE_${name} TRUE)
    endif()
  endif()
endfunction()
