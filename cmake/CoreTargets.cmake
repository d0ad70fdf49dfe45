# The core folders (framework/, resources/, hands/, design/, timekeeping/,
# shell/) build one object library each; horalux_core bundles them into one
# static library.
# The core must never see Qt or X11: horalux_finish_core() refuses a core
# target that links anything but another core target, and every build of the
# core first scans its sources for a Qt or X11 include. IDLEHOOK is not part
# of the core: the core reaches the user's input through the platform
# interface, and the Qt platform calls the library.

set(HORALUX_CORE_FOLDERS framework resources hands design timekeeping shell)
# The top folders from the ground up: each may include itself and the
# folders before it, never one after (README.md, "What may include what").
# The idle library stands apart: it includes only itself.
set(HORALUX_LAYERS ${HORALUX_CORE_FOLDERS} platform tools)
set(HORALUX_APART idlehook)
set_property(GLOBAL PROPERTY HORALUX_CORE_TARGETS "")

# horalux_core_library(<name> <sources...>) declares the target of one folder.
function(horalux_core_library name)
  if(NOT ARGN)
    return()
  endif()
  add_library(${name} OBJECT ${ARGN})
  target_link_libraries(${name} PUBLIC horalux_options)
  set_property(GLOBAL APPEND PROPERTY HORALUX_CORE_TARGETS ${name})
endfunction()

function(horalux_finish_core)
  get_property(targets GLOBAL PROPERTY HORALUX_CORE_TARGETS)
  add_custom_target(horalux_core_independence
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            "-DFOLDERS=${HORALUX_CORE_FOLDERS}" "-DLAYERS=${HORALUX_LAYERS}"
            "-DAPART=${HORALUX_APART}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckCoreIndependence.cmake
    COMMENT "Checking the layers: no Qt or X11 in the core, no include back up"
    VERBATIM)
  set(objects "")
  foreach(target IN LISTS targets)
    list(APPEND objects $<TARGET_OBJECTS:${target}>)
  endforeach()
  if(objects)
    add_library(horalux_core STATIC ${objects})
  else()
    add_library(horalux_core INTERFACE)
  endif()
  foreach(target IN LISTS targets)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(NOT link STREQUAL "horalux_options" AND NOT link IN_LIST targets)
        message(FATAL_ERROR "core target ${target} links ${link}; the core may link only itself")
      endif()
    endforeach()
    add_dependencies(${target} horalux_core_independence)
  endforeach()
  if(objects)
    target_link_libraries(horalux_core PUBLIC horalux_options)
  else()
    target_link_libraries(horalux_core INTERFACE horalux_options)
  endif()
endfunction()
