# One static library per subsystem folder: every *.cpp directly in the folder.
# Tests: every *.cpp in <folder>/tests, linked into one GoogleTest executable
# whose main (testsupport) starts an offscreen QApplication and puts the
# message-box service into test mode.
#
#   qv_subsystem(name [PROGRAM exe] DEPENDS libs...
#                [TEST_DEPENDS libs...] [TEST_INCLUDES folders...])
#
# PROGRAM: the folder's program, built from program/main.cpp into bin/.
# TEST_DEPENDS: what the tests link besides the library (the demo-data
# library, say); TEST_INCLUDES: other folders' test fixtures the tests use,
# relative to the project's root.
function(qv_subsystem name)
  cmake_parse_arguments(ARG "" "PROGRAM" "DEPENDS;TEST_DEPENDS;TEST_INCLUDES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})

  if(ARG_PROGRAM)
    add_executable(${ARG_PROGRAM} program/main.cpp)
    target_link_libraries(${ARG_PROGRAM} PRIVATE ${name})
    set_target_properties(${ARG_PROGRAM} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(tests)
    add_executable(${name}_tests ${tests})
    list(TRANSFORM ARG_TEST_INCLUDES PREPEND ${PROJECT_SOURCE_DIR}/)
    target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${ARG_TEST_INCLUDES})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPENDS} qv_testsupport)
    gtest_discover_tests(${name}_tests
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
