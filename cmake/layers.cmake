# The one list of the layers and the folders in them, lowest first, read by
# the build (CMakeLists.txt) and by the include check
# (cmake/check_includes.cmake). Folders on one level (separated by commas)
# are siblings that must not include each other; the hosts, on the top
# level, may include each other. Every top folder with C++ sources must be
# on a level: the check fails on one that is not.
set(TMET_LEVELS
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
  "host,studio,capi,python,examples,bench,fuzz,tests")

# The folders of the component's layers (libtmet), lowest first, and the
# object library each folder is compiled into.
set(TMET_LAYERS platform curve standard model calculations dialogs component)
set(TMET_LAYER_calculations calc tensile compression)

# Where Qt headers may be included: the figure library, the figures of jobs,
# the Qt backend and their hosts, and the fuzz target of the workstation's
# stored tests.
set(TMET_QT_FOLDERS figure job_figures ui_qt host studio tests/qt tests/studio fuzz/stored_tests)

# Every folder on a level.
set(TMET_LEVEL_FOLDERS "")
foreach(level IN LISTS TMET_LEVELS)
  string(REPLACE "," ";" level_folders "${level}")
  list(APPEND TMET_LEVEL_FOLDERS ${level_folders})
endforeach()
