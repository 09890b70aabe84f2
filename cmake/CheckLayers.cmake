cmake_minimum_required(VERSION 3.20)
# The layers of the source tree, bottom to top, and what each folder may
# include and link besides itself and the standard and system headers. This
# table is the one statement of the layers; every build checks the tree
# against it before anything is compiled, and fails naming the file, the
# line and the rule broken:
#   - every folder that holds sources (.h, .cpp, .h.in), at any depth, is a
#     folder of the table or lies in one of the top folders;
#   - an include, quoted or in angle brackets, that names a file of the tree
#     ("core/Machine.h", <core/Machine.h>) is of a folder the includer may
#     include; a quoted one of a folder that is in no layer fails too;
#   - a folder's library (in its CMakeLists.txt) links only the libraries of
#     the folders it may include.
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
# Tools, tests and benchmarks stand above every layer and may include any;
# their subfolders are theirs (a tool with a rule of its own is in the table).
set(KORVATH_TOP_FOLDERS tools tests bench)
# Folders of the tree that hold no sources of the program.
set(KORVATH_NOT_SOURCE_FOLDERS .git .ci cmake docs packaging)

if(NOT KORVATH_SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: set KORVATH_SOURCE_DIR")
endif()

set(known_folders "")
foreach(rule ${KORVATH_LAYERS})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(APPEND known_folders ${folder})
  list(LENGTH parts np)
  set(below "")
  if(np GREATER 1)
    list(GET parts 1 below)
    string(REPLACE " " ";" below "${below}")
  endif()
  string(REPLACE "/" "_" key "${folder}")
  set(allowed_${key} ${folder} ${below})
endforeach()

# The folder of a path relative to the tree: the longest known or top folder
# that holds it ("platform/sdl/KeyMap.h" is in platform/sdl, "tools/sim/x.h"
# in tools); empty for none.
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

# The library a folder builds: korvath_<folder> with "/" as "_", a tool's
# without "tools/" (tools/assetgen builds korvath_assetgen).
function(korvath_library_of folder out)
  string(REGEX REPLACE "^tools/" "" name "${folder}")
  string(REPLACE "/" "_" name "${name}")
  set(${out} "korvath_${name}" PARENT_SCOPE)
endfunction()
foreach(folder ${known_folders})
  korvath_library_of("${folder}" lib)
  set(folder_of_${lib} "${folder}")
endforeach()

# "file:line" of the first line of the file at path that holds text.
function(korvath_line_of path rel text out)
  file(READ "${path}" content)
  string(FIND "${content}" "${text}" at)
  set(line 1)
  if(at GREATER 0)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines n)
    math(EXPR line "${n} + 1")
  endif()
  set(${out} "${rel}:${line}" PARENT_SCOPE)
endfunction()

# Every source of the tree, outside the build folders (one with a
# CMakeCache.txt) and the folders of no sources.
file(GLOB top_entries RELATIVE "${KORVATH_SOURCE_DIR}" "${KORVATH_SOURCE_DIR}/*")
set(sources "")
foreach(entry ${top_entries})
  if(NOT IS_DIRECTORY "${KORVATH_SOURCE_DIR}/${entry}" OR EXISTS "${KORVATH_SOURCE_DIR}/${entry}/CMakeCache.txt")
    continue()
  endif()
  list(FIND KORVATH_NOT_SOURCE_FOLDERS "${entry}" skip)
  if(NOT skip EQUAL -1)
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE "${KORVATH_SOURCE_DIR}" "${KORVATH_SOURCE_DIR}/${entry}/*.h"
       "${KORVATH_SOURCE_DIR}/${entry}/*.cpp" "${KORVATH_SOURCE_DIR}/${entry}/*.h.in")
  list(APPEND sources ${found})
endforeach()

set(failures "")
set(reported_folders "")
foreach(rel ${sources})
  get_filename_component(dir "${rel}" DIRECTORY)
  korvath_folder_of("${rel}" folder)
  list(FIND KORVATH_TOP_FOLDERS "${folder}" top)
  if(NOT top EQUAL -1)
    continue()  # a top folder may include anything
  endif()
  # The folder of sources must be in the table itself.
  list(FIND known_folders "${dir}" exact)
  if(exact EQUAL -1)
    list(FIND reported_folders "${dir}" seen)
    if(seen EQUAL -1)
      list(APPEND reported_folders "${dir}")
      list(APPEND failures "${rel}:1: the folder ${dir}/ holds sources but is in no layer of the table; add it")
    endif()
    continue()
  endif()
  string(REPLACE "/" "_" key "${folder}")
  set(allowed ${allowed_${key}})
  file(STRINGS "${KORVATH_SOURCE_DIR}/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(target "${CMAKE_MATCH_1}")
      set(quoted TRUE)
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(target "${CMAKE_MATCH_1}")
      set(quoted FALSE)
    else()
      continue()
    endif()
    if(NOT target MATCHES "/")
      continue()  # a header of the same folder, or of the system
    endif()
    korvath_folder_of("${target}" to)
    # In angle brackets only a file of the tree counts: <SDL2/SDL.h> is the system's.
    if(NOT quoted AND (to STREQUAL "" OR NOT (EXISTS "${KORVATH_SOURCE_DIR}/${target}" OR
                                              EXISTS "${KORVATH_SOURCE_DIR}/${target}.in")))
      continue()
    endif()
    if(to STREQUAL "")
      korvath_line_of("${KORVATH_SOURCE_DIR}/${rel}" "${rel}" "${line}" where)
      list(APPEND failures "${where}: includes \"${target}\", which is in no folder of the layers")
      continue()
    endif()
    list(FIND allowed "${to}" found)
    if(found EQUAL -1)
      string(REPLACE ";" ", " allowedText "${allowed}")
      korvath_line_of("${KORVATH_SOURCE_DIR}/${rel}" "${rel}" "${line}" where)
      list(APPEND failures "${where}: includes \"${target}\" from ${to}/, but ${folder}/ may include only ${allowedText}")
    endif()
  endforeach()
endforeach()

# The link graph: what each folder's library links, against the table.
foreach(folder ${known_folders})
  set(lists "${KORVATH_SOURCE_DIR}/${folder}/CMakeLists.txt")
  if(NOT EXISTS "${lists}")
    continue()
  endif()
  korvath_library_of("${folder}" own)
  string(REPLACE "/" "_" key "${folder}")
  set(allowed ${allowed_${key}})
  file(READ "${lists}" content)
  string(REGEX MATCHALL "target_link_libraries\\(${own}[ \t\r\n]+[^)]*\\)" calls "${content}")
  foreach(call ${calls})
    string(REGEX MATCHALL "korvath_[a-z_]+" libs "${call}")
    list(REMOVE_AT libs 0)  # the library itself
    foreach(lib ${libs})
      if(NOT DEFINED folder_of_${lib})
        continue()  # a library of no layer
      endif()
      list(FIND allowed "${folder_of_${lib}}" found)
      if(found EQUAL -1)
        string(REPLACE ";" ", " allowedText "${allowed}")
        korvath_line_of("${lists}" "${folder}/CMakeLists.txt" "${lib}" where)
        list(APPEND failures
             "${where}: ${own} links ${lib} of ${folder_of_${lib}}/, but ${folder}/ may use only ${allowedText}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "The tree breaks its layers (the table is in cmake/CheckLayers.cmake; see \"Layout\" "
                      "in the README):\n  ${text}")
endif()
