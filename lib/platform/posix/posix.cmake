# The POSIX system under a platform: the programs' start and the helper
# threads (posix.cpp), ffmpeg run through pipes (encode_posix.cpp) and the
# sound's writer thread (xsnd_writer.cpp), put into the portable library,
# and the recorder that needs them. A platform on a POSIX system includes
# this.
find_package(Threads REQUIRED)
target_sources(vorn PRIVATE ${CMAKE_CURRENT_LIST_DIR}/posix.cpp ${CMAKE_CURRENT_LIST_DIR}/encode_posix.cpp
               ${CMAKE_SOURCE_DIR}/lib/xsnd/xsnd_writer.cpp)
target_link_libraries(vorn PUBLIC Threads::Threads)
target_sources(vorn_xrec PRIVATE ${CMAKE_SOURCE_DIR}/lib/xrec/xrec.cpp)
