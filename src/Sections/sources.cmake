# One line a section folder; each folder lists its own sources.
include(${CMAKE_CURRENT_LIST_DIR}/Terminal/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Agents/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Calendar/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Home/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Music/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Tray/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Clipboard/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Sound/sources.cmake)
