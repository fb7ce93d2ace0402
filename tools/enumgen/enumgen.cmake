# qx_generate_enum_translators(<target> <description root> <description>...)
# Generates each enum-translator description (a <stem>.enums.toml file below the root) into
# <binary dir>/generated/<stem>.gen.h and .gen.cpp, adds the generated C++ to <target> and the
# generated directory to its include path. A description the generator refuses fails the build.
function(qx_generate_enum_translators target root)
  set(gen_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(generator ${PROJECT_SOURCE_DIR}/tools/enumgen/enumgen.py)
  set(outputs)
  set(sources)
  foreach(desc ${ARGN})
    file(RELATIVE_PATH rel ${root} ${desc})
    string(REGEX REPLACE "\\.enums\\.toml$" "" stem ${rel})
    set(out_h ${gen_dir}/${stem}.gen.h)
    set(out_cpp ${gen_dir}/${stem}.gen.cpp)
    get_filename_component(out_dir ${out_h} DIRECTORY)
    add_custom_command(
      OUTPUT ${out_h} ${out_cpp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${Python3_EXECUTABLE} ${generator} ${desc} --header ${out_h} --source ${out_cpp}
              --include-name ${stem}.gen.h
      DEPENDS ${desc} ${generator}
      COMMENT "Generating enum translators ${stem}"
      VERBATIM)
    list(APPEND outputs ${out_h} ${out_cpp})
    list(APPEND sources ${out_cpp})
  endforeach()
  if(outputs)
    add_custom_target(${target}-enums DEPENDS ${outputs})
    add_dependencies(${target} ${target}-enums)
  endif()
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PUBLIC ${gen_dir})
endfunction()
