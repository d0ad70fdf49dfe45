# Checks the layers of the program. Run as a script with SOURCE_DIR and
# FOLDERS set; fails naming every offending file and include.
#  - No core source includes a Qt or X11 header: platform code belongs in
#    platform/.
#  - No core source includes platform/ or idlehook/: the core reaches the
#    platform, and the user's input, through the framework interface only.
#  - The framework interface (framework/) is the ground floor: it
#    includes the standard library and itself, nothing else of the program.
set(bad "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
                          "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/|X11/|xcb/)")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      string(APPEND bad "  ${rel}: ${line} (a Qt or X11 header in the core)\n")
    endforeach()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|idlehook)/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      string(APPEND bad "  ${rel}: ${line} (the core reaches the platform through framework/)\n")
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE framework "${SOURCE_DIR}/framework/*.h" "${SOURCE_DIR}/framework/*.cpp")
foreach(file IN LISTS framework)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"framework/")
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      string(APPEND bad "  ${rel}: ${line} (the framework interface includes only itself)\n")
    endif()
  endforeach()
endforeach()

if(bad)
  message(FATAL_ERROR "The program's layers are crossed:\n${bad}")
endif()
