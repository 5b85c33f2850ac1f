# tessarund_library(NAME <name> [DEPENDS <targets>...] [PRIVATE_DEPENDS <targets>...]
#                   [TEST_DEPENDS <targets>...])
#
# One static library from the *.cpp files of the calling folder (tests excluded), and,
# when the folder has *_test.cpp files, one GoogleTest program <name>_tests run by CTest.
# Sources are globbed, so adding a file needs no edit here.
function(tessarund_library)
    cmake_parse_arguments(ARG "" "NAME" "DEPENDS;PRIVATE_DEPENDS;TEST_DEPENDS" ${ARGN})
    file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(_sources)
    set(_tests)
    foreach(_f IN LISTS _all)
        if(_f MATCHES "_test\\.cpp$")
            list(APPEND _tests ${_f})
        else()
            list(APPEND _sources ${_f})
        endif()
    endforeach()

    if(_sources)
        add_library(${ARG_NAME} STATIC ${_sources})
        target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    else()
        add_library(${ARG_NAME} INTERFACE)
        target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPENDS})
    endif()

    if(_tests)
        tessarund_test(NAME ${ARG_NAME}_tests SOURCES ${_tests}
                       DEPENDS ${ARG_NAME} ${ARG_PRIVATE_DEPENDS} ${ARG_TEST_DEPENDS})
    endif()
endfunction()

# tessarund_test(NAME <name> SOURCES <files>... [DEPENDS <targets>...])
# A GoogleTest program whose tests run headless with a profile file of their own (see
# test_main.cpp, which every test program uses as its entry point).
set(TESSARUND_TEST_MAIN ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp)
function(tessarund_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS" ${ARGN})
    if(NOT TARGET tessarund_test_main)
        add_library(tessarund_test_main STATIC ${TESSARUND_TEST_MAIN})
        target_link_libraries(tessarund_test_main PUBLIC GTest::gtest)
        target_compile_definitions(tessarund_test_main PRIVATE
            TESSARUND_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
            TESSARUND_TEST_PROFILE_DIR="${PROJECT_BINARY_DIR}/test-profile")
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} tessarund_test_main GTest::gtest GTest::gmock)
    gtest_discover_tests(${ARG_NAME}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES TIMEOUT 300)
endfunction()
