# Build helpers shared by every folder.
#
# vh_library(NAME [SOURCES ...] [DEPS ...] [NO_UNITY ...] [NO_UNITY_BUILD] [PART_OF LIBRARY])
#     A static library from the given sources, or from every .cpp below the calling folder that
#     is not inside a deeper folder with a CMakeLists.txt of its own. The library is filed under
#     the umbrella target of its top-level folder (engine, platform, framework, ...). It is a
#     unity build (see vh_unity_build); the files listed after NO_UNITY are compiled alone, and
#     with NO_UNITY_BUILD every file is. With PART_OF, the folder is one part of a library built
#     from several folders whose code uses itself both ways (see vh_define_composites): NAME then
#     names that whole library, and DEPS that are parts of it are left out of its links.
# vh_unity_build(TARGET [NO_UNITY ...])
#     With VH_UNITY_BUILD on (the default), compiles the target's sources in batches of
#     VH_UNITY_BATCH_SIZE files, each batch one translation unit, which saves parsing the same
#     headers again for every file. Every library gets it through vh_library. Files of one batch
#     share their file scope: two internal helpers (static functions, anonymous-namespace names)
#     of the same name in one library, or a `using namespace` at file scope that makes a name of
#     another file ambiguous, stop the unity build. Rename the helper, or let the file opt out:
#     list it after NO_UNITY in its folder's vh_library call, or set the source property
#     SKIP_UNITY_BUILD_INCLUSION on it; a library whose files each define the same internal names
#     by design (content/buildings) passes NO_UNITY_BUILD. As files are added, the batches move:
#     a configuration with -DVH_UNITY_BATCH_SIZE=0 puts each library into one batch and so finds
#     every clash at once. `-DVH_UNITY_BUILD=OFF` compiles every file alone.
# vh_gtest(NAME [SOURCES ...] [DEPS ...] [LABELS ...])
#     A GoogleTest executable registered with CTest, compiled with asserts on (-UNDEBUG) whatever
#     the build type. Label "gl" marks tests that need an X display (test.sh runs the suite
#     inside Xvfb); "audio" tests run on OpenAL Soft's null back end. Every test gets a scratch
#     XDG_DATA_HOME so that no test touches a real save root.
# vh_benchmark(NAME [SOURCES ...] [DEPS ...])
#     A Google Benchmark executable (not part of CTest).

set(VH_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

option(VH_PRECOMPILED_HEADERS "Precompile the headers most files of a target include (see vh_precompile_headers)" ON)
option(VH_UNITY_BUILD "Compile the libraries in batches of their sources (unity build)" ON)
set(VH_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per translation unit of a unity build")
# The widget code builds and lays out windows when the player opens them and stays far inside its
# budgets at -O1, which takes about a quarter less compile time than -O2; the engine, the model, the
# content and the scenes, which run every frame and every game second, keep the build type's flags.
set(VH_LIGHTLY_OPTIMISED_FOLDERS ui CACHE STRING
    "Folders (from the project root) whose libraries a release build compiles with -O1")

# vh_precompile_headers(TARGET HEADER...): with VH_PRECOMPILED_HEADERS on (the default), parses the
# given headers once for the target's files; for a target compiled one file at a time (the test
# programs, content/buildings) whose files include the same heavy headers. -fpch-preprocess lets
# ccache cache the files that use it.
function(vh_precompile_headers target)
    get_target_property(objects ${target} VH_PART_OBJECTS)
    if(objects)
        set(target ${objects})
    endif()
    if(VH_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE ${ARGN})
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
    endif()
endfunction()

function(vh_unity_build target)
    cmake_parse_arguments(ARG "" "" "NO_UNITY" ${ARGN})
    if(NOT VH_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VH_UNITY_BATCH_SIZE})
    if(ARG_NO_UNITY)
        set_source_files_properties(${ARG_NO_UNITY} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

function(vh_target_defaults target)
    target_compile_options(${target} PRIVATE ${VH_WARNINGS})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${target} PUBLIC
        VH_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
        VH_VERSION_MINOR=${PROJECT_VERSION_MINOR}
        VH_VERSION_PATCH=${PROJECT_VERSION_PATCH})
endfunction()

# The .cpp files below the current folder that belong to it and not to a nested CMakeLists.txt.
function(vh_collect_sources out_var)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
    foreach(cml ${nested})
        get_filename_component(dir "${cml}" DIRECTORY)
        list(FILTER all EXCLUDE REGEX "^${dir}/")
    endforeach()
    set(${out_var} ${all} PARENT_SCOPE)
endfunction()

function(vh_library name)
    cmake_parse_arguments(ARG "NO_UNITY_BUILD" "PART_OF" "SOURCES;DEPS;PRIVATE_DEPS;NO_UNITY" ${ARGN})
    if(NOT ARG_SOURCES)
        vh_collect_sources(ARG_SOURCES)
    endif()
    if(ARG_PART_OF)
        # One part of a library built from several folders: its folder's files compile into an
        # object library of their own (with the folder's unity and precompiled-header settings),
        # and `name` stands for the whole library, so that a user names the part it uses.
        add_library(${name}_objects OBJECT ${ARG_SOURCES})
        vh_target_defaults(${name}_objects)
        if(NOT ARG_NO_UNITY_BUILD)
            vh_unity_build(${name}_objects NO_UNITY ${ARG_NO_UNITY})
        endif()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_PART_OF})
        set_property(TARGET ${name} PROPERTY VH_PART_OBJECTS ${name}_objects)
        set_property(GLOBAL APPEND PROPERTY VH_COMPOSITES ${ARG_PART_OF})
        set_property(GLOBAL APPEND PROPERTY VH_COMPOSITE_${ARG_PART_OF} ${name})
        set_property(GLOBAL PROPERTY VH_PART_DEPS_${name} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
        string(REGEX REPLACE "/.*" "" top "${rel}")
        string(REPLACE "-" "_" top "${top}")
        set_property(GLOBAL APPEND PROPERTY VH_UMBRELLA_${top} ${name})
        set_property(GLOBAL APPEND PROPERTY VH_UMBRELLA_ROOTS ${top})
        return()
    endif()
    if(NOT ARG_SOURCES)
        # A folder whose sources are not written yet still gives its dependents a target.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
        vh_target_defaults(${name})
        if(NOT ARG_NO_UNITY_BUILD)
            vh_unity_build(${name} NO_UNITY ${ARG_NO_UNITY})
        endif()
        if(ARG_DEPS)
            target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        endif()
        if(ARG_PRIVATE_DEPS)
            target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
        endif()
    endif()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(ARG_SOURCES)
        foreach(folder ${VH_LIGHTLY_OPTIMISED_FOLDERS})
            if(rel STREQUAL folder OR rel MATCHES "^${folder}/")
                target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
            endif()
        endforeach()
    endif()
    string(REGEX REPLACE "/.*" "" top "${rel}")
    string(REPLACE "-" "_" top "${top}")
    set_property(GLOBAL APPEND PROPERTY VH_UMBRELLA_${top} ${name})
    set_property(GLOBAL APPEND PROPERTY VH_UMBRELLA_ROOTS ${top})
endfunction()

# Adds every folder below `root` that has a CMakeLists.txt, outermost first.
function(vh_add_subdirectories root)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${root}")
        return()
    endif()
    file(GLOB_RECURSE cmls CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt")
    list(SORT cmls)
    foreach(cml ${cmls})
        get_filename_component(dir "${cml}" DIRECTORY)
        add_subdirectory("${dir}")
    endforeach()
endfunction()

# The libraries built from parts (vh_library's PART_OF): one static library of every part's
# objects. A part links what its folder lists outside the library; the parts of one library use
# one another freely, since they are linked as one.
function(vh_define_composites)
    get_property(composites GLOBAL PROPERTY VH_COMPOSITES)
    if(composites)
        list(REMOVE_DUPLICATES composites)
    endif()
    foreach(composite ${composites})
        get_property(parts GLOBAL PROPERTY VH_COMPOSITE_${composite})
        set(objects "")
        set(outside "")
        foreach(part ${parts})
            list(APPEND objects $<TARGET_OBJECTS:${part}_objects>)
            get_property(deps GLOBAL PROPERTY VH_PART_DEPS_${part})
            foreach(dep ${deps})
                if(NOT dep IN_LIST parts AND NOT dep STREQUAL composite)
                    list(APPEND outside ${dep})
                endif()
            endforeach()
        endforeach()
        if(outside)
            list(REMOVE_DUPLICATES outside)
        endif()
        # A part's headers include its siblings' headers, and with them what those need.
        foreach(part ${parts})
            target_link_libraries(${part}_objects PUBLIC ${outside})
        endforeach()
        add_library(${composite} STATIC ${objects})
        vh_target_defaults(${composite})
        set_target_properties(${composite} PROPERTIES LINKER_LANGUAGE CXX)
        target_link_libraries(${composite} PUBLIC ${outside})
    endforeach()
endfunction()

# One INTERFACE target per top-level folder, linking every library defined below it.
function(vh_define_umbrellas)
    get_property(roots GLOBAL PROPERTY VH_UMBRELLA_ROOTS)
    if(roots)
        list(REMOVE_DUPLICATES roots)
    endif()
    foreach(top ${roots})
        get_property(libs GLOBAL PROPERTY VH_UMBRELLA_${top})
        if(NOT TARGET ${top})
            add_library(${top} INTERFACE)
            target_link_libraries(${top} INTERFACE ${libs})
        endif()
    endforeach()
endfunction()

function(vh_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
    if(NOT ARG_SOURCES)
        vh_collect_sources(ARG_SOURCES)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    vh_target_defaults(${name})
    # Tests keep their asserts in every build type.
    target_compile_options(${name} PRIVATE -UNDEBUG)
    # The test programs' main comes from vh_test_support (tests/support/TestMain.cpp).
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vh_test_support GTest::gmock GTest::gtest)
    add_dependencies(${name} vh_resources)
    if(VH_PRECOMPILED_HEADERS)
        target_precompile_headers(${name} REUSE_FROM vh_test_support)
        target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
    endif()
    set(labels ${ARG_LABELS})
    if(NOT labels)
        set(labels unit)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES
            LABELS "${labels}"
            TIMEOUT 300
            ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-xdg/${name};ALSOFT_DRIVERS=null;ALSOFT_LOGLEVEL=0")
    # gtest_discover_tests splits list values of PROPERTIES into separate arguments, which keeps
    # only the first variable of ENVIRONMENT and the first label. The whole lists are set again on
    # the discovered tests from an include file that CTest reads after the discovery.
    set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${env_file}"
        "if(${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT "
        "\"XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-xdg/${name};ALSOFT_DRIVERS=null;ALSOFT_LOGLEVEL=0\" "
        "LABELS \"${labels}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()

function(vh_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        vh_collect_sources(ARG_SOURCES)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    vh_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    add_dependencies(${name} vh_resources)
endfunction()

# Fails the configuration when one of the given libraries links, directly or through another
# library, a GL, window or audio library or the engine's rendering half. The game model must run
# in tests, benchmarks and the headless runner without a display.
function(vh_require_headless)
    set(forbidden engine OpenGL::GL PkgConfig::GLEW PkgConfig::GLFW OpenAL::OpenAL PkgConfig::OPENAL)
    foreach(root ${ARGN})
        if(NOT TARGET ${root})
            continue()
        endif()
        set(queue ${root})
        set(seen "")
        while(queue)
            list(POP_FRONT queue current)
            if(current IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${current})
            if(current IN_LIST forbidden)
                message(FATAL_ERROR "${root} must not link ${current}: the game model runs without a display")
            endif()
            if(NOT TARGET ${current})
                continue()
            endif()
            get_target_property(type ${current} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
            else()
                get_target_property(links ${current} LINK_LIBRARIES)
            endif()
            if(links)
                foreach(link ${links})
                    if(link MATCHES "^\\$<LINK_ONLY:(.*)>$")
                        set(link "${CMAKE_MATCH_1}")
                    endif()
                    list(APPEND queue ${link})
                endforeach()
            endif()
        endwhile()
    endforeach()
endfunction()
