# One line a part of the settings window; each folder lists its own sources.
include(${CMAKE_CURRENT_LIST_DIR}/Window/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Controls/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Stage/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Pages/sources.cmake)
