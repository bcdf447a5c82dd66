# The app's sprites, drawn at build time by quillmere_spritegen from the sprite sets in
# tools/spritegen/sprites/*.json straight into the staged asset folder (<name>.png, plus <name>.png.json for
# 9-slice borders). Redrawn only when a set or the tool changed; the manifest lets the tool remove sprites that
# were renamed. Included from the root CMakeLists.txt after cmake/assets.cmake.

if(NOT QUILLMERE_STAGED_ASSETS)
  set(QUILLMERE_STAGED_ASSETS ${CMAKE_BINARY_DIR}/share/quillmere/assets)
endif()

# The drawing code is a library so that the tests can check it directly.
file(GLOB quillmere_spritegen_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/spritegen/*.cpp)
list(REMOVE_ITEM quillmere_spritegen_sources ${CMAKE_SOURCE_DIR}/tools/spritegen/main.cpp)
add_library(quillmere_spritegen_lib STATIC ${quillmere_spritegen_sources})
target_include_directories(quillmere_spritegen_lib PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(quillmere_spritegen_lib PUBLIC qm_engine nlohmann_json::nlohmann_json)
# Sixteen samples a pixel for every layer; keep debug builds quick.
target_compile_options(quillmere_spritegen_lib PRIVATE -O2)

add_executable(quillmere_spritegen ${CMAKE_SOURCE_DIR}/tools/spritegen/main.cpp)
target_link_libraries(quillmere_spritegen PRIVATE quillmere_spritegen_lib Threads::Threads)
set_target_properties(quillmere_spritegen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB quillmere_sprite_sets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/spritegen/sprites/*.json)
set(quillmere_sprite_manifest ${CMAKE_BINARY_DIR}/spritegen/manifest.txt)
add_custom_command(
  OUTPUT ${quillmere_sprite_manifest}
  COMMAND quillmere_spritegen ${QUILLMERE_STAGED_ASSETS} ${quillmere_sprite_manifest} ${quillmere_sprite_sets}
  DEPENDS quillmere_spritegen ${quillmere_sprite_sets}
  COMMENT "Drawing the sprites"
  VERBATIM)
add_custom_target(quillmere_sprites ALL DEPENDS ${quillmere_sprite_manifest})

if(TARGET quillmere_assets)
  add_dependencies(quillmere_assets quillmere_sprites)
endif()
if(TARGET quillmere)
  add_dependencies(quillmere quillmere_sprites)
endif()
if(TARGET quillmere_tests)
  add_dependencies(quillmere_tests quillmere_sprites)
  target_link_libraries(quillmere_tests PRIVATE quillmere_spritegen_lib)
  target_compile_definitions(quillmere_tests PRIVATE
    QUILLMERE_SPRITEGEN_TESTS
    QUILLMERE_SPRITE_SETS="${CMAKE_SOURCE_DIR}/tools/spritegen/sprites"
    QUILLMERE_SPRITE_FOLDER="${QUILLMERE_STAGED_ASSETS}"
    QUILLMERE_SPRITEGEN="$<TARGET_FILE:quillmere_spritegen>")
endif()
