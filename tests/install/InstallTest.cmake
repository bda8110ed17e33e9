# cmake -DBUILD=… -DREPLAY=… -DMANPAGE=… -DMETAINFO=… -D<tools>=… -P InstallTest.cmake
# Installs the build into a temporary prefix, checks every file a desktop expects and what the
# validators say, then plays a level's replay to its win with the installed program, run from /.

function(fail)
  string(JOIN "" message ${ARGN})
  file(REMOVE_RECURSE "${PREFIX}" "${PREFIX}-saves")
  message(FATAL_ERROR "install test: ${message}")
endfunction()

# Outside the build tree: a program run from its build tree may fall back on the source data,
# and this test is about the program that cannot.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp "$ENV{TMPDIR}")
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(PREFIX "${temp}/heartstrings-install-${tag}")
file(REMOVE_RECURSE "${PREFIX}" "${PREFIX}-saves")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}): ${err}")
endif()

# --- the standard places ---
set(expected
  bin/heartstrings
  share/heartstrings/scenes/Preloader.json
  share/heartstrings/settings/display.json
  share/heartstrings/art/ui/app_icon.svg
  share/heartstrings/audio/MainMixer.json
  share/heartstrings/audio/clips.txt
  share/applications/heartstrings.desktop
  share/icons/hicolor/scalable/apps/heartstrings.svg
  share/metainfo/${METAINFO}
  share/man/man6/heartstrings.6.gz)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/heartstrings.png)
endforeach()
file(STRINGS "${PREFIX}/share/heartstrings/audio/clips.txt" clips)
foreach(clip IN LISTS clips)
  list(APPEND expected share/heartstrings/audio/${clip})
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    fail("${f} was not installed")
  endif()
endforeach()
file(GLOB_RECURSE stray RELATIVE "${PREFIX}" "${PREFIX}/*.gitignore" "${PREFIX}/*.part" "${PREFIX}/*.in")
if(stray)
  fail("files that do not belong in an install: ${stray}")
endif()

# --- what the desktop's tools say ---
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/heartstrings.desktop"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  fail("desktop-file-validate: ${out}")
endif()
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${PREFIX}/share/metainfo/${METAINFO}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("appstreamcli validate: ${out}")
endif()
execute_process(COMMAND "${GROFF}" -t -man -ww -z "${MANPAGE}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  fail("the manual page has faults: ${out}")
endif()

# --- the installed program plays from / ---
set(game "${PREFIX}/bin/heartstrings")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=HEARTSTRINGS_ASSETS
          "${game}" --headless --scene Level_1_1 --replay "${REPLAY}" --events - --seconds 1.5
          --data-dir "${PREFIX}-saves"
  WORKING_DIRECTORY /
  RESULT_VARIABLE rc OUTPUT_VARIABLE events ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("the installed game exited with ${rc}: ${err}")
endif()
if(NOT events MATCHES "\"kind\":\"win\"")
  fail("the replay did not win with the installed game; it said: ${err}")
endif()

# It played the installed data: without it, it stops with the one line naming what it tried.
file(RENAME "${PREFIX}/share/heartstrings" "${PREFIX}/share/heartstrings-away")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=HEARTSTRINGS_ASSETS "${game}" --headless --seconds 1
          --data-dir "${PREFIX}-saves"
  WORKING_DIRECTORY /
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${err}" err)
string(FIND "${err}" "heartstrings: no usable game data; tried the installed data ${PREFIX}/share/heartstrings (no such folder); " at)
string(FIND "${err}" "\n" newline)
if(NOT rc EQUAL 3 OR NOT at EQUAL 0 OR NOT newline EQUAL -1)
  fail("without its data the installed game should exit 3 with one line; it exited ${rc} saying: ${err}")
endif()

file(REMOVE_RECURSE "${PREFIX}" "${PREFIX}-saves")
