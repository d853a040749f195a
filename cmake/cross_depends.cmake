# Run by cpack in a cross build (CPACK_PROJECT_CONFIG_FILE, see packaging.cmake): the
# package's dependencies, from dpkg-shlibdeps over the built programs with the target's
# libraries of Debian's cross packages. Those name the target's packages with its
# architecture (libc6:armhf); the target's own package names them plainly.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(STRINGS ${CPACK_SAMPLES_BINARY_DIR}/programs.txt programs)
set(binaries "")
foreach(program IN LISTS programs)
  list(APPEND binaries ${CPACK_SAMPLES_BINARY_DIR}/bin/${program})
endforeach()
if(EXISTS ${CPACK_SAMPLES_BINARY_DIR}/bin/chart_viewer)
  list(APPEND binaries ${CPACK_SAMPLES_BINARY_DIR}/bin/chart_viewer)
endif()
set(work ${CPACK_SAMPLES_BINARY_DIR}/_CPack_Packages/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)  # dpkg-shlibdeps wants to be in a source tree
execute_process(COMMAND dpkg-shlibdeps -O -l${CPACK_SAMPLES_TARGET_LIBRARIES} -e ${binaries}
                WORKING_DIRECTORY ${work} RESULT_VARIABLE result
                OUTPUT_VARIABLE found ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
string(REGEX REPLACE ":[a-z0-9]+( |,|$)" "\\1" found "${found}")
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  string(PREPEND found "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
