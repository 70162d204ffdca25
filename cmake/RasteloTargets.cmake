# Adds each listed folder, and each of its subfolders, that has a
# CMakeLists.txt of its own (the folder's own file adds nothing further).
function(rastelo_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS "${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory("${PROJECT_SOURCE_DIR}/${dir}" "${PROJECT_BINARY_DIR}/${dir}")
    else()
      file(GLOB children LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/${dir}/*")
      foreach(child ${children})
        if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
          file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${child}")
          add_subdirectory("${child}" "${PROJECT_BINARY_DIR}/${rel}")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# Every folder under tests/ with a CMakeLists.txt is a test suite.
function(rastelo_add_test_folders)
  rastelo_test_mains()
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/*/CMakeLists.txt")
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(dir "${list}" DIRECTORY)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    add_subdirectory("${dir}" "${PROJECT_BINARY_DIR}/${rel}")
  endforeach()
endfunction()

# Each folder is one target built from every source file in it, so adding a
# file needs no edit of the build files.
function(rastelo_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# rastelo_library(<name> SHARED|STATIC [AUTOMOC] LIBS <libs...>)
function(rastelo_library name kind)
  cmake_parse_arguments(ARG "AUTOMOC" "" "LIBS" ${ARGN})
  rastelo_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  add_library(${name} ${kind} ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# The entry points of the test executables, built once: the plain one and
# QT_MAIN's, which creates a QApplication first. Both exit with 77 when no
# case failed and some were skipped, which every test entry takes to mean
# skipped (SKIP_RETURN_CODE).
function(rastelo_test_mains)
  add_library(rastelo_test_main STATIC "${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp")
  add_library(rastelo_qt_test_main STATIC "${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cpp")
  target_link_libraries(rastelo_test_main PUBLIC GTest::gtest)
  target_link_libraries(rastelo_qt_test_main PUBLIC GTest::gtest Qt5::Widgets)
endfunction()

# rastelo_test(<name> [QT_MAIN] [AUTOMOC] LIBS <libs...>): one GoogleTest
# executable from the sources of the current folder, run headless. QT_MAIN
# gives it an entry point that creates a QApplication first.
function(rastelo_test name)
  cmake_parse_arguments(ARG "AUTOMOC;QT_MAIN" "" "LIBS" ${ARGN})
  rastelo_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_QT_MAIN)
    set(main_lib rastelo_qt_test_main)
  else()
    set(main_lib rastelo_test_main)
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${main_lib})
  # Test code is glue around the libraries, which are built optimised; without
  # optimisation it compiles in about a third of the time under the
  # sanitizers. (A shared precompiled header of GoogleTest and Qt was measured
  # too: loading it cost as much as it saved.) No fuzz target runs it, so it
  # records no coverage for one.
  target_compile_options(${name} PRIVATE -O0 $<$<BOOL:${RASTELO_FUZZ}>:-fno-sanitize=fuzzer-no-link>)
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  # Locals of a finished frame stay poisoned (the sanitizer's default lets a
  # late callback write into a frame that is gone, which a Release build
  # then crashes on).
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 900
    SKIP_RETURN_CODE 77)
endfunction()

# rastelo_test_cases(<name> <label> <filter>): the cases of the test
# executable <name> that the GoogleTest filter <filter> (patterns joined by
# ":", no "-" part) matches run as an entry of their own, <name>.<label>,
# and no longer in <name>'s entry. For cases that skip where the machine
# lacks something (leases, a locale, the right to switch user): ctest then
# shows them skipped without hiding that the rest of the suite passed. The
# entry runs as <name>'s does (its environment and time limit as they are
# when this is called).
function(rastelo_test_cases name label filter)
  set(entry ${name}.${label})
  add_test(NAME ${entry} COMMAND ${name} --gtest_filter=${filter})
  get_test_property(${name} ENVIRONMENT environment)
  get_test_property(${name} TIMEOUT timeout)
  list(FILTER environment EXCLUDE REGEX "^GTEST_FILTER=")
  set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout} SKIP_RETURN_CODE 77)
  # The suite's entry leaves them out through GoogleTest's own variable, so
  # that its command stays the plain executable.
  set_property(TARGET ${name} APPEND PROPERTY RASTELO_OWN_ENTRIES "${filter}")
  get_target_property(own ${name} RASTELO_OWN_ENTRIES)
  list(JOIN own ":" excluded)
  list(APPEND environment "GTEST_FILTER=-${excluded}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
