# skydeck_library(<name>): a static library of every .cpp under the current folder.
# A folder with no sources yet gives an interface library, so the layout builds from day one.
function(skydeck_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${name} PRIVATE SKYDECK_DATA_DIR="${SKYDECK_DATA_DIR}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Game subsystem library: links the engine and sees every other game folder's headers.
function(skydeck_game_library name)
  skydeck_library(${name} DEPS engine)
endfunction()
