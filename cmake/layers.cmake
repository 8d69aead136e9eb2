# Warnings are errors for the project's own code.
option(QDX_WERROR "Treat warnings as errors" ON)
function(qdx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O2
  # (GCC bug 105329); the warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QDX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per toolkit-free layer (src/<layer>), so that a test of one
# layer builds only what that layer needs. quoridex_core gathers them all.
function(qdx_layer layer)
  file(GLOB _src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  set(_target quoridex_${layer})
  if(_src)
    add_library(${_target} STATIC ${_src})
    target_include_directories(${_target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${_target} PUBLIC ${ARGN})
    qdx_warnings(${_target})
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${_target} INTERFACE ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per source file of tests/<folder>, named
# test_<folder>_<file>, linked to the given targets and registered with CTest.
# None of them loads Qt: under the sanitizers they run with leak checking on
# (the Qt tests keep it off, as Qt's own one-time allocations read as leaks).
function(qdx_test_folder folder)
  file(GLOB _srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(_src ${_srcs})
    get_filename_component(_stem ${_src} NAME_WE)
    string(REGEX REPLACE "_test$" "" _stem ${_stem})
    set(_target test_${folder}_${_stem})
    add_executable(${_target} ${_src})
    target_link_libraries(${_target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${_target} PRIVATE
      QDX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      QDX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    qdx_warnings(${_target})
    gtest_discover_tests(${_target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 900 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1")
  endforeach()
endfunction()
