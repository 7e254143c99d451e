# The demo as a web page: build/web/vorn4026.html, .js and .wasm.
#
# Asyncify lets the driver's blocking loops run as they are: every sleep
# unwinds to the browser and resumes. Only the direct calls that lead to a
# sleep (main, the cycle, the end of the frame loop with its poll and its
# pacing, the keys with the pause loop), which Asyncify finds itself, are
# made able to unwind. The parts' steps, reached through the part table, are
# not: were calls through pointers counted, every drawing operation would
# be, since the failure reporter's printing writes through one, and the
# drawing would run at half speed. The keys are acted on through the key
# table's pointers, but the pause loop, which sleeps between its polls, is
# entered by a direct call from the key handler (demo/keys.cpp), so Asyncify
# finds it too. The page (shell.html, with its script
# modules vorn4026-*.js) starts the module on the first click, touch or key
# press, which browsers need before sound.
# After the link, the app icons that tools/icons/ drew (192 and 512 pixels)
# are copied beside the page, and offline.py adds the script modules, the
# manifest and the service worker that keeps the build for offline use.
set(VORN_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB VORN_WEB_MODULES CONFIGURE_DEPENDS ${VORN_WEB_DIR}/vorn4026-*.js)
set(VORN_WEB_OUTPUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the web page is written")
set_target_properties(vorn4026 PROPERTIES
  SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${VORN_WEB_OUTPUT}
  LINK_DEPENDS "${VORN_WEB_DIR}/shell.html;${VORN_WEB_DIR}/library.js;${VORN_WEB_DIR}/offline.py;${VORN_WEB_DIR}/sw.js;${VORN_WEB_DIR}/vorn4026.webmanifest;${VORN_WEB_MODULES}")
target_link_options(vorn4026 PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT=1 "-sASYNCIFY_ADD=['main']"
  -sMODULARIZE=1 -sEXPORT_NAME=VornModule -sENVIRONMENT=web
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sMINIFY_HTML=0
  --shell-file ${VORN_WEB_DIR}/shell.html
  --js-library ${VORN_WEB_DIR}/library.js)
add_dependencies(vorn4026 vorn4026-icon-files)
set(icon_commands)
foreach(n 192 512)
  set_property(TARGET vorn4026 APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/icons/hicolor/${n}x${n}/apps/vorn4026.png)
  list(APPEND icon_commands COMMAND ${CMAKE_COMMAND} -E copy
       ${CMAKE_BINARY_DIR}/icons/hicolor/${n}x${n}/apps/vorn4026.png ${VORN_WEB_OUTPUT}/vorn4026-${n}.png)
endforeach()
add_custom_command(TARGET vorn4026 POST_BUILD
  ${icon_commands}
  COMMAND python3 ${VORN_WEB_DIR}/offline.py ${VORN_WEB_OUTPUT}
  VERBATIM)
