# Runs the include check on small trees of its own, each with the layer list
# of the repository, and compares its verdict with the one each tree must
# get: the two ways around a fixed folder list (a relative include into a
# sibling, a new folder of sources) fail, as does any other include against
# the order.
#
#   cmake -DREPOSITORY=<repository> -DWORK=<empty folder> -P check_cases.cmake

cmake_policy(SET CMP0007 NEW)

# name | file | its text | the problem the check must name ("" passes)
set(cases
  "tidy|tensile/a.cpp|#include \"calc/b.h\"\n#include \"tensile/c.h\"\n#include <vector>|"
  "beside|tests/host/a.cpp|#include \"support.h\"|"
  "relative_sibling|tensile/a.cpp|#include \"../compression/b.h\"|a sibling of its own layer tensile"
  "relative_above|curve/a.cpp|#include \"../component/b.h\"|above its own layer curve"
  "relative_outside|jobs/a.cpp|#include \"../../outside.h\"|outside the repository"
  "new_folder|bend/a.cpp|#include \"component/b.h\"\n#include <QString>|bend/ holds sources but is on no level"
  "above|jobs/a.cpp|#include \"host/b.h\"|above its own layer jobs"
  "sibling|jobs/a.cpp|#include \"figure/b.h\"|a sibling of its own layer jobs"
  "qt|jobs/a.cpp|#include <QString>|the Qt header QString"
  "public_header|include/tmet/new.h|#pragma once|a public header without a layer")

set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 text)
  list(LENGTH fields count)
  set(expected "")
  if(count GREATER 3)
    list(GET fields 3 expected)
  endif()
  string(REPLACE "\\n" "\n" text "${text}")
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(COPY "${REPOSITORY}/cmake/check_includes.cmake" "${REPOSITORY}/cmake/layers.cmake" DESTINATION "${tree}/cmake")
  # The headers the cases include, where the compiler would find them.
  foreach(header IN ITEMS calc/b.h tensile/c.h compression/b.h component/b.h host/b.h figure/b.h tests/host/support.h)
    file(WRITE "${tree}/${header}" "#pragma once\n")
  endforeach()
  file(WRITE "${WORK}/outside.h" "#pragma once\n")
  file(WRITE "${tree}/${file}" "${text}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -DSTAMP=${tree}/stamp
                          -P "${tree}/cmake/check_includes.cmake"
                  RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_QUIET)
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: refused: ${error}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${name}: passed, but must fail with \"${expected}\"")
  else()
    string(FIND "${error}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: failed without \"${expected}\": ${error}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the include check answered wrongly:\n  ${text}")
endif()
