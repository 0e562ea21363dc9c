# The include rule of the layers, checked on every build: a file may include
# headers of its own layer and of the layers below it, never of a layer
# above; folders on one level never include each other (tensile/ and
# compression/, jobs/ and figure/); Qt headers appear only in the folders
# TMET_QT_FOLDERS names. The layers and their folders are the one list of
# cmake/layers.cmake.
#
#   cmake -DSOURCE_DIR=<repository> -DSTAMP=<file> -P check_includes.cmake
#
# It fails closed: every top folder of the repository with C++ sources must
# be on a level (a build folder, with its CMakeCache.txt, and hidden folders
# are not sources), and a quoted include is resolved as the compiler
# resolves it, beside the including file first, so that a relative include
# ("../compression/x.h") counts for the folder it reaches. Fails (exit code
# 1) with one line per offending include; on success it touches STAMP.
include("${CMAKE_CURRENT_LIST_DIR}/layers.cmake")

# The public headers under include/tmet/ belong to the layer that defines them.
set(public_header_layers
  "error.h=platform" "export.h=platform" "text.h=platform" "variant.h=platform" "types.h=platform"
  "component_folder.h=platform" "temporary_files.h=platform" "excerpt.h=platform" "version.h=platform" "search_kind.h=curve" "tmet_class.h=component"
  "evaluation_report.h=component" "thread_state.h=component" "tmet.h=capi" "settings_dialogs.h=component" "controls.h=platform"
  "message_box.h=platform" "ui_backend.h=platform" "window_mode.h=platform" "output_item.h=model"
  "method_table.h=component" "status_meanings.h=component" "qt_ui_backend.h=ui_qt"
  "standard_evaluation.h=standard" "standard_hardening.h=standard" "standard_reduction_of_area.h=standard"
  "standard_energy.h=standard" "standard_true_curve.h=standard" "standard_test_rate.h=standard"
  "standard_uncertainty.h=standard")

set(level 0)
foreach(entry IN LISTS TMET_LEVELS)
  string(REPLACE "," ";" entry "${entry}")
  foreach(folder IN LISTS entry)
    set(level_of_${folder} ${level})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()
# The hosts, on the top level, may include each other.
math(EXPR host_level "${level} - 1")
foreach(pair IN LISTS public_header_layers)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 header)
  list(GET pair 1 layer)
  set(layer_of_public_${header} ${layer})
endforeach()

# The layer of a file given relative to SOURCE_DIR: its top folder, or for
# a public header the layer that defines it ("" when it has none).
function(layer_of_file file result)
  if(file MATCHES "^include/tmet/(.*)$")
    set(${result} "${layer_of_public_${CMAKE_MATCH_1}}" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" top "${file}")
    set(${result} "${top}" PARENT_SCOPE)
  endif()
endfunction()

# Where a quoted include of `file` leads, relative to SOURCE_DIR: beside the
# file first, then from the top of the repository and include/; "" for a
# header outside the repository (a library's). A header beside the file
# that resolves outside the repository gives "..".
function(resolve_include file header result)
  get_filename_component(folder "${SOURCE_DIR}/${file}" DIRECTORY)
  foreach(base IN ITEMS "${folder}" "${SOURCE_DIR}" "${SOURCE_DIR}/include")
    if(EXISTS "${base}/${header}" AND NOT IS_DIRECTORY "${base}/${header}")
      get_filename_component(path "${base}/${header}" REALPATH)
      get_filename_component(top "${SOURCE_DIR}" REALPATH)
      file(RELATIVE_PATH relative "${top}" "${path}")
      if(relative MATCHES "^\\.\\./")
        set(relative "..")
      endif()
      set(${result} "${relative}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

set(problems "")

# The top folders with sources: each must be a folder of a level (include/
# holds the public headers).
file(GLOB top_entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(folders_to_scan "")
foreach(entry IN LISTS top_entries)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${entry}" OR entry MATCHES "^\\." OR EXISTS "${SOURCE_DIR}/${entry}/CMakeCache.txt")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${entry}/*.h" "${SOURCE_DIR}/${entry}/*.cpp")
  if(NOT sources)
    continue()
  endif()
  if(entry STREQUAL "include" OR DEFINED level_of_${entry})
    list(APPEND folders_to_scan "${entry}")
  else()
    list(GET sources 0 example)
    list(APPEND problems "${example}: ${entry}/ holds sources but is on no level of cmake/layers.cmake")
  endif()
endforeach()

foreach(folder IN LISTS folders_to_scan)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    layer_of_file("${file}" own)
    if(own STREQUAL "")
      list(APPEND problems "${file}: a public header without a layer in cmake/check_includes.cmake")
      continue()
    endif()
    if(file MATCHES "^include/" AND NOT file MATCHES "^include/tmet/")
      list(APPEND problems "${file}: a header under include/ outside include/tmet/")
      continue()
    endif()
    set(own_level "${level_of_${own}}")
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*$" "\\1;\\2" parts "${line}")
      list(GET parts 0 quote)
      list(GET parts 1 header)
      # Qt headers.
      if(header MATCHES "^(Q[A-Za-z]+|Qt[A-Za-z]*/.*)$")
        set(allowed FALSE)
        foreach(place IN LISTS TMET_QT_FOLDERS)
          if(file MATCHES "^${place}/")
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          list(APPEND problems "${file}: includes the Qt header ${header} outside ${TMET_QT_FOLDERS}")
        endif()
        continue()
      endif()
      # Headers of the layers, found where the compiler finds them.
      set(target "")
      if(quote STREQUAL "\"")
        resolve_include("${file}" "${header}" resolved)
        if(resolved STREQUAL "..")
          list(APPEND problems "${file}: includes ${header}, outside the repository")
          continue()
        elseif(NOT resolved STREQUAL "")
          layer_of_file("${resolved}" target)
        endif()
      endif()
      if(target STREQUAL "")
        if(header MATCHES "^tmet/(.*)$")
          set(target "${layer_of_public_${CMAKE_MATCH_1}}")
        elseif(header MATCHES "^([a-z_]+)/")
          set(target "${CMAKE_MATCH_1}")
        endif()
      endif()
      if(target STREQUAL "" OR NOT DEFINED level_of_${target})
        continue()
      endif()
      set(target_level "${level_of_${target}}")
      if(target_level GREATER own_level)
        list(APPEND problems "${file}: includes ${header} of the layer ${target}, above its own layer ${own}")
      elseif(target_level EQUAL own_level AND NOT target STREQUAL own AND own_level LESS host_level)
        list(APPEND problems "${file}: includes ${header} of ${target}, a sibling of its own layer ${own}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  list(JOIN TMET_LEVELS " -> " order)
  message(FATAL_ERROR "Includes against the layer order (${order}):\n  ${text}")
endif()
file(TOUCH "${STAMP}")
