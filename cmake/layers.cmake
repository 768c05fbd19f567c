# Each layer's headers, and who may include them. A library's sources see
# all of its own headers (its private tree); a library that links it sees
# only those it names public. The trees are links into the source, under
# the build's include/, so an include that points upwards, quoted or in
# angle brackets, does not compile: no root of the source tree is on any
# include path.
#
# hoverpad_layer_headers(TARGET DIRS dir... PUBLIC header... [FOR_HOSTS header...])
#   DIRS      the folders whose headers are the layer's own
#   PUBLIC    the headers the layers above may include
#   FOR_HOSTS headers only the hosts and the extras may include (the
#             emulated PC's host side): an interface target TARGET_for_hosts
# and, for the layer's own tests, benchmarks and fuzz targets, the
# interface target TARGET_insides, which sees every header of the layer.
function(hoverpad_layer_headers target)
  cmake_parse_arguments(L "" "" "DIRS;PUBLIC;FOR_HOSTS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  set(all)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.inc)
    list(APPEND all ${found})
  endforeach()
  foreach(header ${L_PUBLIC} ${L_FOR_HOSTS})
    if(NOT header IN_LIST all)
      message(FATAL_ERROR "${target}: ${header} is named public but is not one of its headers")
    endif()
  endforeach()
  macro(link_into tree header)
    get_filename_component(folder ${root}/${tree}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${tree}/${header} SYMBOLIC)
  endmacro()
  foreach(header ${all})
    link_into(insides ${header})
  endforeach()
  foreach(header ${L_PUBLIC})
    link_into(public ${header})
  endforeach()
  file(MAKE_DIRECTORY ${root}/public)
  target_include_directories(${target} PUBLIC ${root}/public PRIVATE ${root}/insides)
  if(L_FOR_HOSTS)
    foreach(header ${L_FOR_HOSTS})
      link_into(for_hosts ${header})
    endforeach()
    add_library(${target}_for_hosts INTERFACE)
    target_include_directories(${target}_for_hosts INTERFACE ${root}/for_hosts)
    target_link_libraries(${target}_for_hosts INTERFACE ${target})
  endif()
  add_library(${target}_insides INTERFACE)
  target_include_directories(${target}_insides INTERFACE ${root}/insides)
  target_link_libraries(${target}_insides INTERFACE ${target})
endfunction()
