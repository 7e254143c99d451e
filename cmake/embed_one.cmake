# Writes one asset file as a C++ byte array (see embed.cmake).
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}
  "#include <cstddef>\n"
  "extern const unsigned char asset_${NAME}[] = {\n${bytes}0x00};\n"
  "extern const size_t asset_${NAME}_size = ${size};\n")
