# qx_check_symbols(<target> <namespace>... [NOT_FROM <library>...])
# Adds a step to every build that fails, listing the offending symbols, when an object of <target> (an
# object library's objects, or a static library's archive) names a symbol of one of the namespaces, or
# needs a symbol that one of the NOT_FROM libraries defines. The step runs again whenever the target
# or a NOT_FROM library is rebuilt.
function(qx_check_symbols target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NOT_FROM")
  set(checker ${PROJECT_SOURCE_DIR}/tools/symbolcheck/symbolcheck.py)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.symbolcheck)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "OBJECT_LIBRARY")
    set(objects $<TARGET_OBJECTS:${target}>)
  else()
    set(objects $<TARGET_FILE:${target}>)
  endif()
  set(args)
  foreach(namespace ${arg_UNPARSED_ARGUMENTS})
    list(APPEND args --namespace ${namespace})
  endforeach()
  set(libraries)
  foreach(library ${arg_NOT_FROM})
    list(APPEND args --not-from $<TARGET_FILE:${library}>)
    list(APPEND libraries $<TARGET_FILE:${library}>)
  endforeach()
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} -B ${checker} --nm ${CMAKE_NM} ${args} --stamp ${stamp} ${objects}
    DEPENDS ${objects} ${libraries} ${checker}
    COMMENT "Checking the symbols that ${target} names"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(${target}-symbolcheck ALL DEPENDS ${stamp})
  add_dependencies(${target}-symbolcheck ${target} ${arg_NOT_FROM})
endfunction()

# qx_check_includes(<target> <root> RULE <from>:<to>[:<except>]...)
# Adds a step to every build that fails, naming each file and include line, when a file below <root>
# (or of the target's generated code, which mirrors it) reaches a folder that a rule forbids to its own
# folder, directly or through the headers it includes (tools/symbolcheck/includecheck.py says how a
# rule reads). The step runs after the target's code generation and again whenever a source, header
# or description below <root> changes.
function(qx_check_includes target root)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "RULE")
  set(checker ${PROJECT_SOURCE_DIR}/tools/symbolcheck/includecheck.py)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includecheck)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${root}/*.h ${root}/*.hpp ${root}/*.cpp ${root}/*.c ${root}/*.toml)
  set(args)
  foreach(rule ${arg_RULE})
    list(APPEND args --rule ${rule})
  endforeach()
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} -B ${checker} --root ${root} --generated ${CMAKE_CURRENT_BINARY_DIR}/generated
            ${args} --stamp ${stamp}
    DEPENDS ${inputs} ${checker}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}-includecheck ALL DEPENDS ${stamp})
  foreach(step register-map enum-translators)
    if(TARGET ${target}-${step})
      add_dependencies(${target}-includecheck ${target}-${step})
    endif()
  endforeach()
endfunction()
