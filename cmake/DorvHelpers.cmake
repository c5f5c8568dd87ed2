# dorv_add_library(<folder> [RECURSIVE] [DEPS targets...])
# Builds src/<folder> into the library dorv_<folder> from every source file
# of the folder (and of its sub-folders with RECURSIVE); a folder without
# sources yet is an interface library.
function(dorv_add_library folder)
    cmake_parse_arguments(ARG "RECURSIVE" "" "DEPS" ${ARGN})
    set(target dorv_${folder})
    set(glob GLOB)
    if(ARG_RECURSIVE)
        set(glob GLOB_RECURSE)
    endif()
    file(${glob} sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(${glob} headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(${glob} forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    if(sources)
        add_library(${target} STATIC ${sources} ${headers} ${forms})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    else()
        add_library(${target} INTERFACE ${headers})
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# dorv_add_test(<folder> [GUI] [TIMEOUT seconds] [DEPS targets...]
#               [ENV VAR=value...] [PROPERTIES name value...])
# One GoogleTest program per test folder, from every source file in it.
# TIMEOUT bounds every test of the program (tests that drive a device); ENV
# adds variables to the environment the tests run in; PROPERTIES sets further
# test properties (a fixture the tests require, for instance).
function(dorv_add_test folder)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "DEPS;ENV;PROPERTIES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target test_${folder})
    add_executable(${target} ${sources})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE dorv_testmain_gui ${ARG_DEPS})
    else()
        target_link_libraries(${target} PRIVATE dorv_testmain ${ARG_DEPS})
    endif()
    set(timeout)
    if(ARG_TIMEOUT)
        set(timeout TIMEOUT ${ARG_TIMEOUT})
    endif()
    set(ambiente QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ${ARG_ENV})
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 120
        PROPERTIES ${timeout} ${ARG_PROPERTIES})
    # The environment is set by a script of its own, read after the list of
    # discovered tests: handed to the discovery's PROPERTIES, a list loses
    # its separators on the way and all but its first variable would become
    # property names, never set.
    set(arquivo "${CMAKE_CURRENT_BINARY_DIR}/${target}_ambiente.cmake")
    file(WRITE "${arquivo}"
        "if(DEFINED ${target}_TESTS)\n"
        "    set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${ambiente}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${arquivo}")
endfunction()
