include(${CMAKE_CURRENT_LIST_DIR}/../generate.cmake)

# qx_generate_register_maps(<target> <description root> <description>...)
# Generates each register-map description (a TOML file below the root) into <binary dir>/generated,
# under the same relative path, adds the generated C++ to <target> and the generated directory to its
# include path. The generation runs before any source of the target is compiled, so one generated
# header may include another (a sub-map).
function(qx_generate_register_maps target root)
  qx_generate_descriptions(${target} "register map" ${PROJECT_SOURCE_DIR}/tools/regmapgen/regmapgen.py
                           "\\.toml" ${root} ${ARGN})
endfunction()

# qx_generate_register_names(<target> <description root> <description>...)
# Generates the register name table of each description into <binary dir>/names (same relative path,
# <stem>.names.h) for programs that name register accesses; the module never includes them.
function(qx_generate_register_names target root)
  set(gen_dir ${CMAKE_CURRENT_BINARY_DIR}/names)
  set(generator ${PROJECT_SOURCE_DIR}/tools/regmapgen/regmapgen.py)
  set(outputs)
  foreach(desc ${ARGN})
    file(RELATIVE_PATH rel ${root} ${desc})
    string(REGEX REPLACE "\\.toml$" "" stem ${rel})
    set(out_h ${gen_dir}/${stem}.names.h)
    get_filename_component(out_dir ${out_h} DIRECTORY)
    get_filename_component(desc_dir ${desc} DIRECTORY)
    file(GLOB siblings ${desc_dir}/*.toml)
    add_custom_command(
      OUTPUT ${out_h}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${Python3_EXECUTABLE} ${generator} ${desc} --names ${out_h}
      DEPENDS ${desc} ${siblings} ${generator}
      COMMENT "Generating register names ${stem}"
      VERBATIM)
    list(APPEND outputs ${out_h})
  endforeach()
  if(outputs)
    add_custom_target(${target}-regnames DEPENDS ${outputs})
    add_dependencies(${target} ${target}-regnames)
  endif()
  target_include_directories(${target} PRIVATE ${gen_dir} ${PROJECT_SOURCE_DIR}/tools)
endfunction()
