cmake_minimum_required(VERSION 3.25)
# Expands a manual page source: each "<!-- include: NAME -->" becomes the text between
# "<!-- man: NAME -->" and "<!-- /man: NAME -->" in the FRAGMENTS file (the user's manual,
# docs/manual.md, for the English pages), so that the pages and the manual say the same;
# "@VERSION@" becomes the version.
#   cmake -DSOURCE=page.md -DFRAGMENTS=manual.md -DVERSION=1.0.0 -DOUTPUT=out.md -P expand.cmake
file(READ "${SOURCE}" text)
file(READ "${FRAGMENTS}" fragments)
string(REGEX MATCHALL "<!-- include: [a-z-]+ -->" includes "${text}")
foreach(include IN LISTS includes)
  string(REGEX REPLACE "<!-- include: ([a-z-]+) -->" "\\1" name "${include}")
  set(open "<!-- man: ${name} -->")
  string(FIND "${fragments}" "${open}" start)
  string(FIND "${fragments}" "<!-- /man: ${name} -->" end)
  if(start EQUAL -1 OR end LESS start)
    message(FATAL_ERROR "${FRAGMENTS} has no fragment \"${name}\" for ${SOURCE}")
  endif()
  string(LENGTH "${open}" length)
  math(EXPR start "${start} + ${length}")
  math(EXPR length "${end} - ${start}")
  string(SUBSTRING "${fragments}" ${start} ${length} fragment)
  string(REPLACE "${include}" "${fragment}" text "${text}")
endforeach()
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
