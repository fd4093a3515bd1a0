# Installs the library into a fresh prefix, builds the tutorial against it through find_package and through
# pkg-config, and runs what was built; checks that the programs need the versioned library and that each header
# compiles by itself.
file(REMOVE_RECURSE ${FOLDER})
set(prefix ${FOLDER}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/examples/installed -B ${FOLDER}/package -G Ninja
                        -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FOLDER}/package OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${FOLDER}/package/house ${FOLDER}/house.bxm ${FOLDER}/roof_tiles.png COMMAND_ERROR_IS_FATAL ANY)

# Programs built against the package need the library by its soname, which leads to the versioned file.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${FOLDER}/package/house RESOLVED_DEPENDENCIES_VAR needed
     PRE_INCLUDE_REGEXES BrixelonAPI PRE_EXCLUDE_REGEXES .)
file(GLOB library ${prefix}/lib*/libBrixelonAPI.so.${VERSION} ${prefix}/lib/*/libBrixelonAPI.so.${VERSION})
if(NOT needed MATCHES "/libBrixelonAPI\\.so\\.${SOVERSION}$" OR NOT library)
  message(FATAL_ERROR "house needs ${needed}, and the install gives ${library}")
endif()
file(REAL_PATH ${needed} needed_file)
if(NOT needed_file STREQUAL library)
  message(FATAL_ERROR "${needed} leads to ${needed_file}, not to ${library}")
endif()

# Each installed header compiles by itself as C99.
file(GLOB headers RELATIVE ${prefix}/include ${prefix}/include/brixelon/*.h)
foreach(header ${headers})
  file(WRITE ${FOLDER}/alone.c "#include \"${header}\"\n")
  execute_process(COMMAND ${C_COMPILER} -std=c99 -Wall -Wextra -Wpedantic -Werror -c -I${prefix}/include
                          ${FOLDER}/alone.c -o ${FOLDER}/alone.o RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "${header} does not compile by itself as C99:\n${errors}")
  endif()
endforeach()

file(GLOB pkgconfig_dir ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pkgconfig_dir}")
execute_process(COMMAND pkg-config --cflags --libs brixelon OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${C_COMPILER} -std=c99 -Wall -Wextra -Werror ${SOURCE}/examples/to_obj.c ${flags} -lm
                        -o ${FOLDER}/to_obj COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE ";" ":" library_path "${pkgconfig_dir}/..")
set(ENV{LD_LIBRARY_PATH} "${library_path}")
execute_process(COMMAND ${FOLDER}/to_obj ${FOLDER}/house.bxm ${FOLDER}/house.obj OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS ${FOLDER}/house.obj)
  message(FATAL_ERROR "the program built through pkg-config wrote no house.obj")
endif()

# The README's first program compiles as the README says and reads the house.
file(READ ${SOURCE}/README.md readme)
string(REGEX MATCH "```c\n(.*)\n```" sample "${readme}")
if(NOT sample)
  message(FATAL_ERROR "the README holds no C sample")
endif()
file(WRITE ${FOLDER}/first.c "${CMAKE_MATCH_1}\n")
execute_process(COMMAND ${C_COMPILER} -std=c99 -Wall -Wextra -Werror ${FOLDER}/first.c ${flags} -o ${FOLDER}/first
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${FOLDER}/first ${FOLDER}/house.bxm OUTPUT_VARIABLE printed COMMAND_ERROR_IS_FATAL ANY)
if(NOT printed MATCHES "^[1-9][0-9]* faces, [0-9.e+]+ square inches")
  message(FATAL_ERROR "the README's program printed: ${printed}")
endif()
