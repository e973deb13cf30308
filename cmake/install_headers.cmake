# Run by `cmake --install`: installs the public headers under
# include/tarvex, each at its path in the tree.  Public are the headers of
# the module folders (TARVEX_HEADER_FOLDERS) that declare exported C
# functions (an `extern "C"` block), and every project header that those
# include, so that each installed header compiles outside the tree.
# An include is resolved as the build resolves it: from the top of the
# tree, else beside the including header.
cmake_policy(VERSION 3.25)

set(queue)
foreach(folder ${TARVEX_HEADER_FOLDERS})
  file(GLOB_RECURSE headers RELATIVE ${TARVEX_SOURCE_DIR} ${TARVEX_SOURCE_DIR}/${folder}/*.h)
  foreach(header ${headers})
    file(STRINGS ${TARVEX_SOURCE_DIR}/${header} exported REGEX "extern \"C\"")
    if(exported)
      list(APPEND queue ${header})
    endif()
  endforeach()
endforeach()

set(public)
while(queue)
  list(POP_FRONT queue header)
  if(header IN_LIST public)
    continue()
  endif()
  list(APPEND public ${header})
  get_filename_component(beside ${header} DIRECTORY)
  file(STRINGS ${TARVEX_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    foreach(candidate ${included} ${beside}/${included})
      cmake_path(NORMAL_PATH candidate)
      if(EXISTS ${TARVEX_SOURCE_DIR}/${candidate} AND NOT candidate MATCHES "^\\.\\./")
        list(APPEND queue ${candidate})
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

list(SORT public)
foreach(header ${public})
  get_filename_component(folder ${header} DIRECTORY)
  file(INSTALL ${TARVEX_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_PREFIX}/include/tarvex/${folder})
endforeach()
