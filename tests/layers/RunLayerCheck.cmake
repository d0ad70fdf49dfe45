# Runs the build's layer check (CHECK) on the fixture tree TREE with the
# project's FOLDERS, LAYERS and APART. With REFUSED empty the check must pass;
# otherwise it must fail and name each of REFUSED, and none of KEPT. An entry
# of either is "FILE INCLUDE", say "shell/Settings.h hands/Alarm.h": the file
# of the tree and the path it includes, in quotes or angle brackets.
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} "-DFOLDERS=${FOLDERS}" "-DLAYERS=${LAYERS}"
          "-DAPART=${APART}" -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")

set(failures "")
if(NOT REFUSED AND NOT result EQUAL 0)
  string(APPEND failures "  the check refused a tree that keeps the layers\n")
endif()
if(REFUSED AND result EQUAL 0)
  string(APPEND failures "  the check passed a tree that crosses the layers\n")
endif()
# The regular expression that finds the line of one entry in the output.
function(line_of entry out)
  string(REPLACE " " ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  string(REGEX REPLACE "([.+*?^$()\\[\\]|])" "\\\\\\1" file "${file}")
  string(REGEX REPLACE "([.+*?^$()\\[\\]|])" "\\\\\\1" include "${include}")
  set(${out} "  ${file}: #include [<\"]${include}[>\"]" PARENT_SCOPE)
endfunction()
foreach(entry IN LISTS REFUSED)
  line_of("${entry}" line)
  if(NOT output MATCHES "${line}")
    string(APPEND failures "  not named: ${entry}\n")
  endif()
endforeach()
foreach(entry IN LISTS KEPT)
  line_of("${entry}" line)
  if(output MATCHES "${line}")
    string(APPEND failures "  named, though it keeps the layers: ${entry}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The layer check on ${TREE} went wrong:\n${failures}")
endif()
