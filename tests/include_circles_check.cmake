cmake_minimum_required(VERSION 3.25)

# No circle of includes between the files of the given folders: a file and its header are one
# unit (a.h and a.cpp), and no unit may reach itself through the quoted includes of the
# others. Two files that call each other share what they need through a lower unit that both
# include, or the lower one announces through a notice or hook that the higher one installs
# (docs/architecture.md).
#
#   cmake -DSOURCE_DIR=<tree> -DFOLDERS="data;datafiles" -P include_circles_check.cmake

set(units "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h"
       "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "\\.(h|cpp)$" "" unit "${source}")
    list(APPEND units ${unit})
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      string(REGEX REPLACE "\\.(h|cpp)$" "" target "${included}")
      if(NOT target STREQUAL unit AND EXISTS "${SOURCE_DIR}/${included}")
        list(APPEND "uses_${unit}" ${target})
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES units)

# What each unit reaches, grown until nothing more is added.
foreach(unit IN LISTS units)
  set("reach_${unit}" ${uses_${unit}})
endforeach()
set(changed TRUE)
while(changed)
  set(changed FALSE)
  foreach(unit IN LISTS units)
    set(reach ${reach_${unit}})
    foreach(next IN LISTS reach_${unit})
      list(APPEND reach ${reach_${next}})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    list(LENGTH reach after)
    list(LENGTH reach_${unit} before)
    if(after GREATER before)
      set("reach_${unit}" ${reach})
      set(changed TRUE)
    endif()
  endforeach()
endwhile()

set(failures "")
foreach(unit IN LISTS units)
  if(unit IN_LIST "reach_${unit}")
    set(partners "")
    foreach(next IN LISTS uses_${unit})
      if(unit IN_LIST "reach_${next}")
        list(APPEND partners ${next})
      endif()
    endforeach()
    string(REPLACE ";" ", " partners "${partners}")
    string(APPEND failures "${unit} reaches itself again through ${partners}\n")
  endif()
endforeach()

if(failures)
  message("${failures}")
  message(FATAL_ERROR "Include circles")
endif()
message(STATUS "include circles: none in ${FOLDERS}")
