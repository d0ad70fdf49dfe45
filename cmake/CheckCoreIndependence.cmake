# Checks the layers of the program. Run as a script with SOURCE_DIR, FOLDERS,
# LAYERS and APART set; fails naming every offending file and include.
#  - No core source (FOLDERS) includes a Qt or X11 header: platform code
#    belongs in platform/.
#  - No core source includes platform/ or idlehook/: the core reaches the
#    platform, and the user's input, through the framework interface only.
#  - The top folders stand in one order, LAYERS, from the ground up: a
#    source may include its own folder and the folders below it, never one
#    above. The ground, framework/, so includes the standard library and
#    itself, nothing else of the program.
#  - A folder of APART (the idle library) includes only itself: it is a
#    library of its own that the platform calls.
# An include names its folder as the first part of its path, "shell/..." or
# <shell/...>, since the project root is the one include folder.
cmake_minimum_required(VERSION 3.25)
foreach(variable IN ITEMS SOURCE_DIR FOLDERS LAYERS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckCoreIndependence.cmake needs ${variable}")
  endif()
endforeach()

# The files of one folder of SOURCE_DIR, into the variable out.
function(sources_of folder out)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
                          "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc")
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

set(program_include "^[ \t]*#[ \t]*include[ \t]*[<\"]([A-Za-z0-9_.-]+)/")
set(bad "")
foreach(folder IN LISTS FOLDERS)
  sources_of("${folder}" files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/|X11/|xcb/)")
    foreach(line IN LISTS lines)
      string(APPEND bad "  ${rel}: ${line} (a Qt or X11 header in the core)\n")
    endforeach()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|idlehook)/")
    foreach(line IN LISTS lines)
      string(APPEND bad "  ${rel}: ${line} (the core reaches the platform through framework/)\n")
    endforeach()
  endforeach()
endforeach()

list(JOIN LAYERS " < " order)
set(level 0)
foreach(layer IN LISTS LAYERS)
  sources_of("${layer}" files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    file(STRINGS "${file}" lines REGEX "${program_include}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${program_include}" included "${line}")
      list(FIND LAYERS "${CMAKE_MATCH_1}" included_level)
      if(included_level GREATER level)
        string(APPEND bad "  ${rel}: ${line} (an include back up: ${layer}/ stands below "
                          "${CMAKE_MATCH_1}/)\n")
      endif()
    endforeach()
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

foreach(folder IN LISTS APART)
  sources_of("${folder}" files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    file(STRINGS "${file}" lines REGEX "${program_include}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${program_include}" included "${line}")
      if(NOT CMAKE_MATCH_1 STREQUAL folder AND (CMAKE_MATCH_1 IN_LIST LAYERS OR CMAKE_MATCH_1 IN_LIST APART))
        string(APPEND bad "  ${rel}: ${line} (${folder}/ stands apart and includes only itself)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(bad)
  message(FATAL_ERROR "The program's layers are crossed (from the ground up: ${order}):\n${bad}")
endif()
