# Each folder of the program is one target, and a target sees only the
# headers of the targets it links: kv528_layer() gives a target an include
# root of its own in the build tree, holding links to the headers of its one
# folder (not its subfolders). A file that includes a header of a folder
# whose target it does not link fails to build.
#
#   kv528_layer(TARGET FOLDER [PUBLIC|INTERFACE|PRIVATE])
function(kv528_layer target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  string(REPLACE "/" "_" root_name "${folder}")
  set(root ${PROJECT_BINARY_DIR}/layers/${root_name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A library made of one folder's sources, with that folder's headers.
#   kv528_folder_library(TARGET FOLDER)
function(kv528_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  kv528_layer(${target} ${folder})
  target_link_libraries(${target} PRIVATE kv528_warnings)
endfunction()
