# The include rule of the layers, checked on every build: a file may include
# headers of its own layer and of the layers below it, never of a layer
# above; tensile/ and compression/ never include each other, nor jobs/ and
# figure/; Qt headers appear only in the figure library (figure/), the
# figures of jobs (job_figures/), the Qt backend (ui_qt/) and their hosts
# (host/, studio/, tests/qt/, tests/studio/, the fuzz target of the
# workstation's stored tests fuzz/stored_tests/).
#
#   cmake -DSOURCE_DIR=<repository> -DSTAMP=<file> -P check_includes.cmake
#
# Fails (exit code 1) with one line per offending include; on success it
# touches STAMP.

# Layer order, lowest first; folders on one level (separated by commas) are
# siblings that must not include each other, except the hosts.
set(levels
  "platform"
  "curve"
  "standard"
  "model"
  "calc"
  "tensile,compression"
  "dialogs"
  "component"
  "jobs,figure"
  "job_figures"
  "ui_qt"
  "host,examples,bench,fuzz,tests,capi,python,studio")
set(qt_allowed "figure" "job_figures" "ui_qt" "host" "tests/qt" "studio" "tests/studio" "fuzz/stored_tests")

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
foreach(entry IN LISTS levels)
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

set(problems "")
set(folders_to_scan platform curve standard model calc tensile compression dialogs component jobs figure job_figures ui_qt host
                    examples bench fuzz capi python studio tests include/tmet)
foreach(folder IN LISTS folders_to_scan)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    # The layer of the file: its top folder, or for a public header the layer that defines it.
    string(REGEX MATCH "^[^/]+" own "${file}")
    if(file MATCHES "^include/tmet/(.*)$")
      set(own "${layer_of_public_${CMAKE_MATCH_1}}")
      if(own STREQUAL "")
        list(APPEND problems "${file}: a public header without a layer in cmake/check_includes.cmake")
        continue()
      endif()
    endif()
    set(own_level "${level_of_${own}}")
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      # Qt headers.
      if(header MATCHES "^(Q[A-Za-z]+|Qt[A-Za-z]*/.*)$")
        set(allowed FALSE)
        foreach(place IN LISTS qt_allowed)
          if(file MATCHES "^${place}/")
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          list(APPEND problems "${file}: includes the Qt header ${header} outside figure/, job_figures/, ui_qt/ and their hosts")
        endif()
        continue()
      endif()
      # Headers of the layers.
      set(target "")
      if(header MATCHES "^tmet/(.*)$")
        set(target "${layer_of_public_${CMAKE_MATCH_1}}")
      elseif(header MATCHES "^([a-z_]+)/")
        set(target "${CMAKE_MATCH_1}")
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
  message(FATAL_ERROR "Includes against the layer order (platform -> curve -> standard -> model -> calc -> tensile, "
                      "compression -> dialogs -> component -> figure -> ui_qt -> hosts):\n  ${text}")
endif()
file(TOUCH "${STAMP}")
