# Assembles bin/resources: the hand-written tree from the repository, then everything the asset
# generator writes (images, fonts, sounds). Generated files are never committed.
file(GLOB_RECURSE VH_RESOURCE_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*")
set(VH_RESOURCE_STAMP "${CMAKE_BINARY_DIR}/resources.copied.stamp")
add_custom_command(
    OUTPUT "${VH_RESOURCE_STAMP}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VH_RESOURCE_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/resources" "${VH_RESOURCE_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${VH_RESOURCE_STAMP}"
    DEPENDS ${VH_RESOURCE_SOURCES}
    COMMENT "Copying the resource tree"
    VERBATIM)

# The Game Icons set (npm package @iconify-json/game-icons), fetched by tools/install-deps.sh into
# the build tree: deps/ of this build, or of the default build/ beside the sources.
set(VH_GAME_ICONS_JSON "" CACHE FILEPATH "icons.json of the @iconify-json/game-icons package")
if(NOT VH_GAME_ICONS_JSON)
    set(VH_GAME_ICONS_JSON "${CMAKE_BINARY_DIR}/deps/game-icons/icons.json")
    if(NOT EXISTS "${VH_GAME_ICONS_JSON}" AND EXISTS "${PROJECT_SOURCE_DIR}/build/deps/game-icons/icons.json")
        set(VH_GAME_ICONS_JSON "${PROJECT_SOURCE_DIR}/build/deps/game-icons/icons.json")
    endif()
endif()
# The generator's default, so that `vh_assetgen --contact-sheet out.png` needs nothing else.
target_compile_definitions(vh_assetgen PRIVATE VH_GAME_ICONS_JSON="${VH_GAME_ICONS_JSON}")

# A sanitizer build draws its resources with the generator of a plain build of the same sources
# (VH_ASSETGEN, the path of its vh_assetgen; tools/tsan.sh and tools/asan.sh pass it): it writes
# the same files, many times faster than a copy built with the sanitizer's instrumentation.
set(VH_ASSETGEN "" CACHE FILEPATH "vh_assetgen of a plain build to draw the resources with")
if(VH_ASSETGEN)
    set(VH_ASSETGEN_COMMAND "${VH_ASSETGEN}")
else()
    set(VH_ASSETGEN_COMMAND vh_assetgen)
endif()
set(VH_GENERATED_STAMP "${CMAKE_BINARY_DIR}/resources.generated.stamp")
add_custom_command(
    OUTPUT "${VH_GENERATED_STAMP}"
    COMMAND ${VH_ASSETGEN_COMMAND} --out "${VH_RESOURCE_DIR}" --source "${PROJECT_SOURCE_DIR}" --icons "${VH_GAME_ICONS_JSON}"
    COMMAND ${CMAKE_COMMAND} -E touch "${VH_GENERATED_STAMP}"
    DEPENDS ${VH_ASSETGEN_COMMAND} "${VH_RESOURCE_STAMP}"
    COMMENT "Generating the drawn assets"
    VERBATIM)

# The shipped maps, written by the map generator.
set(VH_MAPS_STAMP "${CMAKE_BINARY_DIR}/resources.maps.stamp")
add_custom_command(
    OUTPUT "${VH_MAPS_STAMP}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VH_RESOURCE_DIR}/maps"
    COMMAND vh_mapgen --out "${VH_RESOURCE_DIR}/maps"
    COMMAND ${CMAKE_COMMAND} -E touch "${VH_MAPS_STAMP}"
    DEPENDS vh_mapgen "${VH_RESOURCE_STAMP}"
    COMMENT "Generating the shipped maps"
    VERBATIM)

add_custom_target(vh_resources ALL DEPENDS "${VH_RESOURCE_STAMP}" "${VH_GENERATED_STAMP}" "${VH_MAPS_STAMP}")
