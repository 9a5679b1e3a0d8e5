# qved_library(NAME [DEPS lib...])
# Builds qved_NAME from every *.cc of the current source folder except the
# *_main.cc files, which are programs. A folder without sources yet becomes an
# interface library so that dependants can already name it.
function(qved_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cc$")
  if(srcs)
    add_library(qved_${name} STATIC ${srcs})
    target_include_directories(qved_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qved_${name} PUBLIC ${A_DEPS})
  else()
    add_library(qved_${name} INTERFACE)
    target_include_directories(qved_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qved_${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# qved_tests(NAME [DEPS lib...])
# One GoogleTest program NAME_tests from every *_test.cc of the current folder.
# Tests find their fixtures through QVED_TEST_DATA_DIR (the folder itself) and
# the built programs and data through QVED_BIN_DIR.
function(qved_tests name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name}_tests PRIVATE
    QVED_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QVED_BIN_DIR="${QVED_BIN_DIR}")
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QVED_BIN_DIR=${QVED_BIN_DIR}")
endfunction()
