# Folders as libraries. Every folder of our code is one static library (a "layer"), and the
# libraries a layer links are the only folders its files may include. The graph is written once,
# in the top-level CMakeLists.txt, with hs_layer(); hs_finish_layers() then
#   - refuses a cycle at configure time, naming it;
#   - writes the graph (folder → folders it may include) to layers.cmake in the build tree;
#   - adds the ctest "layers.includes", which scans every #include "folder/…" of our sources
#     against that graph (cmake/CheckIncludes.cmake) and fails with one line per wrong-way include;
#   - adds the ctest "layers.doc", which holds the table of docs/architecture.md to the graph.

set_property(GLOBAL PROPERTY HS_LAYERS "")

# hs_layer(<target> <folder> [DEPENDS <layer>...])
# Creates the static library <target> for the sources of <folder> (relative to the source root)
# and links the layers it stands on. Sources and outside libraries are added by the folder's own
# CMakeLists.txt.
function(hs_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 L "" "" "DEPENDS")
  add_library(${target} STATIC)
  target_compile_options(${target} PRIVATE ${HS_WARNINGS})
  if(L_DEPENDS)
    target_link_libraries(${target} PUBLIC ${L_DEPENDS})
  endif()
  set_property(TARGET ${target} PROPERTY HS_LAYER_FOLDER "${folder}")
  set_property(GLOBAL APPEND PROPERTY HS_LAYERS ${target})
endfunction()

# hs_layer_folder(<target> <folder>)
# Marks an existing target (a tool's library or program) as the code of <folder>, so that the
# include check holds its files to the layers that target links.
function(hs_layer_folder target folder)
  set_property(TARGET ${target} PROPERTY HS_LAYER_FOLDER "${folder}")
  set_property(GLOBAL APPEND PROPERTY HS_LAYERS ${target})
endfunction()

# The layers that `target` links directly (outside libraries and generator expressions aside).
function(_hs_layer_deps target out)
  get_property(layers GLOBAL PROPERTY HS_LAYERS)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(deps "")
  if(links)
    foreach(l IN LISTS links)
      if(l IN_LIST layers AND NOT l STREQUAL target)
        list(APPEND deps ${l})
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES deps)
  set(${out} "${deps}" PARENT_SCOPE)
endfunction()

# Depth-first walk; `stack` is the path from the root, used to name a cycle.
function(_hs_layer_visit target stack)
  get_property(done GLOBAL PROPERTY HS_LAYER_DONE_${target})
  if(done)
    return()
  endif()
  if(target IN_LIST stack)
    list(APPEND stack ${target})
    list(FIND stack ${target} first)
    list(SUBLIST stack ${first} -1 cycle)
    string(REPLACE ";" " -> " cycle "${cycle}")
    message(FATAL_ERROR "The folder libraries form a cycle: ${cycle}. Lower layers must not link "
                        "higher ones; give the lower one an interface that the higher one implements.")
  endif()
  list(APPEND stack ${target})
  _hs_layer_deps(${target} deps)
  set(closure "")
  foreach(d IN LISTS deps)
    _hs_layer_visit(${d} "${stack}")
    get_property(sub GLOBAL PROPERTY HS_LAYER_CLOSURE_${d})
    list(APPEND closure ${d} ${sub})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY HS_LAYER_CLOSURE_${target} "${closure}")
  set_property(GLOBAL PROPERTY HS_LAYER_DONE_${target} TRUE)
endfunction()

function(hs_finish_layers)
  get_property(layers GLOBAL PROPERTY HS_LAYERS)
  # A folder whose library has no sources yet still gets one (empty) file, so that the graph
  # can name it before its first class is written.
  set(placeholder "${CMAKE_BINARY_DIR}/hs_empty_layer.cpp")
  file(WRITE "${placeholder}" "// A folder library that has no sources yet.\n")
  foreach(t IN LISTS layers)
    get_target_property(type ${t} TYPE)
    get_target_property(srcs ${t} SOURCES)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT srcs)
      target_sources(${t} PRIVATE "${placeholder}")
    endif()
  endforeach()

  set(graph "# Written by cmake/HsLayers.cmake: each folder and the folders its files may include.\n")
  set(folders "")
  foreach(t IN LISTS layers)
    _hs_layer_visit(${t} "")
    get_target_property(folder ${t} HS_LAYER_FOLDER)
    get_property(closure GLOBAL PROPERTY HS_LAYER_CLOSURE_${t})
    set(allowed "${folder}")
    foreach(d IN LISTS closure)
      get_target_property(df ${d} HS_LAYER_FOLDER)
      list(APPEND allowed "${df}")
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    _hs_layer_deps(${t} direct)
    set(direct_folders "")
    foreach(d IN LISTS direct)
      get_target_property(df ${d} HS_LAYER_FOLDER)
      list(APPEND direct_folders "${df}")
    endforeach()
    list(APPEND folders "${folder}")
    string(APPEND graph "set(\"HS_LAYER_DEPENDS_${folder}\" \"${direct_folders}\")\n")
    string(APPEND graph "set(\"HS_LAYER_TARGET_${folder}\" \"${t}\")\n")
    string(APPEND graph "set(\"HS_LAYER_ALLOWED_${folder}\" \"${allowed}\")\n")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  string(APPEND graph "set(HS_LAYER_FOLDERS \"${folders}\")\n")
  file(WRITE "${CMAKE_BINARY_DIR}/layers.cmake" "${graph}")

  if(HS_BUILD_TESTS)
    add_test(NAME layers.includes
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                     -DGRAPH=${CMAKE_BINARY_DIR}/layers.cmake -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
    add_test(NAME layers.doc
             COMMAND ${CMAKE_COMMAND} -DDOC=${CMAKE_SOURCE_DIR}/docs/architecture.md
                     -DGRAPH=${CMAKE_BINARY_DIR}/layers.cmake -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerDoc.cmake)
    # The check must catch what it is meant to: a fixture tree with one wrong-way include makes it
    # fail, naming the file, the line and both folders, and nothing else.
    set(fixture ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/tests/layers/wrong-way
                -DGRAPH=${CMAKE_BINARY_DIR}/layers.cmake -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
    add_test(NAME layers.includes_fixture_fails COMMAND ${fixture})
    set_tests_properties(layers.includes_fixture_fails PROPERTIES WILL_FAIL TRUE)
    add_test(NAME layers.includes_fixture_names COMMAND ${fixture})
    set_tests_properties(layers.includes_fixture_names PROPERTIES
      PASS_REGULAR_EXPRESSION "core/Leaky.cpp:4: core includes level/Blob.h, but core does not stand on level.*1 wrong-way include\\(s\\) in 3 files"
      FAIL_REGULAR_EXPRESSION "Leaky.h:|Fine.cpp:")
  endif()
endfunction()
