# A module is the folder src/<path>: its .cpp files make the static library
# tv_<path with / as _>, and tests/<path>/*.cpp make the test program
# test_<same>. Its dependencies are the platform modules and the subsystem
# folders it includes, each declared before it, and outside libraries.
# Folders that hold no source yet are skipped, so a module can be declared
# before it is written.
set(TALVEROS_MODULES "" CACHE INTERNAL "")
set(TALVEROS_MODULE_PATHS "" CACHE INTERNAL "")

function(talveros_target_name path out)
  string(REPLACE "/" "_" flat "${path}")
  set(${out} "tv_${flat}" PARENT_SCOPE)
endfunction()

function(talveros_module path)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${path}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${path}/*.h)
  if(NOT sources AND NOT headers)
    return()
  endif()
  talveros_target_name(${path} target)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/src)
  foreach(dep ${M_DEPS})
    if(dep MATCHES "^platform/" OR IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${dep})
      talveros_target_name(${dep} dep_target)
      if(TARGET ${dep_target})
        target_link_libraries(${target} ${scope} ${dep_target})
      endif()
    elseif(NOT dep STREQUAL target)
      target_link_libraries(${target} ${scope} ${dep})
    endif()
  endforeach()
  set(TALVEROS_MODULES ${TALVEROS_MODULES} ${target} CACHE INTERNAL "")
  set(TALVEROS_MODULE_PATHS ${TALVEROS_MODULE_PATHS} ${path} CACHE INTERNAL "")
endfunction()

# tests/support: the harness shared by every test program.
function(talveros_test_support)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  if(sources)
    add_library(tv_test_support STATIC ${sources})
  else()
    add_library(tv_test_support INTERFACE)
  endif()
  target_include_directories(tv_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
  if(sources)
    target_include_directories(tv_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(tv_test_support PUBLIC talveros_core GTest::gtest)
  endif()
endfunction()

function(talveros_module_tests)
  foreach(path ${TALVEROS_MODULE_PATHS})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${path}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    string(REPLACE "/" "_" flat "${path}")
    add_executable(test_${flat} ${sources})
    target_link_libraries(test_${flat} PRIVATE tv_test_support talveros_core tv_calc_dump
                          GTest::gtest_main GTest::gmock Threads::Threads)
    target_compile_definitions(test_${flat} PRIVATE
        TALVEROS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/${path}"
        TALVEROS_SOURCE_DIR="${PROJECT_SOURCE_DIR}/src")
    gtest_discover_tests(test_${flat} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "TALVEROS_TODAY=2017-05-15")
  endforeach()
endfunction()
