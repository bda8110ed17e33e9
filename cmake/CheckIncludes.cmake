# Fails when a file includes a folder that its folder's library does not stand on.
#   cmake -DSOURCE_DIR=<root of the sources> -DGRAPH=<build>/layers.cmake -P cmake/CheckIncludes.cmake
# GRAPH is written at configure time by cmake/HsLayers.cmake from the libraries each folder's
# library links. Prints one line per wrong-way include ("core/Menu.cpp:4: core includes
# level/Blob.h; core may include: …") and exits non-zero when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT GRAPH)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<dir> -DGRAPH=<layers.cmake> -P CheckIncludes.cmake")
endif()
include("${GRAPH}")

# Longest folder first, so that platform/engine wins over platform.
set(by_length "")
foreach(f IN LISTS HS_LAYER_FOLDERS)
  string(LENGTH "${f}" n)
  math(EXPR key "1000 + ${n}")
  list(APPEND by_length "${key}|${f}")
endforeach()
list(SORT by_length ORDER DESCENDING)
set(folders "")
foreach(e IN LISTS by_length)
  string(REGEX REPLACE "^[0-9]+\\|" "" f "${e}")
  list(APPEND folders "${f}")
endforeach()

# The layer folder a source-root relative path belongs to, or "" for none.
function(folder_of path out)
  foreach(f IN LISTS folders)
    string(LENGTH "${f}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${f}/")
      set(${out} "${f}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The line number of the first line of `file` that includes `included`.
function(line_of file included out)
  file(READ "${file}" text)
  # Make the text a clean CMake list of lines: characters that mean something to lists go first.
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"" AND CMAKE_MATCH_1 STREQUAL "${included}")
      set(${out} ${n} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "?" PARENT_SCOPE)
endfunction()

set(files "")
foreach(f IN LISTS folders)
  if(IS_DIRECTORY "${SOURCE_DIR}/${f}")
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${f}/*.h" "${SOURCE_DIR}/${f}/*.hpp"
         "${SOURCE_DIR}/${f}/*.cpp" "${SOURCE_DIR}/${f}/*.cc")
    list(APPEND files ${found})
  endif()
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)

set(wrong 0)
foreach(file IN LISTS files)
  folder_of("${file}" from)
  if(from STREQUAL "")
    continue()
  endif()
  set(allowed "${HS_LAYER_ALLOWED_${from}}")
  file(STRINGS "${SOURCE_DIR}/${file}" includes ENCODING UTF-8 REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(inc IN LISTS includes)
    if(NOT inc MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    folder_of("${included}" to)
    if(to STREQUAL "")
      # Includes of our own tree that belong to no library (tests/, bench/) are wrong too;
      # anything else (a header beside a third-party source) is not ours to judge.
      string(REGEX MATCH "^[^/]+" top "${included}")
      if(NOT IS_DIRECTORY "${SOURCE_DIR}/${top}" OR NOT included MATCHES "/")
        continue()
      endif()
      set(to "${top}")
    elseif(to IN_LIST allowed)
      continue()
    endif()
    line_of("${SOURCE_DIR}/${file}" "${included}" line)
    string(REPLACE ";" " " allowed_text "${allowed}")
    message(NOTICE "${file}:${line}: ${from} includes ${included}, but ${from} does not stand on ${to} "
                   "(${from} may include: ${allowed_text})")
    math(EXPR wrong "${wrong} + 1")
  endforeach()
endforeach()

list(LENGTH files count)
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} wrong-way include(s) in ${count} files; the graph is in the top-level "
                      "CMakeLists.txt and docs/architecture.md")
endif()
message(STATUS "includes follow the layers: ${count} files checked")
