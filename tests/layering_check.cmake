cmake_minimum_required(VERSION 3.25)

# The dependency rule of the layers, from one table: each layer (a folder of the tree, one
# static library) may include and link only the layers its row names, besides itself. The
# rows are the "may use" column of docs/architecture.md.
#
#   cmake -DSOURCE_DIR=<tree> -P layering_check.cmake
#
# fails, listing every include and link the table does not allow. Qt is allowed only in
# platform/qt; nothing outside platform/ sees platform/qt or platform/sim.

# layer folder | the layers it may use
set(layer_table
  "platform|"
  "platform/qt|platform"
  "platform/sim|platform"
  "core|platform"
  "datafiles|platform"
  "framefiles|platform"
  "data|core datafiles platform"
  "universal|data core datafiles platform"
  "video|framefiles datafiles core platform"
  "registers|core platform"
  "app|universal video registers data datafiles core platform"
  "resources|app universal video registers data core platform"
  "program|resources app core platform"
  "tools|framefiles datafiles platform"
  "decode|datafiles platform"
  "python|datafiles framefiles platform platform/sim"
)

# The libraries each layer builds; a link to one of them is a use of that layer. The
# interface targets of platform/ stand for the platform (the build chooses what is behind
# kru_driver and kru_ui_qt).
set(library_table
  "platform|kru_platform_api kru_files kru_notices kru_process kru_driver kru_ui_qt"
  "platform/sim|kru_sim"
  "core|kru_core"
  "datafiles|kru_datafiles"
  "framefiles|kru_framefiles"
  "data|kru_data"
  "universal|kru_universal"
  "video|kru_video"
  "registers|kru_registers"
  "app|kru_app"
  "resources|kru_resources"
  "decode|kru_decode_core"
)

set(layers "")
foreach(row IN LISTS layer_table)
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 layer)
  list(LENGTH cells n)
  set(allowed "")
  if(n GREATER 1)
    list(GET cells 1 allowed)
    separate_arguments(allowed UNIX_COMMAND "${allowed}")
  endif()
  list(APPEND layers ${layer})
  set("may_use_${layer}" ${layer} ${allowed})
endforeach()
foreach(row IN LISTS library_table)
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 layer)
  list(GET cells 1 libraries)
  separate_arguments(libraries UNIX_COMMAND "${libraries}")
  foreach(library IN LISTS libraries)
    set("layer_of_${library}" ${layer})
  endforeach()
endforeach()

# The layer a quoted include names: the longest layer folder its path starts with.
function(layer_of_include path result)
  set(found "")
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" found_length)
    if(path MATCHES "^${layer}/" AND length GREATER found_length)
      set(found ${layer})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    continue()
  endif()
  if(layer STREQUAL "platform")
    file(GLOB sources "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp")
  else()
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<Q[A-Za-z]*" AND NOT layer STREQUAL "platform/qt")
        string(APPEND failures "${source}: ${line} (Qt outside platform/qt)\n")
      elseif(line MATCHES "\"([^\"]+)\"")
        layer_of_include("${CMAKE_MATCH_1}" used)
        if(used AND NOT used IN_LIST "may_use_${layer}")
          string(APPEND failures "${source}: ${line} (${layer} may not use ${used})\n")
        endif()
      endif()
    endforeach()
  endforeach()

  # Links: every kru_ library named in the layer's target_link_libraries. platform/ itself is
  # left out: its kru_driver is where the build puts the simulator or the real driver.
  set(lists_file "${SOURCE_DIR}/${layer}/CMakeLists.txt")
  if(EXISTS "${lists_file}" AND NOT layer STREQUAL "platform")
    file(READ "${lists_file}" lists_text)
    string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" link_calls "${lists_text}")
    foreach(call IN LISTS link_calls)
      # The first name is the target being linked, the rest are what it links.
      string(REGEX MATCHALL "kru_[a-z_]+" names "${call}")
      list(POP_FRONT names target)
      foreach(name IN LISTS names)
        set(used "${layer_of_${name}}")
        if(used AND NOT used IN_LIST "may_use_${layer}")
          string(APPEND failures "${lists_file}: ${target} links ${name} (${layer} may not use ${used})\n")
        endif()
      endforeach()
    endforeach()
  endif()
endforeach()

if(failures)
  # Printed as they are (a fatal error's text is re-wrapped), one break a line.
  message("${failures}")
  message(FATAL_ERROR "Layering broken")
endif()
message(STATUS "layering: ok")
