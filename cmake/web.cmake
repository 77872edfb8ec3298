# SPDX-License-Identifier: MIT
# The browser build (emcmake cmake -DPLENKWISE_WEB=ON). The simulation's code
# is the desktop's, compiled by em++ with the same flags; the C library's
# maths stays musl's (never -sJS_MATH), so every step is the desktop's bit
# for bit.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "PLENKWISE_WEB needs emscripten: configure with emcmake cmake (see scripts/web.sh)")
endif()

# -O2 as the desktop's optimised build, its invariant checks kept.
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

file(GLOB_RECURSE PLENKWISE_WEB_CORE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/math/*.cpp ${PROJECT_SOURCE_DIR}/src/util/*.cpp ${PROJECT_SOURCE_DIR}/src/physics/*.cpp
  ${PROJECT_SOURCE_DIR}/src/input/*.cpp ${PROJECT_SOURCE_DIR}/src/render/*.cpp ${PROJECT_SOURCE_DIR}/src/walker/*.cpp
  ${PROJECT_SOURCE_DIR}/src/level/*.cpp ${PROJECT_SOURCE_DIR}/src/editor/*.cpp ${PROJECT_SOURCE_DIR}/src/game/*.cpp)
add_library(plenkwise_core STATIC ${PLENKWISE_WEB_CORE_SOURCES})
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/physics/block_tests.cpp PROPERTIES COMPILE_OPTIONS -fno-math-errno)
target_include_directories(plenkwise_core PUBLIC ${PROJECT_SOURCE_DIR}/src)

# Programs run by node see the real file system (NODERAWFS), carry their
# wasm inside the script (node 20's fetch cannot load a file path), and grow
# their memory as the desktop's would.
set(PLENKWISE_NODE_LINK_OPTIONS -sNODERAWFS=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

add_library(plenkwise_tools STATIC ${PROJECT_SOURCE_DIR}/tools/level_source.cpp ${PROJECT_SOURCE_DIR}/tools/solution_timing.cpp
            ${PROJECT_SOURCE_DIR}/tools/level_starts.cpp ${PROJECT_SOURCE_DIR}/tools/number_argument.cpp
            ${PROJECT_SOURCE_DIR}/tools/tool_output.cpp)
target_link_libraries(plenkwise_tools PUBLIC plenkwise_core)
target_include_directories(plenkwise_tools PUBLIC ${PROJECT_SOURCE_DIR}/tools)
add_executable(plenkwise-sim ${PROJECT_SOURCE_DIR}/tools/plenkwise_sim.cpp)
target_link_libraries(plenkwise-sim PRIVATE plenkwise_tools)
target_link_options(plenkwise-sim PRIVATE ${PLENKWISE_NODE_LINK_OPTIONS})

# The simulation's tests, on GoogleTest built from Debian's own source
# (libgtest-dev ships it in /usr/src/googletest).
enable_testing()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
set(PLENKWISE_WEB_TESTS
  math_test particle_test collisions_test collision_search_test link_constraints_test level_step_test level_test
  level_file_test level_sequence_test walker_body_test walker_controller_test walker_solver_test limb_mesh_test
  game_copy_test frame_test camera_test vertex_batch_test batch_capacity_test billboard_test room_test
  level_drawing_test toolchain_test input_mapping_test wild_level_test solution_timing_test display_text_test
  progress_test settings_test ogg_header_test media_header_test)
# Node's file system takes no file size limit, reports an over-long name as
# missing and has no named pipes: the faults these inject cannot happen there.
set(PLENKWISE_WEB_FILTER_level_file_test
  --gtest_filter=-LevelFileOnDisk.FailedSaveLeavesTheOldFileIntact:LevelFileOnDisk.LongPathsLeaveRoomForTheReason)
set(PLENKWISE_WEB_FILTER_media_header_test --gtest_filter=-CheckedMedia.OnlyRegularFilesThatPassTheirCheckReachTheDecoder)
foreach(name ${PLENKWISE_WEB_TESTS})
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE plenkwise_tools gtest gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PLENKWISE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_options(${name} PRIVATE ${PLENKWISE_NODE_LINK_OPTIONS})
  add_test(NAME web.${name} COMMAND node --no-experimental-fetch $<TARGET_FILE:${name}> ${PLENKWISE_WEB_FILTER_${name}})
  set_tests_properties(web.${name} PROPERTIES LABELS web)
endforeach()

# The game and the editor for the page: the desktop's SDL and OpenGL layer
# with SDL2 and SDL2_mixer built for the browser (scripts/web-deps.sh), no
# threads, and a main that hands the loop's turns to the page.
set(PLENKWISE_WEB_DEPS "${PROJECT_BINARY_DIR}/deps" CACHE PATH "SDL2 and SDL2_mixer built by scripts/web-deps.sh")
file(GLOB PLENKWISE_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/platform/sdl/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/gl/*.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/desktop/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/web/*.cpp)
list(FILTER PLENKWISE_WEB_PLATFORM_SOURCES EXCLUDE REGEX "/(main|web_main)\\.cpp$")
add_library(plenkwise_web_platform STATIC ${PLENKWISE_WEB_PLATFORM_SOURCES})
target_link_libraries(plenkwise_web_platform PUBLIC plenkwise_core)
target_include_directories(plenkwise_web_platform PUBLIC ${PLENKWISE_WEB_DEPS}/include/SDL2)
target_compile_definitions(plenkwise_web_platform PUBLIC PLENKWISE_NO_THREADS)

# The data the game reads, packed into one file the page downloads and
# mounted as the current folder, where the media search looks first.
file(GLOB PLENKWISE_WEB_DATA_FILES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/data/*.bmp ${PROJECT_SOURCE_DIR}/data/*.wav
  ${PROJECT_SOURCE_DIR}/data/*.fx ${PROJECT_SOURCE_DIR}/data/*.lev)
list(REMOVE_ITEM PLENKWISE_WEB_DATA_FILES ${PROJECT_SOURCE_DIR}/data/songfinal.wav)
set(PLENKWISE_WEB_MEDIA ${PROJECT_BINARY_DIR}/media)
file(MAKE_DIRECTORY ${PLENKWISE_WEB_MEDIA})
set(PLENKWISE_WEB_MEDIA_COPIES)
foreach(file ${PLENKWISE_WEB_DATA_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${PLENKWISE_WEB_MEDIA}/${name} DEPENDS ${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${PLENKWISE_WEB_MEDIA}/${name})
  list(APPEND PLENKWISE_WEB_MEDIA_COPIES ${PLENKWISE_WEB_MEDIA}/${name})
endforeach()
# The music goes as Ogg Vorbis, made here from the WAV (oggenc gives the
# same bytes every run): 130 KB instead of 3 MB in the page's download. The
# WAV an older build copied would be packed too: it goes.
find_program(PLENKWISE_OGGENC oggenc REQUIRED)
add_custom_command(OUTPUT ${PLENKWISE_WEB_MEDIA}/songfinal.ogg DEPENDS ${PROJECT_SOURCE_DIR}/data/songfinal.wav
  COMMAND ${PLENKWISE_OGGENC} --quiet --quality 2 --serial 1 -o ${PLENKWISE_WEB_MEDIA}/songfinal.ogg
          ${PROJECT_SOURCE_DIR}/data/songfinal.wav
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PLENKWISE_WEB_MEDIA}/songfinal.wav)
list(APPEND PLENKWISE_WEB_MEDIA_COPIES ${PLENKWISE_WEB_MEDIA}/songfinal.ogg)
add_custom_target(plenkwise_web_media DEPENDS ${PLENKWISE_WEB_MEDIA_COPIES})

set(PLENKWISE_SITE ${PROJECT_BINARY_DIR}/site)
foreach(program plenkwise plenkwise-editor)
  add_executable(${program} ${PROJECT_SOURCE_DIR}/src/platform/web/web_main.cpp)
  add_dependencies(${program} plenkwise_web_media)
  target_link_libraries(${program} PRIVATE plenkwise_web_platform
    ${PLENKWISE_WEB_DEPS}/lib/libSDL2_mixer.a ${PLENKWISE_WEB_DEPS}/lib/libSDL2.a)
  target_link_options(${program} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -lidbfs.js
    # Debian has no htmlmin; the page is small as it is.
    -sMINIFY_HTML=0
    # SDL2_mixer's browser audio needs these; named in a file, as a $ would not survive ninja.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-functions.json
    "SHELL:--preload-file ${PLENKWISE_WEB_MEDIA}@/"
    # SHELL: keeps each --pre-js with its file (CMake merges repeated options).
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/storage.js" "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/levels.js"
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/offline.js"
    -sEXPORTED_RUNTIME_METHODS=ccall
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html")
  set_target_properties(${program} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PLENKWISE_SITE}
    LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/shell.html;${PROJECT_SOURCE_DIR}/web/storage.js;${PROJECT_SOURCE_DIR}/web/levels.js;${PROJECT_SOURCE_DIR}/web/offline.js")
endforeach()
target_compile_definitions(plenkwise-editor PRIVATE PLENKWISE_LEVEL_SEQUENCE_MODE=0)
# The service worker that keeps the site for offline play sits beside the pages.
configure_file(${PROJECT_SOURCE_DIR}/web/sw.js ${PLENKWISE_SITE}/sw.js COPYONLY)
# The licence goes with every copy of the game, the site's too; the page links it.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PLENKWISE_SITE}/LICENSE.txt COPYONLY)

# The yardstick for the game's time to its title: a bare SDL WebGL2 page
# built the same way (bench/probe/bare_page.cpp).
add_executable(bare-page ${PROJECT_SOURCE_DIR}/bench/probe/bare_page.cpp)
target_include_directories(bare-page PRIVATE ${PLENKWISE_WEB_DEPS}/include/SDL2)
target_link_libraries(bare-page PRIVATE ${PLENKWISE_WEB_DEPS}/lib/libSDL2.a)
target_link_options(bare-page PRIVATE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sMINIFY_HTML=0
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html")
set_target_properties(bare-page PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench-site)
