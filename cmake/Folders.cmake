# Every source folder is an object library, so that the linker drops no class that only registers itself. A folder
# belongs to the layer that its path begins with: platform, quillo, model or bxapi.

set(BRIXELON_COMMON_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <set> <span> <string> <string_view>
  <utility> <variant> <vector>
  <absl/container/btree_map.h> <absl/container/flat_hash_map.h> <absl/container/flat_hash_set.h>
  <absl/container/inlined_vector.h>)

# Adds an object library that only precompiles the given headers, for other targets to reuse.
function(brixelon_add_precompiled_headers target)
  file(CONFIGURE OUTPUT ${target}.cpp CONTENT "")
  add_library(${target} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  target_link_libraries(${target} PRIVATE brixelon_dependencies)
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

brixelon_add_precompiled_headers(common_headers ${BRIXELON_COMMON_HEADERS})

# Makes the sources of the current folder an object library named for its path: model/topology is model_topology.
function(brixelon_add_folder)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" target ${folder})
  string(REGEX MATCH "^[^/]+" layer ${folder})
  file(GLOB sources CONFIGURE_DEPENDS *.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PRIVATE brixelon_dependencies)
  target_precompile_headers(${target} REUSE_FROM common_headers)
  set_property(GLOBAL APPEND PROPERTY BRIXELON_LAYER_${layer} ${target})
endfunction()

# Links all objects of the named layers into the target.
function(brixelon_link_layers target)
  foreach(layer IN LISTS ARGN)
    get_property(folders GLOBAL PROPERTY BRIXELON_LAYER_${layer})
    target_link_libraries(${target} PRIVATE ${folders})
  endforeach()
  target_link_libraries(${target} PRIVATE common_headers brixelon_dependencies)
endfunction()
