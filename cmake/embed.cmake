# Turns every file in assets/ into a C++ byte array at build time.
# assets/<name>.<ext> becomes `extern const unsigned char asset_<name>[]` and
# `extern const size_t asset_<name>_size`; a text file keeps a final zero byte
# (not counted in the size) so that it can be parsed as a string.
function(vorn_embed_assets out_var)
  file(GLOB asset_files ${CMAKE_SOURCE_DIR}/assets/*)
  set(generated)
  foreach(asset ${asset_files})
    get_filename_component(base ${asset} NAME_WE)
    set(out ${CMAKE_BINARY_DIR}/assets/asset_${base}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${asset} -DOUT=${out} -DNAME=${base}
              -P ${CMAKE_SOURCE_DIR}/cmake/embed_one.cmake
      DEPENDS ${asset} ${CMAKE_SOURCE_DIR}/cmake/embed_one.cmake
      VERBATIM)
    list(APPEND generated ${out})
  endforeach()
  set(${out_var} ${generated} PARENT_SCOPE)
endfunction()
