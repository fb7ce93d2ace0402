include(${CMAKE_CURRENT_LIST_DIR}/../generate.cmake)

# qx_generate_enum_translators(<target> <description root> <description>...)
# Generates each enum-translator description (a <stem>.enums.toml file below the root) into
# <binary dir>/generated/<stem>.gen.h and .gen.cpp, adds the generated C++ to <target> and the
# generated directory to its include path. A description the generator refuses fails the build.
function(qx_generate_enum_translators target root)
  qx_generate_descriptions(${target} "enum translators" ${PROJECT_SOURCE_DIR}/tools/enumgen/enumgen.py
                           "\\.enums\\.toml" ${root} ${ARGN})
endfunction()
