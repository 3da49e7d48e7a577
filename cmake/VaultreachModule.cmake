# vr_module(<target> [DEPS <targets...>])
# One library (of the kind VR_LIBRARY_TYPE names) from every .cpp below the
# calling folder, except those in its records/ folder (see vr_records).
# Headers are included by their path under src/, e.g. "platform/engine/Task.h".
function(vr_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/records/")
  add_library(${target} ${VR_LIBRARY_TYPE} ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# vr_tests(<target> [FLAT] [LABEL unit|integration|e2e] [TIMEOUT s] [COST c] [EXCLUDE <sub-folders...>] [DEPS <targets...>])
# One GoogleTest executable from every .cpp below the calling folder (FLAT:
# only those in the folder itself, for a folder whose subfolders hold tests
# of their own; EXCLUDE: leave out the named sub-folders).
function(vr_tests target)
  cmake_parse_arguments(ARG "FLAT" "LABEL;TIMEOUT;COST" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  # Runs of the whole executable under the sanitizers need more than the default limit.
  set(timeout_property)
  if(ARG_TIMEOUT)
    set(timeout_property TIMEOUT ${ARG_TIMEOUT})
  endif()
  # Long tests start first, so they do not hold up the end of a parallel run.
  if(ARG_COST)
    list(APPEND timeout_property COST ${ARG_COST})
  endif()
  if(ARG_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VR_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    VR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${ARG_LABEL} ${timeout_property}
    DISCOVERY_TIMEOUT 60)
endfunction()

# vr_records(<target> [DEPS <targets...>])
# The plain records of a feature module (its records/ folder) as a library of
# their own, so the storage gateway can hold them without depending on the
# feature's managers, which in turn depend on the gateway.
function(vr_records target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/records/*.cpp")
  add_library(${target} ${VR_LIBRARY_TYPE} ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()
