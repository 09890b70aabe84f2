cmake_minimum_required(VERSION 3.20)
# The layers of the source tree, bottom to top, and what each folder may
# include besides itself and the standard and system headers. An include of
# a folder not listed for the includer fails the build with the file, the
# line and the rule it breaks.
#
# Run as: cmake -DKORVATH_SOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
set(KORVATH_LAYERS
  "assets:"
  "core:assets"
  "platform:core assets"
  "platform/sdl:platform core assets"
  "math:core assets"
  "screen:core assets"
  "reels:screen math core assets"
  "poker:screen math core assets"
  "bonus:screen math core assets"
  "features:screen math core assets"
  "audit:screen math core assets"
  "state:audit features bonus poker reels screen math core assets"
  "machine:state audit features bonus poker reels screen math core assets"
  "sas:core assets"
  "aft:sas core assets"
  "floor:aft sas audit platform core assets"
  "shell:floor aft sas machine state audit features bonus poker reels screen math platform platform/sdl core assets"
  "tools/assetgen:math platform core assets"
)
# Tools, tests and benchmarks stand above every layer and may include any.
set(KORVATH_TOP_FOLDERS tools tests bench)

if(NOT KORVATH_SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: set KORVATH_SOURCE_DIR")
endif()

set(known_folders "")
foreach(rule ${KORVATH_LAYERS})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(APPEND known_folders ${folder})
endforeach()

# The folder of a path relative to the tree: the longest known folder that
# holds it ("assets/gen/Kit.h" is in assets/gen, "assets/Wave.h" in assets).
function(korvath_folder_of path out)
  set(best "")
  foreach(folder ${known_folders} ${KORVATH_TOP_FOLDERS})
    string(LENGTH "${folder}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${folder}/")
      string(LENGTH "${best}" bn)
      string(LENGTH "${folder}" fn)
      if(fn GREATER bn)
        set(best "${folder}")
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(rule ${KORVATH_LAYERS})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(LENGTH parts np)
  set(allowed ${folder})
  if(np GREATER 1)
    list(GET parts 1 below)
    string(REPLACE " " ";" below "${below}")
    list(APPEND allowed ${below})
  endif()
  file(GLOB sources LIST_DIRECTORIES false "${KORVATH_SOURCE_DIR}/${folder}/*.h" "${KORVATH_SOURCE_DIR}/${folder}/*.cpp"
       "${KORVATH_SOURCE_DIR}/${folder}/*.h.in")
  foreach(src ${sources})
    file(RELATIVE_PATH rel "${KORVATH_SOURCE_DIR}" "${src}")
    file(STRINGS "${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      korvath_folder_of("${target}" to)
      if(to STREQUAL "")
        if(NOT target MATCHES "/")
          continue()  # a header of the same folder, named without it
        endif()
        list(APPEND failures "${rel}: includes \"${target}\", which is in no folder of the layers")
        continue()
      endif()
      list(FIND allowed "${to}" found)
      if(found EQUAL -1)
        string(REPLACE ";" ", " allowedText "${allowed}")
        list(APPEND failures "${rel}: includes \"${target}\" from ${to}/, but ${folder}/ may include only ${allowedText}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "An include runs upward or sideways across the layers (see \"Layout\" in the README):\n  ${text}")
endif()
