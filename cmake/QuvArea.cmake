# Each concern of the library is an object library ("area") with the areas it
# needs. Tests link only the areas they exercise, so a half-built area never
# blocks another area's tests; the static library `quv` bundles every area.

set(QUV_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(QUV_WERROR)
  list(APPEND QUV_WARNINGS -Werror)
endif()

# quv_area(<name> [DEPS <area>...] [LIBS <target>...])
function(quv_area name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  add_library(quv_${name} OBJECT)
  target_include_directories(quv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(quv_${name} PRIVATE ${QUV_WARNINGS})
  target_compile_definitions(quv_${name} PUBLIC $<$<BOOL:${QUV_TEST_ENDPOINTS}>:QUV_TEST_ENDPOINTS=1>)
  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(quv_${name} PUBLIC quv_${dep})
  endforeach()
  target_link_libraries(quv_${name} PUBLIC ${ARG_LIBS} tl::expected fmt::fmt Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY QUV_AREAS ${name})
  set_property(GLOBAL PROPERTY QUV_AREA_DEPS_${name} ${ARG_DEPS})
endfunction()

# The area itself and every area it needs, transitively.
function(quv_area_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo area)
    if(NOT area IN_LIST result)
      list(APPEND result ${area})
      get_property(deps GLOBAL PROPERTY QUV_AREA_DEPS_${area})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(quv_link_areas target)
  quv_area_closure(areas ${ARGN})
  foreach(area IN LISTS areas)
    target_link_libraries(${target} PRIVATE quv_${area})
  endforeach()
endfunction()

function(quv_finish_library)
  get_property(areas GLOBAL PROPERTY QUV_AREAS)
  add_library(quv STATIC)
  foreach(area IN LISTS areas)
    target_sources(quv PRIVATE $<TARGET_OBJECTS:quv_${area}>)
    target_link_libraries(quv PUBLIC $<BUILD_INTERFACE:quv_${area}>)
  endforeach()
endfunction()

# quv_test(<name> SOURCES <file>... AREAS <area>... [LIBS <target>...])
function(quv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;AREAS;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Line tables are enough debug information for the test files themselves:
  # they compile faster and their objects are a fraction of the size to link.
  # They are optimised lightly too (-Og compiles a heavy test file in about
  # two thirds of the time of -O2): the code under test is the library, which
  # keeps its own optimisation and full debug information.
  target_compile_options(${name} PRIVATE ${QUV_WARNINGS}
    $<$<CONFIG:Debug,RelWithDebInfo>:-g1> $<$<CONFIG:RelWithDebInfo>:-Og>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  quv_link_areas(${name} ${ARG_AREAS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QUV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# quv_bench(<name> SOURCES <file>... AREAS <area>...)
function(quv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;AREAS;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUV_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/tests)
  quv_link_areas(${name} ${ARG_AREAS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# Adds every child folder that has a CMakeLists.txt, so that a new concern is
# one new folder and no shared list has to be edited.
# QUV_ONLY_FOLDERS (a regular expression over folder paths such as
# "src/util/json") limits a development build to some folders; parents must
# match too, so "^(src|tests)(/shell.*)?$" builds the shell alone.
set(QUV_ONLY_FOLDERS "" CACHE STRING "Only add folders whose path matches this expression")
function(quv_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${child})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt AND relative MATCHES "${QUV_ONLY_FOLDERS}")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
