# The web build (Emscripten): the same engine, game and content on WebGL 2 in a phone's browser.
# Only what Emscripten has built in is used (html5.h, WebGL 2, Web Audio, IDBFS); its ports would
# download their sources, so none is named. Header-only libraries come from the host's Debian
# packages through a folder of links that holds nothing else (the host's other headers must not
# shadow Emscripten's libc).
set(PELLORA_TESTS OFF CACHE BOOL "" FORCE)
set(PELLORA_BENCH OFF CACHE BOOL "" FORCE)
set(PELLORA_DESKTOP OFF CACHE BOOL "" FORCE)

set(PELLORA_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${PELLORA_HOST_INCLUDE})
foreach(dir nlohmann glm fmt CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web build: /usr/include/${dir} is missing (run tools/setup.sh)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${PELLORA_HOST_INCLUDE}/${dir} SYMBOLIC)
endforeach()
set(GLM_INCLUDE_DIR ${PELLORA_HOST_INCLUDE})

add_library(pellora_host_headers INTERFACE)
target_include_directories(pellora_host_headers SYSTEM INTERFACE ${PELLORA_HOST_INCLUDE}
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/web/compat)
target_compile_definitions(pellora_host_headers INTERFACE FMT_HEADER_ONLY=1)
# Errors are C++ exceptions caught at the frame's callback boundary, as on the desktop.
target_compile_options(pellora_host_headers INTERFACE -fexceptions)
target_link_options(pellora_host_headers INTERFACE -fexceptions)
add_library(nlohmann_json::nlohmann_json ALIAS pellora_host_headers)
add_library(fmt::fmt ALIAS pellora_host_headers)
# No threads on the web: shared memory needs cross-origin isolation that a static host does not send.
add_library(Threads::Threads INTERFACE IMPORTED)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The page, its manifest, icons and service worker, and the packed content, beside the .js/.wasm.
function(pellora_web_app target)
  file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/web/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/gl/*.cpp)
  # The renderer's UTF-8 decoder, until it lives in the engine core.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/desktop/Utf8.cpp)
    list(APPEND WEB_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/desktop/Utf8.cpp)
  endif()
  target_sources(${target} PRIVATE ${WEB_SOURCES})
  target_compile_definitions(${target} PRIVATE PELLORA_HAS_WEB=1)
  file(GLOB_RECURSE CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/*)
  file(GLOB PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/web/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CONTENT_FILES} ${PAGE_FILES}
               ${CMAKE_CURRENT_SOURCE_DIR}/tools/web_page.py)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_pellora_web_pause,_pellora_web_probe
    -sEXPORTED_RUNTIME_METHODS=callMain,ccall,FS,IDBFS,addRunDependency,removeRunDependency
    -sINVOKE_RUN=0
    # Without an optimisation level at the link, emcc runs neither wasm-opt nor the JS minifier.
    $<$<CONFIG:Release>:-Oz>
    "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/content@/content")
  # The fonts go in with only the outlines and tables the game's text uses (tools/web_font.py).
  file(GLOB FONT_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/fonts/*.ttf)
  set(web_fonts)
  foreach(font ${FONT_FILES})
    get_filename_component(name ${font} NAME)
    set(out ${CMAKE_BINARY_DIR}/web-fonts/${name})
    add_custom_command(OUTPUT ${out}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web_font.py ${font} ${out}
      DEPENDS ${font} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web_font.py VERBATIM)
    list(APPEND web_fonts ${out})
    target_link_options(${target} PRIVATE "SHELL:--exclude-file */content/fonts/${name}"
      "SHELL:--preload-file ${out}@/content/fonts/${name}")
  endforeach()
  add_custom_target(${target}_web_fonts DEPENDS ${web_fonts})
  add_dependencies(${target} ${target}_web_fonts)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_fonts})
  set(page ${CMAKE_CURRENT_SOURCE_DIR}/app/web)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web_page.py ${page} $<TARGET_FILE_DIR:${target}>
    COMMENT "Page, manifest, icons and service worker for build/web"
    VERBATIM)
endfunction()

# wasm-ld takes the same whole-archive switches as GNU ld; CMake does not know it for this platform.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
