# Installing and packaging. `cmake --install` (with DESTDIR if wanted) puts
# in place the two programs, the desktop entry, the AppStream entry, the
# manual pages, the icons (drawn by tools/icons/), the copyright and the
# changelog; `cpack -G DEB` in the build tree makes the Debian package of the
# same files under /usr, at the version of project(VERSION).
if(EMSCRIPTEN)
  return()
endif()

# The version is the release date of project(VERSION), YYYYMMDD, which
# --version prints.
if(NOT PROJECT_VERSION MATCHES "^([0-9][0-9][0-9][0-9])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "the project's version ${PROJECT_VERSION} is not a date YYYYMMDD")
endif()
set(VORN_VERSION ${PROJECT_VERSION})
set(VORN_RELEASE_DATE ${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3})
set(VORN_MAINTAINER "VORN4026 maintainers <maintainers@users.noreply.c-seed-d1f72df9.example>"
    CACHE STRING "the package's maintainer, as Name <address>")
# The changelog's date line wants the weekday, which date(1) knows.
execute_process(COMMAND date -u -R -d ${VORN_RELEASE_DATE} OUTPUT_VARIABLE VORN_RELEASE_TIME
                OUTPUT_STRIP_TRAILING_WHITESPACE)

# The texts with the version filled in; manual pages and changelog gzipped,
# as Debian keeps them (man and zless read them as they are).
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(made ${CMAKE_BINARY_DIR}/packaging)
set(metainfo org.example.vorn4026.metainfo.xml)
configure_file(${packaging}/${metainfo}.in ${made}/${metainfo} @ONLY)
foreach(page vorn4026.6 vorn4026-capture.6 changelog)
  configure_file(${packaging}/${page}.in ${made}/${page} @ONLY)
  execute_process(COMMAND gzip -9nf ${made}/${page} RESULT_VARIABLE gzip_status)
  if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${made}/${page}")
  endif()
endforeach()

# A prefix that cannot be written is named before anything is copied.
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(dir "${prefix}")
  while(NOT IS_DIRECTORY "${dir}" AND NOT dir STREQUAL "")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  if(dir STREQUAL "")
    set(dir .)
  endif()
  execute_process(COMMAND test -w "${dir}" RESULT_VARIABLE not_writable)
  if(not_writable)
    message(FATAL_ERROR "cannot install into ${prefix}: ${dir} is not writable")
  endif()
]])
install(TARGETS vorn4026 vorn4026-capture RUNTIME DESTINATION bin)
install(FILES ${packaging}/vorn4026.desktop DESTINATION share/applications)
install(FILES ${made}/${metainfo} DESTINATION share/metainfo)
install(FILES ${made}/vorn4026.6.gz ${made}/vorn4026-capture.6.gz DESTINATION share/man/man6)
install(FILES ${packaging}/copyright ${made}/changelog.gz DESTINATION share/doc/vorn4026)
# The icons are drawn with the demo, so that a build of the demo alone can
# be installed.
if(TARGET vorn4026-icon-files)
  add_dependencies(vorn4026 vorn4026-icon-files)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor/ DESTINATION share/icons/hicolor)
endif()

# The Debian package: dependencies read from the binaries; the ALSA library
# (loaded when the sound starts) and ffmpeg (run by the capture tool for
# encoded video) only recommended, since both programs work without them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn4026)
set(CPACK_PACKAGE_VERSION ${VORN_VERSION})
set(CPACK_PACKAGE_CONTACT ${VORN_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# x11 rather than games: Debian keeps the binaries of its games section in
# /usr/games, while these are the ordinary programs of bin/.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2, ffmpeg")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual demo with music it makes itself")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VORN4026 draws every frame in software into a 256 x 256 picture and plays
music it synthesises itself from sine, square and noise waves. It cycles
through six visual parts, each followed by a flood-fill transition, and
takes single keys to skip, pause, mute and change the look. It plays
through OSS or ALSA (PulseAudio and PipeWire included).
.
vorn4026-capture records the same demo without a display to video with
sound (through ffmpeg), raw YUV4MPEG2, WAV and PNG pictures.")
include(CPack)

# The manual pages and --help name the same options.
if(VORN_TESTS)
  add_test(NAME package_manual_options
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/manual_options.sh
                   $<TARGET_FILE:vorn4026> ${made}/vorn4026.6.gz
                   $<TARGET_FILE:vorn4026-capture> ${made}/vorn4026-capture.6.gz)
  # The README, the manual page and --help name the same keys.
  add_test(NAME package_manual_keys
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/manual_keys.sh
                   $<TARGET_FILE:vorn4026> ${made}/vorn4026.6.gz ${CMAKE_SOURCE_DIR}/README.md)
endif()
