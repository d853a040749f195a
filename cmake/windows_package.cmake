cmake_minimum_required(VERSION 3.25)
# The zip of the Windows build for a lab (the target windows_package runs it): every
# program the build installs (each .exe, wherever the install puts it) in one folder,
# with the administrator's README and the copyright in CR LF lines, and the user's
# manual as one HTML page with its pictures inside (pandoc). The same build gives the
# same bytes: the files in a fixed order, each with the date of the version's changelog
# entry, in UTC, and nothing of the machine's (no owner, no access times: zip -X).
#   cmake -DBUILD=DIR -DSOURCE=DIR -DVERSION=V -DPANDOC=FILE -DZIP=FILE -P windows_package.cmake
foreach(var BUILD SOURCE VERSION PANDOC ZIP)
  if(NOT ${var})
    message(FATAL_ERROR "windows_package: ${var} is not given")
  endif()
endforeach()
set(name random-samples-${VERSION}-win64)
set(work ${BUILD}/windows-package)
set(top ${work}/${name})
set(output ${BUILD}/${name}.zip)
file(REMOVE_RECURSE ${work})
file(REMOVE ${output})

# strip stamps a program with the time unless told a date: zero, as the link left it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
                        ${CMAKE_COMMAND} --install ${BUILD} --prefix ${work}/install --strip
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windows_package: the install failed (build everything first)")
endif()
file(GLOB_RECURSE programs ${work}/install/*.exe)
if(NOT programs)
  message(FATAL_ERROR "windows_package: the install holds no program")
endif()
file(MAKE_DIRECTORY ${top})
foreach(program IN LISTS programs)
  get_filename_component(program_name ${program} NAME)
  if(EXISTS ${top}/${program_name})
    message(FATAL_ERROR "windows_package: two programs named ${program_name}")
  endif()
  file(COPY ${program} DESTINATION ${top})
endforeach()

# Text for Notepad: CR LF line ends.
function(windows_text source destination)
  file(READ ${source} text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
endfunction()
windows_text(${SOURCE}/docs/windows/README.txt ${top}/README.txt)
windows_text(${SOURCE}/docs/debian/copyright ${top}/copyright.txt)

# The programs carry the libraries the cross compiler links in statically: their
# notices, as the Debian packages of the toolchain give them.
set(linked
    "the mingw-w64 run-time and its POSIX threads (winpthreads)" mingw-w64-x86-64-dev
    "the GCC run-time libraries (libgcc, libstdc++)" gcc-mingw-w64-base
    "zlib, which compresses the PNG pictures" libz-mingw-w64-dev)
set(notices "The programs contain code of these libraries, linked in when they were built.\n")
while(linked)
  list(POP_FRONT linked what package)
  set(notice /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${notice})
    message(FATAL_ERROR "windows_package: no ${notice} (the package ${package})")
  endif()
  file(READ ${notice} text)
  string(APPEND notices "\n======== ${what}: Debian's ${package}\n\n${text}")
endwhile()
file(WRITE ${work}/third-party.in "${notices}")
windows_text(${work}/third-party.in ${top}/third-party.txt)

# The manual's links to the README and the figures lead out of the package: their
# words stay, without the link.
file(READ ${SOURCE}/docs/manual.md manual)
string(REGEX REPLACE "\\[([^]]*)\\]\\((\\.\\./README\\.md|performance\\.md)\\)" "\\1" manual
       "${manual}")
file(WRITE ${work}/manual.md "${manual}")
execute_process(
  COMMAND ${PANDOC} --standalone --self-contained --from markdown --to html5
          --resource-path=${SOURCE}/docs
          "--metadata=pagetitle:Random samples ${VERSION}: the user's manual"
          -o ${top}/manual.html ${work}/manual.md
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windows_package: pandoc could not make manual.html")
endif()

# The date of the version: its changelog entry's.
file(STRINGS ${SOURCE}/docs/debian/changelog signature REGEX "^ -- .*  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*  " "" date "${signature}")
file(GLOB entries RELATIVE ${work} ${top}/*)
list(SORT entries)
foreach(entry IN LISTS entries)
  if(entry MATCHES "\\.exe$")
    file(CHMOD ${work}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${work}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
execute_process(COMMAND touch -d "${date}" ${entries} WORKING_DIRECTORY ${work}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windows_package: the files cannot be dated \"${date}\"")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -X -D -q -9 ${output} ${entries}
                WORKING_DIRECTORY ${work} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windows_package: zip failed")
endif()
message(STATUS "windows_package: ${output}")
