# Which outside libraries the game maps, seen from outside through the dynamic loader's own
# report (LD_DEBUG=files): SDL and the libraries on it, fontconfig, libcurl and libnotify are
# opened only when a run needs them, never linked, and a run that needs one really gets it.
#   cmake -DGAME=path/to/heartstrings -DWORK=scratch/folder -P LibrariesOnDemandTest.cmake
set(lazy libSDL2-2.0 libSDL2_image libSDL2_mixer libSDL2_ttf libfontconfig libcurl libnotify)

# run_game(NAME "NEEDED LIBS" "FORBIDDEN LIBS" ARGS...): one run in a fresh save folder.
function(run_game name wanted forbidden)
  file(REMOVE_RECURSE "${WORK}/${name}")
  file(MAKE_DIRECTORY "${WORK}/${name}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files SDL_AUDIODRIVER=dummy
                          "${GAME}" ${ARGN} --data-dir "${WORK}/${name}"
                  WORKING_DIRECTORY "${WORK}/${name}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE loader TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the game exited with ${rc}")
  endif()
  # A library really loaded gets a link map; asking whether it is there (RTLD_NOLOAD) does not.
  foreach(lib IN LISTS forbidden)
    string(REGEX MATCH "file=${lib}[^\n]*generating link map" at "${loader}")
    if(at)
      message(FATAL_ERROR "${name}: ${lib} was loaded, and this run has no use for it")
    endif()
  endforeach()
  foreach(lib IN LISTS wanted)
    string(REGEX MATCH "file=${lib}[^\n]*generating link map" at "${loader}")
    if(NOT at)
      message(FATAL_ERROR "${name}: ${lib} was never loaded, and this run needs it")
    endif()
  endforeach()
  message(STATUS "${name}: loaded as expected")
endfunction()

# Nothing linked: the program's own list of libraries, without running it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 "${GAME}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE linked ERROR_VARIABLE linked)
foreach(lib IN LISTS lazy)
  string(FIND "${linked}" "${lib}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "heartstrings links ${lib}; it should open it when first needed:\n${linked}")
  endif()
endforeach()

run_game(version "" "${lazy}" --version)
run_game(headless_level "" "${lazy}" --headless --scene Level_1_1 --seconds 2)
# A picture needs SDL, the decoder and the PNG writer; still no sound, network or desktop.
run_game(headless_picture "libSDL2-2.0;libSDL2_image" "libSDL2_mixer;libcurl;libnotify"
         --headless --scene Level_1_1 --seconds 1 --screenshot shot.png)
if(NOT EXISTS "${WORK}/headless_picture/shot.png")
  message(FATAL_ERROR "headless_picture: no picture was written")
endif()
# The main menu's picture has text: fonts are found and drawn.
run_game(headless_menu_picture "libSDL2-2.0;libSDL2_image;libSDL2_ttf;libfontconfig" "libSDL2_mixer;libcurl;libnotify"
         --headless --seconds 3 --screenshot menu.png)
