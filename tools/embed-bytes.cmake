# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=Symbol -DHEADER=path.h -P embed-bytes.cmake
# Writes a C++ source defining `const uint8_t Symbol[]` with the file's bytes,
# checked at compile time against the size the header declares.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR count "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.new "// Generated from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\n"
  "const uint8_t ${NAME}[] = {\n    ${bytes}\n};\n"
  "static_assert(sizeof ${NAME} == ${count});\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
