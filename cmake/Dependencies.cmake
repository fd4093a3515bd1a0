find_package(absl REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(Freetype REQUIRED)
find_package(JPEG REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
find_library(MINIZIP_LIBRARY minizip REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)

# What every folder is compiled and linked with.
add_library(brixelon_dependencies INTERFACE)
target_include_directories(brixelon_dependencies INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_definitions(brixelon_dependencies INTERFACE TIXML_USE_STL)
target_link_libraries(brixelon_dependencies INTERFACE
  absl::btree absl::flat_hash_map absl::flat_hash_set absl::inlined_vector
  Fontconfig::Fontconfig Freetype::Freetype JPEG::JPEG OpenGL::GL OpenGL::GLU Threads::Threads ZLIB::ZLIB
  ${FREEIMAGE_LIBRARY} ${MINIZIP_LIBRARY} ${TINYXML_LIBRARY} ${CMAKE_DL_LIBS})
